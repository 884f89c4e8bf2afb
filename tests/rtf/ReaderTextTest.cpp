#include "DocumentDump.h"
#include "rtf/RtfReader.h"

#include <QTextDocument>

#include <gtest/gtest.h>
#include <vector>

namespace {

struct TextCase {
    const char* what;
    QByteArray rtf;
    QString text;
};

class ReaderTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ReaderTextTest, ReadsTheText)
{
    const TextCase& c = GetParam();
    QTextDocument document;
    const auto result = rtf::readRtf(c.rtf, &document);
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    // Every case here is sound RTF, so any warning counts as a failure.
    EXPECT_EQ(result->warning, QString()) << c.what;
    EXPECT_EQ(rtftest::textOf(document), c.text) << c.what;
}

const std::vector<TextCase> textCases = {
    {"plain ASCII", "{\\rtf1 Hello, world}", "Hello, world"},
    {"Cyrillic by the document code page", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}",
     QStringLiteral("Привет")},
    {"Cyrillic by the font's character set",
     "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset204 Arial Cyr;}}\\f0 caf\\'e9 "
     "{\\f1 \\'cc\\'e8\\'f0}}",
     QStringLiteral("café Мир")},
    {"old font table without groups",
     "{\\rtf1\\ansi{\\fonttbl\\f0\\fcharset204 Arial;\\f1\\fcharset0 Courier;}\\f0 \\'c0{\\f1 \\'c0}}",
     QStringLiteral("АÀ")},
    {"raw 8-bit text in the code page", "{\\rtf1\\ansi\\ansicpg1251 \xc4\xe0}", QStringLiteral("Да")},
    {"Unicode with one fallback byte", "{\\rtf1\\ansi\\uc1 \\u1055?\\u1088?\\u1080? ok}", QStringLiteral("При ok")},
    {"Unicode without fallback", "{\\rtf1\\uc0\\u1044\\u1072}", QStringLiteral("Да")},
    {"fallback of two hex bytes", "{\\rtf1\\uc2\\u1071\\'3f\\'3fz}", QStringLiteral("Яz")},
    {"fallback ends at a group boundary", "{\\rtf1\\uc3\\u1071{x}y}", QStringLiteral("Яxy")},
    {"\\uc is scoped to its group", "{\\rtf1{\\uc2 \\u1071ab}\\u1071?c}", QStringLiteral("ЯЯc")},
    {"negative code and a surrogate pair", "{\\rtf1\\u-10179?\\u-8704?}", QStringLiteral("😀")},
    {"escaped RTF characters and special symbols", "{\\rtf1 a\\\\b\\{c\\}\\~d\\_e\\-f}",
     QStringLiteral("a\\b{c}\u00A0d\u2011e\u00ADf")},
    {"typographic words", "{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote}",
     QStringLiteral("—–•‘’“”")},
    {"tabs, line breaks, paragraphs", "{\\rtf1 a\\tab b\\line c\\par d}", QStringLiteral("a\tb\u2028c\nd")},
    {"line ends are no text, an escaped one ends a paragraph", "{\\rtf1 a\r\nb\\\nc}", QStringLiteral("ab\nc")},
    {"control characters are dropped", "{\\rtf1 a\x01\x1f b\\u1?\\u0? c}", QStringLiteral("a b c")},
    {"a final \\par adds no empty paragraph", "{\\rtf1 a\\par b\\par}", QStringLiteral("a\nb")},
    {"but an empty paragraph before it stays", "{\\rtf1 a\\par\\par}", QStringLiteral("a\n")},
    {"header, styles, info and unknown optional destinations are skipped",
     "{\\rtf1{\\info{\\title T}}{\\*\\generator G;}{\\stylesheet{\\s0 Normal;}}{\\*\\unknown U{\\b V}}"
     "{\\header H}{\\footer F}A}",
     QStringLiteral("A")},
    {"a character style after \\* keeps its text", "{\\rtf1 a {\\*\\cs7 \\b b}{\\*\\cs8\\i c} d}",
     QStringLiteral("a bc d")},
    {"KOI8-R by the document code page", "{\\rtf1\\ansi\\ansicpg20866 \\'f0\\'d2\\'c9\\'d7\\'c5\\'d4}",
     QStringLiteral("Привет")},
    {"Mac Cyrillic by the document code page", "{\\rtf1\\mac\\ansicpg10007 \\'8f\\'f0\\'e8\\'e2\\'e5\\'f2 \\'df}",
     QStringLiteral("Привет я")},
    {"Mac Cyrillic by the font's character set",
     "{\\rtf1\\ansi{\\fonttbl{\\f1\\fcharset89 Times CY;}}{\\f1 \\'8f\\'f0\\'e8\\'e2\\'e5\\'f2}}",
     QStringLiteral("Привет")},
    {"Mac Japanese by the font's character set",
     "{\\rtf1\\ansi{\\fonttbl{\\f1\\fcharset78 Osaka;}}{\\f1 \\'93\\'fa\\'96\\'7b\\'82\\'b1}}",
     QStringLiteral("日本こ")},
    {"a field shows its result", "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt B}}}", QStringLiteral("B")},
    {"an object shows its result", "{\\rtf1{\\object\\objemb{\\*\\objdata 0102}{\\result R}}}", QStringLiteral("R")},
    {"list numbers stay visible", "{\\rtf1{\\listtext 1.\\tab}Item}", QStringLiteral("1.\tItem")},
    {"binary data is skipped whatever it holds", "{\\rtf1 a{\\*\\foo\\bin3 }{}}b}", QStringLiteral("ab")},
    {"leading blanks before the header", "\r\n  {\\rtf1 x}", QStringLiteral("x")},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReaderTextTest, ::testing::ValuesIn(textCases));

} // namespace
