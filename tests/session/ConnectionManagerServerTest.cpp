// Sign-in and keep-alive through the loopback Firebird server, where passwords are checked. Runs only when
// VARNEL_TEST_FB_SERVER names the server (scripts/start-test-servers sets it).
#include "db/Error.h"
#include "session/PassWD.h"
#include "support/app/ClientManagerTestSupport.h"
#include "support/db/ServerAdmin.h"

#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// A new account on the server with a users row in the test database, removed again at the end.
struct Account {
    // admin selects the administrator kind of sign-in and role 1 in the users row; otherwise the
    // account gets role 2.
    QString name;
    QString password;
    bool admin = false;
};

// SetUp skips the test unless a server is named, then creates one ordinary and one administrator
// account through a SYSDBA attachment to the server path. TearDown drops both accounts after the
// base teardown.
class ConnectionManagerServerTest : public vntest::ClientManagerTest {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns before the base SetUp, and TearDown then finds sysdba not attached
        // and only runs the base teardown.
        if (vntest::testServer().isEmpty())
            GTEST_SKIP() << "VARNEL_TEST_FB_SERVER is not set: no loopback Firebird server";
        ClientManagerTest::SetUp();
        m_sysdbaPassword = vntest::sysdbaPassword();
        ASSERT_FALSE(m_sysdbaPassword.isEmpty()) << "cannot read the SYSDBA password";
        sysdba.attach({database.serverPath(), QStringLiteral("SYSDBA"), m_sysdbaPassword, {}, QStringLiteral("UTF8")});
        user = createAccount(false);
        admin = createAccount(true);
    }

    void TearDown() override
    {
        if (!sysdba.isConnected()) {
            ClientManagerTest::TearDown();
            return;
        }
        ClientManagerTest::TearDown(); // the client manager's attachment goes first
        // The name is passed as a parameter and quoted inside execute block, because drop user
        // takes no parameter itself. An empty name means the account was never created.
        for (const Account& account : {user, admin}) {
            if (!account.name.isEmpty())
                runAsSysdbaOnServer(QStringLiteral("execute block (name varchar(31) = :name) as begin execute "
                                                   "statement 'drop user \"' || name || '\"'; end"),
                                    {account.name});
        }
        sysdba.detach();
    }

    Account createAccount(bool asAdmin)
    {
        // The name is VNT plus ten characters of a random UUID in upper case, so runs do not
        // collide; the password holds a single quote, so quoting is exercised on the way to the
        // server.
        Account account{QStringLiteral("VNT%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(10).toUpper()),
                        QStringLiteral("pw'%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12)), asAdmin};
        const int role = asAdmin ? 1 : 2;
        // The users row comes first, then the server registration with the same role, then the
        // password.
        runAsSysdbaOnServer(QStringLiteral("execute procedure RSP_USERS_IU(null, :name, null, null, null, 1, :family, "
                                           "null, null, null, null, null, :role, 1)"),
                            {account.name, QStringLiteral("Тестов"), role});
        runAsSysdbaOnServer(QStringLiteral("execute procedure RSP_USER_DBREGISTRATION(:name, :role)"),
                            {account.name, role});
        runAsSysdbaOnServer(QStringLiteral("execute procedure RSP_CHANGE_PWD(:name, :pwd)"),
                            {account.name, account.password});
        return account;
    }

    void runAsSysdbaOnServer(const QString& sql, const std::vector<db::Value>& values)
    {
        vntest::executeAsAdministrator(sysdba, sql, values);
    }

    // The password is given apart from the account, so a test can sign in with a wrong one.
    session::TDBConnectSetting signInTo(const Account& account, const QString& password) const
    {
        session::TDBConnectSetting param;
        param.UserName = account.name;
        param.Password = password;
        param.PrimaryDBServer = vntest::testServer();
        param.Database = database.path();
        param.AsSysdba = account.admin;
        return param;
    }

    void killOnServer(qint64 id)
    {
        // Deleting the row from mon$attachments makes the server end that attachment, which the
        // next keep-alive tick has to notice.
        runAsSysdbaOnServer(QStringLiteral("delete from mon$attachments where mon$attachment_id = :id"), {id});
    }

    db::Attachment sysdba;
    Account user;
    Account admin;

private:
    QString m_sysdbaPassword;
};

TEST_F(ConnectionManagerServerTest, TheRightPasswordSignsInWithTheRoleOfItsKind)
{
    for (const Account& account : {user, admin}) {
        ASSERT_TRUE(manager->Connect(signInTo(account, account.password))) << account.name.toStdString();
        EXPECT_EQ(scalar(QStringLiteral("select current_role from rdb$database")).toString(),
                  account.admin ? QStringLiteral("RDB$ADMIN") : QStringLiteral("VN_USERS"));
        EXPECT_EQ(manager->CurrentDBUsername(), account.name);
        EXPECT_EQ(manager->GetDBContext(QStringLiteral("CURRENT_USERFIO")), QStringLiteral("Тестов"));
    }
}

TEST_F(ConnectionManagerServerTest, AWrongPasswordIsRefusedThroughTheErrorHandler)
{
    int handled = 0;
    int sqlCode = 0;
    db::ErrorHandler::install([&](db::Error& error, db::Attachment*) {
        ++handled;
        sqlCode = error.sqlCode();
        return db::ErrorDecision::Raise;
    });
    const session::TDBConnectSetting before = manager->Settings().DBConnectSetting;
    // One extra character makes the password wrong: the handler must see the error once with SQL
    // code -902, and the settings keep the earlier parameters.
    EXPECT_THROW(manager->Connect(signInTo(user, user.password + QStringLiteral("x"))), db::Error);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(sqlCode, -902);
    EXPECT_FALSE(manager->Connected());
    EXPECT_FALSE(manager->ConnectionManager().KeepConnection());
    EXPECT_EQ(manager->Settings().DBConnectSetting, before);
}

TEST_F(ConnectionManagerServerTest, KeepAliveRebuildsAnAttachmentTheServerEnded)
{
    ASSERT_TRUE(manager->Connect(signInTo(user, user.password)));
    const qint64 id = attachmentId();
    ASSERT_EQ(manager->CurrentDBUsername(), user.name);
    QSignalSpy reconnected(&manager->ConnectionManager(), &session::TConnectionManager::reconnected);

    killOnServer(id);
    // A single tick must find the ended attachment, attach again, emit reconnected once and set
    // the session values on the new attachment.
    manager->ConnectionManager().OnKeepConnectionTimer();

    ASSERT_TRUE(manager->Connected());
    EXPECT_EQ(reconnected.count(), 1);
    EXPECT_NE(attachmentId(), id);
    EXPECT_EQ(
        scalar(QStringLiteral("select rdb$get_context('USER_SESSION', 'CURRENT_USER') from rdb$database")).toString(),
        user.name)
        << "the session values are set again on the new attachment";
    EXPECT_EQ(manager->GetDBContext(QStringLiteral("CURRENT_USERFIO")), QStringLiteral("Тестов"));
}

TEST_F(ConnectionManagerServerTest, AfterAPasswordChangeTheReconnectUsesTheNewPassword)
{
    ASSERT_TRUE(manager->Connect(signInTo(user, user.password)));
    // The new password holds both kinds of quote; PasswordChanged hands it to the manager before
    // the attachment is killed, so zero handled errors show that the reconnect used it.
    const QString newPassword = QStringLiteral("new\"pw'%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(6));
    manager->Components().ExecProc(QStringLiteral("execute procedure RSP_CHANGE_PWD(?, ?)"), {user.name, newPassword});
    manager->PasswordChanged(newPassword);

    int handled = 0;
    db::ErrorHandler::install([&](db::Error&, db::Attachment*) {
        ++handled;
        return db::ErrorDecision::Swallow;
    });
    killOnServer(attachmentId());
    manager->ConnectionManager().OnKeepConnectionTimer();
    EXPECT_EQ(handled, 0);
    ASSERT_TRUE(manager->Connected());
    EXPECT_EQ(manager->CurrentDBUsername(), user.name);
}

// Every password change goes one way: the signed-in account's own new password reaches the reconnect and the
// settings, another account's leaves them alone.
TEST_F(ConnectionManagerServerTest, AnAdministratorsOwnNewPasswordReachesTheReconnectAndAnotherAccountsDoesNot)
{
    ASSERT_TRUE(manager->Connect(signInTo(admin, admin.password)));
    // Changing another account's password leaves both copies of the admin's password alone.
    session::ChangeAccountPassword(*manager, user.name, QStringLiteral("for-the-user"));
    EXPECT_EQ(manager->Settings().DBConnectSetting.Password, admin.password);
    EXPECT_EQ(manager->ConnectionManager().DBParam().Password, admin.password);

    const QString newPassword = QStringLiteral("own-%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(6));
    // The own name is given in lower case and still counts as the signed-in account, so the
    // settings take the new password.
    session::ChangeAccountPassword(*manager, admin.name.toLower(), newPassword);
    EXPECT_EQ(manager->Settings().DBConnectSetting.Password, newPassword);
    killOnServer(attachmentId());
    manager->ConnectionManager().OnKeepConnectionTimer();
    ASSERT_TRUE(manager->Connected()) << "the reconnect signs in with the new password";
    EXPECT_EQ(manager->CurrentDBUsername(), admin.name);
}

TEST_F(ConnectionManagerServerTest, AReconnectWithAnOutdatedPasswordFailsOnceAndLeavesTheConnectionClosed)
{
    ASSERT_TRUE(manager->Connect(signInTo(user, user.password)));
    // The password changes on the server without the manager knowing, so the reconnect uses an
    // outdated one.
    runAsSysdbaOnServer(QStringLiteral("execute procedure RSP_CHANGE_PWD(:name, :pwd)"),
                        {user.name, QStringLiteral("changed-elsewhere")});
    int handled = 0;
    db::ErrorHandler::install([&](db::Error&, db::Attachment*) {
        ++handled;
        return db::ErrorDecision::Swallow;
    });
    killOnServer(attachmentId());
    manager->ConnectionManager().OnKeepConnectionTimer();
    // The failed reconnect goes through the handler once, and the connection stays closed, but the
    // keep-alive stays on for later ticks.
    EXPECT_EQ(handled, 1);
    EXPECT_FALSE(manager->Connected());
    EXPECT_TRUE(manager->ConnectionManager().KeepConnection());
}

} // namespace
