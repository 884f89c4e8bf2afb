// The client manager against a real embedded copy of the demo database: sign-in, session values and their cache,
// database-side settings, the version check and the errors-check interval.
#include "db/DataSet.h"
#include "db/Error.h"
#include "support/app/ClientManagerTestSupport.h"
#include "support/ui/ScriptedDialogs.h"
#include "ui/DbGrid.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using vntest::ClientManagerTest;

// The cases run on one manager with no Disconnect between them, so each Connect has to take over
// from the previous sign-in. Each case checks the role the attachment got, the session values read
// from the database and the keep-alive state.
TEST_F(ClientManagerTest, ASignInConnectsWithTheRoleOfItsKindAndReadsTheSessionValues)
{
    // asSysdba picks the administrator kind of sign-in. role is what current_role must report
    // afterwards, and userId and fullName are the session values expected for that account.
    struct Case {
        const char* user;
        bool asSysdba;
        const char* role;
        qint64 userId;
        const char* fullName;
    };
    // The last two cases use the same account: with asSysdba the role is RDB$ADMIN, without it
    // VN_USERS, so the role follows the kind of sign-in and not the account.
    const Case cases[] = {
        {"IVANOV", false, "VN_USERS", 2, "Иванов Иван Иванович"},
        {"VNADMIN", true, "RDB$ADMIN", 1, "Администратор системы"},
        {"VNADMIN", false, "VN_USERS", 1, "Администратор системы"},
    };
    for (const Case& c : cases) {
        const session::TDBConnectSetting param = signIn(QString::fromUtf8(c.user), c.asSysdba);
        ASSERT_TRUE(manager->Connect(param)) << c.user;
        EXPECT_TRUE(manager->Connected());
        // The role is read from the server through scalar and not from the manager, so this checks
        // what the attachment really holds.
        EXPECT_EQ(scalar(QStringLiteral("select current_role from rdb$database")).toString(), c.role) << c.user;
        EXPECT_EQ(manager->CurrentDBUsername(), QString::fromUtf8(c.user));
        EXPECT_EQ(manager->CurrentUserID(), c.userId);
        EXPECT_EQ(manager->CurrentOrgID(), 1);
        EXPECT_EQ(manager->CurrentOrgDirName(), QStringLiteral("VARNEL"));
        // GetDBContext returns a USER_SESSION value by name; these values exist on the server as
        // soon as Connect returns true.
        EXPECT_EQ(manager->GetDBContext(QStringLiteral("CURRENT_USERFIO")), QString::fromUtf8(c.fullName));
        EXPECT_EQ(manager->GetDBContext(QStringLiteral("CURRENT_ORGANISATION")), QStringLiteral("ПБ «Варнель»"));
        // The settings take the parameters only after a successful sign-in; the failed sign-in
        // test checks that they stay unchanged otherwise.
        EXPECT_EQ(manager->Settings().DBConnectSetting, param) << "the accepted parameters become the settings";
        EXPECT_TRUE(manager->ConnectionManager().KeepConnection());
        // After a successful sign-in the keep-alive is on and ticks every 10000 ms.
        EXPECT_EQ(manager->ConnectionManager().KeepConnectionTimer().interval(), 10000);
    }
}

TEST_F(ClientManagerTest, AFailedSignInHasClosedTheOldConnectionAndKeepsTheSettings)
{
    const session::TDBConnectSetting good = signIn(QStringLiteral("IVANOV"));
    ASSERT_TRUE(manager->Connect(good));
    session::TDBConnectSetting bad = good;
    // bad differs from good only in Database, so the failure comes from the file alone.
    bad.Database = database.path() + QStringLiteral(".junk");
    QFile junk(bad.Database);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // A file of 16384 'x' bytes is no database, so the attach fails on the file's content rather
    // than on a missing file.
    junk.write(QByteArray(16384, 'x'));
    junk.close();

    int handled = 0;
    // The handler counts calls and returns Raise, so the error leaves Connect as a db::Error
    // exception.
    db::ErrorHandler::install([&](db::Error&, db::Attachment*) {
        ++handled;
        return db::ErrorDecision::Raise;
    });
    EXPECT_THROW(manager->Connect(bad), db::Error);
    EXPECT_EQ(handled, 1) << "the failure went through the error handler";
    // The first attachment is gone after the failed attempt, so nothing stays connected and both
    // the keep-alive and the errors-check timer are off.
    EXPECT_FALSE(manager->Connected());
    EXPECT_FALSE(manager->ConnectionManager().KeepConnection());
    EXPECT_FALSE(manager->ConnectionManager().TaskCheckDBTimer().isActive());
    // The settings still hold good, while the connection manager's own copy, DBParam, already
    // holds bad, so the two copies can differ after a failure.
    EXPECT_EQ(manager->Settings().DBConnectSetting, good);
    EXPECT_EQ(manager->ConnectionManager().DBParam(), bad) << "the copy holds the failed parameters";
    // The session-value cache of the closed attachment is empty.
    EXPECT_EQ(manager->ConnectionManager().DBSessionContextStrings().Count(), 0);
}

