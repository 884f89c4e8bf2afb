/*
 * Tests the RTF writer on whole documents and on parts of one: the encoding of text, images,
 * column widths, capped lengths, lists and indents, and DocumentWriter::writePart for blocks a
 * filter chooses. Most tests write a document with writeRtf and search the output for expected
 * control words. The image and part tests also read the RTF back with readRtf and compare what
 * came out. The part namespace builds a document with a merged cell and a nested table, and
 * renders any document as compact text.
 */
#include "TestImages.h"
#include "rtf/DocumentWriter.h"
#include "rtf/ListStyles.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace {

TEST(WriterTest, WritesCyrillicInCodePage1251AndTheRestAsUnicode)
{
    QTextDocument document;
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("Шрифт;Arial")});
    // The text mixes Cyrillic, which code page 1251 can hold, a Greek letter outside it, an emoji
    // outside the Basic Multilingual Plane, and the RTF specials {, } and \.
    QTextCursor(&document).insertText(QStringLiteral("Ёж Ω 😀 {x}\\"), format);
    const QByteArray rtf = rtf::writeRtf(document);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1251\\deff0")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\fcharset204 \\'d8\\'f0\\'e8\\'f4\\'f2Arial;}")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(" \\'a8\\'e6 \\u937? \\u-10179?\\u-8704? \\{x\\}\\\\}")) << rtf.toStdString();
    for (const char c : rtf)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "RTF is 7-bit text";
}

TEST(WriterTest, WritesImagesHeldAsQImageAsPng)
{
    QTextDocument document;
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The resource is held as a QImage, not as encoded bytes, so the writer has to encode it
    // itself.
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("mem:1")), image);
    QTextImageFormat format;
    format.setName(QStringLiteral("mem:1"));
    QTextCursor cursor(&document);
    cursor.insertImage(format);
    format.setName(QStringLiteral("mem:missing"));
    cursor.insertImage(format); // nothing to write for it

    const QByteArray rtf = rtf::writeRtf(document);
    EXPECT_EQ(rtf.count("\\pict"), 1);
    // The picture is 3 by 2 pixels, and the goal sizes are 15 twips per pixel: 3×15=45 and
    // 2×15=30.
    EXPECT_TRUE(rtf.contains("\\pngblip\\picw3\\pich2\\picwgoal45\\pichgoal30")) << rtf.toStdString();
    QTextDocument back;
    ASSERT_TRUE(rtf::readRtf(rtf, &back).ok());
    // The image is the first fragment of the first block of the reread document. Its name leads to
    // the resource, which decodedImage accepts in either form.
    const QTextImageFormat read = back.begin().begin().fragment().charFormat().toImageFormat();
    EXPECT_EQ(rtftest::decodedImage(back.resource(QTextDocument::ImageResource, QUrl(read.name()))).pixelColor(1, 1),
              QColor(Qt::blue));
}

TEST(WriterTest, SharesTheTextWidthAmongColumnsWithoutFixedWidth)
{
    QTextDocument document;
    QTextTableFormat format;
    // There are only three constraints for four columns, so both the default QTextLength and the
    // column without any constraint count as free.
    format.setColumnWidthConstraints(
        {QTextLength(QTextLength::FixedLength, 100), QTextLength(QTextLength::PercentageLength, 25), QTextLength()});
    QTextCursor(&document).insertTable(1, 4, format);
    const QByteArray rtf = rtf::writeRtf(document);
    // 1500 twips fixed, a quarter of 9638, and the rest halved between the two free columns.
    EXPECT_TRUE(rtf.contains("\\cellx1500")) << rtf.toStdString();
    // A quarter of 9638 is 2409.5, which comes out as 2410, so 1500+2410=3910. The remaining
    // 9638-3910=5728 is split as 2864 per free column, which gives 6774 and then 9638.
    EXPECT_TRUE(rtf.contains("\\cellx3910")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\cellx6774")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\cellx9638")) << rtf.toStdString();
}

