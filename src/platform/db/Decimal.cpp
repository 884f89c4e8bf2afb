/*
 * Fixed-point decimals kept as a 64-bit mantissa and a count of digits after the point. Text and
 * doubles are both read by parseNumber, which rounds half away from zero and rejects any value
 * whose mantissa would overflow. Scaling down rounds with divideRounded, scaling up checks the
 * multiplication for overflow, and compare aligns both scales in 128-bit arithmetic.
 */
#include "db/Decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace db {

namespace {

// 10^0 through 10^18, the largest power of ten that fits in qint64; the index is a digit count.
constexpr std::array<qint64, 19> powersOfTen = {1LL,
                                                10LL,
                                                100LL,
                                                1000LL,
                                                10000LL,
                                                100000LL,
                                                1000000LL,
                                                10000000LL,
                                                100000000LL,
                                                1000000000LL,
                                                10000000000LL,
                                                100000000000LL,
                                                1000000000000LL,
                                                10000000000000LL,
                                                100000000000000LL,
                                                1000000000000000LL,
                                                10000000000000000LL,
                                                100000000000000000LL,
                                                1000000000000000000LL};

// Divides by 10^digits, rounding half away from zero.
qint64 divideRounded(qint64 value, int digits)
{
    if (digits > Decimal::maxScale)
        return 0;
    const qint64 divisor = powersOfTen[static_cast<size_t>(digits)];
    // Example: 125 with 1 digit gives quotient 12 and remainder 5, and 5 >= 10-5 rounds to 13;
    // -125 gives -13.
    qint64 quotient = value / divisor;
    const qint64 remainder = value % divisor;
    // |remainder| * 2 >= divisor, written so that it cannot overflow.
    if (remainder != 0 && std::abs(remainder) >= divisor - std::abs(remainder))
        quotient += value < 0 ? -1 : 1;
    return quotient;
}

bool allDigits(QStringView text)
{
    // Empty text counts as all digits, so an empty whole or fraction part passes here.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Reads [sign] digits [. digits] and rounds to `targetScale` digits after the point
// (targetScale < 0: keep the digits there are, rounding beyond maxScale).
std::optional<Decimal> parseNumber(QStringView text, int targetScale)
{
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+')) {
        negative = text[0] == u'-';
        text = text.mid(1);
    }
    const qsizetype point = text.indexOf(u'.');
    const QStringView whole = point < 0 ? text : text.left(point);
    QStringView fraction = point < 0 ? QStringView() : text.mid(point + 1);
    // Only "." or an empty string is rejected for having no digits, so "5." and ".5" both parse.
    if ((whole.isEmpty() && fraction.isEmpty()) || !allDigits(whole) || !allDigits(fraction))
        return std::nullopt;
    // Without a target, the scale is the number of fraction digits, capped at maxScale.
    const int scale = targetScale >= 0 ? targetScale : std::min(static_cast<int>(fraction.size()), Decimal::maxScale);
    if (scale > Decimal::maxScale)
        return std::nullopt;
    // Only the first dropped digit decides rounding. For "1.235" at scale 2, the digit '5' turns
    // mantissa 123 into 124, which reads 1.24.
    const QChar roundingDigit = fraction.size() > scale ? fraction[scale] : u'0';
    fraction = fraction.left(scale);

    // Accumulate the magnitude as unsigned so that the most negative mantissa fits too.
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    quint64 magnitude = 0;
    auto addDigit = [&](QChar c) {
        if (c < u'0' || c > u'9')
            return false;
        const quint64 digit = quint64(c.unicode() - u'0');
        // Makes sure that magnitude*10 + digit stays <= limit before the digit is added.
        if (magnitude > (limit - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
        return true;
    };
    for (QChar c : whole) {
        if (!addDigit(c))
            return std::nullopt;
    }
    for (QChar c : fraction) {
        if (!addDigit(c))
            return std::nullopt;
    }
    // Pads to the scale, so "1.5" at scale 3 becomes mantissa 1500.
    for (qsizetype i = fraction.size(); i < scale; ++i) {
        if (!addDigit(u'0'))
            return std::nullopt;
    }
    // The post-increment compares the old value: rounding up from the limit would overflow.
    if (roundingDigit >= u'5' && magnitude++ == limit)
        return std::nullopt;
    // Negating in unsigned arithmetic turns 2^63 into the most negative qint64.
    const qint64 mantissa = negative ? qint64(0 - magnitude) : qint64(magnitude);
    return Decimal(mantissa, scale);
}

} // namespace

std::optional<Decimal> Decimal::fromString(QStringView text)
{
    return parseNumber(text, -1);
}

std::optional<Decimal> Decimal::fromDouble(double value, int scale)
{
    if (!std::isfinite(value) || scale > maxScale)
        return std::nullopt;
    // The shortest text that reads back as the same double, so 0.285 rounds to 0.29 as a person expects.
    std::array<char, 400> buffer{};
    // Fixed notation of any finite double, at most 309 integer digits or about 325 fraction
    // digits, fits in the buffer.
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    if (ec != std::errc())
        return std::nullopt;
    const QString text = QString::fromLatin1(buffer.data(), end - buffer.data());
    return parseNumber(text, scale);
}

QString Decimal::toString() const
{
    const bool negative = m_mantissa < 0;
    const quint64 magnitude = negative ? 0 - quint64(m_mantissa) : quint64(m_mantissa);
    QString digits = QString::number(magnitude);
    // Example: mantissa -5 at scale 3 gives "5", padded to "0005", then "0.005", then "-0.005".
    if (digits.size() <= m_scale)
        digits.prepend(QString(m_scale - digits.size() + 1, u'0'));
    if (m_scale > 0)
        digits.insert(digits.size() - m_scale, u'.');
    if (negative)
        digits.prepend(u'-');
    return digits;
}

double Decimal::toDouble() const
{
    // Clamping the scale keeps the table index in range.
    return double(m_mantissa) / double(powersOfTen[static_cast<size_t>(qBound(0, m_scale, maxScale))]);
}

qint64 Decimal::toInt64() const
{
    // A scale of 0 or below returns the mantissa unchanged; otherwise the value is rounded half
    // away from zero.
    return m_scale <= 0 ? m_mantissa : divideRounded(m_mantissa, m_scale);
}

std::optional<Decimal> Decimal::rescaled(int scale) const
{
    if (scale < 0 || scale > maxScale)
        return std::nullopt;
    if (scale <= m_scale)
        return Decimal(divideRounded(m_mantissa, m_scale - scale), scale);
    qint64 result = 0;
    // Scaling up multiplies, so 124 at scale 4 gives 12400; overflow gives nullopt.
    if (__builtin_mul_overflow(m_mantissa, powersOfTen[static_cast<size_t>(scale - m_scale)], &result))
        return std::nullopt;
    return Decimal(result, scale);
}

int Decimal::compare(const Decimal& other) const
{
    const int scale = std::max(m_scale, other.m_scale);
    // 128 bits cannot overflow here, since |mantissa| < 2^63 and 10^18 < 2^60.
    const __int128 a = __int128(m_mantissa) * powersOfTen[static_cast<size_t>(scale - m_scale)];
    const __int128 b = __int128(other.m_mantissa) * powersOfTen[static_cast<size_t>(scale - other.m_scale)];
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace db
