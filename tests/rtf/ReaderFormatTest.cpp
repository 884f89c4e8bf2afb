/*
 * Parameterised tests of how readRtf turns RTF formatting into Qt formats. For characters, each
 * snippet is read, the first run whose text holds "W" is found, and rtftest::describeCharFormat
 * renders its format as a string. For paragraphs, the block with the given number is rendered by
 * rtftest::describeBlockFormat. Every expectation is such a string, so a change to either
 * description helper changes the expected text of every case here.
 */
#include "DocumentDump.h"
#include "rtf/RtfReader.h"

#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>
#include <vector>

namespace {

// The character format of the run holding `word`; an invalid format when no run does.
QTextCharFormat formatOf(const QTextDocument& document, const QString& word)
{
    // Walks blocks and their fragments in document order and returns the first fragment that holds
    // `word`. The cases keep "W" in one run only and write other text as lowercase x or y.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(word))
                return it.fragment().charFormat();
        }
    }
    return {};
}

struct FormatCase {
    const char* what;
    QByteArray rtf;
    QString format; // of the run holding "W"
};

class ReaderCharFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ReaderCharFormatTest, ReadsTheCharacterFormat)
{
    const FormatCase& c = GetParam();
    QTextDocument document;
    ASSERT_TRUE(rtf::readRtf(c.rtf, &document).ok());
    const QTextCharFormat format = formatOf(document, QStringLiteral("W"));
    // An invalid format means no run held "W", for example because the reader dropped the text.
    ASSERT_TRUE(format.isValid()) << c.what;
    EXPECT_EQ(rtftest::describeCharFormat(document, format), c.format) << c.what;
}

// Font 0 is Arial and font 1 Times New Roman. The colour table's first entry is empty, so index 0
// means automatic, and entries 1 and 2 appear in the descriptions as #ff0000 and #000080.
#define FONTS "{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
#define COLORS "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}"

