/*
 * Creates a test user on the server with a generated name and password. Each statement goes
 * through runAsSysdba on a fresh SYSDBA attachment. The constructor creates the user and grants
 * the role, and the destructor drops the user. A failed drop is swallowed, so that user stays on
 * the server.
 */
#include "ServerAdministrator.h"

#include "db/Attachment.h"
#include "support/db/ServerAdmin.h"
#include "support/db/TestDatabase.h"

#include <QUuid>

namespace {

// Id128 gives 32 hex digits with no braces or dashes, so length can be at most 32, and toUpper
// leaves only digits and A–F.
QString randomText(int length)
{
    return QUuid::createUuid().toString(QUuid::Id128).left(length).toUpper();
}

} // namespace

// The name and password are letters and digits made here, so they can stand in the statements as they are.
ServerAdministrator::ServerAdministrator(const vntest::TestDatabase& database, Rights rights)
    : m_database(database.serverPath())
    , m_name(QStringLiteral("VNA") + randomText(10))
    , m_password(QStringLiteral("p") + randomText(12))
{
    // The third argument adds the admin-role clause only for Rights::Server. Rights::DatabaseOnly
    // appends an empty string.
    runAsSysdba(
        QStringLiteral("create user %1 password '%2'%3")
            .arg(m_name, m_password, rights == Rights::Server ? QStringLiteral(" grant admin role") : QString()));
    runAsSysdba(QStringLiteral("grant RDB$ADMIN to user %1").arg(m_name));
}

void ServerAdministrator::runAsSysdba(const QString& sql) const
{
    db::Attachment sysdba;
    sysdba.attach({m_database, QStringLiteral("SYSDBA"), vntest::sysdbaPassword(), {}, QStringLiteral("UTF8")});
    vntest::executeAsAdministrator(sysdba, sql);
}

ServerAdministrator::~ServerAdministrator()
{
    // Errors are swallowed so the destructor never throws.
    try {
        runAsSysdba(QStringLiteral("drop user %1").arg(m_name));
    } catch (...) {
    }
}
