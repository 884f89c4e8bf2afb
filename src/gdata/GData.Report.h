#pragma once

#include "base/Result.h"
#include "report/Report.h"
#include "report/ReportHooks.h"

#include <QString>

#include <functional>

namespace report {
class DataRegistry;
}

namespace gdata {

class TGDataSets;

// One use of the report engine over a set of general-data datasets: its own report (template, variables,
// prepared pages), with the general data's hooks. Before each preparation the report field values of the issue
// become report variables (printed as typed, never read as expressions) and restyle the text objects of the same
// name; "Memo_branche" and "Memo_building" print only where the object shows that level; "LayoutCount" and
// "Building_Album" come from the datasets.
//
// Every caller keeps its own TGDataReport, so one caller's preparing never changes what another shows.
class TGDataReport {
public:
    TGDataReport(TGDataSets& data, const report::DataRegistry& registry);

    // Loads the template file (a stored name ending in ".fr3" finds our template of the same base name) and
    // prepares it `copies` times; clearLast false appends to the pages prepared before. A template that is
    // missing or unreadable gives its message and leaves the pages as they were.
    [[nodiscard]] vn::Status PrepareReport(const QString& fileName, bool clearLast, int copies, bool showProgress);
    // The same, opening every dataset the template names first (the caller set their parameters) and closing them
    // again afterwards.
    [[nodiscard]] vn::Status PrepareReportWithDataSets(const QString& fileName, bool clearLast, int copies,
                                                       bool showProgress);

    report::Report& Report() { return m_report; }
    const report::PreparedDocument& Document() const { return m_report.document(); }
    int PageCount() const { return m_report.pageCount(); }

    // What shows progress while a preparation asked to show it (by default nothing).
    void SetProgressHandler(report::ProgressHandler handler) { m_progress = std::move(handler); }
    // How rich-text bodies become documents (the RTF reader once it is wired; plain text until then).
    void SetRichTextDecoder(report::RichTextDecoder decoder) { m_report.setRichTextDecoder(std::move(decoder)); }

private:
    vn::Status load(const QString& fileName);
    vn::Status prepareLoaded(bool clearLast, int copies, bool showProgress);
    void beginDoc();
    void applyReportValue(const QString& variable);
    void showLevels();

    TGDataSets& m_data;
    report::Report m_report;
    report::ProgressHandler m_progress;
};

} // namespace gdata
