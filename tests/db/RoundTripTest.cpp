/*
 * Writes values of every supported column type through db::Statement and reads them back, checking
 * both value and kind. One table, rt, gets a column per case, named c0, c1 and so on after the
 * case's index. storeAndRead inserts one row in its own committed transaction and selects it back
 * in a read transaction. Further tests bind values of another type to check how binding converts
 * them, and bind values that cannot fit to check that execute raises db::Error. The last test
 * checks that Cyrillic text takes one byte per letter in the database.
 */
#include "DbTest.h"
#include "db/Error.h"
#include "db/Statement.h"

#include <limits>

namespace {

struct RoundTrip {
    const char* name;
    const char* type;   // the column's SQL type
    db::Value stored;   // bound to the insert
    db::Value expected; // read back (unassigned: the stored value itself)
};

QString cyrillicText(int length)
{
    // The alphabet ends with a space and is repeated from its start, so any length works; the
    // over-64-KiB case asks for 100000 characters.
    const QString alphabet = QString::fromUtf8("абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ ");
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i)
        text += alphabet[i % alphabet.size()];
    return text;
}

QByteArray everyByte(int length)
{
    // For the first 256 positions, i*7 mod 256 reaches every byte value once because 7 is odd;
    // past 256, the added i/256 shifts the pattern for each later block.
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xff);
    return bytes;
}

std::vector<RoundTrip> roundTrips()
{
    constexpr qint64 max64 = std::numeric_limits<qint64>::max();
    constexpr qint64 min64 = std::numeric_limits<qint64>::min();
    const QDateTime stamp(QDate(2024, 2, 29), QTime(13, 45, 10, 123));
    // An unassigned expected value means the stored value must come back unchanged. Only the empty
    // varchar and the empty text blob differ: a null QString goes in and an empty, non-null string
    // comes back. The numeric max and min cases probe the full 64-bit mantissa at scale 4 and the
    // widest value of each smaller storage.
    return {
        {"smallint", "smallint", db::Value(-32768), {}},
        {"integer", "integer", db::Value(2147483647), {}},
        {"bigint key above 2^31", "bigint", db::Value(qint64(2147483648LL) * 3), {}},
        {"bigint max", "bigint", db::Value(max64), {}},
        {"bigint min", "bigint", db::Value(min64), {}},
        {"numeric(15,2)", "numeric(15,2)", db::Value(db::Decimal(-1234, 2)), {}},
        {"numeric(15,2) max", "numeric(15,2)", db::Value(db::Decimal(999999999999999, 2)), {}},
        {"numeric(15,2) min", "numeric(15,2)", db::Value(db::Decimal(-999999999999999, 2)), {}},
        {"numeric(18,4) max", "numeric(18,4)", db::Value(db::Decimal(max64, 4)), {}},
        {"numeric(18,4) min", "numeric(18,4)", db::Value(db::Decimal(min64, 4)), {}},
        {"numeric(18,4) small negative", "numeric(18,4)", db::Value(db::Decimal(-1, 4)), {}},
        {"numeric(9,3) in an integer", "numeric(9,3)", db::Value(db::Decimal(-123456789, 3)), {}},
        {"numeric(4,1) in a smallint", "numeric(4,1)", db::Value(db::Decimal(-9999, 1)), {}},
        {"double", "double precision", db::Value(3.141592653589793), {}},
        {"double tiny", "double precision", db::Value(-1.5e-300), {}},
        {"float", "float", db::Value(1.5), {}},
        {"varchar Cyrillic",
         "varchar(60)",
         db::Value(QString::fromUtf8("Съешь же ещё этих мягких французских булок")),
         {}},
        {"varchar empty is not null", "varchar(10)", db::Value(QString()), db::Value(QStringLiteral(""))},
        {"char loses its padding", "char(10)", db::Value(QString::fromUtf8("абв")), {}},
        {"varchar octets", "varchar(8) character set octets", db::Value(QByteArray("\x00\xff\x10", 3)), {}},
        {"boolean true", "boolean", db::Value(true), {}},
        {"boolean false", "boolean", db::Value(false), {}},
        {"date leap day", "date", db::Value(QDate(2024, 2, 29)), {}},
        {"date old", "date", db::Value(QDate(1900, 1, 1)), {}},
        {"time with milliseconds", "time", db::Value(QTime(23, 59, 59, 999)), {}},
        {"time midnight", "time", db::Value(QTime(0, 0)), {}},
        {"timestamp", "timestamp", db::Value(stamp), {}},
        {"text blob Cyrillic", "blob sub_type text", db::Value(QString::fromUtf8("Пояснительная записка")), {}},
        {"text blob empty", "blob sub_type text", db::Value(QString()), db::Value(QStringLiteral(""))},
        {"text blob over 64 KiB", "blob sub_type text", db::Value(cyrillicText(100000)), {}},
        {"binary blob every byte", "blob sub_type binary", db::Value(everyByte(256)), {}},
        {"binary blob empty", "blob sub_type binary", db::Value(QByteArray()), {}},
        {"binary blob over 64 KiB", "blob sub_type binary", db::Value(everyByte(200000)), {}},
    };
}