TEST_F(ClientManagerTest, SessionValuesAreCachedOnlyWhenNotEmptyAndForgottenOnDisconnect)
{
    ASSERT_TRUE(manager->Connect(signIn(QStringLiteral("IVANOV"))));
    session::TDBSessionContextStrings& cache = manager->ConnectionManager().DBSessionContextStrings();
    // rdb$set_context writes into the server's session without the manager, so the test can tell a
    // cached value from a fresh one.
    const QString setSql = QStringLiteral("select rdb$set_context('USER_SESSION', 'TEST_VALUE', :v) from rdb$database");

    // Nothing is set yet: the read returns an empty string, and the cache stays without the name.
    EXPECT_EQ(manager->GetDBContext(QStringLiteral("TEST_VALUE")), QString());
    EXPECT_FALSE(cache.Contains(QStringLiteral("TEST_VALUE")));
    scalar(setSql, {QStringLiteral("first")});
    EXPECT_EQ(manager->GetDBContext(QStringLiteral("TEST_VALUE")), QStringLiteral("first"))
        << "an empty value is asked again";
    scalar(setSql, {QStringLiteral("second")});
    // "second" is on the server now, but the cached "first" is returned: a non-empty value is read
    // from the server once per attachment.
    EXPECT_EQ(manager->GetDBContext(QStringLiteral("TEST_VALUE")), QStringLiteral("first")) << "a value is read once";
    EXPECT_EQ(manager->GetDBContext(QStringLiteral("test_value")), QStringLiteral("first")) << "names ignore case";

    // Disconnect returns false here and empties the cache, so the next attachment starts with no
    // cached values.
    EXPECT_FALSE(manager->Disconnect());
    EXPECT_EQ(cache.Count(), 0);
    ASSERT_TRUE(manager->Connect(signIn(QStringLiteral("VNADMIN"), true)));
    // TEST_VALUE was set in the old attachment's USER_SESSION context, so the new attachment reads
    // it as empty.
    EXPECT_EQ(manager->GetDBContext(QStringLiteral("TEST_VALUE")), QString()) << "a new attachment has its own values";
    EXPECT_EQ(manager->CurrentDBUsername(), QStringLiteral("VNADMIN"));
}

TEST_F(ClientManagerTest, AKeyThatIsNoNumberRaises)
{
    ASSERT_TRUE(manager->Connect(signIn(QStringLiteral("IVANOV"))));
    // 'x1' is no number, so CurrentOrgID raises std::runtime_error instead of returning a value; a
    // null CURRENT_RUSERID raises the same way from CurrentUserID.
    scalar(QStringLiteral("select rdb$set_context('USER_SESSION', 'CURRENT_ORG_ID', 'x1') from rdb$database"));
    // The cache is cleared so that the key is read from the server again; a value cached earlier
    // would hide the new one.
    manager->ConnectionManager().DBSessionContextStrings().Clear();
    EXPECT_THROW(manager->CurrentOrgID(), std::runtime_error);
    scalar(QStringLiteral("select rdb$set_context('USER_SESSION', 'CURRENT_RUSERID', null) from rdb$database"));
    manager->ConnectionManager().DBSessionContextStrings().Clear();
    EXPECT_THROW(manager->CurrentUserID(), std::runtime_error);
}

TEST_F(ClientManagerTest, DisconnectStopsBothTimers)
{
    ASSERT_TRUE(manager->Connect(signIn(QStringLiteral("IVANOV"))));
    // Connect started the errors-check timer; Disconnect must stop it as well as the keep-alive.
    EXPECT_TRUE(manager->ConnectionManager().TaskCheckDBTimer().isActive());
    EXPECT_FALSE(manager->Disconnect());
    EXPECT_FALSE(manager->Connected());
    EXPECT_FALSE(manager->ConnectionManager().KeepConnection());
    EXPECT_FALSE(manager->ConnectionManager().TaskCheckDBTimer().isActive());
}

