/*
 * Converts between the kinds a Value can hold by switching on kind(), which is the index of the
 * variant m_data. Each to... method reports success through the optional ok pointer via failed and
 * succeeded, and returns the target type's default value on failure. Text is parsed by helpers for
 * booleans and ISO dates. toVariant and fromVariant map kinds to QVariant types, and both register
 * the db::Decimal converters first.
 */
#include "db/Value.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace db {

namespace {

// ok may be null, so callers that do not ask about success still get the value.
template <typename T> T failed(bool* ok, T value = T())
{
    if (ok)
        *ok = false;
    return value;
}

template <typename T> T succeeded(bool* ok, T value)
{
    if (ok)
        *ok = true;
    return value;
}

QString timeText(QTime t)
{
    // 13:05:00.250 gives "13:05:00.250", while 13:05:00.000 gives "13:05:00".
    return t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

QString doubleText(double v)
{
    // Gives the shortest text that reads back as the same double, so 0.1 gives "0.1".
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

std::optional<bool> boolFromText(const QString& text)
{
    // Trimmed and lower-cased first, so " YES " is true; any other word, such as "2", gives no
    // value.
    const QString t = text.trimmed().toLower();
    if (t == u"1" || t == u"true" || t == u"t" || t == u"y" || t == u"yes")
        return true;
    if (t == u"0" || t == u"false" || t == u"f" || t == u"n" || t == u"no")
        return false;
    return std::nullopt;
}

// The lower bound -2^63 is the smallest qint64 and is allowed; NaN and infinities fail isfinite.
bool fitsInt64(double v)
{
    // 2^63 is exactly representable; everything below it fits.
    return std::isfinite(v) && v >= -9223372036854775808.0 && v < 9223372036854775808.0;
}

QDateTime dateTimeFromText(const QString& text)
{
    QString t = text.trimmed();
    // Turns "2024-01-31 13:05:00", the form toString writes, into the ISO form the parser reads.
    if (t.size() > 10 && t[10] == u' ')
        t[10] = u'T';
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid()) {
        // Text without a time, such as "2024-01-31", becomes the start of that day.
        const QDate d = QDate::fromString(t, Qt::ISODate);
        if (d.isValid())
            dt = d.startOfDay();
    }
    return dt;
}

} // namespace

bool Value::toBool(bool* ok) const
{
    switch (kind()) {
    case Kind::Bool:
        return succeeded(ok, std::get<bool>(m_data));
    case Kind::Int64:
        return succeeded(ok, std::get<qint64>(m_data) != 0);
    case Kind::Decimal:
        return succeeded(ok, std::get<db::Decimal>(m_data).mantissa() != 0);
    case Kind::Double:
        return succeeded(ok, std::get<double>(m_data) != 0.0);
    case Kind::String: {
        const auto b = boolFromText(std::get<QString>(m_data));
        // Text that is not a recognised word fails and gives false.
        return b ? succeeded(ok, *b) : failed<bool>(ok);
    }
    // Unassigned, null, empty, dates, times and bytes all fail.
    default:
        return failed<bool>(ok);
    }
}

qint64 Value::toInt64(bool* ok) const
{
    switch (kind()) {
    case Kind::Bool:
        return succeeded<qint64>(ok, std::get<bool>(m_data) ? 1 : 0);
    case Kind::Int64:
        return succeeded(ok, std::get<qint64>(m_data));
    case Kind::Decimal:
        return succeeded(ok, std::get<db::Decimal>(m_data).toInt64());
    case Kind::Double: {
        // std::round rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3; NaN or
        // anything beyond qint64 fails.
        const double v = std::round(std::get<double>(m_data));
        return fitsInt64(v) ? succeeded(ok, qint64(v)) : failed<qint64>(ok);
    }
    case Kind::String: {
        // Text is parsed as a Decimal rather than as an integer, and text it rejects fails.
        const auto d = db::Decimal::fromString(std::get<QString>(m_data));
        return d ? succeeded(ok, d->toInt64()) : failed<qint64>(ok);
    }
    default:
        return failed<qint64>(ok);
    }
}

db::Decimal Value::toDecimal(bool* ok) const
{
    std::optional<db::Decimal> d;
    switch (kind()) {
    case Kind::Bool:
        // Integers become Decimal(value, 0), so true gives Decimal(1, 0).
        d = db::Decimal(std::get<bool>(m_data) ? 1 : 0, 0);
        break;
    case Kind::Int64:
        d = db::Decimal(std::get<qint64>(m_data), 0);
        break;
    case Kind::Decimal:
        d = std::get<db::Decimal>(m_data);
        break;
    case Kind::Double:
        d = db::Decimal::fromDouble(std::get<double>(m_data));
        break;
    case Kind::String:
        d = db::Decimal::fromString(std::get<QString>(m_data));
        break;
    default:
        break;
    }
    // An empty optional, from an unsupported kind or a failed parse, fails.
    return d ? succeeded(ok, *d) : failed<db::Decimal>(ok);
}

double Value::toDouble(bool* ok) const
{
    switch (kind()) {
    case Kind::Bool:
        return succeeded(ok, std::get<bool>(m_data) ? 1.0 : 0.0);
    case Kind::Int64:
        return succeeded(ok, double(std::get<qint64>(m_data)));
    case Kind::Decimal:
        return succeeded(ok, std::get<db::Decimal>(m_data).toDouble());
    case Kind::Double:
        return succeeded(ok, std::get<double>(m_data));
    case Kind::String: {
        bool converted = false;
        const double v = std::get<QString>(m_data).trimmed().toDouble(&converted);
        return converted ? succeeded(ok, v) : failed<double>(ok);
    }
    default:
        return failed<double>(ok);
    }
}

QString Value::toString() const
{
    switch (kind()) {
    case Kind::Bool:
        return std::get<bool>(m_data) ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Int64:
        return QString::number(std::get<qint64>(m_data));
    case Kind::Decimal:
        return std::get<db::Decimal>(m_data).toString();
    case Kind::Double:
        return doubleText(std::get<double>(m_data));
    case Kind::String:
        return std::get<QString>(m_data);
    case Kind::Date:
        return std::get<QDate>(m_data).toString(Qt::ISODate);
    case Kind::Time:
        return timeText(std::get<QTime>(m_data));
    case Kind::DateTime: {
        const QDateTime& dt = std::get<QDateTime>(m_data);
        // Date and time are joined by a blank rather than "T", a form dateTimeFromText reads back.
        return dt.date().toString(Qt::ISODate) + u' ' + timeText(dt.time());
    }
    case Kind::Bytes:
        return QString::fromUtf8(std::get<QByteArray>(m_data));
    // Unassigned, null and empty parameters give an empty string.
    default:
        return {};
    }
}

QDate Value::toDate(bool* ok) const
{
    QDate d;
    // Text goes through dateTimeFromText, so "2024-01-31" and "2024-01-31 13:05:00" both give the
    // date; other kinds leave d invalid and fail.
    if (kind() == Kind::Date)
        d = std::get<QDate>(m_data);
    else if (kind() == Kind::DateTime)
        d = std::get<QDateTime>(m_data).date();
    else if (kind() == Kind::String)
        d = dateTimeFromText(std::get<QString>(m_data)).date();
    return d.isValid() ? succeeded(ok, d) : failed<QDate>(ok);
}

QTime Value::toTime(bool* ok) const
{
    QTime t;
    // Only a bare time such as "13:05:00.250" parses, so text with a date fails; other kinds leave
    // t invalid.
    if (kind() == Kind::Time)
        t = std::get<QTime>(m_data);
    else if (kind() == Kind::DateTime)
        t = std::get<QDateTime>(m_data).time();
    else if (kind() == Kind::String)
        t = QTime::fromString(std::get<QString>(m_data).trimmed(), Qt::ISODateWithMs);
    return t.isValid() ? succeeded(ok, t) : failed<QTime>(ok);
}

QDateTime Value::toDateTime(bool* ok) const
{
    QDateTime dt;
    // A date becomes the start of that day in local time; kinds other than these three leave dt
    // invalid and fail.
    if (kind() == Kind::DateTime)
        dt = std::get<QDateTime>(m_data);
    else if (kind() == Kind::Date)
        dt = std::get<QDate>(m_data).startOfDay();
    else if (kind() == Kind::String)
        dt = dateTimeFromText(std::get<QString>(m_data));
    return dt.isValid() ? succeeded(ok, dt) : failed<QDateTime>(ok);
}

QByteArray Value::toBytes() const
{
    if (kind() == Kind::Bytes)
        return std::get<QByteArray>(m_data);
    // Other kinds go through toString as UTF-8, so null gives an empty array.
    return toString().toUtf8();
}

QVariant Value::toVariant() const
{
    // Registered before any variant is built, so a Decimal variant can convert to QString and
    // double.
    registerValueMetaTypes();
    switch (kind()) {
    case Kind::Empty:
        return QVariant::fromValue(EmptyParameter{});
    case Kind::Bool:
        return QVariant(std::get<bool>(m_data));
    case Kind::Int64:
        return QVariant(qlonglong(std::get<qint64>(m_data)));
    case Kind::Decimal:
        return QVariant::fromValue(std::get<db::Decimal>(m_data));
    case Kind::Double:
        return QVariant(std::get<double>(m_data));
    case Kind::String:
        return QVariant(std::get<QString>(m_data));
    case Kind::Date:
        return QVariant(std::get<QDate>(m_data));
    case Kind::Time:
        return QVariant(std::get<QTime>(m_data));
    case Kind::DateTime:
        return QVariant(std::get<QDateTime>(m_data));
    case Kind::Bytes:
        return QVariant(std::get<QByteArray>(m_data));
    // Unassigned and null fall to this default and give QVariant().
    default:
        return {};
    }
}

Value Value::fromVariant(const QVariant& v)
{
    registerValueMetaTypes();
    const QMetaType type = v.metaType();
    if (!v.isValid() || type.id() == QMetaType::Nullptr)
        return null();
    // Decimal and EmptyParameter are matched by type before the switch, which knows only built-in
    // ids.
    if (type == QMetaType::fromType<db::Decimal>())
        return v.value<db::Decimal>();
    if (type == QMetaType::fromType<EmptyParameter>())
        return emptyParameter();
    switch (type.id()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return qint64(v.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        // Values above the qint64 maximum become doubles, so 2^64-1 becomes about 1.8e19 and loses
        // its low digits.
        return u <= qulonglong(std::numeric_limits<qint64>::max()) ? Value(qint64(u)) : Value(double(u));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QTime:
        return v.toTime();
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QByteArray:
        return v.toByteArray();
    default:
        // Strings and all other types become their text, which is empty when QVariant cannot
        // convert them.
        return v.toString();
    }
}

void registerValueMetaTypes()
{
    // A function-local static is initialised once, so the converters are registered on the first
    // call only.
    static const bool registered = [] {
        QMetaType::registerConverter<db::Decimal, QString>(&db::Decimal::toString);
        QMetaType::registerConverter<db::Decimal, double>(&db::Decimal::toDouble);
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace db