// One table with a column per case: c0, c1, ...
template <typename Case> void createTable(db::Attachment& attachment, const std::vector<Case>& cases)
{
    // Each column is named after its case's index, so case i lives in column ci.
    QStringList columns;
    for (size_t i = 0; i < cases.size(); ++i)
        columns << QStringLiteral("c%1 %2").arg(i).arg(QString::fromUtf8(cases[i].type));
    // The table is created in its own transaction and committed, so the following transactions can
    // use it.
    db::Transaction ddl(attachment);
    db::Statement create(ddl);
    create.prepare(QStringLiteral("create table rt (id integer, %1)").arg(columns.join(u", ")));
    create.execute();
    ddl.commit();
}

// Inserts row `id` with the given values in c0, c1, ... and reads that row back.
std::vector<db::Value> storeAndRead(db::Attachment& attachment, int id, const std::vector<db::Value>& values)
{
    QStringList names;
    QStringList params;
    for (size_t i = 0; i < values.size(); ++i) {
        names << QStringLiteral("c%1").arg(i);
        params << QStringLiteral(":c%1").arg(i);
    }
    db::Transaction write(attachment);
    db::Statement insert(write);
    insert.prepare(
        QStringLiteral("insert into rt (id, %1) values (:id, %2)").arg(names.join(u", "), params.join(u", ")));
    insert.setParam(u"id", id);
    // Parameter 0 is :id, so value i is bound at index i+1.
    for (size_t i = 0; i < values.size(); ++i)
        insert.setParam(static_cast<int>(i) + 1, values[i]);
    insert.execute();
    write.commit();

    // A separate read transaction, started after the commit, sees the inserted row.
    db::Transaction read(attachment, db::TransactionOptions::read());
    db::Statement select(read);
    select.prepare(QStringLiteral("select %1 from rt where id = :id").arg(names.join(u", ")));
    select.setParam(u"id", id);
    select.execute();
    // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(select.fetch());
    return select.row().values();
}

TEST_F(DbTest, ValuesRoundTripThroughEveryColumnType)
{
    const std::vector<RoundTrip> cases = roundTrips();
    createTable(attachment, cases);
    std::vector<db::Value> stored;
    for (const RoundTrip& c : cases)
        stored.push_back(c.stored);
    // Row 1 receives the case values and row 2 a null in every column, so each type is also
    // checked to read null back.
    const std::vector<db::Value> read = storeAndRead(attachment, 1, stored);
    const std::vector<db::Value> nulls =
        storeAndRead(attachment, 2, std::vector<db::Value>(cases.size(), db::Value::null()));
    ASSERT_EQ(read.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const db::Value expected = cases[i].expected.isUnassigned() ? cases[i].stored : cases[i].expected;
        EXPECT_EQ(read[i].kind(), expected.kind());
        // Only 80 characters are printed on failure, since some values are blobs of over 100000
        // characters.
        EXPECT_TRUE(read[i] == expected) << read[i].toString().left(80).toStdString();
        EXPECT_TRUE(nulls[i].isNull());
    }
}

