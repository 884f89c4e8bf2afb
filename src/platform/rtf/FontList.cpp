/*
 * Numbers font families in the order they are first asked for and writes them as a \fonttbl group
 * in which each entry \fN carries N as its index.
 */
#include "rtf/FontList.h"

#include "rtf/TextEncoder.h"

namespace rtf {

int FontList::index(const QString& family)
{
    // A family already listed keeps its number; only a new family is appended, so the numbers stay
    // dense from 0.
    const qsizetype found = m_families.indexOf(family);
    if (found >= 0)
        return int(found);
    m_families.append(family);
    return int(m_families.size() - 1);
}

QByteArray FontList::table() const
{
    QByteArray out = "{\\fonttbl";
    for (qsizetype i = 0; i < m_families.size(); ++i) {
        QString name = m_families[i];
        name.removeIf([](QChar c) { return c == u';' || c.unicode() < 0x20; }); // ";" ends the name
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset204 " + TextEncoder::encode(name) + ";}";
    }
    return out + '}';
}

} // namespace rtf
