// What the server allows whoever calls its procedures directly, past the client's own checks: the ordinary demo
// user IVANOV against the errors the administrator raised.
#include "ErrorsFixture.h"

namespace {

class ErrorsServerRulesTest : public ErrorsFixture {
protected:
    // Runs sql as IVANOV; the message of the refusal, empty when it went through.
    QString asIvanov(const QString& sql, const std::vector<db::Value>& values) { return as(*ivanov, sql, values); }
    QString asAdmin(const QString& sql, const std::vector<db::Value>& values) { return as(*admin, sql, values); }

private:
    static QString as(ErrorsUser& user, const QString& sql, const std::vector<db::Value>& values)
    {
        try {
            db::ErrorHandler::Suspension quiet;
            user.manager->Components().ExecProc(sql, values);
            return {};
        } catch (const db::Error& error) {
            return error.message();
        }
    }
};

TEST_F(ErrorsServerRulesTest, BypassedCallsOfTheWrongUserAreRefused)
{
    const qint64 assigned = admin->raise(kIssue, kIvanov);
    const qint64 answered = admin->raise(kIssue, kIvanov);
    ivanov->answer(answered);
    const qint64 byIvanov = ivanov->raise(kIssue, kAdmin);
    const qint64 closed = admin->raise(kIssue, kIvanov);
    admin->close(closed);

    struct Case {
        const char* what;
        QString sql;
        std::vector<db::Value> values;
        const char* refusal;
    };
    const QString reopen =
        QStringLiteral("execute procedure RSP_INS_ERROR(:ID, :ISSUE, 5, 1, :USER_ID, 'x', 7, 'снова', null)");
    const std::vector<Case> cases = {
        {"the assignee closes",
         QStringLiteral("execute procedure RSP_CLOSE_ERROR(:ID)"),
         {answered},
         "Закрыть ошибку может только тот, кто ее назначил"},
        {"the assignee reopens", reopen, {answered, kIssue, kIvanov}, "Изменить ошибку может только тот"},
        {"the raiser answers his own",
         QStringLiteral("execute procedure RSP_SOLVE_ERROR(:ID, 4, 'x')"),
         {byIvanov},
         "Ответить на ошибку может только тот, кому она назначена"},
        {"the raiser stamps it read",
         QStringLiteral("execute procedure RSP_SETDATE_IREAD_ERROR(:ID)"),
         {byIvanov},
         "Нет доступа"},
        {"an answer twice",
         QStringLiteral("execute procedure RSP_SOLVE_ERROR(:ID, 4, 'x')"),
         {answered},
         "Действие недопустимо"},
        {"an answer without state",
         QStringLiteral("execute procedure RSP_SOLVE_ERROR(:ID, 0, 'x')"),
         {assigned},
         "Не выбран вариант ответа"},
        {"an answer that asks for a solution",
         QStringLiteral("execute procedure RSP_SOLVE_ERROR(:ID, 7, 'x')"),
         {assigned},
         "Не выбран вариант ответа"},
        {"an answer to a closed error",
         QStringLiteral("execute procedure RSP_SOLVE_ERROR(:ID, 4, 'x')"),
         {closed},
         "Действие недопустимо"},
        {"a new error on an issue he may not see", reopen, {db::Value::null(), kHiddenIssue, kAdmin}, "Нет доступа"},
        {"a new error without assignee", reopen, {db::Value::null(), kIssue, db::Value::null()}, "Не заполнено"},
        {"a priority out of range",
         QStringLiteral("execute procedure RSP_INS_ERROR(9997, 1, 11, 1, 1, 'x', 7, 'x', null)"),
         {},
         "Приоритет должен быть от 1 до 10"},
        {"a direct write of the table",
         QStringLiteral("update RERROR set FK_ERROR_STATUS_ID = 3 where PK_ERROR_ID = :ID"),
         {answered},
         "no permission"},
        {"a direct write of the history",
         QStringLiteral("insert into RLOE (PK_LOE_ID, FK_ERROR_ID, FK_MESS_STATUS_ID) values (999, :ID, 4)"),
         {answered},
         "no permission"},
    };
    for (const Case& c : cases) {
        const QString refusal = asIvanov(c.sql, c.values);
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << c.what << ": " << refusal.toStdString();
    }
    // Nothing of it was stored.
    EXPECT_EQ(field(QStringLiteral("FK_ERROR_STATUS_ID"), answered), QStringLiteral("1"));
    EXPECT_EQ(field(QStringLiteral("FK_SOLUTION_STATUS_ID"), assigned), QStringLiteral("7"));
    EXPECT_EQ(column(QStringLiteral("select count(*) from RERROR where PK_ERROR_ID >= 9997")).value(0),
              QStringLiteral("0"));
}

TEST_F(ErrorsServerRulesTest, TheRightUserGoesThroughAndTheHistoryRecordsEachStep)
{
    const qint64 error = admin->raise(kIssue, kIvanov);
    EXPECT_EQ(asIvanov(QStringLiteral("execute procedure RSP_SETDATE_IREAD_ERROR(:ID)"), {error}), QString());
    EXPECT_NE(field(QStringLiteral("D_I_READ"), error), QString());
    EXPECT_EQ(asIvanov(QStringLiteral("execute procedure RSP_SOLVE_ERROR(:ID, 5, 'Не ошибка')"), {error}), QString());
    admin->close(error);
    EXPECT_EQ(column(QStringLiteral("select FK_MESS_STATUS_ID || ' ' || CH_ARH_USERNAME from RLOE "
                                    "where FK_ERROR_ID = :ID order by PK_LOE_ID"),
                     {error}),
              (QStringList{QStringLiteral("1 Администратор системы"), QStringLiteral("5 Иванов Иван Иванович"),
                           QStringLiteral("3 Администратор системы")}));
    EXPECT_EQ(field(QStringLiteral("N_ORDER_NUM"), error), QStringLiteral("1"));
    EXPECT_EQ(field(QStringLiteral("N_ORDER_NUM"), admin->raise(kIssue, kIvanov)), QStringLiteral("2"));
}

TEST_F(ErrorsServerRulesTest, ErrorsOnAnIssueTheUserMayNotSeeAreNeitherListedNorCounted)
{
    // An error of an issue the assignee saw when it was raised; his letter on the album was taken away since (a
    // raise to a user who does not see the issue is refused).
    administer(QStringLiteral("insert into RERROR (PK_ERROR_ID, FK_ISSUED_ID, N_ORDER_NUM, N_PRIORITY, "
                              "FK_ERROR_STATUS_ID, FK_QUS_USER_ID, FK_ANS_USER_ID, FK_SOLUTION_STATUS_ID) "
                              "values (500, :ISSUE, 1, 5, 1, :ADMIN, :IVANOV, 7)"),
               {kHiddenIssue, kAdmin, kIvanov});
    const qint64 seen = admin->raise(kIssue, kIvanov);
    EXPECT_EQ(ivanov->dm->GetErrorCount(), 1);
    ivanov->dm->OpenErrors();
    ASSERT_EQ(ivanov->dm->dsetErrors.recordCount(), 1);
    EXPECT_EQ(ivanov->dm->CurrentErrorId(), seen);
    EXPECT_EQ(admin->dm->GetErrorCount(), 0);
    admin->dm->OpenErrors();
    EXPECT_EQ(admin->dm->dsetErrors.recordCount(), 2);
}

// A new error takes the key the server makes, and a key that names no error is refused, so keys taken ahead cannot
// turn another user's raise into a change of a planted error; numbers stay unique within the issue; the assignee
// must see the issue.
TEST_F(ErrorsServerRulesTest, KeysComeFromTheServerNumbersAreUniqueAndTheAssigneeSeesTheIssue)
{
    const QString raise =
        QStringLiteral("execute procedure RSP_INS_ERROR(:ID, :ISSUE, 5, 1, :USER_ID, 'x', 7, 'Текст', null)");
    const qint64 drawn =
        column(QStringLiteral("select gen_id(GEN_RERROR_ID, 0) from rdb$database")).value(0).toLongLong();
    const QString ahead = asIvanov(raise, {drawn + 5, kIssue, kAdmin});
    EXPECT_TRUE(ahead.contains(QStringLiteral("Ключ новой ошибки не выдан сервером"))) << ahead.toStdString();

    // The victim's next raise, with the key the server hands out, goes through.
    const qint64 first = admin->raise(kIssue, kIvanov);
    const qint64 second = ivanov->raise(kIssue, kAdmin);
    EXPECT_EQ(column(QStringLiteral("select count(distinct N_ORDER_NUM) from RERROR where FK_ISSUED_ID = :I"), {kIssue})
                  .value(0),
              column(QStringLiteral("select count(*) from RERROR where FK_ISSUED_ID = :I"), {kIssue}).value(0));
    const QString twice = [&] {
        try {
            administer(QStringLiteral("update RERROR set N_ORDER_NUM = (select N_ORDER_NUM from RERROR where "
                                      "PK_ERROR_ID = :A) where PK_ERROR_ID = :B"),
                       {first, second});
        } catch (const db::Error& error) {
            return error.message();
        }
        return QString();
    }();
    EXPECT_FALSE(twice.isEmpty()) << "two errors of one issue never share a number";

    // A key the generator hands out next is no error yet: refused as well.
    const qint64 next =
        column(QStringLiteral("select gen_id(GEN_RERROR_ID, 0) + 1 from rdb$database")).value(0).toLongLong();
    const QString taken = asIvanov(raise, {next, kIssue, kAdmin});
    EXPECT_TRUE(taken.contains(QStringLiteral("Ключ новой ошибки не выдан сервером"))) << taken.toStdString();

    // IVANOV does not see the hidden issue: an error there cannot be assigned to him, and not reassigned to him.
    const QString blind = asAdmin(raise, {db::Value::null(), kHiddenIssue, kIvanov});
    EXPECT_TRUE(blind.contains(QStringLiteral("не видит выпуск"))) << blind.toStdString();
    const qint64 key = admin->raise(kHiddenIssue, kAdmin); // the control: an assignee who sees it
    EXPECT_GT(key, second);
    const QString reassigned = asAdmin(raise, {key, kHiddenIssue, kIvanov});
    EXPECT_TRUE(reassigned.contains(QStringLiteral("не видит выпуск"))) << reassigned.toStdString();
}

} // namespace
