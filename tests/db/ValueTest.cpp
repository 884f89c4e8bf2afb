/*
 * Tests db::Value as a tagged value. They check which kind each constructor picks, how kinds
 * compare, and what each kind gives as an integer, a double, text and a date or time. They also
 * check that every kind survives a trip through QVariant. The tests share no state, and each
 * builds its own values.
 */
#include "db/Value.h"

#include <gtest/gtest.h>

namespace {

using Kind = db::Value::Kind;

TEST(Value, TellsUnassignedNullEmptyAndValuesApart)
{
    // A default-constructed value is Unassigned, which is distinct from an explicit null and from
    // the empty parameter.
    const db::Value unassigned;
    const db::Value null = db::Value::null();
    const db::Value empty = db::Value::emptyParameter();
    const db::Value zero(0);
    EXPECT_EQ(unassigned.kind(), Kind::Unassigned);
    EXPECT_EQ(null.kind(), Kind::Null);
    EXPECT_EQ(empty.kind(), Kind::Empty);
    // Null and unassigned both count as missing, while the empty parameter is neither missing nor
    // a value.
    EXPECT_TRUE(unassigned.isNullOrUnassigned());
    EXPECT_TRUE(null.isNullOrUnassigned());
    EXPECT_FALSE(empty.isNullOrUnassigned());
    EXPECT_FALSE(empty.hasValue());
    EXPECT_TRUE(zero.hasValue());
    EXPECT_NE(null, unassigned);
    EXPECT_NE(null, empty);
    EXPECT_NE(zero, null);
    // Integers of different widths compare by number: qint64 5 equals int 5 and short 5 equals
    // unsigned 5, yet a long still gets the Int64 kind.
    EXPECT_EQ(db::Value(qint64(5)), db::Value(5));
    EXPECT_EQ(db::Value(5L).kind(), Kind::Int64);
    EXPECT_EQ(db::Value(short(5)), db::Value(5u));
    EXPECT_EQ(db::Value(true).kind(), Kind::Bool);
    EXPECT_EQ(db::Value("5").kind(), Kind::String);
}

TEST(Value, ConvertsBetweenKinds)
{
    // An empty optional means that conversion must fail, that is, report false through its ok
    // flag.
    struct Case {
        const char* name;
        db::Value value;
        std::optional<qint64> asInt;
        std::optional<double> asDouble;
        QString asText;
    };
    // The expected integers round half away from zero: decimal -1250 at scale 2 is -12.50 and
    // gives -13, the double 2.5 gives 3, and the padded text 42.5 gives 43. As text the decimal
    // keeps both places. The bytes case expects the text that QString::fromUtf8 gives.
    const std::vector<Case> cases = {
        {"integer", db::Value(qint64(5000000000)), 5000000000, 5e9, "5000000000"},
        {"decimal", db::Value(db::Decimal(-1250, 2)), -13, -12.5, "-12.50"},
        {"double", db::Value(2.5), 3, 2.5, "2.5"},
        {"bool", db::Value(true), 1, 1.0, "true"},
        {"numeric text", db::Value(QStringLiteral(" 42.5 ")), 43, 42.5, " 42.5 "},
        {"other text", db::Value(QStringLiteral("abc")), std::nullopt, std::nullopt, "abc"},
        {"null", db::Value::null(), std::nullopt, std::nullopt, ""},
        {"empty parameter", db::Value::emptyParameter(), std::nullopt, std::nullopt, ""},
        {"date", db::Value(QDate(2024, 2, 29)), std::nullopt, std::nullopt, "2024-02-29"},
        {"time", db::Value(QTime(7, 5, 3, 20)), std::nullopt, std::nullopt, "07:05:03.020"},
        {"timestamp", db::Value(QDateTime(QDate(2024, 1, 31), QTime(13, 5))), std::nullopt, std::nullopt,
         "2024-01-31 13:05:00"},
        {"bytes", db::Value(QByteArray("\xd0\xaf", 2)), std::nullopt, std::nullopt, QString::fromUtf8("Я")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = false;
        const qint64 i = c.value.toInt64(&ok);
        EXPECT_EQ(ok, c.asInt.has_value());
        if (c.asInt) {
            EXPECT_EQ(i, *c.asInt);
        }
        // The same ok flag is reused for each conversion, so each conversion must set it itself.
        const double d = c.value.toDouble(&ok);
        EXPECT_EQ(ok, c.asDouble.has_value());
        if (c.asDouble) {
            EXPECT_DOUBLE_EQ(d, *c.asDouble);
        }
        EXPECT_EQ(c.value.toString(), c.asText);
    }
}

TEST(Value, ReadsDatesAndTimesFromText)
{
    // Text in ISO form parses. A date alone becomes midnight when read as a timestamp, and hours
    // and minutes alone make a time.
    EXPECT_EQ(db::Value("2024-03-01").toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(db::Value("2024-03-01 10:20:30").toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30)));
    EXPECT_EQ(db::Value("2024-03-01").toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    EXPECT_EQ(db::Value("10:20").toTime(), QTime(10, 20));
    EXPECT_EQ(db::Value(QDateTime(QDate(2024, 3, 1), QTime(10, 20))).toDate(), QDate(2024, 3, 1));
    // ok starts true so the check proves that the failed parse clears it; a day-first dotted date
    // is not accepted.
    bool ok = true;
    db::Value("31.12.2024").toDate(&ok);
    EXPECT_FALSE(ok);
}

TEST(Value, TravelsThroughQVariant)
{
    const std::vector<db::Value> values = {
        db::Value::null(),
        db::Value::emptyParameter(),
        db::Value(true),
        db::Value(qint64(-5000000000)),
        db::Value(db::Decimal(123456, 3)),
        db::Value(0.5),
        db::Value(QString::fromUtf8("Проект")),
        db::Value(QDate(2020, 1, 2)),
        db::Value(QTime(1, 2, 3)),
        db::Value(QDateTime(QDate(2020, 1, 2), QTime(1, 2, 3))),
        db::Value(QByteArray("\0\1\2", 3)),
    };
    for (const db::Value& value : values) {
        SCOPED_TRACE(value.toString().toStdString());
        // Every kind must come back equal after toVariant and fromVariant, so null (an invalid
        // QVariant) and the empty parameter cannot map to the same variant.
        EXPECT_EQ(db::Value::fromVariant(value.toVariant()), value);
    }
    EXPECT_FALSE(db::Value::null().toVariant().isValid());
    // Plain QVariants are accepted too: an int becomes the same value as Value(42), and a variant
    // holding nullptr becomes Null.
    EXPECT_EQ(db::Value::fromVariant(QVariant(42)), db::Value(42));
    EXPECT_EQ(db::Value::fromVariant(QVariant::fromValue(nullptr)).kind(), Kind::Null);
    // A model reads a decimal as text or as a number through QVariant's own conversions.
    const QVariant decimal = db::Value(db::Decimal(-705, 2)).toVariant();
    EXPECT_EQ(decimal.toString(), "-7.05");
    EXPECT_DOUBLE_EQ(decimal.toDouble(), -7.05);
}

} // namespace
