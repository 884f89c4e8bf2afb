/*
 * Maps Firebird SQL type codes to the program's column types and to readable type names. It also
 * converts DATE, TIME and TIMESTAMP between the server encodings and Qt types through the client's
 * IUtil interface. Time precision is cut to milliseconds on the way in, and multiplied back on the
 * way out.
 */
#include "db/detail/FbTypes.h"

#include "db/detail/FbClient.h"

namespace db::fbtypes {

namespace {

// ISC_TIME counts ten-thousandths of a second; QTime keeps milliseconds.
constexpr unsigned fractionsPerMillisecond = 10;

} // namespace

// A scale above zero means digits after the point, so any such integer column becomes Decimal.
// CHAR and VARCHAR in the octets charset are bytes, a text blob is subtype 1, and an unknown code
// gives Null.
ColumnType columnType(int sqlType, int subType, int scale, int charset)
{
    switch (sqlType) {
    case SQL_BOOLEAN:
        return ColumnType::Boolean;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        return scale > 0 ? ColumnType::Decimal : ColumnType::Integer;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return ColumnType::Double;
    case SQL_TEXT:
    case SQL_VARYING:
        return charset == charsetOctets ? ColumnType::Bytes : ColumnType::String;
    case SQL_TYPE_DATE:
        return ColumnType::Date;
    case SQL_TYPE_TIME:
        return ColumnType::Time;
    case SQL_TIMESTAMP:
        return ColumnType::Timestamp;
    case SQL_BLOB:
        return subType == blobText ? ColumnType::TextBlob : ColumnType::BinaryBlob;
    default:
        return ColumnType::Null;
    }
}

// Zeros are passed for subtype, scale and charset because they only choose between mapped types
// and never turn a known code into Null. SQL_NULL is accepted although it maps to Null.
bool isSupported(int sqlType)
{
    return sqlType != SQL_ARRAY && sqlType != SQL_QUAD &&
           (sqlType == SQL_NULL || columnType(sqlType, 0, 0, 0) != ColumnType::Null);
}

// FLOAT, DOUBLE and D_FLOAT share one name; an unknown code shows as its number, e.g. "type 42".
QString typeName(int sqlType)
{
    switch (sqlType) {
    case SQL_BOOLEAN:
        return QStringLiteral("BOOLEAN");
    case SQL_SHORT:
        return QStringLiteral("SMALLINT");
    case SQL_LONG:
        return QStringLiteral("INTEGER");
    case SQL_INT64:
        return QStringLiteral("BIGINT");
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return QStringLiteral("DOUBLE PRECISION");
    case SQL_TEXT:
        return QStringLiteral("CHAR");
    case SQL_VARYING:
        return QStringLiteral("VARCHAR");
    case SQL_TYPE_DATE:
        return QStringLiteral("DATE");
    case SQL_TYPE_TIME:
        return QStringLiteral("TIME");
    case SQL_TIMESTAMP:
        return QStringLiteral("TIMESTAMP");
    case SQL_BLOB:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("type %1").arg(sqlType);
    }
}

QDate decodeDate(ISC_DATE date)
{
    unsigned year = 0, month = 0, day = 0;
    fb::util()->decodeDate(date, &year, &month, &day);
    return QDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
}

// Fractions come in ten-thousandths and are cut, not rounded, to milliseconds: 5678 becomes 567
// ms.
QTime decodeTime(ISC_TIME time)
{
    unsigned hours = 0, minutes = 0, seconds = 0, fractions = 0;
    fb::util()->decodeTime(time, &hours, &minutes, &seconds, &fractions);
    return QTime(static_cast<int>(hours), static_cast<int>(minutes), static_cast<int>(seconds),
                 static_cast<int>(fractions / fractionsPerMillisecond));
}

QDateTime decodeTimestamp(ISC_TIMESTAMP timestamp)
{
    // No time spec is given, so the QDateTime is in local time.
    return QDateTime(decodeDate(timestamp.timestamp_date), decodeTime(timestamp.timestamp_time));
}

ISC_DATE encodeDate(QDate date)
{
    return fb::util()->encodeDate(static_cast<unsigned>(date.year()), static_cast<unsigned>(date.month()),
                                  static_cast<unsigned>(date.day()));
}

// Milliseconds times ten give the ten-thousandths the server counts, so 250 ms is stored as 2500.
ISC_TIME encodeTime(QTime time)
{
    return fb::util()->encodeTime(static_cast<unsigned>(time.hour()), static_cast<unsigned>(time.minute()),
                                  static_cast<unsigned>(time.second()),
                                  static_cast<unsigned>(time.msec()) * fractionsPerMillisecond);
}

ISC_TIMESTAMP encodeTimestamp(const QDateTime& timestamp)
{
    return ISC_TIMESTAMP{encodeDate(timestamp.date()), encodeTime(timestamp.time())};
}

} // namespace db::fbtypes
