#include "rtf/Codepage.h"

#include "rtf/RtfReader.h"
#include "rtf/TextDecoder.h"
#include "rtf/TextEncoder.h"

#include <QStringDecoder>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

TEST(CodepageTest, BuiltInCyrillicTableAgreesWithTheSystemConverter)
{
    QStringDecoder system("windows-1251");
    if (!system.isValid())
        GTEST_SKIP() << "Qt has no windows-1251 converter here (built without ICU)";
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        if (byte == 0x98)
            continue; // unassigned; converters disagree on it
        const char c = char(byte);
        const QString expected = system.decode(QByteArrayView(&c, 1));
        EXPECT_EQ(QString(rtf::Codepage::cyrillicToUnicode(static_cast<unsigned char>(byte))), expected) << byte;
        EXPECT_EQ(rtf::Codepage::unicodeToCyrillic(expected.at(0).unicode()), static_cast<unsigned char>(byte)) << byte;
    }
    EXPECT_FALSE(rtf::Codepage::unicodeToCyrillic(u'Ω').has_value());
}

TEST(CodepageTest, CharsetsMapToCodePages)
{
    EXPECT_EQ(rtf::Codepage::fromCharset(204, 1252), 1251);
    EXPECT_EQ(rtf::Codepage::fromCharset(238, 1252), 1250);
    EXPECT_EQ(rtf::Codepage::fromCharset(0, 1251), 1251); // ANSI: the document's own
    EXPECT_EQ(rtf::Codepage::fromCharset(1, 1252), 1252);
    EXPECT_EQ(rtf::Codepage::fromCharset(77, 1252), 10000); // Mac Roman
    EXPECT_EQ(rtf::Codepage::fromCharset(78, 1252), 10001); // Mac Japanese
    EXPECT_EQ(rtf::Codepage::fromCharset(89, 1252), 10007); // Mac Cyrillic
    EXPECT_EQ(rtf::Codepage::fromCharset(85, 1252), 10006); // Mac Greek
    EXPECT_EQ(rtf::Codepage::fromCharset(88, 1252), 10029); // Mac Central European
    EXPECT_EQ(rtf::Codepage::fromCharset(2, 1251), 1251);   // symbol: the document's own
    EXPECT_TRUE(rtf::Codepage::isUnknownCharset(rtf::Codepage::fromCharset(82, 1252)));
    EXPECT_EQ(rtf::Codepage::charsetOf(rtf::Codepage::fromCharset(82, 1252)), 82);
}

// The table names every code page by a converter the ICU Qt is built with knows.
TEST(CodepageTest, EveryListedCodePageHasAConverter)
{
    if (!QStringDecoder("windows-1251").isValid())
        GTEST_SKIP() << "Qt has no windows-1251 converter here (built without ICU)";
    const QList<int> codepages = rtf::Codepage::knownCodepages();
    for (const int codepage : {1250, 1252, 10006, 10017, 10029, 21866, 28595, 65001})
        EXPECT_TRUE(codepages.contains(codepage)) << codepage;
    for (const int codepage : codepages) {
        SCOPED_TRACE(codepage);
        EXPECT_TRUE(QStringDecoder(rtf::Codepage::converterName(codepage).constData()).isValid());
    }
}

