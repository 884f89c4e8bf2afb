#pragma once

#include <QByteArray>
#include <QChar>

#include <optional>

namespace rtf {

// Code pages as RTF names them (Windows numbers, also for the Mac and KOI8-R ones): the Cyrillic one built in (it is
// the stored format's own), the others through the converters Qt offers (ICU's).
class Codepage {
public:
    static constexpr int kCyrillic = 1251;
    static constexpr int kWestern = 1252;
    static constexpr int kMacJapanese = 10001; // \fcharset78
    static constexpr int kMacCyrillic = 10007; // \fcharset89
    static constexpr int kKoi8R = 20866;

    // The code page of \fcharsetN; the document's ANSI code page for the ANSI and default sets.
    static int fromCharset(int charset, int ansiCodepage);
    static QChar cyrillicToUnicode(unsigned char byte);
    static std::optional<unsigned char> unicodeToCyrillic(char16_t ch);
    // The converter name Qt knows the code page by; empty when there is none.
    static QByteArray converterName(int codepage);
};

} // namespace rtf
