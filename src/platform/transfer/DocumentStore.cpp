/*
 * Holds the non-virtual parts that every document store shares. It turns names into text a log
 * line can hold and joins a folder and a relative name into one path in the store's separator. It
 * also passes log lines, progress and pump calls on to the caller's callbacks, skipping any that
 * are unset.
 */
#include "transfer/DocumentStore.h"

#include "base/Logging.h"

namespace transfer {

// Control characters below 32 and DEL become two-digit hex escapes: character 27 becomes "\x1b".
// Line feed, carriage return and tab get their short escapes instead.
QString printableName(const QString& name)
{
    QString shown;
    shown.reserve(name.size());
    for (QChar c : name) {
        if (c == QLatin1Char('\n'))
            shown += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            shown += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            shown += QStringLiteral("\\t");
        else if (c.unicode() < 32 || c.unicode() == 127)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

DocumentStore::~DocumentStore() = default;

QString DocumentStore::join(const QString& folder, const QString& relative) const
{
    const QChar sep = separator();
    QString tail = relative;
    // The foreign separator is turned into the store's own. With '\' as separator, folder "a/b"
    // and relative "/c/d": tail becomes "c\d" once leading separators go, head becomes "a\b", and
    // the result is "a\b\c\d".
    tail.replace(QLatin1Char(sep == QLatin1Char('/') ? '\\' : '/'), sep);
    while (tail.startsWith(sep))
        tail.remove(0, 1);
    QString head = folder;
    head.replace(QLatin1Char(sep == QLatin1Char('/') ? '\\' : '/'), sep);
    // An empty folder yields the relative name alone, with no leading separator; a folder that
    // already ends in a separator gets no second one.
    if (head.isEmpty() || head.endsWith(sep))
        return head + tail;
    return head + sep + tail;
}

void DocumentStore::log(LogDirection direction, const QString& line) const
{
    // The line always reaches the debug category, whether or not a log callback is set.
    qCDebug(lcTransfer).noquote() << line;
    if (m_callbacks.log)
        m_callbacks.log(direction, line);
}

void DocumentStore::reportProgress(qint64 done, qint64 total) const
{
    if (m_callbacks.progress)
        m_callbacks.progress(done, total);
}

void DocumentStore::pump() const
{
    if (m_callbacks.pump)
        m_callbacks.pump();
}

vn::Status DocumentStore::cancelledFailure() const
{
    return vn::Status::fail(QStringLiteral("Операция прервана"));
}

} // namespace transfer
