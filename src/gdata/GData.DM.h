#pragma once

#include "base/Result.h"
#include "gdata/GData.Context.h"
#include "gdata/GData.DataSets.h"
#include "gdata/GData.Report.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace gdata {

class TIssueReport;

// The general data of the issue the general-data module shows, and that module's use of the report engine. The
// datasets are offered to every template of the program through the program's registry of report datasets (the
// module's set of the issue it shows); callers that print for themselves take a report of their own (NewReport)
// or, for other issues, a whole print of their own (NewIssueReport), so they never change what the module shows.
// It opens no window: the prepared pages and the progress (Report().SetProgressHandler) are shown by the caller
// (TGDataReportWindows, the frame's embedded preview).
class TGData_DM : public QObject {
    Q_OBJECT
public:
    explicit TGData_DM(TGDataContext context, QObject* parent = nullptr);
    ~TGData_DM() override;
    TGData_DM(const TGData_DM&) = delete;
    TGData_DM& operator=(const TGData_DM&) = delete;

    void OpenDataSets(qint64 issuedId) { m_data.OpenDataSets(issuedId); }
    void CloseDataSets() { m_data.CloseDataSets(); }

    // The module's report (see TGDataReport); showProgress sends the report's progress to its handler.
    [[nodiscard]] vn::Status PrepareReport(const QString& reportFullFilename, bool clearLastReport, int prepareCopies,
                                           bool showProgress);
    [[nodiscard]] vn::Status PrepareReportWithDataSets(const QString& fileName, bool clearLastReport, int prepareCopies,
                                                       bool showProgress);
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
    void connectDataChanges();

    TGDataContext m_context;
    TGDataSets m_data;
    TGDataReport m_report;
    std::function<void()> m_refreshCurrentReport;
};

} // namespace gdata
