/*
 * Parses a format once in the constructor into decimal counts, a grouping flag and a Qt date
 * pattern, then formats each value by its type. Dates use the converted pattern, numbers use the
 * locale with optional trailing zeros trimmed, booleans print as 1 or 0, and anything else prints
 * as its string.
 */
#include "report/ValueFormatter.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace report {

ValueFormatter::ValueFormatter(const QString& format)
    : m_format(format)
{
    if (format.isEmpty())
        return;
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    // Grouping is on when a comma appears before the point, or anywhere when there is no point, as
    // in "#,##0.00".
    m_grouping = format.left(point < 0 ? format.size() : point).contains(QLatin1Char(','));
    m_maxDecimals = 0;
    // Counts the zeros and hashes right after the point: "0.0##" gives a minimum of 1 and a
    // maximum of 3 decimals; a format without a point keeps the maximum at 0, so numbers round to
    // whole.
    for (qsizetype i = point + 1; point >= 0 && i < format.size(); ++i) {
        if (format[i] == QLatin1Char('0'))
            m_minDecimals = ++m_maxDecimals;
        else if (format[i] == QLatin1Char('#'))
            ++m_maxDecimals;
        else
            break;
    }
    // Every non-empty format also gets a date pattern, so one string can serve numbers or dates.
    m_dateFormat = qtDateFormat(format);
}

QString ValueFormatter::operator()(const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    const int type = value.typeId();
    if (type == QMetaType::QDate || type == QMetaType::QDateTime)
        return formatDate(value);
    if (isNumber(value)) {
        // Without a format, integers print as QVariant's own text, while doubles and floats go
        // through the locale.
        if (m_format.isEmpty() && type != QMetaType::Double && type != QMetaType::Float)
            return value.toString();
        return formatNumber(value.toDouble());
    }
    if (type == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return value.toString();
}

bool ValueFormatter::isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString ValueFormatter::qtDateFormat(const QString& format)
{
    // The template's tokens (mm month, nn minutes) become Qt's (MM month, mm minutes); other letters are quoted.
    QString qt;
    for (qsizetype i = 0; i < format.size();) {
        qsizetype run = 1;
        // A run of the same letter, case ignored, is one token: "dd.mm.yy hh:nn" becomes "dd.MM.yy
        // hh:mm".
        while (i + run < format.size() && format[i + run].toLower() == format[i].toLower())
            ++run;
        const QChar c = format[i].toLower();
        const QString token = format.mid(i, run);
        if (c == QLatin1Char('m'))
            qt += QString(run, QLatin1Char('M'));
        else if (c == QLatin1Char('n'))
            qt += QString(run, QLatin1Char('m'));
        else if (c == QLatin1Char('d') || c == QLatin1Char('y') || c == QLatin1Char('h') || c == QLatin1Char('s'))
            qt += token.toLower();
        else if (c.isLetter())
            qt += QLatin1Char('\'') + token + QLatin1Char('\'');
        else
            qt += token;
        i += run;
    }
    return qt;
}

QString ValueFormatter::formatNumber(double number) const
{
    const QLocale locale;
    if (m_format.isEmpty())
        return locale.toString(number, 'g', 15).remove(locale.groupSeparator());
    QString text = locale.toString(number, 'f', m_maxDecimals);
    if (!m_grouping)
        text.remove(locale.groupSeparator());
    // Trailing zeros beyond the minimum are cut, and a point left without digits goes too: with
    // "0.##", 2.50 becomes 2.5 and 3.00 becomes 3.
    if (m_maxDecimals > m_minDecimals) {
        const QString point = locale.decimalPoint();
        qsizetype keep = text.size();
        const qsizetype pointAt = text.lastIndexOf(point);
        while (keep > pointAt + 1 + m_minDecimals && text[keep - 1] == QLatin1Char('0'))
            --keep;
        if (keep == pointAt + 1)
            keep = pointAt;
        text.truncate(keep);
    }
    return text;
}

QString ValueFormatter::formatDate(const QVariant& value) const
{
    if (value.typeId() == QMetaType::QDate) {
        const QDate date = value.toDate();
        return m_format.isEmpty() ? date.toString(QStringLiteral("dd.MM.yyyy")) : date.toString(m_dateFormat);
    }
    const QDateTime time = value.toDateTime();
    return m_format.isEmpty() ? time.toString(QStringLiteral("dd.MM.yyyy hh:mm")) : time.toString(m_dateFormat);
}

} // namespace report
