/*
 * Holds the work-time data sets: an issue's tasks with insert, update, delete and refresh through
 * stored procedures, each task's hours by date, the task names, and a filtered cube of hours with
 * its earliest date. All sets read through the session's read transaction, while task changes post
 * through the update transaction and commit at once. SelectTaskByIssueId must run before tasks
 * show, AddTaskDate needs a saved current task, and CheckCubeFilter validates the filter that
 * RefreshCubeData binds.
 */
#include "workflow/WorkTime.DM.h"

#include "common/Common.Datasets.h"
#include "session/ClientManager.h"

#include <QLocale>

namespace workflow {

namespace {

// With PK_ISSUED_ID null the comparison is never true, so the set holds no tasks until an issue is
// selected.
const QString kTaskSelect = QStringLiteral("select * from rv04_rtask where (fk_issued_id = :PK_ISSUED_ID)");
const QString kTaskInsert = QStringLiteral(
    "select pk_task_id from rsp04_ins_rtask(:fk_issued_id,:ch_task_name, :f_cur_est, :n_priority, :ch_taskdesc)");
// The row version read goes with the change, so a task changed by another user meanwhile is not overwritten.
const QString kTaskUpdate = QStringLiteral("execute procedure rsp04_upd_rtask(:pk_task_id,:ch_task_name, :f_cur_est, "
                                           ":n_priority, :ch_taskdesc, :OLD_N_ROW_VERSION)");
const QString kTaskDelete = QStringLiteral("execute procedure rsp04_del_rtask(:pk_task_id)");
const QString kTaskRefresh = QStringLiteral("select * from rv04_rtask where pk_task_id = :pk_task_id");
const QString kTaskDateSelect = QStringLiteral("select * from RV04_TASKDATE_SUM where (FK_TASK_ID = :PK_TASK_ID)");
const QString kTaskNameSelect = QStringLiteral("select * from rv04_taskname_usr");
const QString kAddTaskDate =
    QStringLiteral("execute procedure rsp04_upd_RTaskDate (:fk_task_id, :d_quant_date, :f_task_quant)");
// The earliest date over the whole cube, with no filter.
const QString kMinDate = QStringLiteral("select min(d_quant_date) as MinDate from RV04_TASKDATECUBE_ORG t1");
// The casts name the database's character set: a cast takes the connection's (UTF8) otherwise, which has no
// collation WIN1251.
const QString kCubeSelect = QStringLiteral(
    "select * from RV04_TASKDATECUBE_ORG t1 LEFT join RSP11_GROUP_ISCHILD(t1.PK_GROUP_ID, :group_id) rsp on (0=0) "
    "where t1.d_quant_date>=:date_from and t1.d_quant_date<=:date_to "
    "and upper(t1.CH_object_s_name) like upper(cast(:object_s_name as varchar(257) character set win1251) "
    "collate win1251) "
    "and upper(t1.CH_family_name) like upper(cast(:family_name as varchar(22) character set win1251) collate win1251) "
    "and upper(t1.CH_album_s_name) like upper(cast(:album_s_name as varchar(257) character set win1251) "
    "collate win1251) "
    "and upper(t1.CH_TASKNAME) like upper(cast(:task_name as varchar(257) character set win1251) collate win1251) "
    "and ((rsp.B_CHILD=1) or (COALESCE(t1.PK_GROUP_ID,0) = COALESCE(cast(:group_id as bigint), "
    "COALESCE(t1.PK_GROUP_ID,0))))");

// Wraps the text for LIKE as a match anywhere: "abc" becomes "%abc%", and empty text gives "%%",
// which matches every non-null value. A % or _ typed by the user still acts as a wildcard.
QString contains(const QString& text)
{
    return QLatin1Char('%') + text + QLatin1Char('%');
}

} // namespace

const QString TdmWorkTime::kNewTaskName = QStringLiteral("Наименование новой задачи");
const QString TdmWorkTime::kDeleteQuestion = QStringLiteral("Удалить задачу?");

TdmWorkTime::TdmWorkTime(TWorkTimeContext context, QObject* parent)
    : QObject(parent)
    , dsetTask(context.manager->Components().pFIBTransaction, QStringLiteral("dsetTask"), this)
    , dsetTaskDate(context.manager->Components().pFIBTransaction, QStringLiteral("dsetTaskDate"), this)
    , dsetTaskName(context.manager->Components().pFIBTransaction, QStringLiteral("dsetTaskName"), this)
    , dsetCubeTaskDate(context.manager->Components().pFIBTransaction, QStringLiteral("dsetCubeTaskDate"), this)
    , dsetWTCubeMinDate(context.manager->Components().pFIBTransaction, QStringLiteral("dsetWTCubeMinDate"), this)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("dmWorkTime"));
    setUpDataSets();
}

TdmWorkTime::~TdmWorkTime()
{
    CloseDataSets();
}

