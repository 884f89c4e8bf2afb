/*
 * Checks the helpers that convert between a one-byte style mask, a set of font styles and a QFont,
 * and the helper that copies a database row's font name, size and style columns onto a font. Every
 * table case goes through the mask, the style set and a QFont, so each bit's meaning (1 bold, 2
 * italic, 4 underline, 8 strike-out) must agree across all helpers.
 */
#include "common/FontUtils.h"

#include "db/Row.h"

#include <QFont>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using common::TFontStyle;
using common::TFontStyles;

TEST(FontUtilsTest, StyleBitsTurnIntoStylesAndBack)
{
    // Each case pairs a mask with the styles it must mean; 5 = 1 | 4 checks that bits combine
    // rather than select one style.
    struct Case {
        quint8 bits;
        TFontStyles styles;
    };
    const std::vector<Case> cases = {
        {0, {}},
        {1, TFontStyle::fsBold},
        {2, TFontStyle::fsItalic},
        {4, TFontStyle::fsUnderline},
        {8, TFontStyle::fsStrikeOut},
        {5, TFontStyle::fsBold | TFontStyle::fsUnderline},
        {15, TFontStyle::fsBold | TFontStyle::fsItalic | TFontStyle::fsUnderline | TFontStyle::fsStrikeOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.bits));
        EXPECT_EQ(common::ByteToFontStyles(c.bits), c.styles);
        EXPECT_EQ(common::FontStylesToByte(c.styles), c.bits);
        QFont font;
        common::SetFontStyles(font, c.styles);
        EXPECT_EQ(common::FontStyles(font), c.styles);
        EXPECT_EQ(font.bold(), (c.bits & 1) != 0);
        EXPECT_EQ(font.strikeOut(), (c.bits & 8) != 0);
    }
    // The low four bits of 0xf2 are 2, so italic is the only style expected back.
    EXPECT_EQ(common::ByteToFontStyles(0xf2), TFontStyles(TFontStyle::fsItalic)); // bits above the four: no style
}

// Builds a one-row record with the three column names the font helper is given here; any argument
// may be a null Value, which leaves that part of the font as it was.
db::Row fontRow(db::Value name, db::Value size, db::Value style)
{
    std::vector<db::Column> columns(3);
    columns[0].name = QStringLiteral("CH_FONTNAME");
    columns[1].name = QStringLiteral("N_FONTSIZE");
    columns[2].name = QStringLiteral("N_FONTSTYLE");
    return db::Row(std::make_shared<db::ColumnList>(std::move(columns)),
                   {std::move(name), std::move(size), std::move(style)});
}

TEST(FontUtilsTest, ApplyFontFieldsSetsWhatIsNotNull)
{
    QFont start(QStringLiteral("Courier"), 9);
    start.setItalic(true);

    QFont all = start;
    // Style 9 = 1 + 8, so bold and strike-out; the starting italic goes because the style byte
    // replaces the whole set.
    common::ApplyFontFields(fontRow(QStringLiteral("Arial"), qint64(14), qint64(9)), all);
    EXPECT_EQ(all.family(), QStringLiteral("Arial"));
    EXPECT_EQ(all.pointSize(), 14);
    EXPECT_EQ(common::FontStyles(all), TFontStyle::fsBold | TFontStyle::fsStrikeOut); // italic replaced

    QFont none = start;
    common::ApplyFontFields(fontRow(db::Value::null(), db::Value::null(), db::Value::null()), none);
    EXPECT_EQ(none, start);

    QFont styleOnly = start;
    // A style of 0 is not null, so it clears every style, while the null name and size keep
    // Courier and 9.
    common::ApplyFontFields(fontRow(db::Value::null(), db::Value::null(), qint64(0)), styleOnly);
    EXPECT_EQ(styleOnly.family(), start.family());
    EXPECT_EQ(styleOnly.pointSize(), 9);
    EXPECT_EQ(common::FontStyles(styleOnly), TFontStyles());
}

} // namespace
