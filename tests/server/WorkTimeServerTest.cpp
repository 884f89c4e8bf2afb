// The work-time objects called straight by the demo users, bypassing the client: who may change tasks, in whose
// name hours are booked, which hours are sound, and what each user sees of tasks, hours and the summary.
#include "ProbeFixture.h"

namespace {

// Before each test, runs the base SetUp, then adds three tasks on issues 2 and 1 and two new
// issues, the fresh one with task 20000015. The refusal cases rely on these keys.
class WorkTimeServerTest : public ProbeFixture {
protected:
    static constexpr qint64 kTaskWithoutHours = 20000010;      // on issue 2 (album 1, letter C)
    static constexpr qint64 kTaskOfArchivedIssue = 20000011;   // on issue 1 (archived)
    static constexpr qint64 kIssueOfArchivedObject = 20000012; // in work, album 5 of the archived object 3
    static constexpr qint64 kOtherTaskWithoutHours = 20000013; // on issue 2
    static constexpr qint64 kFreshIssue = 20000014;            // in work in album 1, one task without hours

    void SetUp() override
    {
        // A gtest SetUp override must call the base SetUp itself before using database.
        ProbeFixture::SetUp();
        database.administer(QStringLiteral("insert into RTASK (PK_TASK_ID, FK_ISSUED_ID, CH_TASK_NAME) "
                                           "values (:id, 2, 'Без часов')"),
                            {kTaskWithoutHours});
        database.administer(QStringLiteral("insert into RTASK (PK_TASK_ID, FK_ISSUED_ID, CH_TASK_NAME) "
                                           "values (:id, 2, 'Тоже без часов')"),
                            {kOtherTaskWithoutHours});
        database.administer(QStringLiteral("insert into RTASK (PK_TASK_ID, FK_ISSUED_ID, CH_TASK_NAME) "
                                           "values (:id, 1, 'В архиве')"),
                            {kTaskOfArchivedIssue});
        database.administer(QStringLiteral("insert into RISSUED (ID, FK_ALBUM_ID, N_ISSUED_NUMBER, N_ISSUED_INUMBER, "
                                           "FK_STATUS_ID) values (:id, 5, 2, 8, 1)"),
                            {kIssueOfArchivedObject});
        // The fresh issue goes in before its task, whose FK_ISSUED_ID refers to it.
        database.administer(QStringLiteral("insert into RISSUED (ID, FK_ALBUM_ID, N_ISSUED_NUMBER, N_ISSUED_INUMBER, "
                                           "FK_STATUS_ID) values (:id, 1, 3, 9, 1)"),
                            {kFreshIssue});
        database.administer(QStringLiteral("insert into RTASK (PK_TASK_ID, FK_ISSUED_ID, CH_TASK_NAME) "
                                           "values (20000015, :id, 'Новая')"),
                            {kFreshIssue});
    }

