/*
 * Backs the error tracker with four data sets and a set of actions. dsetErrors reads RV_ERROR and
 * writes through RSP_INS_ERROR; dsetLoe, its detail, holds the answers and writes through
 * RSP_SOLVE_ERROR; the two status lists are only read. The workflow actions only emit a request,
 * and the dialog then calls back here to save, answer, close or stamp an error. m_lastErrorCount
 * persists between checks, so Check4Errors reports only a rise. Closing, answering and reopening
 * pass a row version, so the server can refuse a change based on an old read.
 */
#include "workflow/ErrorsAndTasks.DM.h"

#include "base/Logging.h"
#include "common/Common.Datasets.h"
#include "common/DataUtils.h"
#include "common/Utils.h"
#include "db/ErrorHandler.h"
#include "db/SilentAbort.h"
#include "session/ClientManager.h"
#include "ui/ActionList.h"
#include "ui/ActionUtils.h"
#include "workflow/ErrorsAndTasks.Images.h"

#include <QAction>

#include <utility>

namespace workflow {

namespace {

const QString kErrorsSelect = QStringLiteral("select * from RV_ERROR");
// Insert and update share this list, so both send the same ten names. SaveError sets
// CH_MESSAGE_TEXT and ERROR_ROW_VERSION as parameters, not as fields of the row.
const QString kErrorsValues =
    QStringLiteral(":PK_ERROR_ID, :FK_ISSUED_ID, :N_PRIORITY, :FK_ERROR_STATUS_ID , :FK_ANS_USER_ID, :CH_HEADER, "
                   ":FK_SOLUTION_STATUS_ID, :CH_MESSAGE_TEXT, :D_DEADLINE, :ERROR_ROW_VERSION");
// A new error goes without a key: the server makes it and the row takes the one it returns.
const QString kErrorsInsert =
    QStringLiteral("SELECT NEW_ERROR_ID AS PK_ERROR_ID, N_ORDER_NUM FROM RSP_INS_ERROR ( %1 )").arg(kErrorsValues);
// An edit runs the same procedure as an insert, only executed, without reading a key back.
const QString kErrorsModify = QStringLiteral("EXECUTE PROCEDURE RSP_INS_ERROR ( %1 )").arg(kErrorsValues);
const QString kErrorsRefresh = QStringLiteral("select * from RV_ERROR where RV_ERROR.PK_ERROR_ID = :OLD_PK_ERROR_ID");
// :PK_ERROR_ID comes from the master list's current error, because setUpDataSets makes dsetErrors
// the master of dsetLoe.
const QString kLoeSelect = QStringLiteral("select * from RV_LOE where FK_ERROR_ID = :PK_ERROR_ID");
// The error and the answer are parameters of their own: under the names of the error list's fields they would take
// the values of whatever error that list shows.
const QString kLoeInsert =
    QStringLiteral("EXECUTE PROCEDURE RSP_SOLVE_ERROR ( :ANSWER_ERROR_ID, :ANSWER_STATUS_ID, :CH_MESSAGE_TEXT, "
                   ":ANSWER_ROW_VERSION )");
const QString kLoeRefresh =
    QStringLiteral("select * from RV_LOE where FK_ERROR_ID = :PK_ERROR_ID and PK_LOE_ID = :OLD_PK_LOE_ID");
// Its single result is the count that CountWaitingErrors turns into an int.
const QString kCheckSql = QStringLiteral("execute procedure RSP_CHECK4ERRORS");
// Of the waiting errors, those the user has to answer.
const QString kWaitingForAnswerSql = QStringLiteral(
    "select count(*) from RV_ERROR e where e.FK_ERROR_STATUS_ID = 1 and e.IAM_ANS_USER = 1 "
    "and e.FK_SOLUTION_STATUS_ID = 7");
const QString kCloseSql = QStringLiteral("EXECUTE PROCEDURE RSP_CLOSE_ERROR(:PK_ERROR_ID, :ROW_VERSION)");
const QString kReadSql = QStringLiteral("EXECUTE PROCEDURE RSP_SETDATE_IREAD_ERROR(:PK_ERROR_ID)");

// An absent version goes to the procedure as a database null, not as 0. Example: none gives null;
// 12 gives 12.
db::Value versionValue(const std::optional<qint64>& version)
{
    return version ? db::Value(*version) : db::Value::null();
}

} // namespace

const QString TdmErrorsAndTasks::kNewErrorsText = QStringLiteral("Появились новые ошибки");
const QString TdmErrorsAndTasks::kCloseQuestion = QStringLiteral("Закрыть ошибку?");
const QString TdmErrorsAndTasks::kErrorGoneText = QStringLiteral("Ошибка больше не входит в ваш список");

// All four lists read through the session's read transaction. The set-up calls run in the body,
// after m_context has been moved in, because both of them use it.
TdmErrorsAndTasks::TdmErrorsAndTasks(TErrorsContext context, QObject* parent)
    : QObject(parent)
    , dsetErrors(context.manager->Components().pFIBTransaction, QStringLiteral("dsetErrors"), this)
    , dsetLoe(context.manager->Components().pFIBTransaction, QStringLiteral("dsetLoe"), this)
    , dsetSolutionStatus(context.manager->Components().pFIBTransaction, QStringLiteral("dsetSolutionStatus"), this)
    , dsetErrosStatus(context.manager->Components().pFIBTransaction, QStringLiteral("dsetErrosStatus"), this)
    , aclErrors(this)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("dmErrorsAndTasks"));
    setUpDataSets();
    setUpActions();
}

