/*
 * Checks the RTF tokenizer by turning each input into a list of short token descriptions and
 * comparing it with the expected list. tokensOf pulls tokens until End, and each parameterized
 * case carries its input, the expected list and a label printed on failure.
 */
#include "rtf/Tokenizer.h"

#include <QStringList>

#include <gtest/gtest.h>
#include <vector>

namespace {

// The tokens of `input`, one short description each.
QStringList tokensOf(QByteArrayView input)
{
    rtf::Tokenizer tokenizer(input);
    QStringList tokens;
    // The loop stops at End, so the End case in the switch only keeps the switch complete.
    for (rtf::Token token = tokenizer.next(); token.kind != rtf::Token::Kind::End; token = tokenizer.next()) {
        switch (token.kind) {
        case rtf::Token::Kind::GroupStart:
            tokens << QStringLiteral("{");
            break;
        case rtf::Token::Kind::GroupEnd:
            tokens << QStringLiteral("}");
            break;
        case rtf::Token::Kind::ControlWord:
            // A control word prints as a backslash, its name and, only when it had one, its
            // number, so \b and \b0 stay distinct.
            tokens << QStringLiteral("\\") + QString::fromLatin1(token.text) +
                          (token.hasParam ? QString::number(token.param) : QString());
            // The payload of \bin is read right after its word with readBinary, so the next call
            // to next() resumes behind the raw bytes; otherwise those bytes would be split as RTF.
            if (token.text == "bin")
                tokens << QStringLiteral("bin:") + QString::fromLatin1(tokenizer.readBinary(token.param));
            break;
        case rtf::Token::Kind::ControlSymbol:
            tokens << QStringLiteral("sym:") + QChar(token.symbol);
            break;
        case rtf::Token::Kind::HexByte:
            tokens << QStringLiteral("hex:%1").arg(token.byte);
            break;
        case rtf::Token::Kind::BadHex:
            tokens << QStringLiteral("badhex");
            break;
        case rtf::Token::Kind::Text:
            tokens << QStringLiteral("text:") + QString::fromLatin1(token.text);
            break;
        case rtf::Token::Kind::End:
            break;
        }
    }
    return tokens;
}

struct TokenCase {
    const char* what;
    QByteArray input;
    QStringList tokens;
};

class TokenizerTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenizerTest, SplitsInput)
{
    EXPECT_EQ(tokensOf(GetParam().input), GetParam().tokens) << GetParam().what;
}

// The limits these cases pin down: a word keeps at most 32 letters, a parameter keeps at most ten
// digits and the rest are swallowed, and a negative beyond the int range becomes -2147483648. \bin
// stops at the end of input instead of failing, and a bad or cut-off hex escape is reported and
// its characters are read again as text.
const std::vector<TokenCase> tokenCases = {
    {"groups, words and text", "{\\rtf1 ab}", {"{", "\\rtf1", "text:ab", "}"}},
    {"the blank after a word is its delimiter, others are text", "\\b  x", {"\\b", "text: x"}},
    {"negative parameter", "\\li-720x", {"\\li-720", "text:x"}},
    {"a minus without digits is no parameter", "\\b-x", {"\\b", "text:-x"}},
    {"line ends split text and vanish", "a\r\nb", {"text:a", "text:b"}},
    {"symbols", "\\*\\~\\{\\\\", {"sym:*", "sym:~", "sym:{", "sym:\\"}},
    {"hex bytes in either case", "\\'E0\\'ff", {"hex:224", "hex:255"}},
    {"bad hex is read again as text", "\\'zq", {"badhex", "text:zq"}},
    {"hex cut off by the end", "\\'e", {"badhex", "text:e"}},
    {"backslash at the end", "a\\", {"text:a"}},
    {"binary data may hold anything", "\\bin4 {}\\x", {"\\bin4", "bin:{}\\x"}},
    {"binary data longer than the input", "\\bin99 ab", {"\\bin99", "bin:ab"}},
    {"over-long words are cut", "\\" + QByteArray(100, 'a') + " x", {"\\" + QString(32, u'a'), "text:x"}},
    {"huge parameters are clamped", "\\fs123456789012345 x", {"\\fs1234567890", "text:x"}},
    {"extreme negative parameter", "\\u-99999999999", {"\\u-2147483648"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TokenizerTest, ::testing::ValuesIn(tokenCases));

} // namespace
