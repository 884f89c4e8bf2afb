#pragma once

#include <QString>

namespace vntest {
class TestDatabase;
}

// An administrator account other than SYSDBA on the loopback server, made as the program's user administration
// makes one: the server's admin role in the security database and RDB$ADMIN in the test database. With
// Rights::DatabaseOnly it holds RDB$ADMIN in the test database only, as the demo's administrator does: it may stop,
// start and back up that database, but the server lets it create no database. Dropped again when the object goes.
class ServerAdministrator {
public:
    enum class Rights { Server, DatabaseOnly };

    explicit ServerAdministrator(const vntest::TestDatabase& database, Rights rights = Rights::Server);
    ~ServerAdministrator();
    ServerAdministrator(const ServerAdministrator&) = delete;
    ServerAdministrator& operator=(const ServerAdministrator&) = delete;

    const QString& name() const { return m_name; }
    const QString& password() const { return m_password; }
    // Runs a statement as SYSDBA over the server on a connection of its own (a stopped database lets SYSDBA in).
    void runAsSysdba(const QString& sql) const;

private:
    QString m_database;
    QString m_name;
    QString m_password;
};
