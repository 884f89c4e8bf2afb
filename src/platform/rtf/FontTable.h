#pragma once

#include <QString>

#include <map>

namespace rtf {

// The fonts of \fonttbl by number, each with the code page its \fcharset or \cpg gives.
class FontTable {
public:
    void setDefaultFont(int number) { m_defaultFont = number; }

    // Parts of the \fonttbl destination as they arrive.
    void entryNumber(int number);
    void entryCharset(int charset);
    void entryCodepageWord(int codepage); // \cpgN
    void entryText(const QString& text);
    void entryGroupEnd();
    // The code page the name of the entry being read is written in.
    int entryTextCodepage(int ansiCodepage) const;

    // Family of font `number` (-1: the default font); empty when the table has no such font.
    QString family(int number) const;
    // Code page of text in font `number`; the document's ANSI code page when the font names none.
    int codepage(int number, int ansiCodepage) const;

private:
    struct Font {
        QString name;
        int codepage = 0; // 0: the document's
    };

    const Font* find(int number) const;
    void commitEntry();

    std::map<int, Font> m_fonts;
    int m_defaultFont = 0;
    int m_entryNumber = -1;
    Font m_entry;
};

} // namespace rtf
