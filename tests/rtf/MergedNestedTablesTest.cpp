/*
 * Checks how the RTF reader maps row definitions onto QTextTable cells: horizontal and vertical
 * merge flags, cell edges that differ from row to row, and tables nested in cells through \itap,
 * \nestcell and \nestrow. Each parameterized case wraps a body in an RTF header, reads it, and
 * compares rtftest::tablesOf with an expected string. It then writes the document with
 * rtf::writeRtf and reads it again, so every case also checks that the writer's output reads back
 * the same. Further tests check column widths, the conversion of borders and padding, and the
 * control words the writer emits for merges, nesting and frames inside a cell.
 */
#include "DocumentDump.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <gtest/gtest.h>

namespace {

// One table case; what is streamed with every failed expectation so that the failing case is
// named.
struct TableCase {
    const char* what;
    QByteArray body; // between "{\rtf1 " and "}"
    QString tables;  // rtftest::tablesOf of what is read
};

// A nested table row as Word and LibreOffice write it: the cells, then the row definition in \nesttableprops,
// then the paragraph for readers that know no nesting.
QByteArray nestedRow(const QByteArray& cells, const QByteArray& definition)
{
    // Cell content comes first, then the destination group holding \trowd and the cell edges
    // closed by \nestrow, then a \nonesttables paragraph. Each call makes one nested row, so
    // consecutive calls build a nested table row by row.
    return cells + "{\\*\\nesttableprops\\trowd" + definition + "\\nestrow}{\\nonesttables\\par}";
}

// In the expected strings, RxC gives rows and columns, | separates cells, / separates rows, [rxc]
// marks a span at the block's first cell only, ¶ separates paragraphs in a cell, and {...} is a
// nested table. Edges from all rows form the columns: with edges 3000/6000, then 1000/3000/6000,
// then 1000/6000, the columns are 0-1000, 1000-3000 and 3000-6000, so A and y each span two. In
// the last case \itap40 asks for forty levels, but the expectation holds fifteen nested tables,
// with the text in the deepest.
const std::vector<TableCase> tableCases = {
    {"horizontal merge with clmgf and clmrg",
     "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000\\pard\\intbl AB\\cell\\cell C\\cell\\row"
     "\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl a\\cell b\\cell c\\cell\\row",
     QStringLiteral("2x3: AB[1x2] | C / a | b | c")},
    {"vertical merge with clvmgf and clvmrg over three rows",
     "\\trowd\\clvmgf\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row"
     "\\trowd\\clvmrg\\cellx1000\\cellx2000\\pard\\intbl\\cell C\\cell\\row"
     "\\trowd\\clvmrg\\cellx1000\\cellx2000\\pard\\intbl\\cell D\\cell\\row"
     "\\trowd\\cellx1000\\cellx2000\\pard\\intbl E\\cell F\\cell\\row",
     QStringLiteral("4x2: A[3x1] | B / C / D / E | F")},
    {"a block merged both ways",
     "\\trowd\\clvmgf\\clmgf\\cellx1000\\clvmgf\\clmrg\\cellx2000\\cellx3000\\pard\\intbl X\\cell\\cell a\\cell\\row"
     "\\trowd\\clvmrg\\clmgf\\cellx1000\\clvmrg\\clmrg\\cellx2000\\cellx3000\\pard\\intbl\\cell\\cell b\\cell\\row",
     QStringLiteral("2x3: X[2x2] | a / b")},
    {"a wider cell over narrower ones below, as LibreOffice writes merges",
     "\\trowd\\cellx2000\\cellx6000\\pard\\intbl A\\cell B\\cell\\row"
     "\\trowd\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl a\\cell b\\cell c\\cell\\row",
     QStringLiteral("2x3: A | B[1x2] / a | b | c")},
    {"a wider cell under narrower ones above",
     "\\trowd\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl a\\cell b\\cell c\\cell\\row"
     "\\trowd\\cellx2000\\cellx6000\\pard\\intbl A\\cell B\\cell\\row",
     QStringLiteral("2x3: a | b | c / A | B[1x2]")},
    {"an edge only a later row has splits the cells above",
     "\\trowd\\cellx3000\\cellx6000\\pard\\intbl A\\cell B\\cell\\row"
     "\\trowd\\cellx1000\\cellx3000\\cellx6000\\pard\\intbl a\\cell b\\cell c\\cell\\row"
     "\\trowd\\cellx1000\\cellx6000\\pard\\intbl x\\cell y\\cell\\row",
     QStringLiteral("3x3: A[1x2] | B / a | b | c / x | y[1x2]")},
    {"LibreOffice's merged header: vertical merge and a wider cell",
     "\\trowd\\clvmgf\\cellx2267\\cellx6803\\pard\\intbl Mark\\cell Use\\cell\\row"
     "\\pard\\trowd\\clvmrg\\cellx2267\\cellx4535\\cellx6803\\pard\\intbl\\cell m3\\cell t\\cell\\row",
     QStringLiteral("2x3: Mark[2x1] | Use[1x2] / m3 | t")},
    {"a cell merged into one of another width above stays apart",
     "\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
     "\\trowd\\clvmrg\\cellx2000\\pard\\intbl c\\cell\\row",
     QStringLiteral("2x2: a | b / c[1x2]")},
    {"a table nested in a cell, with text before and after it",
     "\\trowd\\cellx3000\\cellx6000\\pard\\intbl A\\cell\\pard\\intbl before\\par" +
         nestedRow("\\pard\\intbl\\itap2 x1\\nestcell y1\\nestcell", "\\cellx1000\\cellx2000") +
         nestedRow("\\pard\\intbl\\itap2 x2\\nestcell y2\\nestcell", "\\cellx1000\\cellx2000") +
         "\\pard\\intbl after\\cell\\row",
     QStringLiteral("1x2: A | before¶{2x2: x1 | y1 / x2 | y2}¶after")},
    {"a nested table first in its cell and the outer row going on after it",
     "\\trowd\\cellx3000\\cellx6000" + nestedRow("\\pard\\intbl\\itap2 n\\nestcell", "\\cellx1000") +
         "\\pard\\intbl\\cell B\\cell\\row\\trowd\\cellx3000\\cellx6000\\pard\\intbl C\\cell D\\cell\\row",
     QStringLiteral("2x2: ¶{1x1: n}¶ | B / C | D")},
    {"a nested table whose first row is wider",
     "\\trowd\\cellx6000\\pard\\intbl" + nestedRow("\\pard\\intbl\\itap2 H\\nestcell", "\\cellx2000") +
         nestedRow("\\pard\\intbl\\itap2 a\\nestcell b\\nestcell", "\\cellx1000\\cellx2000") + "\\pard\\intbl\\cell\\row",
     QStringLiteral("1x1: ¶{2x2: H[1x2] / a | b}¶")},
    {"a nested row whose definition adds an edge in the middle",
     "\\trowd\\cellx6000\\pard\\intbl" + nestedRow("\\pard\\intbl\\itap2 a\\nestcell b\\nestcell", "\\cellx1000\\cellx3000") +
         nestedRow("\\pard\\intbl\\itap2 c\\nestcell d\\nestcell\\qr e\\nestcell", "\\cellx1000\\cellx2000\\cellx3000") +
         "\\pard\\intbl\\cell\\row",
     QStringLiteral("1x1: ¶{2x3: a | b[1x2] / c | d | e}¶")},
    {"nested vertical merge and three levels",
     "\\trowd\\cellx6000\\pard\\intbl" +
         nestedRow("\\pard\\intbl\\itap2 V\\nestcell\\pard\\intbl\\itap3 deep\\nestcell"
                   "{\\*\\nesttableprops\\trowd\\cellx500\\nestrow}{\\nonesttables\\par}\\pard\\intbl\\itap2\\nestcell",
                   "\\clvmgf\\cellx1000\\cellx2000") +
         nestedRow("\\pard\\intbl\\itap2\\nestcell w\\nestcell", "\\clvmrg\\cellx1000\\cellx2000") +
         "\\pard\\intbl\\cell\\row",
     QStringLiteral("1x1: ¶{2x2: V[2x1] | ¶{1x1: deep}¶ / w}¶")},
    {"LibreOffice's restated row definition and surplus empty cells after a nested table",
     "\\trowd\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl A\\cell\\pard\\intbl in\\par" +
         nestedRow("\\pard\\intbl\\itap2 n\\nestcell", "\\cellx1000") +
         "\\pard\\intbl out\\cell\\trowd\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl C\\cell\\cell\\cell\\row",
     QStringLiteral("1x3: A | in¶{1x1: n}¶out | C")},
    {"nesting deeper than the bound is read into the deepest table",
     "\\trowd\\cellx1000\\pard\\intbl\\itap40 deep\\nestcell\\nestrow\\pard\\intbl\\cell\\row",
     QStringLiteral("1x1: ") + QStringLiteral("¶{1x1: ").repeated(15) + QStringLiteral("deep") +
         QStringLiteral("}¶").repeated(15)},
};

class TableReadTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(TableReadTest, MergesAndNestsCells)
{
    const TableCase& c = GetParam();
    QTextDocument document;
    // The header and closing brace are added here, so a body holds only the document's content.
    const auto result = rtf::readRtf("{\\rtf1 " + c.body + "}", &document);
    ASSERT_TRUE(result.ok()) << c.what;
    EXPECT_EQ(result->warning, QString()) << c.what;
    EXPECT_EQ(rtftest::tablesOf(document).toStdString(), c.tables.toStdString()) << c.what;