// The setting is in seconds and is read again at each Connect: a missing, non-numeric or empty
// setting gives 60000 ms, "30" gives 30000, "1" gives 1000, and "0" or "-5" leave the timer
// stopped.
TEST_F(ClientManagerTest, TheErrorsCheckIntervalComesFromTheSettingAtEachSignIn)
{
    struct Case {
        const char* setting; // nullptr: missing
        bool running;
        int intervalMs;
    };
    // A setting stays in place between iterations, so the missing case has to come first, before
    // any value is set.
    const Case cases[] = {
        {nullptr, true, 60000}, {"30", true, 30000}, {"abc", true, 60000}, {"", true, 60000},
        {"0", false, 0},        {"-5", false, 0},    {"1", true, 1000},
    };
    for (const Case& c : cases) {
        if (c.setting)
            manager->Settings().SetLocalSetting(QStringLiteral("TASK_CHECKDBINTERVAL"), QString::fromUtf8(c.setting));
        ASSERT_TRUE(manager->Connect(signIn(QStringLiteral("IVANOV"))));
        const QTimer& timer = manager->ConnectionManager().TaskCheckDBTimer();
        const char* what = c.setting ? c.setting : "<missing>";
        EXPECT_EQ(timer.isActive(), c.running) << what;
        // The interval is compared only while the timer runs; for a stopped timer only isActive is
        // checked.
        if (c.running) {
            EXPECT_EQ(timer.interval(), c.intervalMs) << what;
        }
    }
}

TEST_F(ClientManagerTest, ApplyingTheIntervalWithoutAConnectionStartsNothing)
{
    manager->Settings().SetLocalSetting(QStringLiteral("TASK_CHECKDBINTERVAL"), 30);
    // Without a connection the interval is still stored, 30 × 1000 = 30000 ms, but the timer is
    // not started.
    manager->ApplyTaskCheckInterval();
    EXPECT_FALSE(manager->ConnectionManager().TaskCheckDBTimer().isActive());
    EXPECT_EQ(manager->ConnectionManager().TaskCheckInterval(), 30000);

    ASSERT_TRUE(manager->Connect(signIn(QStringLiteral("IVANOV"))));
    manager->Settings().SetLocalSetting(QStringLiteral("TASK_CHECKDBINTERVAL"), 0);
    manager->ApplyTaskCheckInterval();
    EXPECT_FALSE(manager->ConnectionManager().TaskCheckDBTimer().isActive()) << "0 silences a running timer";
}

// Numbers come back as double (42 gives 42.0), and a date without time comes back as a date-time
// at midnight; the type id is compared as well as the value.
TEST_F(ClientManagerTest, DatabaseSettingsComeBackInTheirKind)
{
    // The settings are written as the administrator, since the next test shows an ordinary user's
    // write is refused.
    ASSERT_TRUE(manager->Connect(signIn(QStringLiteral("VNADMIN"), true)));
    const QDateTime stamp(QDate(2016, 1, 28), QTime(13, 5, 7));
    struct Case {
        const char* name;
        QVariant value;
        QVariant expected;
    };
    const Case cases[] = {
        {"TextSetting", QStringLiteral("Текст"), QStringLiteral("Текст")},
        {"IntSetting", 42, 42.0},
        {"DoubleSetting", 2.5, 2.5},
        {"BoolSetting", true, true},
        {"FalseSetting", false, false},
        {"DateSetting", stamp, stamp},
        {"DayOnlySetting", QDate(2020, 2, 29), QDateTime(QDate(2020, 2, 29), QTime(0, 0))},
    };
    for (const Case& c : cases) {
        manager->SetDBSetting(QString::fromUtf8(c.name), c.value);
        const QVariant back = manager->GetDBSetting(QString::fromUtf8(c.name));
        EXPECT_EQ(back.typeId(), c.expected.typeId()) << c.name;
        EXPECT_EQ(back, c.expected) << c.name;
    }
    // A name with no setting gives an invalid QVariant.
    EXPECT_FALSE(manager->GetDBSetting(QStringLiteral("NoSuchSetting")).isValid());
}

