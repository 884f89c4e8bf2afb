#pragma once

#include "transfer/RemoteServer.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <optional>

namespace transfertest {

inline QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

// An FTP server of scripts/start-test-servers by the prefix of its variables, when it runs.
inline std::optional<transfer::RemoteServer> ftpServerOf(const QString& prefix)
{
    const auto var = [&prefix](const char* name) {
        return qEnvironmentVariable(qPrintable(prefix + QLatin1String(name)));
    };
    if (var("PORT").isEmpty())
        return std::nullopt;
    transfer::RemoteServer s;
    s.host = var("HOST");
    s.port = var("PORT").toInt();
    s.user = var("USER");
    s.password = var("PASSWORD");
    s.connectTimeoutSeconds = 10;
    s.stallTimeoutSeconds = 10;
    return s;
}

// The loopback pyftpdlib server.
inline std::optional<transfer::RemoteServer> ftpServer()
{
    return ftpServerOf(QStringLiteral("VARNEL_TEST_FTP_"));
}

// The loopback vsftpd (it runs only when the start script ran as root).
inline std::optional<transfer::RemoteServer> vsftpdServer()
{
    return ftpServerOf(QStringLiteral("VARNEL_TEST_VSFTPD_"));
}

// The loopback SFTP server with key login and the known_hosts file.
inline std::optional<transfer::RemoteServer> sftpServer()
{
    if (env("VARNEL_TEST_SFTP_PORT").isEmpty())
        return std::nullopt;
    transfer::RemoteServer s;
    s.host = env("VARNEL_TEST_SFTP_HOST");
    s.port = env("VARNEL_TEST_SFTP_PORT").toInt();
    s.user = env("VARNEL_TEST_SFTP_KEY_USER");
    s.privateKeyFile = env("VARNEL_TEST_SFTP_PRIVATE_KEY");
    s.publicKeyFile = env("VARNEL_TEST_SFTP_PUBLIC_KEY");
    s.knownHostsFile = env("VARNEL_TEST_SFTP_KNOWN_HOSTS");
    s.connectTimeoutSeconds = 10;
    s.stallTimeoutSeconds = 10;
    return s;
}

inline void writeFile(const QString& path, const QByteArray& content, const QDateTime& modified = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    f.write(content);
    f.flush(); // a later flush would stamp the file with the current time again
    if (modified.isValid())
        f.setFileTime(modified, QFileDevice::FileModificationTime);
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QDateTime modifiedOf(const QString& path)
{
    return QFileInfo(path).lastModified();
}

// A fixed whole second (every store keeps seconds), some days before a fixed day.
inline QDateTime someTime(int daysAgo)
{
    return QDateTime(QDate(2024, 5, 10), QTime(12, 0, 0)).addDays(-daysAgo);
}

// Files left in a folder tree, temporary ones included.
inline QStringList filesBelow(const QString& folder)
{
    QStringList names;
    QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (info.isDir())
            for (const QString& name : filesBelow(info.filePath()))
                names << info.fileName() + QLatin1Char('/') + name;
        else
            names << info.fileName();
    }
    names.sort();
    return names;
}

} // namespace transfertest