    // What was read is written so that it reads back the same.
    QTextDocument back;
    // The second read is checked against the same expected string, so the written form has to
    // carry every merge and nesting level the first read found.
    ASSERT_TRUE(rtf::readRtf(rtf::writeRtf(document), &back).ok());
    EXPECT_EQ(rtftest::tablesOf(back).toStdString(), c.tables.toStdString()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, TableReadTest, ::testing::ValuesIn(tableCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(TableReadTest, ReadsTheTablesFixture)
{
    QFile file(QStringLiteral(VN_RTF_FIXTURES "/tables.rtf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QTextDocument document;
    const auto result = rtf::readRtf(file.readAll(), &document);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->warning, QString());
    // Cells of each kind of merge, nested tables three deep with a vertical merge, the padding cells LibreOffice
    // adds after a nested table dropped, and a cell beyond its row's definition in a column of its own.
    EXPECT_EQ(rtftest::tablesOf(document),
              QStringLiteral("4x5: Марка[2x1] | Расход[1x3] |  / m3[1x2] | t |  / B25 | "
                             "before¶{2x2: x1[2x1] | y1 / y2¶{1x1: deep}¶}¶after[1x3] |  / 1 | 2 | 3[1x2] | 4"));
    // Here the round trip is compared with the dump of the first read rather than with the
    // literal.
    QTextDocument back;
    ASSERT_TRUE(rtf::readRtf(rtf::writeRtf(document), &back).ok());
    EXPECT_EQ(rtftest::tablesOf(back), rtftest::tablesOf(document));
}

TEST(TableReadTest, KeepsTheWidthsOfAllEdges)
{
    QTextDocument document;
    // The row's left edge is at -150 twips, and the cell edges are at 1500, 3000 (second row only)
    // and 4500.
    ASSERT_TRUE(rtf::readRtf("{\\rtf1\\trowd\\trleft-150\\cellx1500\\cellx4500\\pard\\intbl A\\cell B\\cell\\row"
                             "\\trowd\\trleft-150\\cellx1500\\cellx3000\\cellx4500\\pard\\intbl a\\cell b\\cell c\\cell"
                             "\\row}",
                             &document)
                    .ok());
    // QList::value gives a null pointer when the root has no child frame, and qobject_cast passes
    // the null through to the assertion.
    const QTextTable* table = qobject_cast<const QTextTable*>(document.rootFrame()->childFrames().value(0));
    ASSERT_NE(table, nullptr);
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    // The second row's edge at 3000 splits the first row's second cell, so both rows share three
    // columns.
    ASSERT_EQ(widths.size(), 3);
    // 1500 minus -150 is 1650 twips, which is 110 pixels at 15 twips to a pixel; the other two
    // columns are 1500 twips, 100 pixels, each.
    EXPECT_DOUBLE_EQ(widths[0].rawValue(), 110); // from the row's left edge
    EXPECT_DOUBLE_EQ(widths[1].rawValue(), 100);
    EXPECT_DOUBLE_EQ(widths[2].rawValue(), 100);
}

TEST(TableReadTest, ShowsThinBordersAndTakesTheCellPaddingWithoutAGap)
{
    QTextDocument document;
    // The cell has a top border 10 twips wide and a left padding of 57 with \clpadfl3, the RTF
    // unit flag for twips.
    ASSERT_TRUE(rtf::readRtf("{\\rtf1\\trowd\\clbrdrt\\brdrs\\brdrw10\\clpadfl3\\clpadl57\\cellx1500"
                             "\\pard\\intbl A\\cell\\row}",
                             &document)
                    .ok());
    const QTextTable* table = qobject_cast<const QTextTable*>(document.rootFrame()->childFrames().value(0));
    ASSERT_NE(table, nullptr);
    EXPECT_DOUBLE_EQ(table->format().border(), 1); // half a point is less than a pixel
    // 57 twips divided by 15 gives 3.8 pixels.
    EXPECT_DOUBLE_EQ(table->format().cellPadding(), 3.8);
}

TEST(TableWriteTest, WritesMergesAndNestingInTheWordsOfWordProcessors)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    // Builds a 2x3 table, merges column 0 over both rows and row 0 over columns 1 and 2, then
    // nests a 1x2 table in cell (1,2).
    QTextTable* table = cursor.insertTable(2, 3);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("V"));
    table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("H"));
    table->mergeCells(0, 0, 2, 1);
    table->mergeCells(0, 1, 1, 2);
    QTextTable* nested = table->cellAt(1, 2).firstCursorPosition().insertTable(1, 2);
    nested->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("n"));

