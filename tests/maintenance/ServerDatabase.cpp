/*
 * Helpers for tests that reach a database through the loopback test server rather than as a local
 * file. overServer builds connect parameters whose database string is the server, a colon and the
 * path, with the SYSDBA password whatever user is named. shutdownMode and both rows overloads each
 * open their own attachment and read-only transaction, run one query and drop them on return, so
 * no connection outlives a call. writeScript and readAll wrap QFile for the scripts the tests run
 * and the output files they read back.
 */
#include "ServerDatabase.h"

#include "db/Attachment.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "support/db/TestDatabase.h"

#include <QFile>

#include <gtest/gtest.h>

namespace servertest {

db::ConnectParams overServer(const QString& path, const QString& user)
{
    db::ConnectParams params;
    // If testServer() gave "localhost" and path were "/data/x.fdb", the string would be
    // "localhost:/data/x.fdb".
    params.database = vntest::testServer() + u':' + path;
    params.user = user;
    params.password = vntest::sysdbaPassword();
    return params;
}

int shutdownMode(const QString& path)
{
    db::Attachment attachment;
    attachment.attach(overServer(path));
    db::Transaction transaction(attachment, db::TransactionOptions::read());
    db::Statement statement(transaction);
    statement.prepare(QStringLiteral("select MON$SHUTDOWN_MODE from MON$DATABASE"));
    statement.execute();
    // No row gives -1, which no MON$SHUTDOWN_MODE value matches, so a missing answer is not
    // mistaken for mode 0.
    return statement.fetch() ? static_cast<int>(statement.value(0).toInt64()) : -1;
}

namespace {

QStringList rowsOf(const db::ConnectParams& params, const QString& sql)
{
    db::Attachment attachment;
    attachment.attach(params);
    db::Transaction transaction(attachment, db::TransactionOptions::read());
    db::Statement statement(transaction);
    statement.prepare(sql);
    statement.execute();
    QStringList out;
    while (statement.fetch())
        out << statement.value(0).toString();
    return out;
}

} // namespace

QStringList rows(const QString& path, const QString& sql)
{
    return rowsOf(overServer(path), sql);
}

QStringList rows(const QString& path, const QString& sql, const QString& user, const QString& password)
{
    db::ConnectParams params = overServer(path, user);
    params.password = password;
    // The given password replaces the SYSDBA one set by overServer, and the RDB$ADMIN role gives
    // this non-SYSDBA user administrator rights.
    params.role = QStringLiteral("RDB$ADMIN");
    return rowsOf(params, sql);
}

void writeScript(const QString& path, const QByteArray& body)
{
    QFile file(path);
    // ASSERT_TRUE returns from this void function on failure, so nothing is written and the test
    // is marked failed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    file.close();
    // Owner-only rights including execute, so the script can be run directly through its shebang
    // line.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString readAll(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty string, not an error.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace servertest