TEST(WriterTest, BoundsAbsurdLengths)
{
    QTextDocument document;
    QTextTableFormat format;
    format.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 1e12)});
    QTextCursor cursor(&document);
    QTextBlockFormat indented;
    indented.setLeftMargin(1e12);
    cursor.setBlockFormat(indented);
    cursor.insertText(QStringLiteral("x"));
    cursor.insertTable(1, 1, format);
    const QByteArray rtf = rtf::writeRtf(document);
    // A width or indent of 1e12 pixels must not overflow: a cell boundary is expected to stop at
    // 31680 twips and a left indent at 1000000000.
    EXPECT_TRUE(rtf.contains("\\cellx31680")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\li1000000000")) << rtf.toStdString();
}

// Lists as word processors write them: the list and override tables in the header, and every item with its
// list, level, indents and its label as text for readers that know no lists.
TEST(WriterTest, WritesListsWithTheirTablesAndLabels)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Пункты"));
    QTextListFormat numbered;
    numbered.setStyle(QTextListFormat::ListDecimal);
    rtf::lists::setStart(numbered, 5);
    cursor.insertList(numbered);
    cursor.insertText(QStringLiteral("пятый"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("шестой"));
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListSquare);
    bullets.setIndent(2);
    cursor.insertList(bullets);
    cursor.insertText(QStringLiteral("вложенный"));
    QTextListFormat roman;
    roman.setStyle(QTextListFormat::ListUpperRoman);
    roman.setNumberPrefix(QStringLiteral("("));
    roman.setNumberSuffix(QStringLiteral(")"));
    cursor.insertList(roman);
    cursor.insertText(QStringLiteral("x"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("y"));

    const QByteArray rtf = rtf::writeRtf(document);
    // The body starts at the first \pard; everything before it is the header with the font, color,
    // list and override tables.
    const qsizetype body = rtf.indexOf("\\pard");
    const QByteArray header = rtf.left(body);
    ASSERT_TRUE(header.contains("{\\*\\listtable")) << rtf.toStdString();
    // There are three lists, and each list writes nine \listlevel groups, whatever depth it uses.
    EXPECT_EQ(header.count("{\\list\\"), 3) << rtf.toStdString();
    EXPECT_EQ(header.count("{\\listlevel"), 3 * 9) << rtf.toStdString();
    // The decimal list's level keeps the start of 5 set through rtf::lists::setStart, and level 0
    // gets a 600-twip indent with a -360 hanging first line.
    EXPECT_TRUE(header.contains("\\levelnfc0\\leveljc0\\levelfollow0\\levelstartat5{\\leveltext\\'02\\'00.;}"
                                "{\\levelnumbers\\'01;}\\fi-360\\li600"))
        << rtf.toStdString();
    EXPECT_TRUE(header.contains("\\levelnfc23\\leveljc0\\levelfollow0\\levelstartat1{\\leveltext\\'01\\u9642 ?;}"))
        << rtf.toStdString();
    EXPECT_TRUE(header.contains("\\levelnfc1\\leveljc0\\levelfollow0\\levelstartat1{\\leveltext\\'03(\\'00);}"
                                "{\\levelnumbers\\'02;}"))
        << rtf.toStdString();
    // Each list has one override that changes nothing, and \lsN refers to \listidN in the order
    // the lists appear.
    EXPECT_TRUE(header.contains("{\\*\\listoverridetable\n{\\listoverride\\listid1\\listoverridecount0\\ls1}\n"
                                "{\\listoverride\\listid2\\listoverridecount0\\ls2}\n"
                                "{\\listoverride\\listid3\\listoverridecount0\\ls3}\n}"))
        << rtf.toStdString();

    const QByteArray items = rtf.mid(body);
    // Each item names its override and level, repeats its indents, and adds a \listtext group with
    // its label as plain text and a tab. Numbering goes on from 5. The bullet list has a format
    // indent of 2, so it sits at level 1 with twice the indent, 1200 twips.
    for (const char* item : {"\\pard\\ls1\\ilvl0\\li600\\fi-360{\\listtext\\f0\\fs", " 5.\\tab}", " 6.\\tab}",
                             "\\pard\\ls2\\ilvl1\\li1200\\fi-360{\\listtext", " \\u9642?\\tab}",
                             "\\pard\\ls3\\ilvl0\\li600\\fi-360{\\listtext", " (I)\\tab}", " (II)\\tab}"})
        EXPECT_TRUE(items.contains(item)) << item << "\n" << rtf.toStdString();
    EXPECT_TRUE(items.startsWith("\\pard{")) << "the paragraph before the list is none of its items";
}

