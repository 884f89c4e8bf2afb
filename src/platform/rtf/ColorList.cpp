/*
 * Numbers the colours a written document uses by first use, with repeats sharing one number, and
 * writes them as a \colortbl group.
 */
#include "rtf/ColorList.h"

namespace rtf {

int ColorList::index(const QColor& color)
{
    const QRgb rgb = color.rgb();
    qsizetype found = m_colors.indexOf(rgb);
    if (found < 0) {
        m_colors.append(rgb);
        found = m_colors.size() - 1;
    }
    // Entry 0 is the table's leading ';', so the first colour added is 1.
    return int(found) + 1;
}

QByteArray ColorList::table() const
{
    QByteArray out = "{\\colortbl;";
    for (const QRgb rgb : m_colors)
        out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) + "\\blue" +
               QByteArray::number(qBlue(rgb)) + ';';
    return out + '}';
}

} // namespace rtf
