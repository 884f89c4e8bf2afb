/*
 * Turns a db::Value into the text a grid cell shows, picking the form by the value's kind and by a
 * locale read once at construction. A search needle is tested against that same text. Dates in the
 * dotted day-month-year form take a hand-built fast path. Number, date and time kinds skip
 * formatting entirely when the needle holds a letter.
 */
#include "CellText.h"

#include <algorithm>

namespace ui {

namespace {

bool hasLetter(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// "dd.MM.yyyy", the Russian short date, without parsing the format for every cell (a search formats every row).
QString dottedDate(QDate date)
{
    const int year = date.year();
    // Outside 0..9999 QDate does the formatting; inside that range the year is padded to four
    // digits, so 987 gives "0987".
    if (year < 0 || year > 9999)
        return date.toString(QStringLiteral("dd.MM.yyyy"));
    const int day = date.day();
    const int month = date.month();
    const QChar text[] = {QChar(u'0' + day / 10),    QChar(u'0' + day % 10),        QChar(u'.'),
                          QChar(u'0' + month / 10),  QChar(u'0' + month % 10),      QChar(u'.'),
                          QChar(u'0' + year / 1000), QChar(u'0' + year / 100 % 10), QChar(u'0' + year / 10 % 10),
                          QChar(u'0' + year % 10)};
    return QString(text, 10);
}

} // namespace

CellText::CellText(const QLocale& locale)
    : m_locale(locale)
    , m_dateFormat(locale.dateFormat(QLocale::ShortFormat))
    , m_timeFormat(locale.timeFormat(QLocale::ShortFormat))
    , m_decimalPoint(locale.decimalPoint().isEmpty() ? QLatin1Char('.') : locale.decimalPoint().front())
    , m_dottedDate(m_dateFormat == QStringLiteral("dd.MM.yyyy"))
{
    // With group separators off, a double such as 1234567.0 shows no thousands mark between its
    // digits.
    m_locale.setNumberOptions(QLocale::OmitGroupSeparator);
}

QString CellText::display(const db::Value& value) const
{
    using Kind = db::Value::Kind;
    switch (value.kind()) {
    case Kind::Unassigned:
    case Kind::Null:
    case Kind::Empty:
    case Kind::Bytes:
        return {};
    case Kind::String:
        return value.stringRef();
    case Kind::Int64:
        return QString::number(value.toInt64());
    case Kind::Decimal:
        // A decimal keeps its own text with the dot swapped, so "12.50" shows as "12,50" under a
        // comma locale.
        return value.toString().replace(QLatin1Char('.'), m_decimalPoint);
    case Kind::Double:
        // This gives up to 15 significant digits, in fixed or exponent form, whichever is shorter.
        return m_locale.toString(value.toDouble(), 'g', 15);
    case Kind::Date:
        return formatDate(value.toDate());
    case Kind::Time:
        return value.toTime().toString(m_timeFormat);
    case Kind::DateTime: {
        const QDateTime stamp = value.toDateTime();
        return formatDate(stamp.date()) + QLatin1Char(' ') + stamp.time().toString(m_timeFormat);
    }
    case Kind::Bool:
        return value.toString();
    }
    return {};
}

QString CellText::formatDate(QDate date) const
{
    // The fast path is taken only for valid dates; any other date goes through QDate::toString.
    if (m_dottedDate && date.isValid())
        return dottedDate(date);
    return date.toString(m_dateFormat);
}

bool CellText::contains(const db::Value& value, QStringView needle) const
{
    using Kind = db::Value::Kind;
    switch (value.kind()) {
    case Kind::String:
        return QStringView(value.stringRef()).contains(needle, Qt::CaseInsensitive);
    case Kind::Int64:
    case Kind::Decimal:
    case Kind::Date:
    case Kind::Time:
    case Kind::DateTime:
        // Their text is digits and separators only: a letter in the needle cannot match, and skipping the
        // formatting keeps a search over many rows fast.
        if (hasLetter(needle))
            return false;
        return display(value).contains(needle, Qt::CaseInsensitive);
    default:
        return display(value).contains(needle, Qt::CaseInsensitive);
    }
}

} // namespace ui
