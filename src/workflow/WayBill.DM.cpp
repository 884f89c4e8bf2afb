/*
 * Builds the print office's data module. Six datasets on the session's read transaction are
 * chained as masters and details: objects, groups and waiting requests, and waybills, requests and
 * request texts. Waybills and requests write through the update transaction with auto-commit.
 * Sorting runs server procedures and then reopens the sort lists, while waybill and request
 * actions work on the current row's key. The kit print turns the current waybill's requests into a
 * flat list of template steps, checks that every template exists, then prepares them into one
 * report, switching the general data whenever the issue changes.
 */
#include "workflow/WayBill.DM.h"

#include "base/Logging.h"
#include "common/Common.Datasets.h"
#include "common/DataUtils.h"
#include "common/FolderPaths.h"
#include "db/Error.h"
#include "db/ErrorHandler.h"
#include "report/DataRegistry.h"
#include "session/ClientManager.h"

#include <QSet>

namespace workflow {

namespace {

const QString kObjectsSelect = QStringLiteral("select * from RV_PB_OBJECTS");
const QString kGroupsSelect = QStringLiteral("select * from RV_PB_GROUP where Object_id=:Object_id");
// The group is compared case-insensitively, and PB_STATUS=1 is kWaiting.
const QString kWaitingSelect = QStringLiteral(
    "select * from RV05_PRINTBILL where Object_id=:Object_id and upper(PB_Group)=upper(:PB_Group) and PB_STATUS=1");
const QString kWayBillSelect = QStringLiteral("select * from rv_waybill");
const QString kWayBillRefresh = QStringLiteral("select * from rv_waybill where (WB_ID = :OLD_WB_ID)");
const QString kWayBillDelete = QStringLiteral("execute procedure rsp_del_rwaybill (:wb_id)");
// One column list serves both the select and the refresh, so a refreshed row has the same fields,
// N_ROW_VERSION among them.
const QString kPrintBillsColumns = QStringLiteral(
    "select PB_ID, ISSUED_ID, ALBUM_S_NAME, ISSUED_NUMBER, ISSUED_INUMBER, USER_NAME, PB_TIME, OBJECT_ID, WB_ID, "
    "PB_STATUS, PRINT_ARCHIVE, WB_ISSUED_QUANT, PB_NUMBER, BUILDING_F_NAME, BRANCHE_F_NAME, OBJECT_F_NAME, "
    "ISSUED_FOLDER, ALBUM_SHIFR, FK_PAPERFORM_ID, FK_ALBSTADY_ID, CH_ALBUM_PRINT_NAME, N_ROW_VERSION "
    "from rv05_printbill ");
// pb_status=2 is kInWayBill.
const QString kPrintBillsSelect = kPrintBillsColumns + QStringLiteral("where wb_id=:wb_id and pb_status=2 order by PB_NUMBER");
// The row read again after a post brings the request's new version.
const QString kPrintBillsRefresh = kPrintBillsColumns + QStringLiteral("where PB_ID = :OLD_PB_ID");
// The version read goes with every change, so a change another user committed meanwhile is not overwritten.
const QString kPrintBillsUpdate = QStringLiteral("execute procedure RSP_UPD_RPRINTBILL (:pb_id, :wb_issued_quant, "
                                                 ":print_archive, :pb_status, :wb_id, :OLD_N_ROW_VERSION)");
const QString kPrintBillsText = QStringLiteral(
    "select * from rv05_printbill where wb_id=:wb_id and pb_status=2 and pb_text is not null order by PB_NUMBER");
// One query returns all three permissions; RDB$DATABASE is Firebird's one-row table.
const QString kOperationsSql = QStringLiteral(
    "select RSF_CAN_I_DO('PB_SOLVE'), RSF_CAN_I_DO('WB_STATUS'), RSF_CAN_I_DO('WB_DELETE') from RDB$DATABASE");
// wbs_flag receives the +1 or -1 of StepWayBillStatus.
const QString kStatusStep = QStringLiteral("execute procedure rsp_upd_rwaybill_status (:wb_id, :wbs_flag)");
// REX_ROW_CHANGED: the schema keeps its number fixed.
constexpr int kRowChangedException = 28;

} // namespace

const QString TdmWayBill::kWayBillTemplate = QStringLiteral("WayBill.fr3");

// The datasets are declared before m_context, so they read context.manager before it is moved.
// m_printBillSource follows m_wayBillSource, so the pointer it takes is to a constructed object.
TdmWayBill::TdmWayBill(TWayBillContext context, QObject* parent)
    : QObject(parent)
    , dsetPrintBillsObject(context.manager->Components().pFIBTransaction, QStringLiteral("dsetPrintBillsObject"), this)
    , dsetPrintBillsGroup(context.manager->Components().pFIBTransaction, QStringLiteral("dsetPrintBillsGroup"), this)
    , dsetPrintBill4Solve(context.manager->Components().pFIBTransaction, QStringLiteral("dsetPrintBill4Solve"), this)
    , dsetWayBill(context.manager->Components().pFIBTransaction, QStringLiteral("dsetWayBill"), this)
    , dsetPrintBills(context.manager->Components().pFIBTransaction, QStringLiteral("dsetPrintBills"), this)
    , dsetPrintBillsText(context.manager->Components().pFIBTransaction, QStringLiteral("dsetPrintBillsText"), this)
    , m_context(std::move(context))
    , m_wayBillSource(dsetWayBill)
    , m_printBillSource(dsetPrintBills, &m_wayBillSource)
{
    setObjectName(QStringLiteral("dmWayBill"));
    setUpDataSets();
    // The registry is optional; without it the sources stay unregistered.
    if (m_context.registry) {
        m_context.registry->add(QStringLiteral("WayBill"), &m_wayBillSource);
        m_context.registry->add(QStringLiteral("PrintBill"), &m_printBillSource);
    }
}

TdmWayBill::~TdmWayBill()
{
    // The sources leave the registry in the reverse order of adding, before the datasets are
    // closed.
    if (m_context.registry) {
        m_context.registry->remove(QStringLiteral("PrintBill"));
        m_context.registry->remove(QStringLiteral("WayBill"));
    }
    // The sort lists close first, detail before master.
    CloseSortLists();
    CloseWayBills();
}

void TdmWayBill::setUpDataSets()
{
    dsetPrintBillsObject.setSelectSql(kObjectsSelect);
    dsetPrintBillsGroup.setSelectSql(kGroupsSelect);
    dsetPrintBillsGroup.setMaster(&dsetPrintBillsObject);
    dsetPrintBill4Solve.setSelectSql(kWaitingSelect);
    dsetPrintBill4Solve.setMaster(&dsetPrintBillsGroup);

    db::Transaction& update = m_context.manager->Components().pFIBUpdateTransaction;
    dsetWayBill.setSelectSql(kWayBillSelect);
    dsetWayBill.setRefreshSql(kWayBillRefresh);
    dsetWayBill.setDeleteSql(kWayBillDelete);
    dsetPrintBills.setSelectSql(kPrintBillsSelect);
    dsetPrintBills.setUpdateSql(kPrintBillsUpdate);
    dsetPrintBills.setMaster(&dsetWayBill);
    dsetPrintBillsText.setSelectSql(kPrintBillsText);
    dsetPrintBillsText.setMaster(&dsetWayBill);
    // Only waybills and their requests write, and each post commits at once.
    for (db::DataSet* dataSet : {&dsetWayBill, &dsetPrintBills}) {
        dataSet->setUpdateTransaction(&update);
        dataSet->setAutoCommit(true);
    }
    dsetPrintBills.setRefreshSql(kPrintBillsRefresh);
    dsetPrintBills.setOnPostError(
        [this](db::DataSet& requests, const db::Error& error) { return printBillPostError(requests, error); });
}

// A request changed by another user since it was read: left in its edit, the row would be posted again with its
// stale version at every move and refused each time. It is read again instead, and the copies and archive choice
// the user typed are put back into an edit of the new version. The refusal itself has been shown.
db::DataSet::PostErrorAction TdmWayBill::printBillPostError(db::DataSet& requests, const db::Error& error)
{
    // Any other error, or a post from outside an edit, takes the Fail path.
    if (error.exceptionNumber() != kRowChangedException || requests.state() != db::DataSet::State::Edit)
        return db::DataSet::PostErrorAction::Fail;
    // The typed values are saved before cancel discards them; refreshRecord then brings the new
    // N_ROW_VERSION.
    const db::Value copies = requests.fieldValue(u"WB_ISSUED_QUANT");
    const db::Value archive = requests.fieldValue(u"PRINT_ARCHIVE");
    requests.cancel();
    requests.refreshRecord();
    // If the row is gone, for example deleted by another user, no edit is started.
    if (requests.hasCurrentRow()) {
        requests.edit();
        requests.setFieldValue(u"WB_ISSUED_QUANT", copies);
        requests.setFieldValue(u"PRINT_ARCHIVE", archive);
    }
    return db::DataSet::PostErrorAction::Abort;
}

QString TdmWayBill::ReportsPath(const QString& fileName) const
{
    // A context without reportsPath falls back to the program's reports folder.
    return m_context.reportsPath ? m_context.reportsPath(fileName) : common::GetReportsPath(fileName);
}

TdmWayBill::TOperations TdmWayBill::QueryOperations()
{
    try {
        db::ErrorHandler::Suspension quiet;
        const db::Row row = m_context.manager->Components().ExecProc(kOperationsSql);
        // Only a value of exactly 1 grants an operation.
        return {row.value(0).toInt64() == 1, row.value(1).toInt64() == 1, row.value(2).toInt64() == 1};
    } catch (const std::exception& error) {
        qCWarning(lcApp) << "the print office's operations could not be asked for:" << error.what();
        // Any std::exception gives all three as false, because TOperations defaults every member
        // to false.
        return {};
    }
}

// --- The sorting form ------------------------------------------------------------------------------------------------

void TdmWayBill::OpenSortLists()
{
    // Masters open before their details.
    dsetPrintBillsObject.open();
    dsetPrintBillsGroup.open();
    dsetPrintBill4Solve.open();
}

void TdmWayBill::CloseSortLists()
{
    dsetPrintBill4Solve.close();
    dsetPrintBillsGroup.close();
    dsetPrintBillsObject.close();
}

void TdmWayBill::RefreshSortLists()
{
    CloseSortLists();
    OpenSortLists();
}

void TdmWayBill::solve(const QString& sql, const std::vector<db::Value>& values)
{
    // If the procedure throws, RefreshSortLists is skipped and the lists stay as they were.
    m_context.common->ExecDBProc(sql, values);
    RefreshSortLists();
}

void TdmWayBill::SolveAll()
{
    solve(QStringLiteral("execute procedure RSP_SOLVE_PB_ORG"), {});
}

void TdmWayBill::SolveObject()
{
    // No current object means there is nothing to sort.
    if (!dsetPrintBillsObject.hasCurrentRow())
        return;
    solve(QStringLiteral("execute procedure RSP_SOLVE_PB_OBJECT (:Object_id)"),
          {dsetPrintBillsObject.fieldValue(u"OBJECT_ID")});
}

void TdmWayBill::SolveGroup()
{
    if (!dsetPrintBillsObject.hasCurrentRow() || !dsetPrintBillsGroup.hasCurrentRow())
        return;
    solve(QStringLiteral("execute procedure RSP_SOLVE_PB_GROUP (:Object_id, :PB_Group)"),
          {dsetPrintBillsObject.fieldValue(u"OBJECT_ID"),
           db::Value(dsetPrintBillsGroup.fieldValue(u"PB_GROUP").toString())});
}

// --- The waybills ----------------------------------------------------------------------------------------------------

void TdmWayBill::OpenWayBills()
{
    // Closing first forces a fresh read; the requests open after their master.
    dsetWayBill.close();
    dsetWayBill.open();
    dsetPrintBills.open();
}

void TdmWayBill::CloseWayBills()
{
    dsetPrintBillsText.close();
    dsetPrintBills.close();
    dsetWayBill.close();
}

qint64 TdmWayBill::CurrentWayBillId() const
{
    return common::CurrentKey(dsetWayBill, u"WB_ID", 0);
}

qint64 TdmWayBill::CurrentPrintBillId() const
{
    return common::CurrentKey(dsetPrintBills, u"PB_ID", 0);
}

void TdmWayBill::StepWayBillStatus(int flag)
{
    const qint64 wayBill = CurrentWayBillId();
    if (wayBill == 0)
        return;
    m_context.common->ExecDBProc(kStatusStep, {wayBill, flag});
    // Only this row is read again, so the cursor stays on it.
    dsetWayBill.refreshRecord();
}

void TdmWayBill::DeleteWayBill()
{
    if (CurrentWayBillId() != 0)
        dsetWayBill.deleteRecord();
}

void TdmWayBill::ConfirmPrintBill()
{
    if (dsetPrintBills.isEditing())
        dsetPrintBills.post();
}

void TdmWayBill::CancelPrintBillEdit()
{
    if (!dsetPrintBills.isEditing())
        return;
    dsetPrintBills.cancel();
    // After the cancel, the row is read again if it is still there.
    if (dsetPrintBills.hasCurrentRow())
        dsetPrintBills.refreshRecord();
}

void TdmWayBill::SetPrintBillStatus(int status)
{
    if (CurrentPrintBillId() == 0)
        return;
    dsetPrintBills.edit();
    try {
        dsetPrintBills.setFieldValue(u"PB_STATUS", status);
        dsetPrintBills.post();
    } catch (...) {
        dsetPrintBills.cancel();
        throw;
    }
    // Reopening makes the request disappear, since the select keeps only pb_status=2. Example:
    // status 3 removes the row from the list.
    dsetPrintBills.close();
    dsetPrintBills.open();
}

// --- The kit print ---------------------------------------------------------------------------------------------------

std::vector<TdmWayBill::TKitStep> TdmWayBill::KitSteps(qint64 kitId, int wayBillCopies)
{
    std::vector<TKitStep> steps;
    // The waybill step carries issue 0, so it reads no issue's general data.
    if (wayBillCopies > 0)
        steps.push_back({0, ReportsPath(kWayBillTemplate), wayBillCopies});
    if (!dsetPrintBills.isOpen())
        return steps;
    db::DataSet& bodies = m_context.common->dsetPrintKitBody;
    // The loops move the cursor, so the row is remembered and restored at the end.
    const int current = dsetPrintBills.currentRow();
    for (int pass = 1; pass <= 2; ++pass) {
        for (dsetPrintBills.first(); !dsetPrintBills.isEof(); dsetPrintBills.next()) {
            // Pass 2 visits only requests whose PRINT_ARCHIVE is above 0.
            if (pass == 2 && dsetPrintBills.fieldValue(u"PRINT_ARCHIVE").toInt64() <= 0)
                continue;
            const qint64 issue = dsetPrintBills.fieldValue(u"ISSUED_ID").toInt64();
            bodies.close();
            // The kit bodies are reopened for each request with its kit, stage and paper form.
            bodies.setParam(u"FK_PRINTKIT_ID", kitId);
            bodies.setParam(u"PK_ALBSTADY_ID", dsetPrintBills.fieldValue(u"FK_ALBSTADY_ID"));
            bodies.setParam(u"FK_PAPERFORM_ID", dsetPrintBills.fieldValue(u"FK_PAPERFORM_ID"));
            bodies.open();
            // Example: WB_ISSUED_QUANT 3 with forms A and B gives A, B, A, B, A, B in pass 1; pass
            // 2 adds each B_ARCHIVE form once.
            const qint64 repetitions = pass == 1 ? dsetPrintBills.fieldValue(u"WB_ISSUED_QUANT").toInt64() : 1;
            for (qint64 repetition = 0; repetition < repetitions; ++repetition) {
                for (bodies.first(); !bodies.isEof(); bodies.next()) {
                    if (pass == 2 && bodies.fieldValue(u"B_ARCHIVE").toInt64() == 0)
                        continue;
                    const int copies = static_cast<int>(bodies.fieldValue(u"N_COPYCOUNT").toInt64());
                    // Forms with a copy count of 0 or less add no step.
                    if (copies > 0)
                        steps.push_back({issue, ReportsPath(bodies.fieldValue(u"FILENAME").toString()), copies});
                }
            }
            bodies.close();
        }
    }
    // The cursor is restored only if the index still falls inside the records.
    if (current >= 0 && current < dsetPrintBills.recordCount())
        dsetPrintBills.moveTo(current);
    return steps;
}

QStringList TdmWayBill::MissingTemplates(const std::vector<TKitStep>& steps, const TWayBillReport& report) const
{
    QStringList missing;
    QSet<QString> seen;
    for (const TKitStep& step : steps) {
        // Each file is checked once. Example: steps A, B, A check A and B only.
        if (seen.contains(step.fileName))
            continue;
        seen.insert(step.fileName);
        if (!report.TemplateExists(step.fileName))
            missing << step.fileName;
    }
    return missing;
}

vn::Status TdmWayBill::PrepareKit(TWayBillReport& report, const std::vector<TKitStep>& steps)
{
    // Templates are checked before anything is prepared, so a missing one leaves the report
    // untouched.
    if (const QStringList missing = MissingTemplates(steps, report); !missing.isEmpty())
        return vn::Status::fail(QStringLiteral("Не найдены шаблоны печатных форм комплекта:\n") +
                                missing.join(QLatin1Char('\n')));
    bool first = true;
    qint64 openIssue = 0;
    for (const TKitStep& step : steps) {
        // The general data is reopened only when the issue changes; issue 0 keeps whatever is
        // open. Example: issues 0, 7, 7, 9 open 7 and then 9.
        if (step.issueId != 0 && step.issueId != openIssue) {
            report.OpenIssue(step.issueId);
            openIssue = step.issueId;
        }
        // The first step clears earlier pages and the rest append; a failure returns at once with
        // the pages prepared so far.
        if (vn::Status prepared = report.Prepare(step.fileName, first, step.copies, true); !prepared)
            return prepared;
        first = false;
    }
    return vn::Status::success();
}

vn::Status TdmWayBill::PrepareWayBill(TWayBillReport& report)
{
    // One copy, clearing earlier pages and showing progress.
    return report.Prepare(ReportsPath(kWayBillTemplate), true, 1, true);
}

} // namespace workflow
