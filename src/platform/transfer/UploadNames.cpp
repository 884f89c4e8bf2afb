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

} // namespace

QString UploadName::temporaryFor(const QString& fileName)
{
    return QStringLiteral("~%1.%2.part").arg(fileName, writerMark());
}

QString UploadName::setAsideFor(const QString& fileName, const QDateTime& now)
{
    return QStringLiteral("~%1.%2.%3.old.part").arg(fileName, now.toUTC().toString(kTimeFormat), writerMark());
}

UploadName UploadName::parse(const QString& name)
{
    static const QRegularExpression aside(QStringLiteral("^~(.+)\\.(\\d{14})\\.[0-9a-f]{8}\\.old\\.part$"));
    static const QRegularExpression temporary(QStringLiteral("^~(.+)\\.[0-9a-f]{8}\\.part$"));
    // Earlier versions hid both behind a dot: ".name.123456.old.part" and ".name.123456.part".
    static const QRegularExpression dotAside(QStringLiteral("^\\.(.+)\\.\\d{6}\\.old\\.part$"));
    UploadName result;
    if (const QRegularExpressionMatch match = aside.match(name); match.hasMatch()) {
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
