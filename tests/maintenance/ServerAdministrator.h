#pragma once

#include <QString>

namespace vntest {
class TestDatabase;
}

// An administrator account other than SYSDBA on the loopback server, made as the program's user administration
// makes one: the server's admin role in the security database and RDB$ADMIN in the test database. Dropped again
// when the object goes.
class ServerAdministrator {
public:
    explicit ServerAdministrator(const vntest::TestDatabase& database);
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
