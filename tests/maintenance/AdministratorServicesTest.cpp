// The server's services (stop, start, backup by the server) and the database update run by an administrator who is
// not SYSDBA, as the demo's administrator is, against the loopback server.
#include "ServerAdministrator.h"
#include "ServerDatabase.h"
#include "base/ManualClock.h"
#include "db/Attachment.h"
#include "db/ErrorHandler.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dbupdate/DatabaseService.h"
#include "dbupdate/DatabaseUpdate.h"
#include "maintenance/BackupRunner.h"
#include "support/db/TestDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class AdministratorServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without the server variable the test is skipped before an administrator is created.
        if (vntest::testServer().isEmpty())
            GTEST_SKIP() << "no loopback Firebird server";
        admin = std::make_unique<ServerAdministrator>(database);
    }

    // MON$SHUTDOWN_MODE as SYSDBA sees it over the server: 0 online, 1 multi-user maintenance.
    int shutdownMode() const
    {
        // Each call makes its own attachment and read transaction, so every check reads the mode
        // afresh.
        db::Attachment attachment;
        attachment.attach({database.serverPath(), QStringLiteral("SYSDBA"), vntest::sysdbaPassword(), {}});
        db::Transaction transaction(attachment, db::TransactionOptions::read());
        return static_cast<int>(
            vntest::firstValue(transaction, QStringLiteral("select MON$SHUTDOWN_MODE from MON$DATABASE")).toInt64());
    }

    dbupdate::DatabaseService service() const { return {database.serverPath(), admin->name(), admin->password()}; }

    // Errors are kept from the error dialog for the fixture's whole life, so failures come back
    // only as exceptions or status values.
    const db::ErrorHandler::Suspension quiet;
    vntest::TestDatabase database;
    std::unique_ptr<ServerAdministrator> admin;
};

TEST_F(AdministratorServicesTest, StopStartAndServerBackupWorkUnderTheAdministratorRole)
{
    service().shutdown();
    // After shutdown the mode is 1. bringOnline must bring it back to 0.
    EXPECT_EQ(shutdownMode(), 1);
    service().bringOnline();
    EXPECT_EQ(shutdownMode(), 0);

    const QString copy = database.path() + QStringLiteral(".admin.fbk");
    service().backup(copy);
    EXPECT_TRUE(QFileInfo(copy).size() > 0) << "the server wrote the backup beside the database";
}

// The safety copy of a database on a server is made by the server and sent to this computer, into a file only its
// owner reads; an administrator of the database only, as the demo's is, may have it made as well.
TEST_F(AdministratorServicesTest, TheUpdateRunsForTheAdministratorWithShutdownCopyAndOnlineAgain)
{
    const ServerAdministrator databaseOnly(database, ServerAdministrator::Rights::DatabaseOnly);
    // The same update runs once for each account, with the SCOPED_TRACE naming which one failed.
    const std::pair<const char*, const ServerAdministrator*> accounts[] = {
        {"a server administrator", admin.get()}, {"an administrator of the database only", &databaseOnly}};
    int table = 0;
    for (const auto& [name, account] : accounts) {
        SCOPED_TRACE(name);
        // The clock's seconds take the value of table before it is incremented. The first run uses
        // second 0, the second run second 1.
        const vn::ManualClock clock(QDateTime(QDate(2016, 1, 27), QTime(9, 5, table)));
        const QTemporaryDir copies;
        dbupdate::DatabaseUpdate routine({database.serverPath(), account->name(), account->password()}, clock);
        routine.setSafetyFolder(copies.path());
        int modeDuringRun = -1;
        // In the progress hook, once the first step is done the mode is read, so the update is
        // shown to run while the database is shut down.
        routine.setHooks({{},
                          [&](int done, int) {
                              if (done == 1)
                                  modeDuringRun = shutdownMode();
                          },
                          {}});
        const QString created = QStringLiteral("T_BY_ADMIN%1").arg(++table);
        const vn::Status status = routine.run(QStringLiteral("SET AUTODDL ON;\nCREATE TABLE %1 (A INTEGER);\nCOMMIT "
                                                             "WORK;\n")
                                                  .arg(created));
        ASSERT_TRUE(status.ok()) << status.error().toStdString() << "\n" << status.failure().detail.toStdString();
        EXPECT_EQ(modeDuringRun, 1);
        EXPECT_EQ(shutdownMode(), 0);
        // table was already incremented, so table - 1 matches the clock's seconds. The first run
        // expects ...9.5.0.fbk, the second ...9.5.1.fbk.
        EXPECT_EQ(routine.safetyCopy(),
                  copies.filePath(QStringLiteral("test.fdb_2016.1.27_9.5.%1.fbk").arg(table - 1)));
        ASSERT_TRUE(QFile::exists(routine.safetyCopy()));
        // With the owner's read and write bits masked out, no bit may remain: group and others
        // have no access.
        EXPECT_EQ(QFile::permissions(routine.safetyCopy()) & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                               QFileDevice::ReadUser | QFileDevice::WriteUser),
                  QFileDevice::Permissions())
            << "the safety copy is readable by its owner only";
        EXPECT_EQ(database.column(
                      QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = '%1'").arg(created)),
                  QStringList{QStringLiteral("1")});

        // The copy is a whole backup of the database as it was before the update.
        const QString restored =
            QFileInfo(database.path()).absolutePath() + QStringLiteral("/from-copy%1.fdb").arg(table);
        maintenance::TBackupRunnerContext context;
        context.utilFolder = QStringLiteral(VARNEL_UTIL_DIR);
        maintenance::TBackupRunner runner(context,
                                          {vntest::testServer(), QStringLiteral("SYSDBA"), vntest::sysdbaPassword()});
        // The copy is restored into a new file beside the database and then compared with it.
        const vn::Status back = runner.restoreNew(routine.safetyCopy(), restored);
        ASSERT_TRUE(back.ok()) << back.error().toStdString() << "\n" << back.failure().detail.toStdString();
        // The restored copy lacks the created table but has the same organization count, so it was
        // taken before the update and is whole.
        EXPECT_EQ(servertest::rows(restored, QStringLiteral("select count(*) from RDB$RELATIONS where "
                                                            "RDB$RELATION_NAME = '%1'")
                                                 .arg(created)),
                  QStringList{QStringLiteral("0")});
        EXPECT_EQ(servertest::rows(restored, QStringLiteral("select count(*) from RORGANIZATION")),
                  servertest::rows(database.path(), QStringLiteral("select count(*) from RORGANIZATION")));
    }
}

TEST_F(AdministratorServicesTest, WithoutTheAdministratorRoleTheShutdownIsRefused)
{
    // Without RDB$ADMIN the shutdown must throw, and the database stays online with mode 0.
    admin->runAsSysdba(QStringLiteral("revoke RDB$ADMIN from user %1").arg(admin->name()));
    EXPECT_ANY_THROW(service().shutdown());
    EXPECT_EQ(shutdownMode(), 0);
}

} // namespace
