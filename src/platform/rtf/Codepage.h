#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>

#include <algorithm>
#include <optional>

namespace rtf {

// Code pages as RTF names them (Windows numbers, also for the Mac and KOI8 ones): the Cyrillic one built in (it is
// the stored format's own), the others through ICU's converters, which Qt offers.
class Codepage {
public:
    static constexpr int kCyrillic = 1251;
    static constexpr int kWestern = 1252;
    static constexpr int kMacJapanese = 10001; // \fcharset78
    static constexpr int kMacCyrillic = 10007; // \fcharset89
    static constexpr int kKoi8R = 20866;

    // The code page of \fcharsetN; the document's ANSI code page for the ANSI, default and symbol sets;
    // unknownCharset(N) for a set RTF does not define.
    static int fromCharset(int charset, int ansiCodepage);
    // Stands for an unknown character set where a code page is expected; no code page is negative.
    static constexpr int unknownCharset(int charset) { return -1 - std::clamp(charset, 0, 999999); }
    static constexpr bool isUnknownCharset(int codepage) { return codepage < 0; }
    static constexpr int charsetOf(int unknown) { return -unknown - 1; }

    static QChar cyrillicToUnicode(unsigned char byte);
    static std::optional<unsigned char> unicodeToCyrillic(char16_t ch);
    // The converter name ICU knows the code page by; empty when there is none.
    static QByteArray converterName(int codepage);
    // Every code page that has a converter name.
    static QList<int> knownCodepages();
    // Single bytes the code page reads otherwise than its converter; lead bytes start two-byte characters,
    // whose second byte is never one of these.
    static bool hasOwnBytes(int codepage);
    static std::optional<char16_t> ownByte(int codepage, unsigned char byte);
    static bool isLeadByte(int codepage, unsigned char byte);
};

} // namespace rtf