void TdmWorkTime::setUpDataSets()
{
    dsetTask.setSelectSql(kTaskSelect);
    dsetTask.setInsertSql(kTaskInsert);
    dsetTask.setUpdateSql(kTaskUpdate);
    dsetTask.setDeleteSql(kTaskDelete);
    dsetTask.setRefreshSql(kTaskRefresh);
    dsetTask.setUpdateTransaction(&m_context.manager->Components().pFIBUpdateTransaction);
    // Each posted task change is committed at once on the update transaction.
    dsetTask.setAutoCommit(true);
    dsetTask.setParam(u"PK_ISSUED_ID", db::Value::null());
    // A new task gets the issue last selected, priority 5 and an estimate of 8.0 before the user
    // edits it.
    dsetTask.setOnNewRecord([this](db::DataSet& task) {
        task.setFieldValue(u"FK_ISSUED_ID", m_issueId);
        task.setFieldValue(u"N_PRIORITY", 5);
        task.setFieldValue(u"F_CUR_EST", 8.0);
    });

    dsetTaskDate.setSelectSql(kTaskDateSelect);
    dsetTaskDate.setMaster(&dsetTask);
    dsetTaskName.setSelectSql(kTaskNameSelect);
    dsetCubeTaskDate.setSelectSql(kCubeSelect);
    dsetWTCubeMinDate.setSelectSql(kMinDate);
}

void TdmWorkTime::SelectTaskByIssueId(qint64 issueId)
{
    // The issue is kept for new tasks; the hours set is reopened after the tasks so it reads for
    // the new current task.
    m_issueId = issueId;
    dsetTask.close();
    dsetTask.setParam(u"PK_ISSUED_ID", issueId);
    dsetTask.open();
    dsetTaskDate.close();
    dsetTaskDate.open();
}

qint64 TdmWorkTime::CurrentTaskId() const
{
    // A record being inserted has no key yet, so it counts as no task, like an empty set.
    if (!dsetTask.hasCurrentRow() || dsetTask.state() == db::DataSet::State::Insert)
        return 0;
    return dsetTask.fieldValue(u"PK_TASK_ID").toInt64();
}

void TdmWorkTime::CloseDataSets()
{
    for (db::DataSet* dataSet : {&dsetWTCubeMinDate, &dsetCubeTaskDate, &dsetTaskName, &dsetTaskDate, &dsetTask})
        dataSet->close();
}

std::optional<double> TdmWorkTime::ParseHours(const QString& text)
{
    // Trimmed text is tried in the current locale, then Russian, then C: if neither of the first
    // two accepts "1.5", the C locale reads it as 1.5. Empty or non-numeric text fails every
    // locale and gives nullopt.
    const QString trimmed = text.trimmed();
    bool ok = false;
    double value = QLocale().toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale(QLocale::Russian).toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toDouble(trimmed, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

vn::Status TdmWorkTime::AddTaskDate(const QString& hoursText, const QDate& date)
{
    const qint64 task = CurrentTaskId();
    if (task == 0)
        return vn::Status::fail(QStringLiteral("Не выбрана задача"));
    const std::optional<double> hours = ParseHours(hoursText);
    if (!hours)
        return vn::Status::fail(QStringLiteral("\"%1\" не является числом часов").arg(hoursText.trimmed()));
    // The hours are written by the stored procedure; then the hours set is reopened and the task
    // row is re-read by the refresh query so both show the change.
    m_context.common->ExecDBProc(kAddTaskDate, {task, date, *hours});
    dsetTaskDate.reopen();
    dsetTask.refreshRecord();
    return vn::Status::success();
}

vn::Status TdmWorkTime::CheckCubeFilter(const TCubeFilter& filter)
{
    // Over-long filter text is turned into a message naming the limit; the family name has its own
    // limit, and the other three texts share one.
    if (filter.familyName.size() > kMaxFamilyFilter)
        return vn::Status::fail(
            QStringLiteral("Фамилия сотрудника для отбора длиннее %1 символов").arg(kMaxFamilyFilter));
    for (const QString* text : {&filter.objectName, &filter.albumName, &filter.taskName}) {
        if (text->size() > kMaxTextFilter)
            return vn::Status::fail(QStringLiteral("Текст для отбора длиннее %1 символов").arg(kMaxTextFilter));
    }
    return vn::Status::success();
}

QDate TdmWorkTime::MinReportDate()
{
    dsetWTCubeMinDate.open();
    // No row, or a null minimum when the cube is empty, gives an invalid QDate.
    const db::Value value = dsetWTCubeMinDate.hasCurrentRow() ? dsetWTCubeMinDate.fieldValue(u"MINDATE") : db::Value();
    dsetWTCubeMinDate.close();
    return value.isNullOrUnassigned() ? QDate() : value.toDate();
}

void TdmWorkTime::RefreshCubeData(const TCubeFilter& filter)
{
    dsetCubeTaskDate.setParam(u"date_from", filter.dateFrom);
    dsetCubeTaskDate.setParam(u"date_to", filter.dateTo);
    dsetCubeTaskDate.setParam(u"object_s_name", contains(filter.objectName));
    dsetCubeTaskDate.setParam(u"family_name", contains(filter.familyName));
    dsetCubeTaskDate.setParam(u"album_s_name", contains(filter.albumName));
    dsetCubeTaskDate.setParam(u"task_name", contains(filter.taskName));
    // Without a group, the null makes the COALESCE fall back to the row's own group, so every row
    // passes; with one, rows of that group or rows RSP11_GROUP_ISCHILD marks with B_CHILD 1 pass.
    dsetCubeTaskDate.setParam(u"group_id", filter.groupId ? db::Value(*filter.groupId) : db::Value::null());
    ++m_cubeQueries;
    // An open cube is reopened with the new parameters; a closed one is opened.
    if (dsetCubeTaskDate.isOpen())
        dsetCubeTaskDate.reopen();
    else
        dsetCubeTaskDate.open();
}

} // namespace workflow