TdmErrorsAndTasks::~TdmErrorsAndTasks()
{
    dsetLoe.close();
    dsetErrors.close();
}

void TdmErrorsAndTasks::setUpDataSets()
{
    // Writes go through a separate update transaction with auto-commit, so each post is committed
    // at once, apart from the transaction the lists read through.
    db::Transaction& update = m_context.manager->Components().pFIBUpdateTransaction;
    dsetErrors.setSelectSql(kErrorsSelect);
    dsetErrors.setInsertSql(kErrorsInsert);
    dsetErrors.setUpdateSql(kErrorsModify);
    dsetErrors.setRefreshSql(kErrorsRefresh);
    dsetLoe.setSelectSql(kLoeSelect);
    dsetLoe.setInsertSql(kLoeInsert);
    dsetLoe.setRefreshSql(kLoeRefresh);
    // With the master set and opening with it, the history always follows the current error of
    // dsetErrors.
    dsetLoe.setMaster(&dsetErrors);
    dsetLoe.setOpenWithMaster(true);
    for (db::DataSet* dataSet : {&dsetErrors, &dsetLoe}) {
        dataSet->setUpdateTransaction(&update);
        dataSet->setAutoCommit(true);
    }
    dsetSolutionStatus.setSelectSql(QStringLiteral("select * from RV_SOLUTION_STATUS"));
    dsetErrosStatus.setSelectSql(QStringLiteral("select * from RV_ERROR_STATUS"));
}

void TdmErrorsAndTasks::setUpActions()
{
    acNewError = aclErrors.add({.name = "acNewError",
                                .text = QStringLiteral("Новая ошибка"),
                                .hint = QStringLiteral("Создать новую ошибку"),
                                .icon = ErrorsIcon(QStringLiteral("newError")),
                                .handler = [this] {
                                    // Without a current-issue function, or with issue 0, the
                                    // action does nothing.
                                    const qint64 issue = m_context.currentIssueId ? m_context.currentIssueId() : 0;
                                    if (issue > 0)
                                        askDialog(atNewError, issue);
                                }});
    acSolutionError = aclErrors.add({.name = "acSolutionError",
                                     .text = QStringLiteral("Решить"),
                                     .hint = QStringLiteral("Решить ошибку"),
                                     .icon = ErrorsIcon(QStringLiteral("solve")),
                                     .category = QStringLiteral("ER04"),
                                     .handler = [this] {
                                         // CurrentErrorId 0 means there is no current error, and
                                         // then the action does nothing.
                                         if (const qint64 id = CurrentErrorId())
                                             askDialog(atSolutionError, id);
                                     }});
    acReOpenError = aclErrors.add({.name = "acReOpenError",
                                   .text = QStringLiteral("Возобновить"),
                                   .hint = QStringLiteral("Возобновить ошибку (перевести в требующие решения)"),
                                   .icon = ErrorsIcon(QStringLiteral("reopen")),
                                   .handler = [this] {
                                       if (const qint64 id = CurrentErrorId())
                                           askDialog(atReOpenError, id);
                                   }});
    acCloseError = aclErrors.add({.name = "acCloseError",
                                  .text = QStringLiteral("Закрыть"),
                                  .hint = QStringLiteral("Закрыть ошибку"),
                                  .icon = ErrorsIcon(QStringLiteral("close")),
                                  .handler = [this] { acCloseErrorExecute(); }});
    acCheck4Errors = aclErrors.add(
        {.name = "acCheck4Errors", .text = QStringLiteral("acCheck4Errors"), .handler = [this] { Check4Errors(); }});
}

