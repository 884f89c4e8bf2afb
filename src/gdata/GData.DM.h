#pragma once

#include "base/Result.h"
#include "gdata/GData.Context.h"
#include "gdata/GData.DataSets.h"
#include "gdata/GData.Report.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace gdata {

class TIssueReport;

// A fragment's place in the tree as the server stores it.
struct TMemoPlace {
    qint64 id = 0;
    // 0: a top fragment.
    qint64 parentId = 0;
    // Among its siblings.
    int index = 0;
    // In the whole tree; none keeps the stored one.
    std::optional<int> order;
    QString number;
};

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

    // The editor's changes of the fragments' order and of the loads, each through the server's procedures in a
    // transaction of its own that a refused call rolls back (the database error goes on to the caller's action
    // boundary). A Status fails when there is nothing to change.
    // Stores every fragment's place in one go; the fragments are read again, the current one kept.
    [[nodiscard]] vn::Status SaveMemoOrder(const std::vector<TMemoPlace>& places);
    // Stores one fragment's place (a new one's number).
    [[nodiscard]] vn::Status StoreMemoPlace(const TMemoPlace& place);
    // Gives the current fragment the load table `tableId`, shared or as a copy of its own.
    [[nodiscard]] vn::Status LinkLoadTable(qint64 tableId, bool copy);
    // Moves the current load table or load one place up (direction 0) or down (1).
    [[nodiscard]] vn::Status MoveLoadTable(int direction);
    [[nodiscard]] vn::Status MoveLoad(int direction);
    // A copy of the current load in its table, which becomes current.
    [[nodiscard]] vn::Status CopyLoad();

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
    session::TClientManagerComponents& components() const { return *m_context.components; }
    vn::Status moveRow(db::DataSet& rows, QStringView keyField, const QString& sql, int direction,
                       const QString& noRow);

    TGDataContext m_context;
    TGDataSets m_data;
    TGDataReport m_report;
    std::function<void()> m_refreshCurrentReport;
};

} // namespace gdata