TEST_F(DbTest, BoundValuesAreConvertedToTheParameterType)
{
    struct Coercion {
        const char* name;
        const char* type;
        db::Value bound;
        db::Value expected;
    };
    // 0.285 becomes 0.29 and -12.345 becomes -12.35 under the half-away-from-zero rule, and 2.5
    // into an integer becomes 3. An unassigned value binds as null.
    const std::vector<Coercion> cases = {
        {"text to numeric", "numeric(15,2)", db::Value("12.5"), db::Value(db::Decimal(1250, 2))},
        {"double to numeric rounds", "numeric(15,2)", db::Value(0.285), db::Value(db::Decimal(29, 2))},
        {"decimal to numeric rounds", "numeric(15,2)", db::Value(db::Decimal(-12345, 3)),
         db::Value(db::Decimal(-1235, 2))},
        {"integer to numeric", "numeric(18,4)", db::Value(7), db::Value(db::Decimal(70000, 4))},
        {"decimal to integer rounds", "integer", db::Value(db::Decimal(25, 1)), db::Value(3)},
        {"text to bigint", "bigint", db::Value(" 5000000000 "), db::Value(qint64(5000000000))},
        {"bool to smallint", "smallint", db::Value(true), db::Value(1)},
        {"integer to varchar", "varchar(20)", db::Value(42), db::Value("42")},
        {"decimal to varchar", "varchar(20)", db::Value(db::Decimal(-50, 2)), db::Value("-0.50")},
        {"integer to double", "double precision", db::Value(3), db::Value(3.0)},
        {"text to date", "date", db::Value("2023-12-31"), db::Value(QDate(2023, 12, 31))},
        {"timestamp to date", "date", db::Value(QDateTime(QDate(2023, 5, 6), QTime(7, 8))),
         db::Value(QDate(2023, 5, 6))},
        {"date to timestamp", "timestamp", db::Value(QDate(2023, 5, 6)),
         db::Value(QDateTime(QDate(2023, 5, 6), QTime(0, 0)))},
        {"text to timestamp", "timestamp", db::Value("2023-05-06 07:08:09"),
         db::Value(QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9)))},
        {"text to boolean", "boolean", db::Value("true"), db::Value(true)},
        {"integer to text blob", "blob sub_type text", db::Value(12), db::Value("12")},
        {"text to binary blob", "blob sub_type binary", db::Value(QString::fromUtf8("Я")),
         db::Value(QByteArray("\xd0\xaf"))},
        {"unassigned binds null", "integer", db::Value(), db::Value::null()},
    };
    createTable(attachment, cases);
    std::vector<db::Value> bound;
    for (const Coercion& c : cases)
        bound.push_back(c.bound);
    const std::vector<db::Value> read = storeAndRead(attachment, 1, bound);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(read[i] == cases[i].expected) << read[i].toString().toStdString();
    }
}

TEST_F(DbTest, ValuesThatDoNotFitTheirParameterRaiseErrors)
{
    struct Misfit {
        const char* name;
        const char* type;
        db::Value bound;
    };
    // 5000000000 exceeds the integer maximum of 2147483647. 1e15 at scale 4 would need mantissa
    // 1e19, past the 64-bit limit. A dd.mm.yyyy date is not read, and six letters exceed
    // varchar(3).
    const std::vector<Misfit> cases = {
        {"too big for integer", "integer", db::Value(qint64(5000000000))},
        {"too big for numeric(18,4)", "numeric(18,4)", db::Value(qint64(1000000000000000LL))},
        {"text that is no number", "integer", db::Value("12a")},
        {"text that is no date", "date", db::Value("31.12.2023")},
        {"text too long", "varchar(3)", db::Value(QString::fromUtf8("четыре"))},
    };
    createTable(attachment, cases);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Each misfit is inserted alone, into its own column, so one failure cannot hide another.
        db::Statement insert(transaction);
        insert.prepare(QStringLiteral("insert into rt (c%1) values (:v)").arg(i));
        insert.setParam(u"v", cases[i].bound);
        EXPECT_THROW(insert.execute(), db::Error);
    }
}

} // namespace

namespace {

TEST_F(DbTest, CyrillicIsStoredInTheDatabaseCharacterSet)
{
    // WIN1251 keeps one byte per letter; the UTF-8 of the same text would take two.
    run({"create table texts (short_text varchar(30), long_text blob sub_type text)"});
    const QString text = QString::fromUtf8("Пояснительная записка");
    db::Statement insert(transaction);
    insert.prepare("insert into texts values (:t, :t)");
    insert.setParam(u"t", text);
    insert.execute();

    db::Statement select(transaction);
    // The comparison literal is written in the statement text itself, so the blob is also compared
    // with the same text as the server reads it.
    select.prepare("select octet_length(short_text), octet_length(long_text), "
                   "iif(long_text = 'Пояснительная записка', 1, 0) from texts");
    select.execute();
    ASSERT_TRUE(select.fetch());
    // text.size() counts one UTF-16 unit per letter here, so equal octet lengths mean one byte per
    // letter in both the varchar and the blob.
    EXPECT_EQ(select.value(0).toInt64(), text.size());
    EXPECT_EQ(select.value(1).toInt64(), text.size());
    EXPECT_EQ(select.value(2).toInt64(), 1);
}

} // namespace
