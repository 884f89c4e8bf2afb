/*
 * Lexes RTF held in a byte view into tokens, using one position, m_pos, that only moves forward.
 * next() skips line ends and dispatches on the current byte: braces, a backslash that starts a
 * control word, control symbol or hex byte, or a run of text up to the next special byte.
 * readBinary takes raw bytes from the same position, so a caller reads the \binN data before
 * asking for the next token.
 */
#include "rtf/Tokenizer.h"

#include <algorithm>
#include <limits>

namespace rtf {

namespace {

// Longer names are cut to this length in the token, but the letters beyond it are still consumed.
constexpr qsizetype kMaxWordLength = 32;
// Digits beyond the tenth are consumed but ignored; ten digits always fit in a qint64 before the
// value is clamped to int.
constexpr int kMaxParamDigits = 10;

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

Token make(Token::Kind kind)
{
    Token token;
    token.kind = kind;
    return token;
}

} // namespace

Tokenizer::Tokenizer(QByteArrayView input)
    : m_input(input)
{
}

Token Tokenizer::next()
{
    while (!atEnd()) {
        const char c = m_input[m_pos];
        switch (c) {
        case '{':
            ++m_pos;
            return make(Token::Kind::GroupStart);
        case '}':
            ++m_pos;
            return make(Token::Kind::GroupEnd);
        case '\\':
            return controlSequence();
        case '\r':
        case '\n':
            ++m_pos; // line ends carry no meaning in RTF
            continue;
        default:
            return textRun();
        }
    }
    // A default Token is of kind End.
    return {};
}

QByteArrayView Tokenizer::readBinary(qsizetype count)
{
    // Clamped to what remains: a negative count reads nothing, and a count past the end returns
    // the rest of the input.
    const qsizetype available = std::clamp<qsizetype>(count, 0, m_input.size() - m_pos);
    const QByteArrayView bytes = m_input.sliced(m_pos, available);
    m_pos += available;
    return bytes;
}

Token Tokenizer::controlSequence()
{
    ++m_pos; // the backslash
    // A lone backslash at the end of the input gives End.
    if (atEnd())
        return {};
    const char c = m_input[m_pos];
    if (isLetter(c))
        return controlWord();
    if (c == '\'')
        return hexByte();
    // Any other character, including a space, brace, backslash or digit, is a one-character
    // control symbol.
    ++m_pos;
    Token token = make(Token::Kind::ControlSymbol);
    token.symbol = c;
    return token;
}

Token Tokenizer::controlWord()
{
    const qsizetype start = m_pos;
    while (!atEnd() && isLetter(m_input[m_pos]))
        ++m_pos;
    Token token = make(Token::Kind::ControlWord);
    token.text = m_input.sliced(start, std::min(m_pos - start, kMaxWordLength));
    token.param = readParameter(&token.hasParam);
    // Only one space is taken as the delimiter; a second space stays and is read as text.
    if (!atEnd() && m_input[m_pos] == ' ')
        ++m_pos; // the delimiter belongs to the word
    return token;
}

int Tokenizer::readParameter(bool* hasParam)
{
    // A minus sign counts only when a digit follows it; otherwise it stays in the input and the
    // next call reads it as text.
    const bool negative = !atEnd() && m_input[m_pos] == '-' && isDigitAt(m_pos + 1);
    if (negative)
        ++m_pos;
    *hasParam = isDigitAt(m_pos);
    qint64 value = 0;
    int digits = 0;
    while (isDigitAt(m_pos)) {
        if (digits++ < kMaxParamDigits)
            value = value * 10 + (m_input[m_pos] - '0');
        ++m_pos;
    }
    value = negative ? -value : value;
    // Example: "-99999999999" keeps ten digits, 9999999999, which is negated and clamped to
    // INT_MIN.
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool Tokenizer::isDigitAt(qsizetype pos) const
{
    return pos < m_input.size() && m_input[pos] >= '0' && m_input[pos] <= '9';
}

Token Tokenizer::hexByte()
{
    ++m_pos; // the quote
    const int high = m_pos < m_input.size() ? hexValue(m_input[m_pos]) : -1;
    const int low = m_pos + 1 < m_input.size() ? hexValue(m_input[m_pos + 1]) : -1;
    if (high < 0 || low < 0)
        return make(Token::Kind::BadHex); // what follows is read again as ordinary input
    m_pos += 2;
    Token token = make(Token::Kind::HexByte);
    token.byte = static_cast<unsigned char>(high * 16 + low);
    return token;
}

Token Tokenizer::textRun()
{
    const qsizetype start = m_pos;
    while (!atEnd()) {
        const char c = m_input[m_pos];
        if (c == '\\' || c == '{' || c == '}' || c == '\r' || c == '\n')
            break;
        ++m_pos;
    }
    Token token = make(Token::Kind::Text);
    token.text = m_input.sliced(start, m_pos - start);
    return token;
}

} // namespace rtf
