#include "common/Utils.h"

#include "ui/Dialogs.h"

#include <QLocale>

#include <utility>

namespace common {

namespace {

// 1 for D .. 5 for F, 0 for anything else.
int accessRank(const QString& letter)
{
    static const QString letters = QStringLiteral("DRWCF");
    return letter.size() == 1 ? static_cast<int>(letters.indexOf(letter[0])) + 1 : 0;
}

// a / b rounded towards plus infinity, for b > 0.
qint64 divideRoundingUp(qint64 a, qint64 b)
{
    return a > 0 ? (a + b - 1) / b : a / b;
}

} // namespace

void InfoBox(const QString& msg)
{
    ui::currentDialogs().InfoBox(msg);
}

void ErrorBox(const QString& msg)
{
    ui::currentDialogs().ErrorBox(msg);
}

int WarningBox(const QString& msg)
{
    return static_cast<int>(ui::currentDialogs().WarningBox(msg));
}

bool ConfirmDelete(const std::function<void()>& deleteRecord, const QString& msg)
{
    return ui::currentDialogs().ConfirmDelete(msg, deleteRecord);
}

bool AccessAtLeast(const QString& granted, const QString& required)
{
    const int requiredRank = accessRank(required);
    return requiredRank > 0 && accessRank(granted) >= requiredRank;
}

QString DateTimeToStamp(const QDateTime& dt)
{
    const QDate date = dt.date();
    const QTime time = dt.time();
    return QStringLiteral("%1.%2.%3_%4.%5.%6")
        .arg(date.year())
        .arg(date.month())
        .arg(date.day())
        .arg(time.hour())
        .arg(time.minute())
        .arg(time.second());
}

double BytesToMegabytes(qint64 bytes)
{
    // In whole hundredths, so that no binary fraction rounds a figure up or down by mistake; split so that the
    // product by 100 cannot overflow.
    constexpr qint64 megabyte = 1048576;
    const qint64 hundredths = bytes / megabyte * 100 + divideRoundingUp(bytes % megabyte * 100, megabyte);
    return static_cast<double>(hundredths) / 100.0;
}

QString ExtractToken(QString& s, const QString& delim)
{
    const qsizetype at = delim.isEmpty() ? -1 : s.indexOf(delim);
    if (at < 0)
        return std::exchange(s, QString());
    const QString token = s.left(at);
    s.remove(0, at + delim.size());
    return token;
}

void FixDecimalKey(QChar& key)
{
    if (key == u'.' || key == u',') {
        const QString separator = QLocale().decimalPoint();
        if (separator.size() == 1)
            key = separator[0];
    }
}

} // namespace common
