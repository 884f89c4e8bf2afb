/*
 * Converts between Qt list formats and RTF numbering. It keeps a list's start number as a
 * property, maps \levelnfc codes to styles and back, and matches bullet characters to the three
 * bullet shapes. It also builds an item's label from the prefix, the number in the style's digits
 * and the suffix. The five numbered styles survive a trip through numberFormat and
 * styleOfNumberFormat.
 */
#include "rtf/ListStyles.h"

#include <algorithm>

namespace rtf::lists {

int start(const QTextListFormat& format)
{
    return format.hasProperty(kStartProperty) ? format.intProperty(kStartProperty) : 1;
}

void setStart(QTextListFormat& format, int start)
{
    // A start of 1 clears the property, so a format set to 1 and one never set compare alike;
    // start() returns 1 for both.
    if (start == 1)
        format.clearProperty(kStartProperty);
    else
        format.setProperty(kStartProperty, start);
}

int numberFormat(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListUpperRoman:
        return 1;
    case QTextListFormat::ListLowerRoman:
        return 2;
    case QTextListFormat::ListUpperAlpha:
        return 3;
    case QTextListFormat::ListLowerAlpha:
        return 4;
    case QTextListFormat::ListDecimal:
        return 0;
    default:
        // Every other style, the bullet styles and an undefined one among them, writes 23.
        // styleOfNumberFormat reads 23 back as a disc, so circle and square lose their shape here.
        return 23;
    }
}

QTextListFormat::Style styleOfNumberFormat(int nfc)
{
    switch (nfc) {
    case 1:
        return QTextListFormat::ListUpperRoman;
    case 2:
        return QTextListFormat::ListLowerRoman;
    case 3:
        return QTextListFormat::ListUpperAlpha;
    case 4:
        return QTextListFormat::ListLowerAlpha;
    case 23:
        return QTextListFormat::ListDisc;
    case 255:
        return QTextListFormat::ListStyleUndefined;
    default:
        // Any other code becomes decimal.
        return QTextListFormat::ListDecimal;
    }
}

bool isBullet(QTextListFormat::Style style)
{
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
           style == QTextListFormat::ListSquare;
}

QChar bulletCharacter(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListCircle:
        return QChar(0x25E6);
    case QTextListFormat::ListSquare:
        return QChar(0x25AA);
    // The disc and every non-bullet style draw the round bullet.
    default:
        return QChar(0x2022);
    }
}

QTextListFormat::Style styleOfBullet(QChar bullet)
{
    switch (bullet.unicode()) {
    case u'o':
    case u'O':
    case 0x25E6: // white bullet
    case 0x25CB: // white circle
    case 0x26AA:
    case 0xF06F: // "o" of a symbol font
        return QTextListFormat::ListCircle;
    case 0x25AA: // small black square
    case 0x25A0: // black square
    case 0x25FE:
    case 0x00A7: // Wingdings square by its byte
    case 0xF0A7:
    case 0xF06E: // Wingdings black square
    case 0xF0A8:
        return QTextListFormat::ListSquare;
    // A character not listed here becomes a disc.
    default:
        return QTextListFormat::ListDisc;
    }
}

namespace {

// Letters counted without a zero digit, so 1 gives "a", 26 gives "z" and 27 gives "aa". For 28:
// (27 % 26) gives 'b', then n becomes 1, which gives 'a', so the result is "ab".
QString alphabetic(int number, char16_t a)
{
    QString text;
    for (int n = number; n > 0; n = (n - 1) / 26)
        text.prepend(QChar(char16_t(a + (n - 1) % 26)));
    return text;
}

QString roman(int number, bool upper)
{
    // Numbers outside 1 to 3999 are written in decimal.
    if (number <= 0 || number >= 4000)
        return QString::number(number);
    static const struct {
        int value;
        const char* digits;
    } steps[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                 {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString text;
    // Greedy subtraction from the largest step down. For 14, "x" leaves 4, which is "iv", giving
    // "xiv".
    for (const auto& step : steps) {
        for (; number >= step.value; number -= step.value)
            text += QLatin1String(step.digits);
    }
    return upper ? text.toUpper() : text;
}

} // namespace

QString numberSuffix(const QTextListFormat& format)
{
    // Without a suffix of its own, a format's label ends in ".".
    return format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix() : QStringLiteral(".");
}

QString label(const QTextListFormat& format, int number)
{
    QString digits;
    switch (format.style()) {
    case QTextListFormat::ListDecimal:
        digits = QString::number(number);
        break;
    case QTextListFormat::ListLowerAlpha:
        // Zero and negative numbers have no letters and are written in decimal.
        digits = number > 0 ? alphabetic(number, u'a') : QString::number(number);
        break;
    case QTextListFormat::ListUpperAlpha:
        digits = number > 0 ? alphabetic(number, u'A') : QString::number(number);
        break;
    case QTextListFormat::ListLowerRoman:
        digits = roman(number, false);
        break;
    case QTextListFormat::ListUpperRoman:
        digits = roman(number, true);
        break;
    // Bullet and undefined styles give only the bullet character, with no prefix or suffix.
    default:
        return QString(bulletCharacter(format.style()));
    }
    return format.numberPrefix() + digits + numberSuffix(format);
}

} // namespace rtf::lists