// The indent of a paragraph counts in its left indent, in a list item beyond the list's own.
TEST(WriterTest, WritesTheIndentOfParagraphsAndListItems)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextBlockFormat indented;
    indented.setIndent(2);
    indented.setLeftMargin(10);
    cursor.setBlockFormat(indented);
    cursor.insertText(QStringLiteral("a"));
    QTextListFormat list;
    list.setStyle(QTextListFormat::ListDisc);
    cursor.insertList(list);
    QTextBlockFormat item = cursor.blockFormat();
    item.setIndent(1);
    item.setTextIndent(4);
    cursor.setBlockFormat(item);
    cursor.insertText(QStringLiteral("b"));
    const QByteArray rtf = rtf::writeRtf(document);
    // One indent step in twips: 15 per pixel of the document's indent width.
    const int step = 15 * int(document.indentWidth());
    // For the plain paragraph, 10 pixels of left margin give 150 twips, and its indent of 2 adds
    // two steps.
    EXPECT_TRUE(rtf.contains("\\pard\\li" + QByteArray::number(150 + 2 * step) + "{")) << rtf.toStdString();
    // The item keeps the 10-pixel margin of the block format it took over. Its block indent of 1
    // adds one step to the list's level-0 step. The -300 is the -360 hanging indent other items
    // get, plus 4×15 for the text indent.
    EXPECT_TRUE(rtf.contains("\\ls1\\ilvl0\\li" + QByteArray::number(150 + 2 * step) + "\\fi-300{"))
        << rtf.toStdString();
}

} // namespace

// A part of a document: the blocks a filter keeps, tables with the rows that keep something, a cell merged down from
// a row left out starting in the first row written, nested tables with their kept rows, list labels as text.
namespace part {

// The document as text: paragraphs, tables as [row|row] with cells joined by ";" and merged cells as "^" where they
// continue a cell above.
QString dump(const QTextFrame* frame);

// Lists the cell's nested tables and non-empty paragraphs in order, separated by spaces. Empty
// blocks are skipped, so the empty paragraphs Qt keeps around tables don't show.
QString dumpCell(const QTextTableCell& cell)
{
    QStringList items;
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame())
            items << dump(child);
        else if (!it.currentBlock().text().isEmpty())
            items << it.currentBlock().text();
    }
    return items.join(u' ');
}

QString dump(const QTextFrame* frame)
{
    // A table prints row by row. A cell that starts in a row above the current one continues a
    // vertical merge and prints as ^, so its text appears only once.
    if (const auto* table = qobject_cast<const QTextTable*>(frame)) {
        QStringList rows;
        for (int row = 0; row < table->rows(); ++row) {
            QStringList cells;
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                cells << (cell.row() != row ? QStringLiteral("^") : dumpCell(cell));
            }
            rows << cells.join(u';');
        }
        return u'[' + rows.join(u'|') + u']';
    }
    QStringList items;
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame())
            items << dump(child);
        else if (!it.currentBlock().text().isEmpty())
            items << it.currentBlock().text();
    }
    return items.join(u' ');
}

