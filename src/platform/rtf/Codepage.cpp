#include "rtf/Codepage.h"

#include <QHash>

#include <array>

namespace rtf {

namespace {

// Code page 1251, bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
constexpr std::array<char16_t, 64> kCyrillicHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

QHash<char16_t, unsigned char> cyrillicEncodingTable()
{
    QHash<char16_t, unsigned char> table;
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        table.insert(Codepage::cyrillicToUnicode(static_cast<unsigned char>(byte)).unicode(),
                     static_cast<unsigned char>(byte));
    return table;
}

} // namespace

int Codepage::fromCharset(int charset, int ansiCodepage)
{
    switch (charset) {
    case 77:
        return 10000;
    case 78:
        return kMacJapanese;
    case 89:
        return kMacCyrillic;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return kCyrillic;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return ansiCodepage;
    }
}

QChar Codepage::cyrillicToUnicode(unsigned char byte)
{
    if (byte < 0x80)
        return QChar(byte);
    if (byte >= 0xC0)
        return QChar(char16_t(0x0410 + (byte - 0xC0)));
    return QChar(kCyrillicHigh[byte - 0x80]);
}

std::optional<unsigned char> Codepage::unicodeToCyrillic(char16_t ch)
{
    if (ch < 0x80)
        return static_cast<unsigned char>(ch);
    static const QHash<char16_t, unsigned char> table = cyrillicEncodingTable();
    const auto it = table.constFind(ch);
    if (it == table.constEnd())
        return std::nullopt;
    return *it;
}

QByteArray Codepage::converterName(int codepage)
{
    if (codepage >= 1250 && codepage <= 1258)
        return "windows-" + QByteArray::number(codepage);
    switch (codepage) {
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    case 866:
        return "IBM866";
    case 874:
        return "windows-874";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 10000:
        return "macintosh";
    // Mac Japanese is Shift_JIS with a few symbols of Apple's own.
    case kMacJapanese:
        return "Shift_JIS";
    case kMacCyrillic:
        return "x-mac-cyrillic";
    case kKoi8R:
        return "KOI8-R";
    default:
        return {};
    }
}

} // namespace rtf
