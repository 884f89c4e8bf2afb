#pragma once

#include <QMetaType>
#include <QString>

#include <compare>
#include <optional>

namespace db {

// An exact decimal number as NUMERIC/DECIMAL columns hold it: value = mantissa / 10^scale.
// The scale is the count of digits after the point (0..18), so 12.30 is {1230, 2} and keeps its two digits.
class Decimal {
public:
    static constexpr int maxScale = 18;

    constexpr Decimal() = default;
    constexpr Decimal(qint64 mantissa, int scale)
        : m_mantissa(mantissa)
        , m_scale(scale)
    {
    }

    qint64 mantissa() const { return m_mantissa; }
    int scale() const { return m_scale; }

    // "-12.345", "12", "+0.5", ".5"; "1e3" and "1,5" are refused; blanks around allowed. Empty when not a number
    // or when the digits do not fit a 64-bit mantissa; more than maxScale fraction digits are rounded.
    static std::optional<Decimal> fromString(QStringView text);
    // Rounds half away from zero to the given scale (-1: the digits of the shortest text of the double, at most
    // maxScale); empty when the result does not fit.
    static std::optional<Decimal> fromDouble(double value, int scale = -1);

    // Text with a point and exactly scale() digits after it: {-5, 2} -> "-0.05".
    QString toString() const;
    double toDouble() const;
    // Rounded half away from zero, as the server casts NUMERIC to INTEGER.
    qint64 toInt64() const;

    // The same number at another scale, rounding half away from zero when digits are dropped;
    // empty when the mantissa would overflow.
    std::optional<Decimal> rescaled(int scale) const;

    // Compares numbers, not representations: 1.50 == 1.5.
    friend bool operator==(const Decimal& a, const Decimal& b) { return a.compare(b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) { return a.compare(b) <=> 0; }

private:
    int compare(const Decimal& other) const;

    qint64 m_mantissa = 0;
    int m_scale = 0;
};

} // namespace db

Q_DECLARE_METATYPE(db::Decimal)
