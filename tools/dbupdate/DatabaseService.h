#pragma once

#include <QString>

#include <functional>

namespace dbupdate {

// The Firebird services the update needs, run as the database administrator: a backup made by the server that holds
// the database, and the multi-user maintenance shutdown with its way back online. The service works under the role
// RDB$ADMIN, so that an administrator other than SYSDBA may do all of it. `database` is "server:path" or a
// local path (the embedded engine then does the work in this process).
class DatabaseService {
public:
    DatabaseService(QString database, QString user, QString password);

    // Writes a gbak backup of the database to `backupPath` (a path on the database's own machine).
    void backup(const QString& backupPath) const;
    // Has the server back the database up and send the backup here, handing it to `write` piece by piece, so that
    // the file it goes into is made on this computer, with the rights this program gives it.
    void backupInto(const std::function<void(const char* data, int length)>& write) const;
    // Shuts the database down for everyone but administrators at once (Firebird's multi-user maintenance mode).
    void shutdown() const;
    // Brings the database back to normal operation.
    void bringOnline() const;

private:
    class Session;

    QString m_database;
    QString m_user;
    QString m_password; // never logged
};

} // namespace dbupdate
