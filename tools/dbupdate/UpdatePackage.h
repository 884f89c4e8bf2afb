#pragma once

#include <QDateTime>
#include <QString>

namespace dbupdate {

// The update the program carries: the script that brings a database of version 2.2.03 to 2.3.02.09.280116.
class UpdatePackage {
public:
    // The schema version the script starts from, as the dialog shows it.
    static QString packageVersion();
    // The version the script's last statement writes into the database setting "ClientVersion".
    static QString targetVersion();
    // Whether a database of that "ClientVersion" can be updated: its first six characters are the package's.
    static bool accepts(const QString& databaseVersion);
    // The script text.
    static QString script();

    // Where the safety copy of `database` goes: "<path>_Y.M.D_h.m.s.bak" (numbers without leading zeros) for a
    // local file; a database on a server is backed up by the server to the same name ending in ".fbk".
    static QString safetyCopyPath(const QString& database, const QDateTime& when);
    // Whether the database string names a server ("host:path", "host/port:path") rather than a local file.
    static bool onServer(const QString& database);
};

} // namespace dbupdate
