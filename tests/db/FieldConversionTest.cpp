// A value set into a field, as an editor gives it, turned into the field's type.
#include "db/detail/FieldConversion.h"

#include "db/Decimal.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

using Type = db::ColumnType;

db::Column column(Type type, int scale = 0)
{
    db::Column column;
    column.name = QStringLiteral("F");
    column.type = type;
    column.scale = scale;
    return column;
}

TEST(FieldConversion, TurnsValuesIntoTheFieldsType)
{
    struct Case {
        const char* name;
        Type type;
        db::Value given;
        db::Value stored;
        bool emptyAsNull = false;
    };
    // Empty text becomes null only when emptyAsNull is set, and a single blank is not treated as
    // empty. For a number column, all-blank text and an empty parameter become null even without
    // the flag. Both the value and its kind must match, so 12 into a text field must become the
    // string "12", not an integer that compares equal.
    const Case cases[] = {
        {"number into text", Type::String, 12, QStringLiteral("12")},
        {"empty text stays", Type::String, QString(), QString()},
        {"empty text as null", Type::TextBlob, QString(), db::Value::null(), true},
        {"blank is not empty", Type::String, QStringLiteral(" "), QStringLiteral(" "), true},
        {"blank number is null", Type::Integer, QStringLiteral("  "), db::Value::null()},
        {"empty parameter is null", Type::Integer, db::Value::emptyParameter(), db::Value::null()},
        {"text into integer", Type::Integer, QStringLiteral("42"), qint64(42)},
        {"text into boolean", Type::Boolean, QStringLiteral("1"), true},
        {"integer into double", Type::Double, 2, 2.0},
        {"text into time", Type::Time, QStringLiteral("10:15:00"), QTime(10, 15)},
        {"text into timestamp", Type::Timestamp, QStringLiteral("2024-02-29T10:15:00"),
         QDateTime(QDate(2024, 2, 29), QTime(10, 15))},
        {"text into bytes", Type::BinaryBlob, QStringLiteral("ё"), QByteArray("\xd1\x91")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db::Value value = c.given;
        ASSERT_TRUE(db::convertForColumn(column(c.type), value, c.emptyAsNull));
        EXPECT_EQ(value, c.stored);
        EXPECT_EQ(value.kind(), c.stored.kind());
    }
}

TEST(FieldConversion, KeepsTheScaleOfExactNumbers)
{
    // "7.5" into a scale-2 decimal becomes mantissa 750. 1e17 would need mantissa 1e19 at scale 2,
    // which is beyond 64 bits, so that value is refused.
    const db::Column amount = column(Type::Decimal, 2);
    db::Value value = QStringLiteral("7.5");
    ASSERT_TRUE(db::convertForColumn(amount, value, false));
    EXPECT_EQ(value, db::Decimal(750, 2));

    db::Value tooLarge = QStringLiteral("100000000000000000");
    EXPECT_FALSE(db::convertForColumn(amount, tooLarge, false)) << "no room for the scale";
}

TEST(FieldConversion, RefusalLeavesTheValueAsGiven)
{
    // A non-number, 30 February, and a decimal with a comma and a trailing letter are each
    // refused, and the value is left exactly as given.
    const std::pair<Type, db::Value> refused[] = {
        {Type::Integer, QStringLiteral("many")},
        {Type::Date, QStringLiteral("2023-02-30")},
        {Type::Decimal, QStringLiteral("7,5x")},
    };
    for (const auto& [type, given] : refused) {
        SCOPED_TRACE(given.toString().toStdString());
        db::Value value = given;
        EXPECT_FALSE(db::convertForColumn(column(type), value, false));
        EXPECT_EQ(value, given) << "the message names what the user typed";
    }
}

} // namespace