    const QByteArray rtf = rtf::writeRtf(document);
    // Each word is searched with its trailing backslash so that only the whole control word is
    // counted; one of each is expected, because each merge has one first cell and one continued
    // cell.
    for (const char* word : {"\\clvmgf\\", "\\clvmrg\\", "\\clmgf\\", "\\clmrg\\"})
        EXPECT_EQ(rtf.count(word), 1) << word << " in " << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\pard\\intbl\\itap2{")) << rtf.toStdString();
    // One \nestcell for each of the two nested cells, and a single nested row definition for the
    // one nested row.
    EXPECT_EQ(rtf.count("\\nestcell"), 2) << rtf.toStdString();
    EXPECT_EQ(rtf.count("{\\*\\nesttableprops\\trowd"), 1) << rtf.toStdString();
    EXPECT_EQ(rtf.count("\\nestrow}{\\nonesttables\\par}"), 1) << rtf.toStdString();
    // Backslash followed by "row" matches only the ends of the outer rows; \trowd and \nestrow do
    // not contain that sequence.
    EXPECT_EQ(rtf.count("\\row"), 2) << rtf.toStdString();

    QTextDocument back;
    ASSERT_TRUE(rtf::readRtf(rtf, &back).ok());
    // Row 1 lists the empty cell (1,1) and the nested table in (1,2); cell (1,0) is covered by V.
    EXPECT_EQ(rtftest::tablesOf(back), QStringLiteral("2x3: V[2x1] | H[1x2] /  | ¶{1x2:  | n}¶"));
    EXPECT_EQ(rtftest::tablesOf(back), rtftest::tablesOf(document));
}

TEST(TableWriteTest, WritesTheParagraphsOfOtherFramesInACellAsTheCellsOwn)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextTable* table = cursor.insertTable(1, 1);
    QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
    cell.insertText(QStringLiteral("a"));
    // The frame is a child of the cell but is not a table, so its paragraphs have to be written as
    // paragraphs of the cell.
    QTextFrame* frame = cell.insertFrame(QTextFrameFormat());
    QTextCursor inFrame = frame->firstCursorPosition();
    inFrame.insertText(QStringLiteral("b"));
    // The new block makes b and c two separate paragraphs inside the frame.
    inFrame.insertBlock();
    inFrame.insertText(QStringLiteral("c"));

    QTextDocument back;
    ASSERT_TRUE(rtf::readRtf(rtf::writeRtf(document), &back).ok());
    // The final ¶ comes after c, where the cell ends with an empty paragraph behind the frame's
    // content.
    EXPECT_EQ(rtftest::tablesOf(back), QStringLiteral("1x1: a¶b¶c¶"));
}

} // namespace