void TdmErrorsAndTasks::acCloseErrorExecute()
{
    // With no current error there is no request, so nothing is asked.
    if (const std::optional<TCloseErrorRequest> request = CloseErrorRequest())
        emit closeErrorAsked(*request);
}

// The close is of the error as the user saw it when he chose to close it.
std::optional<TCloseErrorRequest> TdmErrorsAndTasks::CloseErrorRequest() const
{
    const qint64 id = CurrentErrorId();
    if (id == 0)
        return std::nullopt;
    // The version is taken now, when the user chooses, so a change by someone else before the
    // confirmation makes the server refuse.
    return TCloseErrorRequest{id, CurrentRowVersion(), kCloseQuestion};
}

void TdmErrorsAndTasks::askDialog(TActionType actionType, qint64 id)
{
    // A dialog request carries no version. For reopening and answering, the dialog reads the error
    // again itself and takes the version from that read.
    emit errorDialogAsked(TErrorDialogRequest{actionType, id, std::nullopt});
}

bool TdmErrorsAndTasks::connected() const
{
    return m_context.manager->Connected();
}

// --- Waiting errors --------------------------------------------------------------------------------------------------

std::optional<int> TdmErrorsAndTasks::CountWaitingErrors()
{
    try {
        std::optional<db::ErrorHandler::Suspension> quiet;
        // After a failure, later calls suspend the database error handler. A failing check is then
        // only logged. Example: fail, fail, success, fail shows a dialog on the first and the
        // fourth call.
        if (m_checkFailing)
            quiet.emplace();
        const db::Value count = m_context.common->ExecProcResult(kCheckSql);
        // Any success ends the run of failures, so the next failure is shown again.
        m_checkFailing = false;
        return static_cast<int>(count.toInt64());
    } catch (const std::exception& error) {
        qCWarning(lcApp) << "the check for waiting documentation errors failed:" << error.what();
        m_checkFailing = true;
        return std::nullopt;
    }
}

int TdmErrorsAndTasks::GetErrorCount()
{
    return CountWaitingErrors().value_or(0);
}

int TdmErrorsAndTasks::SignInErrorCount()
{
    // Cleared so that the first failure of the new session is shown and not silenced by the
    // previous session's run.
    m_checkFailing = false;
    const int count = GetErrorCount();
    SetErrorCount(count);
    m_signInWaitingForAnswer.reset();
    // Asked only when something waits; otherwise the flag stays none for
    // TakeSignInWaitingForAnswer.
    if (count > 0)
        m_signInWaitingForAnswer = WaitingForAnswer();
    return count;
}

// Like the count, a failed question does not stop the sign-in: the module then opens on its first tab.
std::optional<bool> TdmErrorsAndTasks::WaitingForAnswer()
{
    try {
        common::QueryLease query = common::OpenCommonQuery(m_context.common->qry, kWaitingForAnswerSql);
        // No row counts as false; only a count above zero is true.
        return query->fetch() && query->value(0).toInt64() > 0;
    } catch (const std::exception& error) {
        qCWarning(lcApp) << "the errors waiting for the user's answer could not be counted:" << error.what();
        return std::nullopt;
    }
}

std::optional<bool> TdmErrorsAndTasks::TakeSignInWaitingForAnswer()
{
    // Hands out the value and clears it, so a second call gets none.
    return std::exchange(m_signInWaitingForAnswer, std::nullopt);
}

void TdmErrorsAndTasks::SetErrorCount(int count)
{
    m_lastErrorCount = count;
}

