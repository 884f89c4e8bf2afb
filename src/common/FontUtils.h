#pragma once

#include <QFlags>
#include <QtGlobal>

class QFont;

namespace db {
class Row;
}

namespace common {

// Font styles as the database stores them in N_FONTSTYLE columns: one bit each.
enum class TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)

// The style bits of b (bits above the four are ignored).
TFontStyles ByteToFontStyles(quint8 b);
quint8 FontStylesToByte(TFontStyles styles);

// The font's style set, and the font with exactly these styles.
TFontStyles FontStyles(const QFont& font);
void SetFontStyles(QFont& font, TFontStyles styles);

// From a row with CH_FONTNAME, N_FONTSIZE (points) and N_FONTSTYLE: each non-null column sets the font's name,
// size or styles; a null one leaves that property as it was.
void ApplyFontFields(const db::Row& row, QFont& font);

} // namespace common

Q_DECLARE_OPERATORS_FOR_FLAGS(common::TFontStyles)
