/*
 * Defines the program's logging categories and masks secrets in every message. maskSecrets() runs
 * three regular expressions in turn over the text. installMessageHandler() puts maskingHandler in
 * front of the handler installed before it, which then receives only masked text.
 */
#include "Logging.h"

#include <QRegularExpression>

#include <cstdio>

Q_LOGGING_CATEGORY(lcDb, "vn.db")
Q_LOGGING_CATEGORY(lcDbSql, "vn.db.sql", QtWarningMsg)
Q_LOGGING_CATEGORY(lcTransfer, "vn.transfer")
Q_LOGGING_CATEGORY(lcReport, "vn.report")
Q_LOGGING_CATEGORY(lcApp, "vn.app")

namespace vn {

namespace {

// Example: "ISC_PASSWORD=x; user=a" becomes "ISC_PASSWORD=***; user=a". A quoted value such as
// pwd: 'a b' is masked as a whole.
const QRegularExpression& keyValuePattern()
{
    // name = value / name: value, where the name mentions a password or secret.
    static const QRegularExpression re(
        QStringLiteral(R"(((?:\w*(?:passw(?:or)?d|pwd|secret)\w*)\s*[=:]\s*)("[^"]*"|'[^']*'|[^\s;,&]+))"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression& ftpPassPattern()
{
    // Case-sensitive, so only the upper-case FTP command matches.
    static const QRegularExpression re(QStringLiteral(R"((\bPASS\s+)(\S+))"));
    return re;
}

const QRegularExpression& urlCredentialsPattern()
{
    static const QRegularExpression re(QStringLiteral(R"((\b[a-z][a-z0-9+.-]*://[^:/@\s]+:)([^@/\s]+)(@))"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

QtMessageHandler previousHandler = nullptr;

void maskingHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QString masked = maskSecrets(message);
    if (previousHandler) {
        previousHandler(type, context, masked);
        return;
    }
    // With no earlier handler, the masked message is formatted and written to stderr.
    std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, masked)));
}

} // namespace

QString maskSecrets(const QString& text)
{
    QString out = text;
    out.replace(keyValuePattern(), QStringLiteral("\\1***"));
    out.replace(ftpPassPattern(), QStringLiteral("\\1***"));
    out.replace(urlCredentialsPattern(), QStringLiteral("\\1***\\3"));
    return out;
}

void installMessageHandler()
{
    QtMessageHandler old = qInstallMessageHandler(maskingHandler);
    // Without this check, a second call would make the handler its own predecessor, and it would
    // recurse on every message.
    if (old != maskingHandler)
        previousHandler = old;
}

} // namespace vn
