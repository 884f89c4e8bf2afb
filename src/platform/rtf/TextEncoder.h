#pragma once

#include <QByteArray>
#include <QStringView>

namespace rtf {

// Encodes text for an RTF body in code page 1251: RTF's own characters escaped, tabs and line breaks as
// control words, what the code page lacks as \uN followed by "?" for readers without Unicode (\uc1).
class TextEncoder {
public:
    static QByteArray encode(QStringView text);

private:
    static void appendCharacter(QByteArray& out, QChar c);
};

} // namespace rtf
