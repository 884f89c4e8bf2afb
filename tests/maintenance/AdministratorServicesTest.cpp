// The server's services (stop, start, backup by the server) and the database update run by an administrator who is
// not SYSDBA, as the demo's administrator is, against the loopback server.
#include "ServerAdministrator.h"
#include "base/ManualClock.h"
#include "db/Attachment.h"
#include "db/ErrorHandler.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dbupdate/DatabaseService.h"
#include "dbupdate/DatabaseUpdate.h"
#include "support/db/TestDatabase.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class AdministratorServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (vntest::testServer().isEmpty())
            GTEST_SKIP() << "no loopback Firebird server";
        admin = std::make_unique<ServerAdministrator>(database);
    }

    // MON$SHUTDOWN_MODE as SYSDBA sees it over the server: 0 online, 1 multi-user maintenance.
    int shutdownMode() const
    {
        db::Attachment attachment;
        attachment.attach({database.serverPath(), QStringLiteral("SYSDBA"), vntest::sysdbaPassword(), {}});
        db::Transaction transaction(attachment, db::TransactionOptions::read());
        return static_cast<int>(
            vntest::firstValue(transaction, QStringLiteral("select MON$SHUTDOWN_MODE from MON$DATABASE")).toInt64());
    }

    dbupdate::DatabaseService service() const
    {
        return {database.serverPath(), admin->name(), admin->password()};
    }

    const db::ErrorHandler::Suspension quiet;
    vntest::TestDatabase database;
    std::unique_ptr<ServerAdministrator> admin;
};

TEST_F(AdministratorServicesTest, StopStartAndServerBackupWorkUnderTheAdministratorRole)
{
    service().shutdown();
    EXPECT_EQ(shutdownMode(), 1);
    service().bringOnline();
    EXPECT_EQ(shutdownMode(), 0);

    const QString copy = database.path() + QStringLiteral(".admin.fbk");
    service().backup(copy);
    EXPECT_TRUE(QFileInfo(copy).size() > 0) << "the server wrote the backup beside the database";
}

TEST_F(AdministratorServicesTest, TheUpdateRunsForTheAdministratorWithShutdownCopyAndOnlineAgain)
{
    const vn::ManualClock clock(QDateTime(QDate(2016, 1, 27), QTime(9, 5, 3)));
    dbupdate::DatabaseUpdate routine({database.serverPath(), admin->name(), admin->password()}, clock);
    int modeDuringRun = -1;
    routine.setHooks({{},
                      [&](int done, int) {
                          if (done == 1)
                              modeDuringRun = shutdownMode();
                      },
                      {}});
    const vn::Status status =
        routine.run(QStringLiteral("SET AUTODDL ON;\nCREATE TABLE T_BY_ADMIN (A INTEGER);\nCOMMIT WORK;\n"));
    ASSERT_TRUE(status.ok()) << status.error().toStdString() << "\n" << status.failure().detail.toStdString();
    EXPECT_EQ(modeDuringRun, 1);
    EXPECT_EQ(shutdownMode(), 0);
    EXPECT_EQ(routine.safetyCopy(), database.path() + QStringLiteral("_2016.1.27_9.5.3.fbk"));
    EXPECT_TRUE(QFile::exists(routine.safetyCopy()));
    EXPECT_EQ(database.column(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = "
                                             "'T_BY_ADMIN'")),
              QStringList{QStringLiteral("1")});
}

TEST_F(AdministratorServicesTest, WithoutTheAdministratorRoleTheShutdownIsRefused)
{
    admin->runAsSysdba(QStringLiteral("revoke RDB$ADMIN from user %1").arg(admin->name()));
    EXPECT_ANY_THROW(service().shutdown());
    EXPECT_EQ(shutdownMode(), 0);
}

} // namespace
