// Closing or renaming an account takes the role VN_USERS from it, so that it cannot call anything even when it skips
// the session check of the sign-in. Accounts live in the loopback server's security database: runs only when
// VARNEL_TEST_FB_SERVER names the server (scripts/start-test-servers sets it).
#include "UserSession.h"
#include "db/Error.h"
#include "db/ErrorHandler.h"
#include "support/db/ServerAdmin.h"
#include "support/db/TestDatabase.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace {

class AccountRoleServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (vntest::testServer().isEmpty())
            GTEST_SKIP() << "VARNEL_TEST_FB_SERVER is not set: no loopback Firebird server";
        sysdba = std::make_unique<UserSession>(database.serverSysdbaParams());
        account = QStringLiteral("VNS%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(10).toUpper());
        password = QStringLiteral("pw'%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
        vntest::createServerAccount(sysdba->attachment(), account, password);
        userId = sysdba->column(saveUser(), {db::Value::null(), account, 1}).front().toLongLong();
    }

    void TearDown() override
    {
        if (!sysdba)
            return;
        try {
            vntest::dropServerAccount(sysdba->attachment(), account);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "the test account stays on the server: " << error.what();
        }
    }

    static QString saveUser()
    {
        return QStringLiteral("select ID from RSP_USERS_IU(:ID, :NAME, null, null, null, :STATUS, 'Проба', null, "
                              "null, null, null, null, 2, 1)");
    }

    // Signs in through the server as the account with the role VN_USERS and reads the register.
    bool canWork()
    {
        try {
            UserSession session(
                {database.serverPath(), account, password, QStringLiteral("VN_USERS"), QStringLiteral("UTF8")});
            session.column(QStringLiteral("select count(*) from RV01_OBJECT"));
        } catch (const db::Error&) {
            return false;
        }
        return true;
    }

    bool holdsRole(const QString& name)
    {
        return sysdba
                   ->column(QStringLiteral("select count(*) from RDB$USER_PRIVILEGES where RDB$USER = ? "
                                           "and RDB$RELATION_NAME = 'VN_USERS'"),
                            {name})
                   .front() != QStringLiteral("0");
    }

    db::ErrorHandler::Suspension quiet; // a refused sign-in is the answer here, not an error to show
    vntest::TestDatabase database;
    std::unique_ptr<UserSession> sysdba;
    QString account;
    QString password;
    qint64 userId = 0;
};

TEST_F(AccountRoleServerTest, ClosingTakesTheRoleAndReopeningGivesItBack)
{
    ASSERT_TRUE(canWork()) << "the control: an account with open access works";
    sysdba->column(saveUser(), {userId, account, 0});
    EXPECT_FALSE(holdsRole(account));
    EXPECT_FALSE(canWork());
    sysdba->column(saveUser(), {userId, account, 1});
    EXPECT_TRUE(holdsRole(account));
    EXPECT_TRUE(canWork());
}

TEST_F(AccountRoleServerTest, RenamingTakesTheRoleFromTheOldName)
{
    ASSERT_TRUE(canWork());
    const QString renamed = account + QStringLiteral("R");
    sysdba->column(saveUser(), {userId, renamed, 1});
    EXPECT_FALSE(holdsRole(account));
    EXPECT_FALSE(canWork());
    EXPECT_TRUE(holdsRole(renamed));
}

} // namespace
