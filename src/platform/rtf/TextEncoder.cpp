#include "rtf/TextEncoder.h"

#include "rtf/Codepage.h"

namespace rtf {

QByteArray TextEncoder::encode(QStringView text)
{
    QByteArray out;
    // Two bytes per character is only an estimate of the output size; longer escapes make the
    // array grow.
    out.reserve(text.size() * 2);
    for (const QChar c : text)
        appendCharacter(out, c);
    return out;
}

void TextEncoder::appendCharacter(QByteArray& out, QChar c)
{
    switch (c.unicode()) {
    case u'\\':
    case u'{':
    case u'}':
        out += '\\';
        out += char(c.unicode());
        return;
    case u'\t':
        out += "\\tab ";
        return;
    case QChar::LineSeparator:
        out += "\\line ";
        return;
    case QChar::Nbsp:
        out += "\\~";
        return;
    case QChar::SoftHyphen:
        out += "\\-";
        return;
    case 0x2011:
        out += "\\_";
        return;
    case QChar::ObjectReplacementCharacter:
    case QChar::ParagraphSeparator:
        return; // pictures and paragraphs are written as such
    default:
        break;
    }
    // Other control characters, such as CR and LF, are dropped; the tab was handled above.
    if (c.unicode() < 0x20)
        return;
    if (const auto byte = Codepage::unicodeToCyrillic(c.unicode())) {
        if (*byte < 0x80) {
            out += char(*byte);
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            // The high nibble comes first, so a byte 0xe9 is written as \'e9.
            const char escaped[] = {'\\', '\'', kHex[*byte >> 4], kHex[*byte & 0xf]};
            out.append(escaped, sizeof escaped);
        }
        return;
    }
    out += "\\u" + QByteArray::number(qint16(c.unicode())) + '?';
}

} // namespace rtf
