/*
 * Lends a demo user's RUSERS row to a throwaway server account: a SYSDBA attachment through the
 * loopback server creates the account, renames the row to it and grants its roles. The destructor
 * undoes this through the same attachment, the row first and then the account.
 */
#include "ServerDemoAccount.h"

#include "ServerAdmin.h"
#include "TestDatabase.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace vntest {

namespace {

// Takes the first length hex digits of a random UUID's text, uppercased, so that each object gets
// new values.
QString randomHex(int length)
{
    return QUuid::createUuid().toString(QUuid::Id128).left(length).toUpper();
}

} // namespace

ServerDemoAccount::ServerDemoAccount(const TestDatabase& database, const QString& demoUser, const QString& role)
    : m_database(database)
    , m_demoUser(demoUser.toUpper())
    , m_name(QStringLiteral("VNS%1").arg(randomHex(10)))
    , m_password(QStringLiteral("pw'%1").arg(randomHex(10)))
    , m_role(!role.isEmpty() ? role : database.params(demoUser).role)
{
    m_sysdba.attach(database.serverSysdbaParams());
    createServerAccount(m_sysdba, m_name, m_password);
    executeAsAdministrator(m_sysdba, QStringLiteral("update RUSERS set NAME = :name where NAME = :demo"),
                           {m_name, m_demoUser});
    executeAsAdministrator(m_sysdba, QStringLiteral("grant VN_USERS to user \"%1\"").arg(m_name));
    // This check uses the demo user's own role, not the role passed in, so the grants follow the
    // demo row's rights.
    if (database.params(demoUser).role == QStringLiteral("RDB$ADMIN"))
        executeAsAdministrator(m_sysdba, QStringLiteral("grant RDB$ADMIN to user \"%1\"").arg(m_name));
}

ServerDemoAccount::~ServerDemoAccount()
{
    // An exception must not leave a destructor, so a failed cleanup becomes a test failure
    // instead.
    try {
        // The demo row gets its name back, for the next account that takes it over.
        executeAsAdministrator(m_sysdba, QStringLiteral("update RUSERS set NAME = :demo where NAME = :name"),
                               {m_demoUser, m_name});
        dropServerAccount(m_sysdba, m_name);
    } catch (const std::exception& error) {
        ADD_FAILURE() << "the test account stays on the server: " << error.what();
    }
}

db::ConnectParams ServerDemoAccount::params() const
{
    return {m_database.serverPath(), m_name, m_password, m_role, QStringLiteral("UTF8")};
}

} // namespace vntest
