/*
 * Checks that the RTF reader turns list paragraphs into QTextList items and drops the label text
 * that writers put in \listtext and \pntext groups, while leaving that text in place where no list
 * definition applies. Each parameterized case reads a byte string with rtf::readRtf, requires no
 * warning, then compares the list outline and the table dump from the DocumentDump helpers with
 * expected strings. Two further tests check the margins a list item keeps beyond its list's
 * indent, and read the shared lists fixture file whole.
 */
#include "DocumentDump.h"
#include "rtf/RtfReader.h"

#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>
#include <vector>

namespace {

// One reading case: what only describes the case and the test body never reads it; outline is the
// expected rtftest::listOutline text, where each nesting level adds two spaces; tables is the
// expected rtftest::tablesOf text, left empty for documents without a table.
struct ListCase {
    const char* what;
    QByteArray rtf;
    QString outline;
    QString tables;
};

class ListReaderTest : public ::testing::TestWithParam<ListCase> {};

// A failed read stops the case at once with the reader's error message, because every later check
// needs a document.
TEST_P(ListReaderTest, ReadsListItemsWithoutTheirLabelText)
{
    const ListCase& c = GetParam();
    QTextDocument document;
    const auto result = rtf::readRtf(c.rtf, &document);
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    EXPECT_EQ(result->warning, QString());
    // Both sides are compared as std::string so that gtest prints a mismatch as readable text.
    EXPECT_EQ(rtftest::listOutline(document).toStdString(), c.outline.toStdString());
    EXPECT_EQ(rtftest::tablesOf(document).toStdString(), c.tables.toStdString());
}

// In the expected outlines, a label followed by a tab, as in "7.\tUnknown", is text the reader
// left in the paragraph rather than a list label; the unknown override \ls9 and the document
// without a list table show this. The case with a table expects an outline that opens with an
// empty line, as the comment there says.
const std::vector<ListCase> listCases = {
    {"numbers as a word processor writes them: levels below start again after an item above",
     "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1\\fcharset2 Symbol;}}\n"
     "{\\*\\listtable{\\list\\listtemplateid1\\listhybrid\n"
     "{\\listlevel\\levelnfc0\\levelnfcn0\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1\\levelspace0"
     "\\levelindent0{\\leveltext\\leveltemplateid67698703\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720\\lin720 }\n"
     "{\\listlevel\\levelnfc4\\levelnfcn4\\leveljc0\\levelfollow0\\levelstartat1{\\leveltext\\'02\\'01);}"
     "{\\levelnumbers\\'01;}\\fi-360\\li1440\\lin1440 }\n"
     "{\\listlevel\\levelnfc2\\levelstartat1{\\leveltext\\'02\\'02.;}{\\levelnumbers\\'01;}\\fi-180\\li2160 }\n"
     "{\\listname ;}\\listid100}}\n"
     "{\\*\\listoverridetable{\\listoverride\\listid100\\listoverridecount0\\ls1}}\n"
     "\\pard\\fi-360\\li720\\ls1\\ilvl0 {\\listtext 1.\\tab}\\'ce\\'e4\\'e8\\'ed\\par\n"
     "\\pard\\fi-360\\li1440\\ls1\\ilvl1 {\\listtext a)\\tab}Sub\\par\n"
     "{\\listtext b)\\tab}Sub2\\par\n"
     "\\pard\\fi-180\\li2160\\ls1\\ilvl2 {\\listtext i.\\tab}Deep\\par\n"
     "\\pard\\fi-360\\li720\\ls1\\ilvl0 {\\listtext 2.\\tab}Two\\par\n"
     "\\pard\\fi-360\\li1440\\ls1\\ilvl1 {\\listtext a)\\tab}Again\\par\n"
     "\\pard After\\par}",
     QStringLiteral("1. Один\n  a) Sub\n  b) Sub2\n    i. Deep\n2. Two\n  a) Again\nAfter"),
     {}},
    {"bullets of symbol fonts, the label before the paragraph's properties",
     "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}{\\f2 Courier New;}{\\f3\\fcharset2 Wingdings;}}\n"
     "{\\*\\listtable{\\list\\listtemplateid2{\\listlevel\\levelnfc23\\levelstartat1{\\leveltext\\'01\\u-3913 ?;}"
     "{\\levelnumbers;}\\f1\\fi-360\\li720}\n"
     "{\\listlevel\\levelnfc23{\\leveltext\\'01o;}{\\levelnumbers;}\\f2\\fi-360\\li1440}\n"
     "{\\listlevel\\levelnfc23{\\leveltext\\'01\\'a7;}{\\levelnumbers;}\\f3\\fi-360\\li2160}\\listid7}}\n"
     "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls2}}\n"
     "{\\listtext\\pard\\plain\\f1 \\'b7\\tab}\\pard\\plain\\fi-360\\li720\\ls2 Disc\\par\n"
     "{\\listtext\\pard\\plain\\f2 o\\tab}\\pard\\plain\\fi-360\\li1440\\ls2\\ilvl1 Circle\\par\n"
     "{\\listtext\\pard\\plain\\f3 \\'a7\\tab}\\pard\\plain\\fi-360\\li2160\\ls2\\ilvl2 Square\\par}",
     QStringLiteral("• Disc\n  ◦ Circle\n    ▪ Square"),
     {}},
    {"starts of the level and of the override, text around the number; an unknown override keeps its label",
     "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc3\\levelstartat5{\\leveltext\\'03(\\'00);}}\\listid1}"
     "{\\list\\listsimple{\\listlevel\\levelnfc1\\levelstartat1{\\leveltext\\'02\\'00.;}}\\listid2}}\n"
     "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}"
     "{\\listoverride\\listid2\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat3}\\ls2}}\n"
     "\\pard\\ls1 {\\listtext (E)\\tab}E\\par{\\listtext (F)\\tab}F\\par\n"
     "\\pard\\ls2 {\\listtext III.\\tab}Three\\par\n"
     "\\pard\\ls9 {\\listtext 7.\\tab}Unknown\\par}",
     QStringLiteral("(E) E\n(F) F\nIII. Three\n7.\tUnknown"),
     {}},
    {"numbers of several levels in one label show the item's own",
     "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}"
     "{\\listlevel\\levelnfc0{\\leveltext\\'04\\'00.\\'01.;}}\\listid1}}"
     "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}"
     "\\pard\\ls1 {\\listtext 1.\\tab}A\\par\\pard\\ls1\\ilvl1 {\\listtext 1.1.\\tab}B\\par}",
     QStringLiteral("1. A\n  1. B"),
     {}},
    {"older writers' numbering: bullets, numbers, a start and letters; a plain paragraph ends the list",
     "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\n"
     "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-720\\li720 Bullet\\par\n"
     "{\\pntext\\f1\\'B7\\tab}Bullet2\\par\n"
     "\\pard{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec{\\pntxta.}}\\fi-360\\li720 "
     "One\\par\n"
     "{\\pntext\\f0 2.\\tab}Two\\par\n"
     "\\pard Plain\\par\n"
     "{\\pntext\\f0 d)\\tab}{\\*\\pn\\pnlvlbody\\pnstart4\\pnlcltr{\\pntxta)}}d\\par\n"
     "\\pard{\\pntext 4.\\tab}{\\*\\pn\\pnlvlcont}Continued\\par}",
     QStringLiteral("• Bullet\n• Bullet2\n1. One\n2. Two\nPlain\nd) d\nContinued"),
     {}},
    {"outline numbering takes the section's level format",
     "{\\rtf1{\\*\\pnseclvl1\\pnucrm\\pnstart1\\pnindent720\\pnhang{\\pntxta .}}"
     "{\\*\\pnseclvl2\\pnucltr\\pnstart1\\pnindent720\\pnhang{\\pntxta .}}"
     "{\\pntext I.\\tab}{\\*\\pn\\pnlvl1\\pnstart1}Chapter\\par"
     "\\pard{\\pntext A.\\tab}{\\*\\pn\\pnlvl2\\pnstart1}Section\\par}",
     QStringLiteral("I. Chapter\n  A. Section"),
     {}},
    {"list items in a table cell, the label resetting the paragraph inside it",
     "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid1}}"
     "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}"
     "\\trowd\\cellx3000\\cellx6000\\pard\\intbl\\ls1 {\\listtext\\pard\\plain 1.\\tab}A\\par"
     "{\\listtext\\pard\\plain 2.\\tab}B\\cell\\pard\\intbl C\\cell\\row\\pard After\\par}",
     QStringLiteral("\n1. A\n2. B\nC\nAfter"), // a table is always after a paragraph
     QStringLiteral("1x2: A¶B | C")},
    {"without a list table the labels stay text",
     "{\\rtf1{\\listtext 1.\\tab}Item\\par{\\pntext 2.\\tab}Next\\par\\ls1{\\listtext 3.\\tab}Last}",
     QStringLiteral("1.\tItem\n2.\tNext\n3.\tLast"),
     {}},
};

// Test names come from the case index because the descriptions contain spaces, which gtest does
// not accept in parameter names.
INSTANTIATE_TEST_SUITE_P(Documents, ListReaderTest, ::testing::ValuesIn(listCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// A list's indent is the list's own; what the paragraph indents beyond it and the hanging label are its margins.
TEST(ListReaderTest, KeepsTheIndentBeyondTheListsOwn)
{
    QTextDocument document;
    // Level 0 asks for 720 twips with a 360-twip hanging label; level 1 asks for only 300 twips
    // and no hanging label, which is less than its list's own indent of two steps.
    const QByteArray rtf = "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}"
                           "{\\listlevel\\levelnfc0{\\leveltext\\'02\\'01.;}}\\listid1}}"
                           "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}"
                           "\\pard\\ls1\\fi-360\\li720 A\\par\\pard\\ls1\\ilvl1\\fi0\\li300 B\\par}";
    ASSERT_TRUE(rtf::readRtf(rtf, &document).ok());
    const QTextBlock first = document.begin();
    const QTextBlock second = first.next();
    ASSERT_TRUE(first.textList() && second.textList());
    // The list indent counts levels from one, so \ilvl0 gives 1 and \ilvl1 gives 2.
    EXPECT_EQ(first.textList()->format().indent(), 1);
    // At 15 twips to a pixel, 720 twips are 48 pixels; the one indent step that the list already
    // supplies is taken off, leaving 48 minus indentWidth.
    EXPECT_DOUBLE_EQ(first.blockFormat().leftMargin(), 720 / 15.0 - document.indentWidth());
    EXPECT_DOUBLE_EQ(first.blockFormat().textIndent(), 0);
    EXPECT_EQ(second.textList()->format().indent(), 2);
    EXPECT_DOUBLE_EQ(second.blockFormat().leftMargin(), 0); // never less than the list's own indent
    // The expected text indent is 360 twips, that is 24 pixels, even though this paragraph states
    // \fi0.
    EXPECT_DOUBLE_EQ(second.blockFormat().textIndent(), 360 / 15.0);
}

// The fixture the damage test also takes: every kind of list in one document.
TEST(ListReaderTest, ReadsTheFixture)
{
    // VN_RTF_FIXTURES is a string literal that is joined to the file name at compile time.
    QFile file(QStringLiteral(VN_RTF_FIXTURES "/lists.rtf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QTextDocument document;
    const auto result = rtf::readRtf(file.readAll(), &document);
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    EXPECT_EQ(result->warning, QString());
    // The outline runs through several kinds of list in order, with plain paragraphs between them
    // that end each list.
    EXPECT_EQ(rtftest::listOutline(document).toStdString(),
              QStringLiteral("Списки\n5. Первый\n  a) вложенный\n    i. глубже\n6. Второй\nПояснение\n"
                             "• Disc\n  ◦ Circle\n    ▪ Square\n  a) A\n  b) B\nC\n• WordPad\n1. One\n2. Two\nКонец")
                  .toStdString());
}

} // namespace