TEST_F(ClientManagerTest, OnlyAnAdministratorWritesDatabaseSettings)
{
    ASSERT_TRUE(manager->Connect(signIn(QStringLiteral("IVANOV"))));
    try {
        manager->SetDBSetting(QStringLiteral("ClientVersion"), QStringLiteral("9.9.99"));
        FAIL() << "an ordinary user wrote a database setting";
    } catch (const db::Error& error) {
        // The server refuses the write with a db::Error whose server message contains a brace.
        EXPECT_TRUE(error.serverMessage().contains(QStringLiteral("{"))) << error.what();
    }
    // The stored value is unchanged after the refused write.
    EXPECT_EQ(manager->GetDBSetting(QStringLiteral("ClientVersion")).toString(), QStringLiteral("2.3.02.09.280116"));
    EXPECT_TRUE(manager->Connected()) << "a failed write leaves the connection as it was";
}

TEST_F(ClientManagerTest, TheVersionCheckComparesTheFirstSixCharacters)
{
    ASSERT_TRUE(manager->Connect(signIn(QStringLiteral("VNADMIN"), true)));
    struct Case {
        const char* stored; // nullptr: no setting
        bool passes;
        const char* message;
    };
    const Case cases[] = {
        {"2.3.02.09.280116", true, nullptr},
        {"2.3.02", true, nullptr},
        {"2.3.01.05", false,
         "Версия базы данных '2.3.01'. Версия приложения: '2.3.02'. Для корректной работы необходимо обновить базу "
         "данных или приложение"},
        {"2.3.0", false,
         "Версия базы данных '2.3.0'. Версия приложения: '2.3.02'. Для корректной работы необходимо обновить базу "
         "данных или приложение"},
        {nullptr, false, "Версия БД не определена. Подключение прервано"},
    };
    for (const Case& c : cases) {
        if (c.stored) {
            manager->SetDBSetting(QStringLiteral("ClientVersion"), QString::fromUtf8(c.stored));
        } else {
            // The no-setting case deletes the RSETTINGS row with SQL on the update transaction and
            // commits it before the check runs.
            db::Statement remove(manager->Components().pFIBUpdateTransaction);
            remove.prepare(QStringLiteral("delete from RSETTINGS where PK_SET_NAME = :name"));
            remove.setParam(u"name", QStringLiteral("ClientVersion"));
            remove.execute();
            manager->Components().pFIBUpdateTransaction.commit();
        }
        // ScriptedDialogs records any dialog shown while it lives, so its empty list shows that
        // CheckVersion reports through its status alone.
        vntest::ScriptedDialogs dialogs;
        const vn::Status status = manager->CheckVersion();
        dialogs.verify();
        EXPECT_TRUE(dialogs.shown().empty()) << "the caller shows the outcome";
        EXPECT_EQ(status.ok(), c.passes) << (c.stored ? c.stored : "<none>");
        EXPECT_EQ(status.error(), c.message ? QString::fromUtf8(c.message) : QString());
        EXPECT_TRUE(manager->Connected()) << "the check itself never disconnects";
    }
}

TEST_F(ClientManagerTest, TheOperationListHoldsTheOperationsOfTheUsersRole)
{
    ASSERT_TRUE(manager->Connect(signIn(QStringLiteral("IVANOV"))));
    session::TUserOperationList& operations = manager->ConnectionManager().UserOperationList();
    // The list is empty after Connect and is filled only by FillFromDB.
    EXPECT_EQ(operations.Count(), 0) << "created empty";
    operations.FillFromDB(manager->Components().pFIBTransaction);
    // The role has one operation, with id 1, and GetOperation returns nullptr for an id that is
    // not in the list.
    ASSERT_EQ(operations.Count(), 1);
    const session::TUserOperation* operation = operations.GetOperation(1);
    ASSERT_NE(operation, nullptr);
    EXPECT_EQ(operation->PermitionVid, QStringLiteral("ALB"));
    EXPECT_EQ(operation->Permition, QStringLiteral("W"));
    EXPECT_FALSE(operation->OperCode.isEmpty());
    EXPECT_EQ(operations.GetOperation(2), nullptr);
}