void TdmErrorsAndTasks::Check4Errors()
{
    // Skipped entirely while offline or while refreshes are not allowed; the last count stays as
    // it was.
    if (!connected() || !m_context.manager->AutoRefreshAllowed())
        return;
    const std::optional<int> count = CountWaitingErrors();
    if (!count)
        return;
    const int previous = m_lastErrorCount;
    m_lastErrorCount = *count;
    // Example: last 2, now 3: list reopened and signal sent. Last 2, now 1: the count drops to 1
    // silently, so a later rise to 2 is reported.
    if (*count <= previous)
        return;
    // A list in edit or insert is left alone; only a list being browsed is read again.
    if (dsetErrors.state() == db::DataSet::State::Browse)
        dsetErrors.reopen();
    emit newErrorsAppeared();
}

// --- The workflow ----------------------------------------------------------------------------------------------------

void TdmErrorsAndTasks::OpenErrors()
{
    // The master opens before its history and the solution statuses.
    common::OpenDataSetAnsiCompare(dsetErrors);
    common::OpenDataSetAnsiCompare(dsetLoe);
    common::OpenDataSetAnsiCompare(dsetSolutionStatus);
}

qint64 TdmErrorsAndTasks::CurrentErrorId() const
{
    // A closed or empty list gives 0, and every caller treats that as no error.
    if (!dsetErrors.isOpen() || dsetErrors.isEmpty())
        return 0;
    return dsetErrors.fieldValue(u"PK_ERROR_ID").toInt64();
}

bool TdmErrorsAndTasks::LocateError(qint64 errorId)
{
    // Already current: no search and no reopen.
    if (CurrentErrorId() == errorId)
        return true;
    if (dsetErrors.isOpen() && dsetErrors.locate(u"PK_ERROR_ID", errorId))
        return true;
    // Not in the list as it was read: it may have come since, from another user.
    dsetErrors.close();
    // The list is read once more from the server; the search is then tried a final time.
    OpenErrors();
    return dsetErrors.isOpen() && dsetErrors.locate(u"PK_ERROR_ID", errorId);
}

bool TdmErrorsAndTasks::ReadError(qint64 errorId)
{
    if (!LocateError(errorId))
        return false;
    if (dsetErrors.state() == db::DataSet::State::Browse)
        dsetErrors.refreshRecord();
    // Checked again after the refresh: false unless the current row is still the error asked for.
    return CurrentErrorId() == errorId;
}

void TdmErrorsAndTasks::CloseError(qint64 errorId, std::optional<qint64> rowVersion)
{
    // The list's version is taken only when the error is current; otherwise null is sent.
    if (!rowVersion && CurrentErrorId() == errorId)
        rowVersion = CurrentRowVersion();
    m_context.common->ExecDBProc(kCloseSql, {errorId, versionValue(rowVersion)});
    // Reopened so the closed error's new state shows at once.
    if (dsetErrors.isOpen())
        dsetErrors.reopen();
}

void TdmErrorsAndTasks::MarkErrorRead(qint64 errorId)
{
    // 0 means no error, so nothing is stamped.
    if (errorId == 0)
        return;
    m_context.common->ExecDBProc(kReadSql, {errorId});
    if (CurrentErrorId() == errorId && dsetErrors.state() == db::DataSet::State::Browse)
        dsetErrors.refreshRecord();
}

std::optional<qint64> TdmErrorsAndTasks::CurrentRowVersion() const
{
    if (CurrentErrorId() == 0)
        return std::nullopt;
    const db::Value version = dsetErrors.fieldValue(u"N_ROW_VERSION");
    // A null or unassigned N_ROW_VERSION gives none, which versionValue sends as null.
    return version.isNullOrUnassigned() ? std::nullopt : std::optional<qint64>(version.toInt64());
}

TErrorDraft TdmErrorsAndTasks::CurrentErrorDraft() const
{
    // messageText stays empty: the text is not read from the row.
    TErrorDraft draft;
    draft.errorId = CurrentErrorId();
    draft.issueId = dsetErrors.fieldValue(u"FK_ISSUED_ID").toInt64();
    draft.priority = static_cast<int>(dsetErrors.fieldValue(u"N_PRIORITY").toInt64());
    draft.assigneeId = dsetErrors.fieldValue(u"FK_ANS_USER_ID").toInt64();
    draft.header = dsetErrors.fieldValue(u"CH_HEADER").toString();
    if (const db::Value deadline = dsetErrors.fieldValue(u"D_DEADLINE"); !deadline.isNullOrUnassigned())
        draft.deadline = deadline.toDate();
    draft.rowVersion = CurrentRowVersion();
    return draft;
}

