// Tests against the loopback Firebird server; they run only when VARNEL_TEST_FB_SERVER names it
// (scripts/start-test-servers sets it up).
#include "db/Attachment.h"
#include "db/Error.h"
#include "db/ErrorHandler.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "support/db/ServerAdmin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>
#include <ibase.h>

namespace {

// Takes the file named by VARNEL_TEST_FB_PASSWORD_FILE, or the default path, and returns the text
// after ISC_PASSWORD= on the first such line, with double quotes removed and whitespace trimmed.
// An unreadable file or no such line gives an empty string, which SetUp asserts against.
QString sysdbaPassword()
{
    const QString path = qEnvironmentVariable("VARNEL_TEST_FB_PASSWORD_FILE", "/etc/firebird/3.0/SYSDBA.password");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("ISC_PASSWORD="))
            return QString::fromUtf8(line.mid(13)).remove(u'"').trimmed();
    }
    return {};
}

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString host = qEnvironmentVariable("VARNEL_TEST_FB_SERVER");
        if (host.isEmpty())
            GTEST_SKIP() << "VARNEL_TEST_FB_SERVER is not set: no loopback Firebird server";
        const QString port = qEnvironmentVariable("VARNEL_TEST_FB_PORT");
        // 3050 is Firebird's default port, so only another port is appended: host localhost with
        // port 3051 gives "localhost/3051".
        m_server = port.isEmpty() || port == u"3050" ? host : host + u'/' + port;
        m_password = sysdbaPassword();
        ASSERT_FALSE(m_password.isEmpty()) << "cannot read the SYSDBA password";
        db::ErrorHandler::uninstall();
        // The server opens the file as its own user: create it in a folder that user can write.
        const QString dir = qEnvironmentVariable("VARNEL_TEST_FB_DIR", QDir::tempPath());
        const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // A fresh UUID names each test's database file, so tests never share a file.
        m_path = QStringLiteral("%1/db-test-%2.fdb").arg(dir, name);
        // TearDown drops this database only while admin is connected.
        admin.createDatabase(sysdba());
    }

    void TearDown() override
    {
        if (admin.isConnected())
            admin.dropDatabase();
    }

    db::ConnectParams sysdba() const
    {
        // The connection string is server, colon, file path, with the UTF8 character set.
        return {m_server + u':' + m_path, QStringLiteral("SYSDBA"), m_password, {}, QStringLiteral("UTF8")};
    }

    void execute(const QString& sql, const std::vector<db::Value>& values = {})
    {
        vntest::executeAsAdministrator(admin, sql, values);
    }

    db::Attachment admin;

private:
    QString m_server;
    QString m_path;
    QString m_password;
};

TEST_F(ServerTest, WrongPasswordIsRefused)
{
    db::ConnectParams wrong = sysdba();
    // Appending text makes the password wrong for certain, and the check below ensures the server
    // message does not echo it back.
    wrong.password += QStringLiteral("-wrong");
    db::Attachment attachment;
    try {
        attachment.attach(wrong);
        FAIL() << "a wrong password connected";
    } catch (const db::Error& error) {
        // isc_login is the login-failure status from ibase.h, and -902 is the SQL code expected
        // with it.
        EXPECT_EQ(error.gdsCode(), isc_login) << error.what();
        EXPECT_EQ(error.sqlCode(), -902);
        EXPECT_FALSE(error.serverMessage().contains(wrong.password));
    }
    EXPECT_FALSE(attachment.isConnected());
}

TEST_F(ServerTest, UserConnectsWithItsRole)
{
    const QString user = QStringLiteral("VNTEST_%1").arg(QCoreApplication::applicationPid());
    // The single quote in the password exercises the quote doubling in the block. The process id
    // keeps the user name apart from other runs.
    const QString password = QStringLiteral("pw'%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    // CREATE USER takes no parameters: the block quotes the bound values itself, as the server's procedures do.
    const QString createUser =
        QStringLiteral("execute block (name varchar(31) = :name, pwd varchar(31) = :pwd) as begin "
                       "execute statement 'create user \"' || replace(name, '\"', '\"\"') || '\" password ''' || "
                       "replace(pwd, '''', '''''') || ''''; end");
    const QString dropUser =
        QStringLiteral("execute block (name varchar(31) = :name) as begin "
                       "execute statement 'drop user \"' || replace(name, '\"', '\"\"') || '\"'; end");
    execute(createUser, {user, password});
    // Users belong to the server, not to the test database, so the destructor drops this one even
    // when an assertion below leaves the test early.
    struct DropUser {
        std::function<void()> drop;
        ~DropUser() { drop(); }
    } cleanup{[&] { execute(dropUser, {user}); }};
    execute(QStringLiteral("create role vn_users"));
    execute(QStringLiteral("create table t (id integer)"));
    execute(QStringLiteral("grant select on t to vn_users"));
    // Quoting grants the role to the name exactly as it was created.
    execute(QStringLiteral("grant vn_users to \"%1\"").arg(user));

    db::ConnectParams params = sysdba();
    params.user = user;
    params.password = password;
    // The role is given in upper case, the form current_role reports it in.
    params.role = QStringLiteral("VN_USERS");
    db::Attachment attachment;
    attachment.attach(params);
    {
        db::Transaction transaction(attachment, db::TransactionOptions::read());
        db::Statement select(transaction);
        select.prepare("select current_user, current_role, (select count(*) from t) from rdb$database");
        select.execute();
        ASSERT_TRUE(select.fetch());
        EXPECT_EQ(select.value(0).toString(), user);
        EXPECT_EQ(select.value(1).toString(), "VN_USERS");
        // t is empty, so the count is 0; the select succeeds at all only because the role grants
        // select on t.
        EXPECT_EQ(select.value(2).toInt64(), 0) << "the role's grant applies";
    }
    EXPECT_TRUE(attachment.ping());
    attachment.detach();
}

} // namespace