// "Перед"; a table: "Общая" merged down over three rows beside a1..a3, then b0 and a cell holding a nested table
// n1/n2; "После" as a numbered list item.
void build(QTextDocument& document)
{
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Перед"));
    QTextTable* table = cursor.insertTable(4, 2);
    // The first column's top three cells become one cell over rows 0 to 2, so rows 1 and 2 hold
    // only its continuation in column 0.
    table->mergeCells(0, 0, 3, 1);
    const auto put = [table](int row, int column, const QString& text) {
        QTextCursor in = table->cellAt(row, column).firstCursorPosition();
        in.insertText(text);
        return in;
    };
    put(0, 0, QStringLiteral("Общая"));
    for (int row = 0; row < 3; ++row)
        put(row, 1, QStringLiteral("a%1").arg(row + 1));
    put(3, 0, QStringLiteral("b0"));
    QTextCursor inner = table->cellAt(3, 1).firstCursorPosition();
    QTextTable* nested = inner.insertTable(2, 1);
    nested->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("n1"));
    nested->cellAt(1, 0).firstCursorPosition().insertText(QStringLiteral("n2"));
    // insertTable leaves the cursor in the first cell; End moves it past the table before the last
    // paragraph is added.
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("После"));
    // Only the last paragraph becomes a numbered item, and a part writes its label "1." as text.
    cursor.createList(QTextListFormat::ListDecimal);
}

} // namespace part

TEST(WriterTest, WritesPartsOfADocumentWithTheRowsTheyKeep)
{
    using Span = rtf::DocumentWriter::Span;
    struct Case {
        const char* name;
        std::map<QString, Span> kept; // block text -> what of it
        QString expected;
        const char* written = ""; // RTF the part holds
    };
    // This span reaches past the end of every block's text, so it keeps a block whole.
    const Span whole{0, 100};
    // Each case keeps blocks by their text. Keeping a2 and a3 drops rows 0 and 3 and the merged
    // cell's text, which sits in row 0; the kept rows still merge column 0, starting in the first
    // row written. Keeping n2 keeps row 3 with an empty cell where b0 stood, and only n2's row of
    // the nested table. Span{2,5} keeps characters 2 to 4 of После, without the list label.
    const Case cases[] = {
        {"rows under a merged cell",
         {{"a2", whole}, {"a3", whole}},
         QStringLiteral("[;a2|^;a3]"),
         "\\trleft0\\clvmgf"}, // the merged cell starts in the first row written, for readers that want a start
        {"a row with a nested table", {{"n2", whole}}, QStringLiteral("[;[n2]]")},
        {"paragraphs around", {{"Перед", whole}, {"После", whole}}, QStringLiteral("Перед 1.\tПосле")},
        {"the rest of a list item", {{"После", Span{2, 5}}}, QStringLiteral("сле")},
        {"nothing", {}, QString()},
    };
    QTextDocument document;
    part::build(document);
    ASSERT_EQ(part::dump(document.rootFrame()), QStringLiteral("Перед [Общая;a1|^;a2|^;a3|b0;[n1|n2]] После"));
    for (const Case& c : cases) {
        rtf::FontList fonts;
        rtf::ColorList colors;
        // Arial is entered before the part is written, so it comes first in the font table the
        // header is rebuilt with.
        fonts.index(QStringLiteral("Arial"));
        const auto filter = [&c](const QTextBlock& block) -> std::optional<Span> {
            const auto found = c.kept.find(block.text());
            if (found == c.kept.end())
                return std::nullopt;
            return found->second;
        };
        // The part is body text only; it is read back inside a header built from the same font and
        // color lists.
        const QByteArray written = rtf::DocumentWriter(document).writePart(fonts, colors, filter, 5000);
        // A part has no list table, so kept list items must not refer to one with \ls; their
        // labels go in as text instead.
        EXPECT_FALSE(written.contains("\\ls")) << c.name << ": no list table to refer to";
        EXPECT_TRUE(written.contains(c.written)) << c.name << '\n' << written.toStdString();
        QTextDocument back;
        ASSERT_TRUE(
            rtf::readRtf("{\\rtf1\\ansi\\ansicpg1251\\deff0" + fonts.table() + colors.table() + written + '}', &back)
                .ok())
            << c.name;
        EXPECT_EQ(part::dump(back.rootFrame()), c.expected) << c.name << '\n' << written.toStdString();
    }
}
