#pragma once

#include "base/Result.h"
#include "db/DataSet.h"
#include "report/DataSetSource.h"
#include "workflow/WayBill.Context.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace workflow {

// The waybills of the print office and the print requests sorted into them, the lists of the sorting form, and the
// kit print. Lists read through the read transaction; the waybill's requests post through the update transaction
// and are committed at once, only through the server's procedures, which check who may do what.
//
// The waybill list and the current waybill's requests are offered to templates as "WayBill" and "PrintBill" in the
// program's registry for as long as the data module lives.
class TdmWayBill : public QObject {
    Q_OBJECT
public:
    // Request statuses.
    static constexpr int kWaiting = 1;
    static constexpr int kInWayBill = 2;
    static constexpr int kRefused = 3;

    // The operations of the print office the user's role holds.
    struct TOperations {
        bool solve = false;  // sorting the waiting requests
        bool status = false; // status steps and changes of a waybill's requests
        bool remove = false; // deleting a waybill
    };

    // One template of a kit print: the issue whose general data it reads (0: the waybill itself) and its file.
    struct TKitStep {
        qint64 issueId = 0;
        QString fileName;
        int copies = 1;
    };

    explicit TdmWayBill(TWayBillContext context, QObject* parent = nullptr);
    ~TdmWayBill() override;
    TdmWayBill(const TdmWayBill&) = delete;
    TdmWayBill& operator=(const TdmWayBill&) = delete;

    const TWayBillContext& Context() const { return m_context; }
    QString ReportsPath(const QString& fileName) const;

    // Asks the server which operations the user's role holds (nothing when the question fails).
    TOperations QueryOperations();

    // --- The sorting form --------------------------------------------------------------------------------------
    // Objects, then their groups, then the waiting requests of the current group; closed in the reverse order.
    void OpenSortLists();
    void CloseSortLists();
    void RefreshSortLists();
    // The three sortings; each refreshes the lists after the server sorted. A refusal goes on to the caller and
    // leaves the lists as they were.
    void SolveAll();
    void SolveObject();
    void SolveGroup();

    // --- The waybills -----------------------------------------------------------------------------------------
    void OpenWayBills();
    void CloseWayBills();
    qint64 CurrentWayBillId() const;
    qint64 CurrentPrintBillId() const;
    // The next (1) or previous (-1) status of the current waybill; its row is read again.
    void StepWayBillStatus(int flag);
    // Deletes the current waybill (its requests return to waiting on the server).
    void DeleteWayBill();
    // Posts the pending edit of the current request (copies, archive copy). When another user changed the request
    // since it was read, the post is refused (the error was shown), the row is read again with its new version and
    // what the user typed stays in an edit of it, to be confirmed again or given up.
    void ConfirmPrintBill();
    // Gives up the pending edit of the current request and reads the row again, so that what another user stored
    // meanwhile shows.
    void CancelPrintBillEdit();
    // Refuses (kRefused) or returns to waiting (kWaiting) the current request; it leaves the waybill's list.
    void SetPrintBillStatus(int status);

    // --- The kit print ----------------------------------------------------------------------------------------
    // Every template a kit print of the current waybill prepares, in order: the waybill in wayBillCopies copies,
    // then pass 1 (every request as often as its copies, each time the kit's forms in their order) and pass 2
    // (the archive forms of each request that asks for an archive copy). Kit key 0 adds no forms.
    std::vector<TKitStep> KitSteps(qint64 kitId, int wayBillCopies);
    // The kit forms among steps whose templates are missing, each named once.
    QStringList MissingTemplates(const std::vector<TKitStep>& steps, const TWayBillReport& report) const;
    // Prepares the steps into the report; fails before preparing anything when a template is missing.
    [[nodiscard]] vn::Status PrepareKit(TWayBillReport& report, const std::vector<TKitStep>& steps);
    // The waybill alone.
    [[nodiscard]] vn::Status PrepareWayBill(TWayBillReport& report);

    static const QString kWayBillTemplate;

    db::DataSet dsetPrintBillsObject;
    db::DataSet dsetPrintBillsGroup;
    db::DataSet dsetPrintBill4Solve;
    db::DataSet dsetWayBill;
    db::DataSet dsetPrintBills;
    db::DataSet dsetPrintBillsText;

private:
    void setUpDataSets();
    db::DataSet::PostErrorAction printBillPostError(db::DataSet& requests, const db::Error& error);
    void solve(const QString& sql, const std::vector<db::Value>& values);

    TWayBillContext m_context;
    report::DataSetSource m_wayBillSource;
    report::DataSetSource m_printBillSource;
};

} // namespace workflow
