/*
 * Converts font styles between QFont, a four-flag set and the byte the database stores, and
 * applies the font columns of a row to a QFont.
 */
#include "common/FontUtils.h"

#include "db/Row.h"

#include <QFont>

namespace common {

TFontStyles ByteToFontStyles(quint8 b)
{
    // The mask keeps the low four bits: 0x13 becomes 0x03, that is bold and italic.
    return TFontStyles::fromInt(b & 0x0f);
}

quint8 FontStylesToByte(TFontStyles styles)
{
    return static_cast<quint8>(styles.toInt());
}

TFontStyles FontStyles(const QFont& font)
{
    TFontStyles styles;
    styles.setFlag(TFontStyle::fsBold, font.bold());
    styles.setFlag(TFontStyle::fsItalic, font.italic());
    styles.setFlag(TFontStyle::fsUnderline, font.underline());
    styles.setFlag(TFontStyle::fsStrikeOut, font.strikeOut());
    return styles;
}

void SetFontStyles(QFont& font, TFontStyles styles)
{
    font.setBold(styles.testFlag(TFontStyle::fsBold));
    font.setItalic(styles.testFlag(TFontStyle::fsItalic));
    font.setUnderline(styles.testFlag(TFontStyle::fsUnderline));
    font.setStrikeOut(styles.testFlag(TFontStyle::fsStrikeOut));
}

void ApplyFontFields(const db::Row& row, QFont& font)
{
    if (const db::Value& name = row.value(u"CH_FONTNAME"); name.hasValue())
        font.setFamily(name.toString());
    // A size of zero or less is ignored, keeping the font's current size.
    if (const db::Value& size = row.value(u"N_FONTSIZE"); size.hasValue() && size.toDouble() > 0)
        font.setPointSizeF(size.toDouble());
    if (const db::Value& style = row.value(u"N_FONTSTYLE"); style.hasValue())
        SetFontStyles(font, ByteToFontStyles(static_cast<quint8>(style.toInt64())));
}

} // namespace common
