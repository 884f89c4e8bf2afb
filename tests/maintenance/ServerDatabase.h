#pragma once

#include "db/ConnectParams.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A database of the loopback server as an administrator attached over the server sees it, for the tests of backup,
// restore, stop and start.
namespace servertest {

db::ConnectParams overServer(const QString& path, const QString& user = QStringLiteral("SYSDBA"));
// MON$SHUTDOWN_MODE: 0 online, 1 multi-user maintenance.
int shutdownMode(const QString& path);
// The first column of every row sql answers, as SYSDBA sees it.
QStringList rows(const QString& path, const QString& sql);
// The same as an administrator other than SYSDBA sees it, signed in with RDB$ADMIN.
QStringList rows(const QString& path, const QString& sql, const QString& user, const QString& password);

// A shell script standing in for a script of the UTIL folder.
void writeScript(const QString& path, const QByteArray& body);
QString readAll(const QString& path);

} // namespace servertest
