/*
 * Maps RTF font charset numbers to Windows code page numbers, and code page numbers to ICU
 * converter names. It also converts code page 1251 in both directions without a converter: a fixed
 * table covers the bytes 0x80..0xBF, and arithmetic covers 0xC0..0xFF. For a few pages, per-byte
 * overrides say how certain bytes read. isLeadByte tells which bytes begin a two-byte character on
 * the Mac double-byte pages. All lookups are linear scans over constant arrays, except the reverse
 * Cyrillic table, which is built once and kept.
 */
#include "rtf/Codepage.h"

#include <QHash>

#include <algorithm>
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

// One row of kPages. Several numbers share a converter (708 and 28596 both use ISO-8859-6), and a
// lookup takes the first row whose number matches.
struct Page {
    int codepage;
    const char* converter; // ICU's name
};

// Every Windows code page number ICU has a converter for, but the EBCDIC, UTF-16 and UTF-32 ones: RTF's text is
// written in the ASCII of its control words. The Mac Chinese, Japanese and Korean pages are read as the encodings
// they extend (Apple's own single bytes: kOwnBytes).
constexpr Page kPages[] = {
    {437, "ibm-437"},
    {708, "ISO-8859-6"},
    {720, "ibm-720"},
    {737, "ibm-737"},
    {775, "ibm-775"},
    {850, "ibm-850"},
    {852, "ibm-852"},
    {855, "ibm-855"},
    {857, "ibm-857"},
    {858, "ibm-858"},
    {860, "ibm-860"},
    {861, "ibm-861"},
    {862, "ibm-862"},
    {863, "ibm-863"},
    {864, "ibm-864"},
    {865, "ibm-865"},
    {866, "ibm-866"},
    {869, "ibm-869"},
    {874, "windows-874"},
    {932, "Shift_JIS"},
    {936, "GBK"},
    {949, "windows-949"},
    {950, "Big5"},
    {1125, "ibm-1125"},
    {1250, "windows-1250"},
    {1251, "windows-1251"},
    {1252, "windows-1252"},
    {1253, "windows-1253"},
    {1254, "windows-1254"},
    {1255, "windows-1255"},
    {1256, "windows-1256"},
    {1257, "windows-1257"},
    {1258, "windows-1258"},
    {10000, "macintosh"},
    {Codepage::kMacJapanese, "Shift_JIS"},
    {10002, "Big5"},   // Mac Chinese Traditional
    {10003, "EUC-KR"}, // Mac Korean
    {10006, "x-mac-greek"},
    {Codepage::kMacCyrillic, "x-mac-cyrillic"},
    {10008, "GB2312"},         // Mac Chinese Simplified
    {10017, "x-mac-cyrillic"}, // Mac Ukrainian
    {10029, "x-mac-centraleurroman"},
    {10081, "x-mac-turkish"},
    {20127, "US-ASCII"},
    {Codepage::kKoi8R, "KOI8-R"},
    {20932, "EUC-JP"},
    {21866, "KOI8-U"},
    {28591, "ISO-8859-1"},
    {28592, "ISO-8859-2"},
    {28593, "ISO-8859-3"},
    {28594, "ISO-8859-4"},
    {28595, "ISO-8859-5"},
    {28596, "ISO-8859-6"},
    {28597, "ISO-8859-7"},
    {28598, "ISO-8859-8"},
    {28599, "ISO-8859-9"},
    {28603, "ISO-8859-13"},
    {28605, "ISO-8859-15"},
    {38598, "ISO-8859-8-I"},
    {50220, "ISO-2022-JP"},
    {50221, "ISO-2022-JP-1"},
    {50225, "ISO-2022-KR"},
    {50227, "ISO-2022-CN"},
    {51932, "EUC-JP"},
    {51936, "GB2312"},
    {51949, "EUC-KR"},
    {52936, "HZ"},
    {54936, "GB18030"},
    {57002, "x-iscii-de"},
    {57003, "x-iscii-be"},
    {57004, "x-iscii-ta"},
    {57005, "x-iscii-te"},
    {57006, "x-iscii-as"},
    {57007, "x-iscii-or"},
    {57008, "x-iscii-ka"},
    {57009, "x-iscii-ma"},
    {57010, "x-iscii-gu"},
    {57011, "x-iscii-pa"},
    {65000, "UTF-7"},
    {65001, "UTF-8"},
};

// One row of kCharsets. Charset numbers missing from the table, other than 0..2, are passed to
// unknownCharset by fromCharset.
struct Charset {
    int charset;
    int codepage;
};

// \fcharsetN as RTF defines them; the ANSI, default and symbol sets take the document's code page.
constexpr Charset kCharsets[] = {
    {77, 10000}, {78, Codepage::kMacJapanese},
    {79, 10003}, {80, 10008},
    {81, 10002}, {83, 10005},
    {84, 10004}, {85, 10006},
    {86, 10081}, {87, 10021},
    {88, 10029}, {89, Codepage::kMacCyrillic},
    {128, 932},  {129, 949},
    {130, 1361}, {134, 936},
    {136, 950},  {161, 1253},
    {162, 1254}, {163, 1258},
    {177, 1255}, {178, 1256},
    {186, 1257}, {204, Codepage::kCyrillic},
    {222, 874},  {238, 1250},
    {254, 437},  {255, 850},
};