    // Orders by key so that lists compare the same whatever order the view returns rows in.
    QStringList taskIds(UserSession& session)
    {
        return session.column(QStringLiteral("select PK_TASK_ID from RV04_RTASK order by PK_TASK_ID"));
    }
    // order by 1 sorts by the one selected column.
    QStringList cubeIds(UserSession& session)
    {
        return session.column(QStringLiteral("select PK_TASKDATE_ID from RV04_TASKDATECUBE_ORG order by 1"));
    }
};

// asAdmin picks the administrator's session through as(). values bind the statement's parameters
// in order and default to none.
struct Call {
    bool asAdmin;
    QString sql;
    std::vector<db::Value> values = {};
};

// Pairs a call that must fail with a message containing the fragment with a near call that the
// same rule lets through.
struct RefusalCase {
    const char* what;
    Call refused;
    const char* message;
    Call allowed;
};

// A selectable procedure, so both column and refusal can run it. values give the issue and then
// the name; the remaining arguments are fixed.
const QString kInsertTask = QStringLiteral("select PK_TASK_ID from RSP04_INS_RTASK(:ISSUE, :NAME, 8, 5, null)");
// values give the task and then the row version. Cases not about versions pass a null version.
const QString kUpdateTask =
    QStringLiteral("execute procedure RSP04_UPD_RTASK(:TASK, 'Изменена', 10, 3, null, :VERSION)");
const QString kDeleteTask = QStringLiteral("execute procedure RSP04_DEL_RTASK(:TASK)");
// values give the task, day and hours. No user is passed, as the next test checks.
const QString kBook = QStringLiteral("execute procedure RSP04_UPD_RTASKDATE(:TASK, :DAY, :HOURS)");

// Cases run in order, each making its refused call and then its allowed call. The allowed calls
// change what later cases meet: task 1's version, hours on 'free', deleted tasks and kFreshIssue.
TEST_F(WorkTimeServerTest, RefusesWhatTheCallerMayNotDoAndAllowsTheSameCallWhereTheRuleAllows)
{
    const db::Value none = db::Value::null();
    const QDate day(2015, 3, 10); // IVANOV booked 6 hours that day
    const QDate free(2015, 7, 1); // a few hours are booked on it by the allowed calls below
    // Nothing is booked on empty, so 24 hours fit there in one report while 24.5 do not. On day,
    // the 6 hours already booked plus 18 make 24 and are allowed, while plus 18.5 make 24.5 and
    // are refused.
    const QDate empty(2015, 8, 1);
    const QString name = QStringLiteral("Проба");
    // As the refusals show, issue 2 and tasks 1 and 2 are ones the user may change. Issue 5 and
    // task 5 lie on a read-only album, and issue 3 and task 3 on the denied one.
    const std::vector<RefusalCase> cases = {
        {"a task on an issue of a read-only album",
         {false, kInsertTask, {5, name}},
         "Недостаточно полномочий для изменения",
         {false, kInsertTask, {2, name}}},
        {"a task on an issue of a denied album",
         {false, kInsertTask, {3, name}},
         "Недостаточно полномочий для изменения",
         {true, kInsertTask, {3, name}}},
        {"a task on an archived issue, even by the administrator",
         {true, kInsertTask, {1, name}},
         "Выпуск находится в архиве",
         {true, kInsertTask, {2, name}}},
        {"a task on an issue of an archived object",
         {true, kInsertTask, {WorkTimeServerTest::kIssueOfArchivedObject, name}},
         "Объект находится в архиве",
         {true, kInsertTask, {4, name}}},
        {"a task without a name",
         {false, kInsertTask, {2, QStringLiteral("  ")}},
         "Не указано наименование задачи",
         {false, kInsertTask, {2, name}}},
        // The version goes to 2 with the allowed change, which the next case's change leaves alone.
        {"a task changed over a stale row version",
         {false, kUpdateTask, {1, 0}},
         "Запись одновременно изменена",
         {false, kUpdateTask, {1, 1}}},
        {"a task of a read-only album changed",
         {false, kUpdateTask, {5, none}},
         "Недостаточно полномочий для изменения",
         {false, kUpdateTask, {1, none}}},
        {"a task with hours deleted",
         {true, kDeleteTask, {5}},
         "по задаче уже внесены трудозатраты",
         {false, kDeleteTask, {WorkTimeServerTest::kTaskWithoutHours}}},
        {"an issue with booked hours deleted",
         {true, QStringLiteral("execute procedure RSP_DEL_RISSUED(5)")},
         "по задачам выпуска внесены трудозатраты",
         {true, QStringLiteral("execute procedure RSP_DEL_RISSUED(:ID)"), {WorkTimeServerTest::kFreshIssue}}},
        {"a task of a read-only album deleted",
         {false, kDeleteTask, {5}},
         "Недостаточно полномочий для изменения",
         {true, kDeleteTask, {WorkTimeServerTest::kOtherTaskWithoutHours}}},
        {"hours on a task of a denied album",
         {false, kBook, {3, free, 2}},
         "Задача не найдена",
         {true, kBook, {3, free, 2}}},
        {"hours without a task (key 0)",
         {false, kBook, {0, free, 2}},
         "Задача не найдена",
         {false, kBook, {1, free, 2}}},
        {"hours on a task of an archived issue",
         {false, kBook, {WorkTimeServerTest::kTaskOfArchivedIssue, free, 2}},
         "Выпуск находится в архиве",
         {false, kBook, {2, free, 2}}},
        {"no hours", {false, kBook, {1, free, 0}}, "больше 0 и не больше 24", {false, kBook, {1, free, 0.25}}},
        {"more than a day in one report",
         {false, kBook, {1, empty, 24.5}},
         "больше 0 и не больше 24",
         {false, kBook, {1, empty, 24}}},
        {"more than 24 hours on one day",
         {false, kBook, {2, day, 18.5}},
         "не больше 24 часов",
         {false, kBook, {2, day, 18}}},
        {"hours without a date", {false, kBook, {1, none, 2}}, "Не указана дата", {false, kBook, {1, free, 2}}},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        // as(flag) picks the session. ASSERT_TRUE ends the whole test if a refused call goes
        // through. A failing allowed call only fails its own expectation and prints the message.
        const std::optional<QString> refusal = as(c.refused.asAdmin).refusal(c.refused.sql, c.refused.values);
        ASSERT_TRUE(refusal.has_value());
        EXPECT_TRUE(refusal->contains(QString::fromUtf8(c.message))) << refusal->toStdString();
        const std::optional<QString> allowed = as(c.allowed.asAdmin).refusal(c.allowed.sql, c.allowed.values);
        EXPECT_FALSE(allowed.has_value()) << allowed.value_or(QString()).toStdString();
    }
    // The issue deleted took its task without hours along.
    EXPECT_TRUE(admin().column(QStringLiteral("select PK_TASK_ID from RTASK where PK_TASK_ID = 20000015")).isEmpty());
}

TEST_F(WorkTimeServerTest, HoursAreBookedInTheNameOfTheSignedInUserAndCountInTheTask)
{
    ASSERT_FALSE(user().refusal(kBook, {2, QDate(2015, 7, 2), 2.5}).has_value());
    EXPECT_EQ(admin().column(QStringLiteral("select FK_USER_ID from RTASKDATE where FK_TASK_ID = 2 "
                                            "and D_QUANT_DATE = date '2015-07-02'")),
              QStringList{QStringLiteral("2")});
    // Task 2: 8 hours estimated, none booked before.
    EXPECT_EQ(user().column(QStringLiteral("select F_PASSED || ' ' || F_ELAPSED from RV04_RTASK where PK_TASK_ID = 2")),
              QStringList{QStringLiteral("2.50 5.50")});
    EXPECT_EQ(user().column(QStringLiteral("select QUANT_SUM || ' ' || QUANT_COUNT from RV04_TASKDATE_SUM "
                                           "where FK_TASK_ID = 2")),
              QStringList{QStringLiteral("2.50 1")});
}

TEST_F(WorkTimeServerTest, TasksHoursAndNamesAreShownOnlyWhereTheUserSees)
{
    // Task 3, on the denied album, is the one key of the administrator's 10 missing from the
    // user's 9.
    EXPECT_EQ(taskIds(user()), (QStringList{"1", "2", "4", "5", "6", QString::number(kTaskWithoutHours),
                                            QString::number(kTaskOfArchivedIssue),
                                            QString::number(kOtherTaskWithoutHours), "20000015"}));
    EXPECT_EQ(taskIds(admin()).size(), 10);
    EXPECT_TRUE(
        user().column(QStringLiteral("select FK_TASK_ID from RV04_TASKDATE_SUM where FK_TASK_ID = 3")).isEmpty());

    // A new name is offered to the one who typed it, not to others.
    ASSERT_FALSE(user().refusal(kInsertTask, {2, QStringLiteral("Увязка с разделом АР")}).has_value());
    const QString names =
        QStringLiteral("select CH_TASKNAME from RV04_TASKNAME_USR where CH_TASKNAME = 'Увязка с разделом АР'");
    EXPECT_EQ(user().column(names).size(), 1);
    EXPECT_TRUE(admin().column(names).isEmpty());
}

// Reports 1, 2, 4 and 6 are the user's own; 3, 5 and 7 belong to others. The grant below adds
// operation 3 to role 2.
TEST_F(WorkTimeServerTest, TheSummaryShowsTheOrganisationOnlyToHoldersOfItsOperation)
{
    // Own hours only: IVANOV's four reports.
    EXPECT_EQ(cubeIds(user()), (QStringList{"1", "2", "4", "6"}));
    // The administrator: every report.
    EXPECT_EQ(cubeIds(admin()), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
    // Given the operation, IVANOV sees the organisation's hours, except on the album denied to him.
    database.administer(QStringLiteral("insert into ROPERATION_INROLE (PK_OPERINROLE_ID, FK_OPER_ID, FK_ROLE_ID) "
                                       "values (20, 3, 2)"));
    // The user gains reports 3 and 7 but not 5, the one on the denied album.
    EXPECT_EQ(cubeIds(user()), (QStringList{"1", "2", "3", "4", "6", "7"}));
    // A closed account sees nothing.
    database.administer(QStringLiteral("update RUSERS set N_STATUS = 0 where ID = 2"));
    EXPECT_TRUE(cubeIds(user()).isEmpty());
    EXPECT_TRUE(taskIds(user()).isEmpty());
}

} // namespace
