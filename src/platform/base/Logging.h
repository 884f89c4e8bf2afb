#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcDb)
Q_DECLARE_LOGGING_CATEGORY(lcDbSql)
Q_DECLARE_LOGGING_CATEGORY(lcTransfer)
Q_DECLARE_LOGGING_CATEGORY(lcReport)
Q_DECLARE_LOGGING_CATEGORY(lcApp)

namespace vn {

// Replaces the values of password-like settings and parameters in a log line with "***":
// "password=secret", "PASS secret" (FTP), "pwd: x", "ISC_PASSWORD=x", user:password@host in URLs.
QString maskSecrets(const QString& text);

// Installs the one message handler of the program: every message passes maskSecrets() before it is written.
void installMessageHandler();

} // namespace vn