// One byte of one code page whose character ownByte returns in place of what the converter would
// give. Most of the Mac Chinese and Japanese rows repeat the same bytes 0xA0 and 0xFD..0xFF.
struct OwnByte {
    int codepage;
    unsigned char byte;
    char16_t ch;
};

// Bytes Windows (and LibreOffice) read otherwise than ICU's converter: Apple's single-byte symbols of the Mac
// Chinese and Japanese pages, and Windows' older Mac Cyrillic and Greek tables.
constexpr OwnByte kOwnBytes[] = {
    {Codepage::kMacJapanese, 0x80, u'\\'},
    {Codepage::kMacJapanese, 0xA0, 0x00A0},
    {Codepage::kMacJapanese, 0xFD, 0x00A9},
    {Codepage::kMacJapanese, 0xFE, 0x2122},
    {Codepage::kMacJapanese, 0xFF, 0x2026},
    {10002, 0xA0, 0x00A0},
    {10002, 0xFD, 0x00A9},
    {10002, 0xFE, 0x2122},
    {10002, 0xFF, 0x2026},
    {10008, 0xA0, 0x00A0},
    {10008, 0xFD, 0x00A9},
    {10008, 0xFE, 0x2122},
    {10008, 0xFF, 0x2026},
    {10006, 0x9C, 0x00AD},
    {Codepage::kMacCyrillic, 0xA2, 0x00A2},
    {Codepage::kMacCyrillic, 0xB6, 0x2202},
    {Codepage::kMacCyrillic, 0xFF, 0x00A4},
    {10017, 0xFF, 0x00A4},
};

// Inverts cyrillicToUnicode over every high byte 0x80..0xFF. If two bytes gave the same character,
// QHash::insert would keep the later byte.
QHash<char16_t, unsigned char> cyrillicEncodingTable()
{
    QHash<char16_t, unsigned char> table;
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        table.insert(Codepage::cyrillicToUnicode(static_cast<unsigned char>(byte)).unicode(),
                     static_cast<unsigned char>(byte));
    return table;
}

} // namespace

// Charsets 0, 1 and 2 take the caller's ANSI page. Any other charset is searched in kCharsets, so
// 238 gives 1250 and 204 gives kCyrillic.
int Codepage::fromCharset(int charset, int ansiCodepage)
{
    if (charset >= 0 && charset <= 2)
        return ansiCodepage;
    const auto* found = std::find_if(std::begin(kCharsets), std::end(kCharsets),
                                     [charset](const Charset& c) { return c.charset == charset; });
    return found != std::end(kCharsets) ? found->codepage : unknownCharset(charset);
}

// Bytes below 0x80 map to themselves. For example, 0xC5 becomes 0x0410 + 5 = U+0415, and 0x85 is
// kCyrillicHigh[5]. The index byte - 0x80 stays within 0..63 because only 0x80..0xBF reach that
// line, which matches the array's 64 entries.
QChar Codepage::cyrillicToUnicode(unsigned char byte)
{
    if (byte < 0x80)
        return QChar(byte);
    if (byte >= 0xC0)
        return QChar(char16_t(0x0410 + (byte - 0xC0)));
    return QChar(kCyrillicHigh[byte - 0x80]);
}

// ASCII passes through unchanged. The reverse table is a function-local static, built on the first
// call that needs it, so U+0415 gives 0xC5. A character that has no 1251 byte gives nullopt.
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

// Returns the converter of the first matching row, or an empty QByteArray for a page that kPages
// does not list.
QByteArray Codepage::converterName(int codepage)
{
    const auto* found = std::find_if(std::begin(kPages), std::end(kPages),
                                     [codepage](const Page& page) { return page.codepage == codepage; });
    return found != std::end(kPages) ? QByteArray(found->converter) : QByteArray();
}

// Lists the numbers in kPages' order, one entry per row.
QList<int> Codepage::knownCodepages()
{
    QList<int> codepages;
    for (const Page& page : kPages)
        codepages.append(page.codepage);
    return codepages;
}

// True when kOwnBytes holds at least one row for the page.
bool Codepage::hasOwnBytes(int codepage)
{
    return std::any_of(std::begin(kOwnBytes), std::end(kOwnBytes),
                       [codepage](const OwnByte& own) { return own.codepage == codepage; });
}

// Scans every row. A nullopt result means the page's converter reading of the byte stands.
std::optional<char16_t> Codepage::ownByte(int codepage, unsigned char byte)
{
    for (const OwnByte& own : kOwnBytes) {
        if (own.codepage == codepage && own.byte == byte)
            return own.ch;
    }
    return std::nullopt;
}

// Only the Mac Japanese, Chinese Traditional and Chinese Simplified pages report lead bytes. All
// other pages give false, 932 included. Each override byte in kOwnBytes for these three pages lies
// outside its page's lead ranges, so it stands as one byte: 0x80 and 0xA0 on Mac Japanese, 0xA0 on
// 10002 and 10008, and 0xFD..0xFF on all three. A byte such as 0x81 is a lead byte on Mac Japanese
// but not on 10002.
bool Codepage::isLeadByte(int codepage, unsigned char byte)
{
    switch (codepage) {
    case kMacJapanese:
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 10002:
    case 10008:
        return byte >= 0xA1 && byte <= 0xFC;
    default:
        return false;
    }
}

} // namespace rtf