vn::Status TdmErrorsAndTasks::SaveError(const TErrorDraft& draft)
{
    // A new error appends a row to the opened list. A reopened one must be found first; otherwise
    // the save is refused with kErrorGoneText before any edit.
    if (draft.errorId == 0) {
        OpenErrors();
        dsetErrors.append();
    } else {
        if (!LocateError(draft.errorId))
            return vn::Status::fail(kErrorGoneText);
        dsetErrors.edit();
    }
    try {
        // Only a new error gets its issue; a reopened one keeps the issue it has.
        if (draft.errorId == 0)
            dsetErrors.setFieldValue(u"FK_ISSUED_ID", draft.issueId);
        dsetErrors.setFieldValue(u"N_PRIORITY", draft.priority);
        // New and reopened errors alike become in work (1) and waiting for the assignee's answer
        // (7).
        dsetErrors.setFieldValue(u"FK_ERROR_STATUS_ID", kStatusInWork);
        dsetErrors.setFieldValue(u"FK_ANS_USER_ID", draft.assigneeId);
        dsetErrors.setFieldValue(u"CH_HEADER", draft.header);
        dsetErrors.setFieldValue(u"FK_SOLUTION_STATUS_ID", kSolutionRequired);
        dsetErrors.setParam(u"CH_MESSAGE_TEXT", draft.messageText);
        // Without a deadline the field is not touched: a new row leaves it unset, and a reopened
        // row keeps its own.
        if (draft.deadline)
            dsetErrors.setFieldValue(u"D_DEADLINE", *draft.deadline);
        // A change names the version its dialog read, a new error none.
        std::optional<qint64> version;
        if (draft.errorId != 0)
            version = draft.rowVersion ? draft.rowVersion : CurrentRowVersion();
        dsetErrors.setParam(u"ERROR_ROW_VERSION", versionValue(version));
        dsetErrors.post();
    } catch (...) {
        // A failed post must not leave the list in insert or edit. The row is cancelled if still
        // open, and the exception goes on to the caller.
        if (dsetErrors.isEditing())
            dsetErrors.cancel();
        throw;
    }
    // Reached only after a successful post; the history is read again.
    dsetLoe.close();
    common::OpenDataSetAnsiCompare(dsetLoe);
    return {};
}

vn::Status TdmErrorsAndTasks::SolveError(qint64 errorId, qint64 solutionStatus, const QString& messageText,
                                         std::optional<qint64> rowVersion)
{
    if (!LocateError(errorId))
        return vn::Status::fail(kErrorGoneText);
    if (!rowVersion)
        rowVersion = CurrentRowVersion();
    // The answer is a new history row. The error, version and status go as their own parameters
    // (see kLoeInsert); the message goes as the row's field.
    dsetLoe.append();
    try {
        dsetLoe.setParam(u"ANSWER_ERROR_ID", errorId);
        dsetLoe.setParam(u"ANSWER_ROW_VERSION", versionValue(rowVersion));
        dsetLoe.setParam(u"ANSWER_STATUS_ID", solutionStatus);
        dsetLoe.setFieldValue(u"CH_MESSAGE_TEXT", messageText);
        dsetLoe.post();
    } catch (...) {
        // The unposted answer is dropped before the exception goes on.
        dsetLoe.cancel();
        throw;
    }
    dsetLoeAfterPost();
    return {};
}

// The answered error's new state and the history the server wrote show at once.
void TdmErrorsAndTasks::dsetLoeAfterPost()
{
    // Refreshed only while the list is browsed and has a row; the history is then reopened in
    // every case.
    if (dsetErrors.state() == db::DataSet::State::Browse && !dsetErrors.isEmpty())
        dsetErrors.refreshRecord();
    dsetLoe.close();
    dsetLoe.open();
}

} // namespace workflow