// Sizes are in half points: \fs28 gives 14.00 and \fs21 gives 10.50, and without \fs the size is
// 12 pt. v1 and v2 are Qt's superscript and subscript alignment values. In the fields, the link
// comes from the instruction and covers only the result's text. The escaped backslash before l in
// the instruction makes the link "#part2".
const std::vector<FormatCase> charCases = {
    {"defaults: font 0, 12 pt", "{\\rtf1" FONTS " W}", "Arial,12.00"},
    {"\\deff names the default font", "{\\rtf1\\deff1" FONTS " W}", "Times New Roman,12.00"},
    {"all switches on", "{\\rtf1" FONTS "\\f1\\fs28\\b\\i\\ul\\strike W}", "Times New Roman,14.00,b,i,u,s"},
    {"switches off with 0", "{\\rtf1" FONTS "\\b\\i\\ul\\strike x\\b0\\i0\\ul0\\strike0 W}", "Arial,12.00"},
    {"\\ulnone and underline kinds", "{\\rtf1" FONTS "\\uldb x\\ulnone y\\ulwave W}", "Arial,12.00,u"},
    {"\\plain resets", "{\\rtf1" FONTS "\\f1\\b\\fs40 x\\plain W}", "Arial,12.00"},
    {"a group's format ends with it", "{\\rtf1" FONTS "{\\b\\fs40 x}W}", "Arial,12.00"},
    {"odd half points", "{\\rtf1" FONTS "\\fs21 W}", "Arial,10.50"},
    {"colours from the table", "{\\rtf1" FONTS COLORS "\\cf1\\chcbpat2 W}", "Arial,12.00,fg#ff0000,bg#000080"},
    {"highlight is a background", "{\\rtf1" FONTS COLORS "\\highlight1 W}", "Arial,12.00,bg#ff0000"},
    {"colour 0 and unknown indexes are automatic", "{\\rtf1" FONTS COLORS "\\cf0\\cb9 W}", "Arial,12.00"},
    {"superscript", "{\\rtf1" FONTS "\\super W}", "Arial,12.00,v1"},
    {"subscript", "{\\rtf1" FONTS "\\sub W}", "Arial,12.00,v2"},
    {"absurd sizes are bounded", "{\\rtf1" FONTS "\\fs99999999 W}", "Arial,1638.00"},
    {"overline and hidden text", "{\\rtf1" FONTS "\\ol\\v W}", "Arial,12.00,o,hidden"},
    {"overline and hidden switched off", "{\\rtf1" FONTS "\\ol\\v x\\ol0\\v0 W}", "Arial,12.00"},
    {"a hyperlink field as word processors write it",
     "{\\rtf1" FONTS COLORS "{\\field{\\*\\fldinst {\\rtlch HYPERLINK \"https://example.org/a b\" }}"
     "{\\fldrslt {\\ul\\cf1 W}}}}",
     "Arial,12.00,u,link=https://example.org/a b,fg#ff0000"},
    {"\\plain in the result keeps the link",
     "{\\rtf1" FONTS "{\\field{\\*\\fldinst HYPERLINK \"x.rtf\"}{\\fldrslt \\plain W}}}", "Arial,12.00,link=x.rtf"},
    {"a link to a place in the document",
     "{\\rtf1" FONTS "{\\field{\\*\\fldinst HYPERLINK \\\\l \"part2\"}{\\fldrslt W}}}", "Arial,12.00,link=#part2"},
    {"an address without quotes", "{\\rtf1" FONTS "{\\field{\\*\\fldinst HYPERLINK http://a.b/c }{\\fldrslt W}}}",
     "Arial,12.00,link=http://a.b/c"},
    {"other fields give plain text", "{\\rtf1" FONTS "{\\field{\\*\\fldinst PAGE }{\\fldrslt W}}}", "Arial,12.00"},
    {"text after the field is no link", "{\\rtf1" FONTS "{\\field{\\*\\fldinst HYPERLINK \"a\"}{\\fldrslt x}} W}",
     "Arial,12.00"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReaderCharFormatTest, ::testing::ValuesIn(charCases));

struct ParagraphCase {
    const char* what;
    QByteArray rtf;
    // Block number, counted from 0 across the whole document.
    int paragraph;
    QString format;
};

class ReaderParagraphFormatTest : public ::testing::TestWithParam<ParagraphCase> {};

TEST_P(ReaderParagraphFormatTest, ReadsTheParagraphFormat)
{
    const ParagraphCase& c = GetParam();
    QTextDocument document;
    ASSERT_TRUE(rtf::readRtf(c.rtf, &document).ok());
    const QTextBlock block = document.findBlockByNumber(c.paragraph);
    ASSERT_TRUE(block.isValid()) << c.what;
    EXPECT_EQ(rtftest::describeBlockFormat(block.blockFormat()), c.format) << c.what;
}

// Lengths are in twips, 15 to a unit: \li720 gives 48.00 and \tx5010 gives 334.00. align shows
// Qt::Alignment values (1 left, 2 right, 4 centre, 8 justified), and tabN shows the tab kind (0
// left, 1 right, 2 centre, 3 delimiter), where \tqr, \tqc or \tqdec applies to the \tx after it.
// \li2000000000 is held to 2112.00.
const std::vector<ParagraphCase> paragraphCases = {
    {"indents and spacing in twips", "{\\rtf1\\pard\\qc\\li720\\ri360\\fi-360\\sb120\\sa240 A\\par}", 0,
     "align=4 li=48.00 ri=24.00 fi=-24.00 sb=8.00 sa=16.00"},
    {"right", "{\\rtf1\\pard\\qr A}", 0, "align=2 li=0.00 ri=0.00 fi=0.00 sb=0.00 sa=0.00"},
    {"justified", "{\\rtf1\\pard\\qj A}", 0, "align=8 li=0.00 ri=0.00 fi=0.00 sb=0.00 sa=0.00"},
    {"\\pard resets", "{\\rtf1\\qc\\li720 A\\par\\pard B}", 1, "align=1 li=0.00 ri=0.00 fi=0.00 sb=0.00 sa=0.00"},
    {"properties at the paragraph's end count", "{\\rtf1\\pard A\\qc\\par B}", 0,
     "align=4 li=0.00 ri=0.00 fi=0.00 sb=0.00 sa=0.00"},
    {"tab stops of each kind", "{\\rtf1\\pard\\tx1440\\tqr\\tx2880\\tqc\\tx4320\\tqdec\\tx5010 A}", 0,
     "align=1 li=0.00 ri=0.00 fi=0.00 sb=0.00 sa=0.00 tab0@96.00 tab1@192.00 tab2@288.00 tab3@334.00"},
    {"absurd indents are bounded", "{\\rtf1\\pard\\li2000000000 A}", 0,
     "align=1 li=2112.00 ri=0.00 fi=0.00 sb=0.00 sa=0.00"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReaderParagraphFormatTest, ::testing::ValuesIn(paragraphCases));

} // namespace
