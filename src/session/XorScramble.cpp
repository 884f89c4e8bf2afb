/*
 * Flips each UTF-16 code unit with a fixed mask, giving a string of the same length; empty input
 * gives empty output.
 */
#include "session/XorScramble.h"

namespace session {

QString XorScramble(const QString& s)
{
    constexpr char16_t mask = 0x6E93;
    QString result(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i)
        result[i] = QChar(char16_t(s.at(i).unicode() ^ mask));
    return result;
}

} // namespace session
