#include "rtf/Codepage.h"

#include "rtf/TextDecoder.h"
#include "rtf/TextEncoder.h"

#include <QStringDecoder>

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
}

// Code pages RTF names by number that have no table here, read with Qt's converters.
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
    EXPECT_EQ(decoder.decode("\xe9", 12345), QStringLiteral("é"));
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