TEST_F(ClientManagerTest, DataGridsKeepTheirLayoutInTheSettingsInMemory)
{
    ASSERT_TRUE(manager->Connect(signIn(QStringLiteral("IVANOV"))));
    db::DataSet issues(manager->Components().pFIBTransaction, QStringLiteral("dsetIssue"));
    issues.setSelectSql(QStringLiteral("select 1 as CH_NUMBER, 'x' as CH_NAME, 'y' as CH_NOTE from rdb$database"));
    issues.open();
    // Every grid gets the same object name and columns, so a later grid finds the widths an
    // earlier one kept.
    auto makeGrid = [&issues](int width) {
        auto grid = std::make_unique<ui::DbGrid>(&issues);
        grid->setObjectName(QStringLiteral("dbgdEhIssue"));
        grid->setColumns({ui::GridColumn::text(QStringLiteral("CH_NUMBER"), QStringLiteral("№"), width),
                          ui::GridColumn::text(QStringLiteral("CH_NAME"), QStringLiteral("Наименование"), width),
                          ui::GridColumn::text(QStringLiteral("CH_NOTE"), QStringLiteral("Примечание"), width)});
        return grid;
    };

    const auto kept = makeGrid(90);
    kept->setColumnWidth(u"CH_NAME", 250);
    // Keep writes each column width to the in-memory pairs under "Grids", keyed by object name,
    // field and "Width", for example dbgdEhIssue + CH_NAME + Width.
    manager->Layouts().Keep(*kept);
    EXPECT_EQ(manager->Settings().Pairs().value(QStringLiteral("Grids"), QStringLiteral("dbgdEhIssueCH_NAMEWidth")),
              QStringLiteral("250"));
    EXPECT_FALSE(
        manager->Settings().Store().contains(QStringLiteral("Grids"), QStringLiteral("dbgdEhIssueCH_NAMEWidth")))
        << "the store is written at exit only";
    // Save copies the pairs into the store, including the 90 of the unchanged CH_NUMBER column.
    ASSERT_TRUE(manager->Settings().Save().ok());
    EXPECT_EQ(manager->Settings().Store().value(QStringLiteral("Grids"), QStringLiteral("dbgdEhIssueCH_NUMBERWidth")),
              QStringLiteral("90"));

    const auto shown = makeGrid(40);
    // The new grid starts with 40 for every column; Apply replaces these with the kept widths 90
    // and 250.
    manager->Layouts().Apply(*shown);
    EXPECT_EQ(shown->columnWidth(u"CH_NUMBER"), 90);
    EXPECT_EQ(shown->columnWidth(u"CH_NAME"), 250);
}

TEST_F(ClientManagerTest, AKeyIsKeptFromTheCurrentRowOfAnOpenDataSet)
{
    ASSERT_TRUE(manager->Connect(signIn(QStringLiteral("IVANOV"))));
    db::DataSet users(manager->Components().pFIBTransaction, QStringLiteral("dsetUsers"));
    users.setSelectSql(QStringLiteral("select PK_USER_ID, FULL_NAME from RV11_USERS order by PK_USER_ID"));
    // Called on a closed dataset, SetLocalSetting stores nothing, so GetLocalSetting returns the
    // default -1.
    manager->Settings().SetLocalSetting(QStringLiteral("UserId"), users, QStringLiteral("PK_USER_ID"));
    EXPECT_EQ(manager->Settings().GetLocalSetting(QStringLiteral("UserId"), -1), -1)
        << "a closed dataset keeps nothing";
    users.open();
    // After last() the current row holds the highest PK_USER_ID, which is 2 in this database.
    users.last();
    manager->Settings().SetLocalSetting(QStringLiteral("UserId"), users, QStringLiteral("PK_USER_ID"));
    EXPECT_EQ(manager->Settings().GetLocalSetting(QStringLiteral("UserId"), -1), 2);
}

// An editor opened over another, or an update started from an editor: the refreshes come back with the last pause.
TEST_F(ClientManagerTest, RefreshesRunAgainOnlyWhenTheLastPauseEnds)
{
    // While any TAutoRefreshPause lives, AutoRefreshAllowed is false; pauses nest.
    EXPECT_TRUE(manager->AutoRefreshAllowed());
    auto outer = std::make_unique<session::TAutoRefreshPause>(*manager);
    {
        const session::TAutoRefreshPause inner(*manager);
        EXPECT_FALSE(manager->AutoRefreshAllowed());
    }
    EXPECT_FALSE(manager->AutoRefreshAllowed()) << "the outer pause still holds";
    // Destroying the last pause allows refreshes again.
    outer.reset();
    EXPECT_TRUE(manager->AutoRefreshAllowed());
}

} // namespace
