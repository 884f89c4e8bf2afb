/*
 * Round-trip tests of the RTF writer and reader. Each case builds a document through QTextCursor
 * calls, rtf::writeRtf writes it, and rtf::readRtf reads the bytes into a second document. The two
 * documents must match in rtftest::dumpDocument and rtftest::tablesOf, with no warning, and
 * writing the second one must give the same bytes again. The helpers build fonts, alignments,
 * image resources, fixed-width tables and lists. A last test checks that the dump tells formats
 * apart at all.
 */
#include "DocumentDump.h"
#include "TestImages.h"
#include "rtf/ListStyles.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"
#include "rtf/TextProperties.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Only the family and point size are set, so every other property stays unset in both the original
// and its dump.
QTextCharFormat font(const QString& family, double points)
{
    QTextCharFormat format;
    format.setFontFamilies({family});
    format.setFontPointSize(points);
    return format;
}

// Ten points, not the 12 the reader assumes when RTF gives no size, so each run's size has to be
// written to come back.
QTextCharFormat arial(double points = 10)
{
    return font(QStringLiteral("Arial"), points);
}

QTextBlockFormat aligned(Qt::Alignment alignment)
{
    QTextBlockFormat format;
    format.setAlignment(alignment);
    return format;
}

// The resource name is derived from a checksum of the bytes, so equal data gives one name and one
// resource. Width and height set the display size, which may differ from the pixels: the 7 by 5
// PNG below is shown at 70 by 50.
QTextImageFormat picture(QTextDocument& document, const QByteArray& data, double width, double height)
{
    const QString name = QStringLiteral("test:%1").arg(qChecksum(data));
    document.addResource(QTextDocument::ImageResource, QUrl(name), data);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(width);
    format.setHeight(height);
    return format;
}

