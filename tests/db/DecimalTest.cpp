/*
 * Checks db::Decimal, an exact number held as a 64-bit mantissa and a decimal scale, through four
 * kinds of use: parsing and printing text, rescaling with half-away-from-zero rounding, conversion
 * from doubles, and comparison by value rather than by mantissa and scale.
 */
#include "db/Decimal.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

struct TextCase {
    const char* text;
    std::optional<db::Decimal> parsed; // exact mantissa and scale
    const char* printed;               // toString() of the parsed value
};

TEST(Decimal, ReadsAndWritesText)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    // Surrounding blanks and a plus sign are accepted, and the scale is the count of digits after
    // the point, so "12.30" keeps scale 2. The extremes are the qint64 limits at scale 4. One more
    // than qint64 max fails, and so do an exponent, a comma separator, empty text, a lone sign and
    // two points.
    const std::vector<TextCase> cases = {
        {"0", db::Decimal(0, 0), "0"},
        {"12.30", db::Decimal(1230, 2), "12.30"},
        {"-0.05", db::Decimal(-5, 2), "-0.05"},
        {" +7.5 ", db::Decimal(75, 1), "7.5"},
        {".5", db::Decimal(5, 1), "0.5"},
        {"5.", db::Decimal(5, 0), "5"},
        {"922337203685477.5807", db::Decimal(max, 4), "922337203685477.5807"},
        {"-922337203685477.5808", db::Decimal(min, 4), "-922337203685477.5808"},
        {"9223372036854775808", std::nullopt, nullptr},
        {"1e3", std::nullopt, nullptr},
        {"1,5", std::nullopt, nullptr},
        {"", std::nullopt, nullptr},
        {"-", std::nullopt, nullptr},
        {"1.2.3", std::nullopt, nullptr},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = db::Decimal::fromString(QString::fromUtf8(c.text));
        ASSERT_EQ(parsed.has_value(), c.parsed.has_value());
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->mantissa(), c.parsed->mantissa());
        EXPECT_EQ(parsed->scale(), c.parsed->scale());
        EXPECT_EQ(parsed->toString(), QString::fromUtf8(c.printed));
    }
}

TEST(Decimal, RoundsHalfAwayFromZero)
{
    struct Case {
        db::Decimal from;
        int scale;
        std::optional<qint64> mantissa;
    };
    // 12.345 to two places gives mantissa 1235 because the dropped 5 rounds away from zero, and
    // -12.345 gives -1235. Raising the scale multiplies, so 5 at scale 3 is 5000. qint64 max times
    // ten does not fit, so that case gives no value.
    const std::vector<Case> cases = {
        {db::Decimal(12345, 3), 2, 1235},
        {db::Decimal(-12345, 3), 2, -1235},
        {db::Decimal(12344, 3), 2, 1234},
        {db::Decimal(15, 1), 0, 2},
        {db::Decimal(-15, 1), 0, -2},
        {db::Decimal(5, 0), 3, 5000},
        {db::Decimal(std::numeric_limits<qint64>::max(), 0), 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.toString().toStdString() + " to scale " + std::to_string(c.scale));
        const auto result = c.from.rescaled(c.scale);
        ASSERT_EQ(result.has_value(), c.mantissa.has_value());
        if (result) {
            EXPECT_EQ(result->mantissa(), *c.mantissa);
            EXPECT_EQ(result->scale(), c.scale);
        }
    }
    // toInt64 rounds the same way, so 2.5 gives 3 and -2.5 gives -3.
    EXPECT_EQ(db::Decimal(25, 1).toInt64(), 3);
    EXPECT_EQ(db::Decimal(-25, 1).toInt64(), -3);
}

TEST(Decimal, ConvertsDoublesByTheirShortestText)
{
    // The double 0.285 lies just below 0.285, but it is converted through its shortest text
    // "0.285", so it rounds up to mantissa 29; -1.005 likewise gives -101.
    EXPECT_EQ(db::Decimal::fromDouble(0.285, 2)->mantissa(), 29);
    EXPECT_EQ(db::Decimal::fromDouble(-1.005, 2)->mantissa(), -101);
    EXPECT_EQ(db::Decimal::fromDouble(0.1)->toString(), "0.1");
    EXPECT_EQ(db::Decimal::fromDouble(1234.5)->toString(), "1234.5");
    // 1e300 cannot fit a 64-bit mantissa, and NaN is no number, so both give no value.
    EXPECT_FALSE(db::Decimal::fromDouble(1e300, 0).has_value());
    EXPECT_FALSE(db::Decimal::fromDouble(std::numeric_limits<double>::quiet_NaN(), 2).has_value());
    EXPECT_DOUBLE_EQ(db::Decimal(-12345, 2).toDouble(), -123.45);
}

TEST(Decimal, ComparesNumbersNotRepresentations)
{
    EXPECT_EQ(db::Decimal(150, 2), db::Decimal(15, 1));
    EXPECT_LT(db::Decimal(-1, 0), db::Decimal(-5, 1));
    // qint64 max at scale 18 is about 9.22, far below the same mantissa at scale 0, which shows
    // the comparison goes by value.
    EXPECT_GT(db::Decimal(std::numeric_limits<qint64>::max(), 0), db::Decimal(std::numeric_limits<qint64>::max(), 18));
}

} // namespace
