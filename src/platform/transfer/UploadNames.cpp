#include "transfer/UploadNames.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTimeZone>

#include <pwd.h>
#include <unistd.h>

namespace transfer {

namespace {

const QString kTimeFormat = QStringLiteral("yyyyMMddHHmmss");

// Eight hex digits for this computer and user: the same in every run, different for a colleague.
QString writerMark()
{
    static const QString mark = [] {
        const passwd* user = ::getpwuid(::geteuid());
        const QByteArray who = QSysInfo::machineHostName().toUtf8() + '\n' +
                               (user ? QByteArray(user->pw_name) : QByteArray::number(::geteuid()));
        return QString::fromLatin1(QCryptographicHash::hash(who, QCryptographicHash::Sha256).toHex().left(8));
    }();
    return mark;
}

// The longest name, in bytes of UTF-8, that the file systems of servers keep.
constexpr qsizetype kLongestName = 255;

// Twelve hex digits for a document's name, in the names that carry only its start.
QString hashOf(const QString& fileName)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(fileName.toUtf8(), QCryptographicHash::Sha256).toHex().left(12));
}

// "~" + the name + ending where that fits the longest name; else "~" + as much of the name as fits, cut between
// characters, + "~" + its hash + shortEnding.
QString decorated(const QString& fileName, const QString& ending, const QString& shortEnding)
{
    const QString whole = QLatin1Char('~') + fileName + ending;
    if (whole.toUtf8().size() <= kLongestName)
        return whole;
    const QString tail = QLatin1Char('~') + hashOf(fileName) + shortEnding;
    qsizetype room = kLongestName - 1 - tail.toUtf8().size();
    QString start;
    for (qsizetype i = 0; i < fileName.size();) {
        const qsizetype length = fileName.at(i).isHighSurrogate() && i + 1 < fileName.size() ? 2 : 1;
        const qsizetype bytes = fileName.mid(i, length).toUtf8().size();
        if (bytes > room)
            break;
        start += fileName.mid(i, length);
        room -= bytes;
        i += length;
    }
    return QLatin1Char('~') + start + tail;
}

} // namespace

bool UploadName::standsFor(const QString& document) const
{
    if (!original.isEmpty())
        return document == original;
    return !originalHash.isEmpty() && document.startsWith(originalStart) && hashOf(document) == originalHash;
}

QString UploadName::temporaryFor(const QString& fileName)
{
    const QString ending = QStringLiteral(".%1.part").arg(writerMark());
    return decorated(fileName, ending, QStringLiteral(".%1.cut.part").arg(writerMark()));
}

QString UploadName::setAsideFor(const QString& fileName, const QDateTime& now)
{
    const QString stamp = now.toUTC().toString(kTimeFormat);
    return decorated(fileName, QStringLiteral(".%1.%2.old.part").arg(stamp, writerMark()),
                     QStringLiteral(".%1.%2.cut.old.part").arg(stamp, writerMark()));
}

UploadName UploadName::parse(const QString& name)
{
    // The shortened names end in ".cut.part" where the whole ones have the writer's hex digits: neither is ever
    // taken for the other.
    static const QRegularExpression cutAside(
        QStringLiteral("^~(.*)~([0-9a-f]{12})\\.(\\d{14})\\.[0-9a-f]{8}\\.cut\\.old\\.part$"));
    static const QRegularExpression cutTemporary(QStringLiteral("^~(.*)~([0-9a-f]{12})\\.[0-9a-f]{8}\\.cut\\.part$"));
    static const QRegularExpression aside(QStringLiteral("^~(.+)\\.(\\d{14})\\.[0-9a-f]{8}\\.old\\.part$"));
    static const QRegularExpression temporary(QStringLiteral("^~(.+)\\.[0-9a-f]{8}\\.part$"));
    // Earlier versions hid both behind a dot: ".name.123456.old.part" and ".name.123456.part".
    static const QRegularExpression dotAside(QStringLiteral("^\\.(.+)\\.\\d{6}\\.old\\.part$"));
    UploadName result;
    if (const QRegularExpressionMatch match = cutAside.match(name); match.hasMatch()) {
        result.kind = Kind::SetAside;
        result.originalStart = match.captured(1);
        result.originalHash = match.captured(2);
        result.setAsideAt = QDateTime::fromString(match.captured(3), kTimeFormat);
        result.setAsideAt.setTimeZone(QTimeZone::utc());
    } else if (const QRegularExpressionMatch match = cutTemporary.match(name); match.hasMatch()) {
        result.kind = Kind::Temporary;
        result.originalStart = match.captured(1);
        result.originalHash = match.captured(2);
    } else if (const QRegularExpressionMatch match = aside.match(name); match.hasMatch()) {
        result.kind = Kind::SetAside;
        result.original = match.captured(1);
        result.setAsideAt = QDateTime::fromString(match.captured(2), kTimeFormat);
        result.setAsideAt.setTimeZone(QTimeZone::utc());
    } else if (const QRegularExpressionMatch match = temporary.match(name); match.hasMatch()) {
        result.kind = Kind::Temporary;
        result.original = match.captured(1);
    } else if (const QRegularExpressionMatch match = dotAside.match(name); match.hasMatch()) {
        result.kind = Kind::SetAside;
        result.original = match.captured(1);
    } else if (name.startsWith(QLatin1Char('.')) && name.endsWith(QStringLiteral(".part"))) {
        result.kind = Kind::Temporary;
    }
    return result;
}

} // namespace transfer
