// The password change through the loopback Firebird server, where passwords are checked. Runs only when
// VARNEL_TEST_FB_SERVER names the server (scripts/start-test-servers sets it).
#include "db/Error.h"
#include "session/PassWD.h"
#include "support/app/ClientManagerTestSupport.h"
#include "support/db/ServerAdmin.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Fixture that signs the fresh account in through the manager and watches the password from
// outside through separate attachments.
class PassWDServerTest : public vntest::ClientManagerTest {
protected:
    void SetUp() override
    {
        // The skip comes before the base SetUp, so nothing is attached when no server is named.
        if (vntest::testServer().isEmpty())
            GTEST_SKIP() << "VARNEL_TEST_FB_SERVER is not set: no loopback Firebird server";
        ClientManagerTest::SetUp();
        // The SYSDBA attachment creates the account, registers it and sets its first password, and
        // drops it again in TearDown.
        sysdba.attach(
            {database.serverPath(), QStringLiteral("SYSDBA"), vntest::sysdbaPassword(), {}, QStringLiteral("UTF8")});
        // "VNP" plus the first 10 characters of a new UUID, upper-cased, gives each run its own
        // 13-character name, so runs never share an account.
        account = QStringLiteral("VNP%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(10).toUpper());
        runOnServer(QStringLiteral("execute procedure RSP_USERS_IU(null, :name, null, null, null, 1, :family, null, "
                                   "null, null, null, null, 2, 1)"),
                    {account, QStringLiteral("Тестов")});
        // The account row must exist before it is registered in the database and before its
        // password is set.
        runOnServer(QStringLiteral("execute procedure RSP_USER_DBREGISTRATION(:name, 2)"), {account});
        runOnServer(QStringLiteral("execute procedure RSP_CHANGE_PWD(:name, :pwd)"), {account, oldPassword});
    }

    void TearDown() override
    {
        // After a skip sysdba was never attached, so this return also skips the base TearDown that
        // SetUp never reached.
        if (!sysdba.isConnected())
            return;
        ClientManagerTest::TearDown();
        // DROP USER takes no parameter, so the bound name is joined into a quoted identifier
        // inside EXECUTE STATEMENT.
        runOnServer(QStringLiteral("execute block (name varchar(31) = :name) as begin "
                                   "execute statement 'drop user \"' || name || '\"'; end"),
                    {account});
        sysdba.detach();
    }

    void runOnServer(const QString& sql, const std::vector<db::Value>& values)
    {
        vntest::executeAsAdministrator(sysdba, sql, values);
    }

    session::TDBConnectSetting signInWith(const QString& password) const
    {
        session::TDBConnectSetting param;
        param.UserName = account;
        param.Password = password;
        param.PrimaryDBServer = vntest::testServer();
        param.Database = database.path();
        return param;
    }

    // Tries a direct attachment with the VN_USERS role. Any db::Error counts as refused, and a
    // success is detached at once.
    bool canSignIn(const QString& password)
    {
        db::Attachment probe;
        db::ConnectParams params{database.serverPath(), account, password, QStringLiteral("VN_USERS"),
                                 QStringLiteral("UTF8")};
        try {
            probe.attach(params);
        } catch (const db::Error&) {
            return false;
        }
        probe.detach();
        return true;
    }

    db::Attachment sysdba;
    QString account;
    const QString oldPassword = QStringLiteral("old-pw");
};

TEST_F(PassWDServerTest, TheSignedInUsersPasswordChangesAndTheNewOneIsUsedFromThenOn)
{
    ASSERT_TRUE(manager->Connect(signInWith(oldPassword)));
    // Quotes and Cyrillic: bound as a value, the text never becomes SQL.
    const QString newPassword = QStringLiteral("нов'ый\"1");
    session::ChangeDBPassword(*manager, newPassword);
    // The server must accept the new password and refuse the old one.
    EXPECT_TRUE(canSignIn(newPassword));
    EXPECT_FALSE(canSignIn(oldPassword));
    // Both the saved settings and the connection manager's parameters must hold the new password,
    // or a later reconnect would still send the old one.
    EXPECT_EQ(manager->Settings().DBConnectSetting.Password, newPassword);
    EXPECT_EQ(manager->ConnectionManager().DBParam().Password, newPassword);
}

} // namespace
