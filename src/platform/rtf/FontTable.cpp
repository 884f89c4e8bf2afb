/*
 * Collects \fonttbl entries piece by piece as the reader passes their parts. entryNumber opens an
 * entry, the charset and \cpg words set its code page, and text fills its name until a ";" or the
 * group end commits it under its number. Lookups read -1 as the default font and fall back to the
 * document's ANSI code page when a font names none.
 */
#include "rtf/FontTable.h"

#include "rtf/Codepage.h"

namespace rtf {

void FontTable::entryNumber(int number)
{
    commitEntry(); // the old form lists fonts without groups: "\f0 Arial;\f1 Courier;"
    m_entryNumber = number;
}

void FontTable::entryCharset(int charset)
{
    m_entry.codepage = Codepage::fromCharset(charset, 0); // the ANSI set leaves the document's code page
}

void FontTable::entryCodepageWord(int codepage)
{
    // Only code pages 1 to 99999 are taken; other values keep what \fcharset gave.
    if (codepage > 0 && codepage < 100000)
        m_entry.codepage = codepage;
}

void FontTable::entryText(const QString& text)
{
    for (const QChar c : text) {
        // A ";" inside the text commits the entry, so the old ungrouped form with several fonts in
        // one text works too.
        if (c == u';')
            commitEntry();
        else if (c.unicode() >= 0x20) // a tab is no part of a name
            m_entry.name += c;
    }
}

void FontTable::entryGroupEnd()
{
    commitEntry();
}

int FontTable::entryTextCodepage(int ansiCodepage) const
{
    return m_entry.codepage ? m_entry.codepage : ansiCodepage;
}

QString FontTable::family(int number) const
{
    const Font* font = find(number < 0 ? m_defaultFont : number);
    return font ? font->name : QString();
}

int FontTable::codepage(int number, int ansiCodepage) const
{
    const Font* font = find(number < 0 ? m_defaultFont : number);
    return font && font->codepage ? font->codepage : ansiCodepage;
}

const FontTable::Font* FontTable::find(int number) const
{
    const auto it = m_fonts.find(number);
    return it == m_fonts.end() ? nullptr : &it->second;
}

void FontTable::commitEntry()
{
    // Text before any \fN has no number and is dropped. A later entry with the same number
    // replaces the earlier one, and each commit clears the entry so the next one starts empty.
    if (m_entryNumber >= 0) {
        m_entry.name = m_entry.name.trimmed();
        m_fonts[m_entryNumber] = m_entry;
    }
    m_entryNumber = -1;
    m_entry = {};
}

} // namespace rtf