// Code pages RTF names by number that have no table here, read with Qt's converters, and the bytes Windows and
// LibreOffice read otherwise than these converters.
TEST(CodepageTest, KoiAndMacCodePagesDecodeWithTheirOwnTables)
{
    const struct {
        int codepage;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {20866, "\xf0\xd2\xc9\xd7\xc5\xd4 \xb3\xa3", QStringLiteral("Привет Ёё")},
        {10007, "\x8f\xf0\xe8\xe2\xe5\xf2 \xdd\xde\xdf", QStringLiteral("Привет Ёёя")},
        {10001, "\x93\xfa\x96\x7b\x82\xb1\x83\x41 abc", QStringLiteral("日本こア abc")},
        {21866, "\xbd\xa7\xb4\xa6\xb6", QStringLiteral("ҐїЄіІ")},
        {28595, "\xbf\xe0\xd8\xa1\xf0", QStringLiteral("ПриЁ№")},
        {65001, "\xd0\x9f\xe4\xb8\x96\xe2\x82\xac", QStringLiteral("П世€")},
        {10017, "\xa2\xb6\xa7\xb4\xff", QStringLiteral("ҐґІі¤")},
        {10007, "\xa2\xb6\xff\x8f", QStringLiteral("¢∂¤П")},
        {10029, "\xfb\x97\xfc", QStringLiteral("ŻóŁ")},
        {10006, "\xba\xe1\xec", QStringLiteral("Καλ")},
        // Apple's own single bytes of Mac Japanese and Chinese, also right after a two-byte character.
        {10001, "\xfd\x93\xfa\xfe\xa0\xff\x80", QStringLiteral("©日™\u00A0…\\")},
        {10002, "\xa4\x40\xfd\xfe\xff", QStringLiteral("一©™…")},
        {10008, "\xb0\xa1\xa0\xfd", QStringLiteral("啊\u00A0©")},
    };
    rtf::TextDecoder decoder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codepage);
        EXPECT_FALSE(rtf::Codepage::converterName(c.codepage).isEmpty());
        EXPECT_EQ(decoder.decode(c.bytes, c.codepage), c.text);
    }
}

TEST(CodepageTest, DecoderFallsBackToLatin1ForUnknownCodePages)
{
    rtf::TextDecoder decoder;
    EXPECT_EQ(decoder.decode("\xe9", 1252), QStringLiteral("é"));
    EXPECT_EQ(decoder.decode("\xe9", 1250), QStringLiteral("é"));
    EXPECT_EQ(decoder.decode("\xc0\xff", 1251), QStringLiteral("Ая"));
    EXPECT_TRUE(decoder.unknownCodepages().empty());
    EXPECT_EQ(decoder.decode("abc", 12345), QStringLiteral("abc"));
    EXPECT_TRUE(decoder.unknownCodepages().empty()); // ASCII reads the same in every page
    EXPECT_EQ(decoder.decode("\xe9", 12345), QStringLiteral("é"));
    EXPECT_EQ(decoder.unknownCodepages(), std::set<int>{12345});
}

// Text in a code page or character set there is no converter for is named in the reader's warning; text that
// reads right (a known page, or only ASCII) gives none.
TEST(CodepageTest, ReaderWarnsOfTextInAnUnknownCodePage)
{
    const struct {
        const char* rtf;
        QString text;
        QString named; // in the warning; empty: no warning
    } cases[] = {
        {R"({\rtf1\ansi\ansicpg10004 \'c7\'e1})", QStringLiteral("Çá"), QStringLiteral("кодовая страница 10004")},
        {R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0 Arial;}{\f1\fcharset82 Old;}}{\f1 a\'b0}})", QStringLiteral("a°"),
         QStringLiteral("набор знаков 82")},
        {R"({\rtf1\ansi\ansicpg10004 plain})", QStringLiteral("plain"), QString()},
        {R"({\rtf1\ansi\ansicpg21866 \'b4})", QStringLiteral("Є"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rtf);
        QTextDocument document;
        const auto read = rtf::readRtf(c.rtf, &document);
        ASSERT_TRUE(read.ok());
        EXPECT_EQ(document.toPlainText(), c.text);
        if (c.named.isEmpty()) {
            EXPECT_EQ(read->warning, QString());
        } else {
            EXPECT_TRUE(read->warning.contains(c.named)) << read->warning.toStdString();
            EXPECT_TRUE(read->warning.contains(QStringLiteral("Latin-1"))) << read->warning.toStdString();
        }
    }
}

TEST(CodepageTest, EncoderEscapesAndFallsBack)
{
    EXPECT_EQ(rtf::TextEncoder::encode(u"a{b}\\c"), QByteArray("a\\{b\\}\\\\c"));
    EXPECT_EQ(rtf::TextEncoder::encode(u"Я€"), QByteArray("\\'df\\'88"));
    EXPECT_EQ(rtf::TextEncoder::encode(u"Ω"), QByteArray("\\u937?"));
    EXPECT_EQ(rtf::TextEncoder::encode(u"\uFFFF"), QByteArray("\\u-1?"));
    EXPECT_EQ(rtf::TextEncoder::encode(u"a\tb\u2028c\u00A0d\u00ADe\u2011f\x01\uFFFC"),
              QByteArray("a\\tab b\\line c\\~d\\-e\\_f"));
}

} // namespace