// The column count comes from `widths`, each a fixed length, and a border of 0 also switches the
// border style to none. insertTable leaves the cursor in the first cell, so callers use afterTable
// to continue below the table.
QTextTable* table(QTextCursor& cursor, int rows, const QList<double>& widths, double border)
{
    QTextTableFormat format;
    QList<QTextLength> lengths;
    for (const double width : widths)
        lengths << QTextLength(QTextLength::FixedLength, width);
    format.setColumnWidthConstraints(lengths);
    format.setBorder(border);
    format.setBorderStyle(border > 0 ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
    format.setCellPadding(4);
    return cursor.insertTable(rows, int(widths.size()), format);
}

// Texts fill the cells row by row, so with three columns text 4 goes to row 1, column 1. Cells
// past the last text stay empty.
void fillCells(QTextTable* table, const QStringList& texts)
{
    for (int i = 0; i < texts.size(); ++i)
        table->cellAt(i / table->columns(), i % table->columns()).firstCursorPosition().insertText(texts[i], arial());
}

// From the end of the last cell, NextBlock reaches the block that follows the table's frame.
void afterTable(QTextCursor& cursor, QTextTable* table)
{
    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
}

QTextListFormat listFormat(QTextListFormat::Style style, int indent = 1, int start = 1)
{
    QTextListFormat format;
    format.setStyle(style);
    format.setIndent(indent);
    rtf::lists::setStart(format, start);
    return format;
}

// Items of `list` in new paragraphs, the first one in a new paragraph too.
QTextList* items(QTextCursor& cursor, const QTextListFormat& format, const QStringList& texts)
{
    // insertList makes a new block that is the list's first item. Later blocks made by insertBlock
    // copy the current block's format, and so they join the same list.
    QTextList* list = cursor.insertList(format);
    for (int i = 0; i < texts.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(texts[i], arial());
    }
    return list;
}

// After nested items, a new block would join the nested list, so add() moves it into `list`. This
// is how an outer list continues below its sublists.
void moreItems(QTextCursor& cursor, QTextList* list, const QStringList& texts)
{
    for (const QString& text : texts) {
        cursor.insertBlock();
        list->add(cursor.block());
        cursor.insertText(text, arial());
    }
}

// `build` fills an empty document, and `what` only labels the case.
struct RoundTripCase {
    const char* what;
    std::function<void(QTextDocument&)> build;
};

// The "\n\n" in the second case makes three paragraphs, the middle one empty, all in the cursor's
// default character format.
const std::vector<RoundTripCase> roundTripCases = {
    {"empty document", [](QTextDocument&) {}},
    {"paragraphs in the default font",
     [](QTextDocument& d) { QTextCursor(&d).insertText(QStringLiteral("Первый абзац\n\nThird paragraph")); }},
    {"character formats",
     [](QTextDocument& d) {
         QTextCursor c(&d);
         QTextCharFormat bold = arial(12);
         bold.setFontWeight(QFont::Bold);
         QTextCharFormat italicUnderline = font(QStringLiteral("Times New Roman"), 14);
         italicUnderline.setFontItalic(true);
         italicUnderline.setFontUnderline(true);
         // 9.5 pt is 19 half points, a size that RTF can hold exactly. The superscript and
         // subscript runs below spell m² and H₂O.
         QTextCharFormat struck = font(QStringLiteral("Courier New"), 9.5);
         struck.setFontStrikeOut(true);
         QTextCharFormat coloured = arial(11);
         coloured.setForeground(QColor(200, 10, 30));
         coloured.setBackground(QColor(250, 250, 0));
         QTextCharFormat super = arial(8);
         super.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
         QTextCharFormat sub = arial(8);
         sub.setVerticalAlignment(QTextCharFormat::AlignSubScript);
         c.insertText(QStringLiteral("Жирный "), bold);
         c.insertText(QStringLiteral("курсив с подчёркиванием "), italicUnderline);
         c.insertText(QStringLiteral("зачёркнутый "), struck);
         c.insertText(QStringLiteral("цветной"), coloured);
         c.insertText(QStringLiteral("м"), arial());
         c.insertText(QStringLiteral("2"), super);
         c.insertText(QStringLiteral("H"), arial());
         c.insertText(QStringLiteral("2"), sub);
         c.insertText(QStringLiteral("O"), arial());
     }},
    {"paragraph formats",
     [](QTextDocument& d) {
         QTextCursor c(&d);
         c.setBlockFormat(aligned(Qt::AlignHCenter));
         c.insertText(QStringLiteral("По центру"), arial());
         c.insertBlock(aligned(Qt::AlignRight));
         c.insertText(QStringLiteral("Справа"), arial());
         QTextBlockFormat indented = aligned(Qt::AlignJustify);
         // The margins and indents 48, 24, -12, 6 and 10 are 720, 360, -180, 90 and 150 twips at
         // 15 to a unit. The tab stops at 96, 200 and 300 are 1440, 3000 and 4500 twips.
         indented.setLeftMargin(48);
         indented.setRightMargin(24);
         indented.setTextIndent(-12);
         indented.setTopMargin(6);
         indented.setBottomMargin(10);
         c.insertBlock(indented);
         c.insertText(QStringLiteral("По ширине с отступами"), arial());
         QTextBlockFormat tabbed;
         tabbed.setTabPositions({QTextOption::Tab(96, QTextOption::LeftTab),
                                 QTextOption::Tab(200, QTextOption::RightTab),
                                 QTextOption::Tab(300, QTextOption::CenterTab)});
         c.insertBlock(tabbed);
         c.insertText(QStringLiteral("a\tb\tc"), arial());
     }},
    {"tabs, line breaks and characters beyond the code page",
     [](QTextDocument& d) {
         QTextCursor c(&d);
         c.insertText(QStringLiteral("Ёлка № 5 — «ёлочка» € ™\tтаб") + QChar(QChar::LineSeparator) +
                          QStringLiteral("новая строка"),
                      arial());
         c.insertBlock();
         c.insertText(QStringLiteral("Ωμέγα 中文 😀 \\ {braces} a\u00A0b soft\u00ADhyphen non\u2011breaking"), arial());
     }},
    {"a table between paragraphs",
     [](QTextDocument& d) {
         QTextCursor c(&d);
         c.insertText(QStringLiteral("До таблицы"), arial());
         // The three texts fill only row 0. Cell 1,1 then gets two paragraphs, the second
         // right-aligned and bold.
         QTextTable* t = table(c, 2, {120, 200, 80}, 1);
         fillCells(t, {QStringLiteral("№"), QStringLiteral("Наименование"), QStringLiteral("Кол.")});
         QTextCursor cell = t->cellAt(1, 1).firstCursorPosition();
         cell.insertText(QStringLiteral("Два"), arial());
         cell.insertBlock(aligned(Qt::AlignRight));
         QTextCharFormat bold = arial();
         bold.setFontWeight(QFont::Bold);
         cell.insertText(QStringLiteral("абзаца"), bold);
         afterTable(c, t);
         c.insertText(QStringLiteral("После таблицы"), arial());
     }},
    {"tables first, last and one after another",
     [](QTextDocument& d) {
         QTextCursor c(&d);
         // The document starts with a borderless table and ends with the second table, with no
         // text around either of them.
         QTextTable* first = table(c, 1, {100, 100}, 0);
         fillCells(first, {QStringLiteral("a"), QStringLiteral("b")});
         afterTable(c, first);
         QTextTable* second = table(c, 2, {150}, 2);
         fillCells(second, {QStringLiteral("c"), QStringLiteral("d")});
     }},
    {"a formatted empty paragraph after a final table",
     [](QTextDocument& d) {
         QTextCursor c(&d);
         c.insertText(QStringLiteral("x"), arial());
         QTextTable* t = table(c, 1, {100}, 1);
         fillCells(t, {QStringLiteral("a")});
         afterTable(c, t);
         // The empty block after the final table carries a centred alignment that has to survive
         // the round trip.
         c.setBlockFormat(aligned(Qt::AlignHCenter));
     }},
    {"an empty paragraph between tables",
     [](QTextDocument& d) {
         QTextCursor c(&d);
         QTextTable* first = table(c, 1, {100}, 1);
         fillCells(first, {QStringLiteral("a")});
         afterTable(c, first);
         // An empty paragraph separates the tables, so the read-back document must keep two tables
         // with that paragraph between them.
         c.insertBlock();
         QTextTable* second = table(c, 1, {100}, 1);
         fillCells(second, {QStringLiteral("b")});
         afterTable(c, second);
         c.insertText(QStringLiteral("end"), arial());
     }},
    {"pictures in text and in a cell",
     [](QTextDocument& d) {
         QTextCursor c(&d);
         c.insertText(QStringLiteral("Рисунок "), arial());
         c.insertImage(picture(d, rtftest::encodedImage("PNG", 7, 5), 70, 50));
         c.insertText(QStringLiteral(" и фото "), arial());
         c.insertImage(picture(d, rtftest::encodedImage("JPEG", 16, 8), 16, 8));
         c.insertBlock();
         QTextTable* t = table(c, 1, {100, 100}, 1);
         fillCells(t, {QStringLiteral("в ячейке")});
         // Cell 0,1 holds only a picture, while cell 0,0 got text from fillCells.
         t->cellAt(0, 1).firstCursorPosition().insertImage(picture(d, rtftest::encodedImage("PNG", 3, 3), 30, 30));
     }},
    {"merged cells",
     [](QTextDocument& d) {
         QTextCursor c(&d);
         c.insertText(QStringLiteral("Шапка"), arial());
         QTextTable* t = table(c, 4, {100, 80, 80, 60}, 1);
         // Thirteen texts fill the 4 by 4 table row by row, with empty strings where merged cells
         // will be covered: text 2 at 0,2, text 4 at 1,0 and text 7 at 1,3. After the merges,
         // cells 0,0 and 0,3 span two rows and 0,1 spans two columns. Cell 2,3 spans rows 2 and 3,
         // and cell 3,0 spans three columns and holds the thirteenth text.
         fillCells(t, {QStringLiteral("Марка"), QStringLiteral("Расход"), QString(), QStringLiteral("Прим."), QString(),
                       QStringLiteral("м³"), QStringLiteral("т"), QString(), QStringLiteral("В25"),
                       QStringLiteral("1,5"), QStringLiteral("3,2"), QStringLiteral("a"), QStringLiteral("Итого")});
         t->mergeCells(0, 0, 2, 1);
         t->mergeCells(0, 1, 1, 2);
         t->mergeCells(0, 3, 2, 1);
         t->mergeCells(2, 3, 2, 1);
         t->mergeCells(3, 0, 1, 3);
         afterTable(c, t);
         c.insertText(QStringLiteral("После"), arial());
     }},
    {"tables nested in cells",
     [](QTextDocument& d) {
         QTextCursor c(&d);
         QTextTable* t = table(c, 2, {150, 250}, 1);
         fillCells(t, {QStringLiteral("Узел"), QStringLiteral("Схема")});
         QTextCursor cell = t->cellAt(0, 1).lastCursorPosition();
         // A table in cell 0,1 after its text, with its first row merged and more text after it in
         // the same cell. Cell 1,0 holds a borderless table whose cell holds a third table, so
         // tables nest three levels deep.
         QTextTable* nested = table(cell, 2, {60, 60}, 1);
         fillCells(nested, {QStringLiteral("x1"), QStringLiteral("y1"), QStringLiteral("x2")});
         nested->mergeCells(0, 0, 1, 2);
         afterTable(cell, nested);
         cell.insertText(QStringLiteral("после"), arial());
         QTextCursor first = t->cellAt(1, 0).firstCursorPosition();
         QTextTable* deeper = table(first, 1, {80}, 0);
         QTextCursor deepest = deeper->cellAt(0, 0).firstCursorPosition();
         fillCells(table(deepest, 1, {40, 40}, 1), {QStringLiteral("г"), QStringLiteral("д")});
         t->cellAt(1, 1).firstCursorPosition().insertImage(picture(d, rtftest::encodedImage("PNG", 3, 3), 30, 30));
     }},
    {"overline, hidden text and links",
     [](QTextDocument& d) {
         QTextCursor c(&d);
         QTextCharFormat over = arial();
         over.setFontOverline(true);
         c.insertText(QStringLiteral("надчёркнутый "), over);
         QTextCharFormat hidden = arial();
         // Hidden text is marked by rtf::kHiddenTextProperty. The link's address mixes non-ASCII
         // characters, braces, a backslash and an ampersand, and all of them must come back from
         // the field.
         hidden.setProperty(rtf::kHiddenTextProperty, true);
         c.insertText(QStringLiteral("скрытый "), hidden);
         QTextCharFormat link = arial();
         link.setAnchor(true);
         link.setAnchorHref(QStringLiteral("https://пример.рф/путь?a=1&b={2}\\x"));
         link.setFontUnderline(true);
         link.setForeground(QColor(0, 128, 0));
         c.insertText(QStringLiteral("ссылка"), link);
         // Same address, now bold: the two runs of one link must come back as two runs that carry
         // the same link.
         link.setFontWeight(QFont::Bold);
         c.insertText(QStringLiteral(" жирная"), link);
         c.insertText(QStringLiteral(" после"), arial());
     }},
    {"cells with borders of their own",
     [](QTextDocument& d) {
         QTextCursor c(&d);
         QTextTable* t = table(c, 2, {100, 100}, 1);
         fillCells(t, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
         // Cell 1,1 gets sides of its own: left 2, top none, right 1, bottom none, unlike the
         // table's border of 1.
         QTextTableCellFormat own;
         own.setLeftBorder(2);
         own.setLeftBorderStyle(QTextFrameFormat::BorderStyle_Solid);
         own.setTopBorder(0);
         own.setTopBorderStyle(QTextFrameFormat::BorderStyle_None);
         own.setRightBorder(1);
         own.setRightBorderStyle(QTextFrameFormat::BorderStyle_Solid);
         own.setBottomBorder(0);
         own.setBottomBorderStyle(QTextFrameFormat::BorderStyle_None);
         t->cellAt(1, 1).setFormat(own);
         afterTable(c, t);
         QTextTable* plain = table(c, 1, {100, 100}, 0);
         fillCells(plain, {QStringLiteral("e"), QStringLiteral("f")});
         QTextTableCellFormat boxed;
         // Member pointers set all four sides of `boxed` to width 1 and solid style, and the
         // borderless second table gets this format on cell 0,0.
         for (auto set : {&QTextTableCellFormat::setLeftBorder, &QTextTableCellFormat::setTopBorder,
                          &QTextTableCellFormat::setRightBorder, &QTextTableCellFormat::setBottomBorder})
             (boxed.*set)(1);
         for (auto set : {&QTextTableCellFormat::setLeftBorderStyle, &QTextTableCellFormat::setTopBorderStyle,
                          &QTextTableCellFormat::setRightBorderStyle, &QTextTableCellFormat::setBottomBorderStyle})
             (boxed.*set)(QTextFrameFormat::BorderStyle_Solid);
         plain->cellAt(0, 0).setFormat(boxed);
     }},
    {"bullet lists nested three deep",
     [](QTextDocument& d) {
         QTextCursor c(&d);
         c.insertText(QStringLiteral("Перечень:"), arial());
         // Disc, circle and square lists at indents 1 to 3, after which moreItems returns to the
         // disc list. The final insertBlock with an empty block format leaves every list.
         QTextList* discs = items(c, listFormat(QTextListFormat::ListDisc), {QStringLiteral("первый")});
         items(c, listFormat(QTextListFormat::ListCircle, 2), {QStringLiteral("вложенный"), QStringLiteral("ещё")});
         items(c, listFormat(QTextListFormat::ListSquare, 3), {QStringLiteral("третий уровень")});
         moreItems(c, discs, {QStringLiteral("второй")});
         c.insertBlock(QTextBlockFormat());
         c.insertText(QStringLiteral("После списка"), arial());
     }},
    {"numbered lists: every numbering, nested levels, a start at 5",
     [](QTextDocument& d) {
         QTextCursor c(&d);
         // Decimal, lower alpha and lower roman lists are nested three deep. After them, a
         // separate decimal list starts at 5, and an upper roman list at level 2 starts at 3 with
         // parentheses around each number.
         QTextList* numbers =
             items(c, listFormat(QTextListFormat::ListDecimal), {QStringLiteral("один"), QStringLiteral("два")});
         items(c, listFormat(QTextListFormat::ListLowerAlpha, 2), {QStringLiteral("а"), QStringLiteral("б")});
         items(c, listFormat(QTextListFormat::ListLowerRoman, 3), {QStringLiteral("i")});
         moreItems(c, numbers, {QStringLiteral("три")});
         c.insertBlock(QTextBlockFormat());
         c.insertText(QStringLiteral("Между списками"), arial());
         items(c, listFormat(QTextListFormat::ListDecimal, 1, 5), {QStringLiteral("пятый"), QStringLiteral("шестой")});
         items(c, listFormat(QTextListFormat::ListUpperAlpha), {QStringLiteral("A")});
         QTextListFormat parenthesised = listFormat(QTextListFormat::ListUpperRoman, 2, 3);
         parenthesised.setNumberPrefix(QStringLiteral("("));
         parenthesised.setNumberSuffix(QStringLiteral(")"));
         items(c, parenthesised, {QStringLiteral("III"), QStringLiteral("IV")});
     }},
    {"a list going on after a paragraph, indented items, an empty item and a list in a cell",
     [](QTextDocument& d) {
         QTextCursor c(&d);
         QTextList* numbers = items(c, listFormat(QTextListFormat::ListDecimal), {QStringLiteral("первый")});
         QTextBlockFormat indented;
         indented.setLeftMargin(30);
         indented.setTextIndent(12);
         indented.setAlignment(Qt::AlignJustify);
         // mergeBlockFormat adds margins and justification to the first item while keeping it in
         // the list.
         c.mergeBlockFormat(indented);
         c.insertBlock(QTextBlockFormat());
         c.insertText(QStringLiteral("Пояснение"), arial());
         // The numbered list continues after the plain paragraph and ends with an empty item.
         moreItems(c, numbers, {QStringLiteral("второй"), QString()});
         c.insertBlock(QTextBlockFormat());
         QTextTable* t = table(c, 1, {200, 100}, 1);
         QTextCursor cell = t->cellAt(0, 0).firstCursorPosition();
         cell.insertText(QStringLiteral("В ячейке:"), arial());
         items(cell, listFormat(QTextListFormat::ListSquare), {QStringLiteral("x"), QStringLiteral("y")});
         afterTable(c, t);
         items(c, listFormat(QTextListFormat::ListDisc), {QStringLiteral("последний")});
     }},
    {"empty paragraphs at the end",
     [](QTextDocument& d) {
         QTextCursor c(&d);
         c.insertText(QStringLiteral("A"), arial());
         c.insertBlock();
         // Two empty paragraphs end the document, and the reader's rule that a final \par adds no
         // paragraph must not swallow them.
         c.insertBlock();
     }},
};

class RoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

// Dumps are compared as std::string so that a mismatch prints both, followed by the written RTF.
// tablesOf compares table structure separately. The last check writes the read-back document and
// expects the same bytes.
TEST_P(RoundTripTest, ReadsBackWhatWasWritten)
{
    QTextDocument original;
    GetParam().build(original);
    const QByteArray written = rtf::writeRtf(original);

    QTextDocument back;
    const auto result = rtf::readRtf(written, &back);
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    EXPECT_EQ(result->warning, QString());
    EXPECT_EQ(rtftest::dumpDocument(back).toStdString(), rtftest::dumpDocument(original).toStdString())
        << written.toStdString();
    EXPECT_EQ(rtftest::tablesOf(back).toStdString(), rtftest::tablesOf(original).toStdString());
    EXPECT_EQ(rtf::writeRtf(back).toStdString(), written.toStdString()); // writing is stable
}

// Names are built from the index, since gtest test names may hold only letters, digits and
// underscores, and the `what` labels contain spaces.
INSTANTIATE_TEST_SUITE_P(Documents, RoundTripTest, ::testing::ValuesIn(roundTripCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// The comparison above is only as good as the description; it must tell formats apart.
TEST(DocumentDumpTest, TellsFormattingApart)
{
    // Three one-character documents that differ only in weight or in alignment.
    QTextDocument plain;
    QTextCursor(&plain).insertText(QStringLiteral("x"), arial());
    QTextCharFormat bold = arial();
    bold.setFontWeight(QFont::Bold);
    QTextDocument boldDocument;
    QTextCursor(&boldDocument).insertText(QStringLiteral("x"), bold);
    QTextDocument centred;
    QTextCursor centredCursor(&centred);
    centredCursor.setBlockFormat(aligned(Qt::AlignHCenter));
    centredCursor.insertText(QStringLiteral("x"), arial());
    EXPECT_NE(rtftest::dumpDocument(plain), rtftest::dumpDocument(boldDocument));
    EXPECT_NE(rtftest::dumpDocument(plain), rtftest::dumpDocument(centred));
}

} // namespace
