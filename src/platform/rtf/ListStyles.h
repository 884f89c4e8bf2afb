#pragma once

#include <QString>
#include <QTextListFormat>

namespace rtf {

// How lists of a text document and RTF list levels correspond.
namespace lists {

// The number of a list's first item. Qt from 6.6 on keeps it as the list format's ListStart property and numbers
// the items from it; older Qt keep the property with the format and number from 1.
inline constexpr int kStartProperty = 0x3004;
int start(const QTextListFormat& format);
void setStart(QTextListFormat& format, int start);

// The deepest list level RTF knows (\ilvl 0..8).
inline constexpr int kLevels = 9;
// The space before an item's text left for its bullet or number, in twips (the hanging indent).
inline constexpr int kHangTwips = 360;

// \levelnfc of a style; 23 for the bullets.
int numberFormat(QTextListFormat::Style style);
// The style of a \levelnfc (a numbering Qt does not draw becomes decimal); undefined for 255 (no number).
QTextListFormat::Style styleOfNumberFormat(int nfc);
bool isBullet(QTextListFormat::Style style);
// The character drawn for a bullet style, and the style of a bullet character as word processors write them
// (symbol-font characters included).
QChar bulletCharacter(QTextListFormat::Style style);
QTextListFormat::Style styleOfBullet(QChar bullet);
// The label of the item numbered `number`: "5.", "c)", "iv." with the format's prefix and suffix, the bullet
// character for bullets.
QString label(const QTextListFormat& format, int number);
QString numberSuffix(const QTextListFormat& format);

} // namespace lists
} // namespace rtf
