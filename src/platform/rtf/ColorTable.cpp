/*
 * Builds the \colortbl that is read: components gather until a ';' in the group's text closes an
 * entry, so entries are numbered in the order of their semicolons.
 */
#include "rtf/ColorTable.h"

#include <algorithm>

namespace rtf {

void ColorTable::component(char which, int value)
{
    const int clamped = std::clamp(value, 0, 255);
    if (which == 'r')
        m_red = clamped;
    else if (which == 'g')
        m_green = clamped;
    else
        m_blue = clamped;
    m_hasComponent = true;
}

void ColorTable::entryText(const QString& text)
{
    for (const QChar c : text) {
        if (c != u';')
            continue;
        // An entry with no component, like the leading ';', stays empty and is read as automatic.
        m_colors.append(m_hasComponent ? std::optional<QColor>(QColor(m_red, m_green, m_blue)) : std::nullopt);
        m_red = m_green = m_blue = 0;
        m_hasComponent = false;
    }
}

std::optional<QColor> ColorTable::color(int index) const
{
    if (index < 0 || index >= m_colors.size())
        return std::nullopt;
    return m_colors[index];
}

} // namespace rtf
