#pragma once

#include "base/Result.h"
#include "gdata/GData.Context.h"
#include "gdata/GData.DataSets.h"
#include "gdata/GData.Report.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace report {
class PreparedDocument;
class PreviewWidget;
class PreviewWindow;
class ProgressWindow;
} // namespace report

namespace gdata {

class TIssueReport;

// The general data of the issue the general-data module shows, and that module's use of the report engine. The
// datasets are offered to every template of the program through the program's registry of report datasets (the
// module's set of the issue it shows); callers that print for themselves take a report of their own (NewReport)
// or, for other issues, a whole print of their own (NewIssueReport), so they never change what the module shows.
class TGData_DM : public QObject {
    Q_OBJECT
public:
    explicit TGData_DM(TGDataContext context, QObject* parent = nullptr);
    ~TGData_DM() override;
    TGData_DM(const TGData_DM&) = delete;
    TGData_DM& operator=(const TGData_DM&) = delete;

    void OpenDataSets(qint64 issuedId) { m_data.OpenDataSets(issuedId); }
    void CloseDataSets() { m_data.CloseDataSets(); }

    // The module's report (see TGDataReport); showProgress shows the " Отчеты" window while it prepares.
    [[nodiscard]] vn::Status PrepareReport(const QString& reportFullFilename, bool clearLastReport, int prepareCopies,
                                           bool showProgress);
    [[nodiscard]] vn::Status PrepareReportWithDataSets(const QString& fileName, bool clearLastReport, int prepareCopies,
                                                       bool showProgress);
    // Shows the prepared pages in the embedded preview, or with none in the report's own preview window (its zoom
    // and outline kept in the per-user settings between showings).
    void ShowPreparedReport(report::PreviewWidget* previewForm);
    // Shows the pages of a print of the caller's own in the same preview window; the print is kept until the next.
    void ShowIssueReport(std::unique_ptr<TIssueReport> print);
    // Prints the prepared pages through the print dialog.
    void PrintReport();
    // Asks the general-data frame to prepare and show its current report again.
    void RefreshCurrentReport();
    void SetRefreshCurrentReport(std::function<void()> refresh) { m_refreshCurrentReport = std::move(refresh); }

    QString GetChainString() const { return m_data.GetChainString(); }

    TGDataSets& DataSets() { return m_data; }
    TGDataReport& Report() { return m_report; }
    const TGDataContext& Context() const { return m_context; }

    // A report of the caller's own over the module's datasets.
    std::unique_ptr<TGDataReport> NewReport();
    // Datasets and a report of the caller's own, for any issue.
    std::unique_ptr<TIssueReport> NewIssueReport() const;

signals:
    // The data of the sheets, bill-of-materials names, reference documents or standards changed (the editor's
    // tool bars follow it).
    void dataChanged(db::DataSet* dataSet);

private:
    report::ProgressHandler progressHandler();
    void showInPreviewWindow(const report::PreparedDocument& document);
    void restorePreviewSettings(report::PreviewWidget& preview) const;
    void keepPreviewSettings(const report::PreviewWidget& preview);
    void connectDataChanges();

    TGDataContext m_context;
    TGDataSets m_data;
    TGDataReport m_report;
    QPointer<report::ProgressWindow> m_progressWindow;
    QPointer<report::PreviewWindow> m_previewWindow;
    std::function<void()> m_refreshCurrentReport;
    std::unique_ptr<TIssueReport> m_shownIssueReport;
};

} // namespace gdata
