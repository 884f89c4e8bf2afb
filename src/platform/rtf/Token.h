#pragma once

#include <QByteArrayView>

namespace rtf {

// One lexical unit of RTF. Views point into the input, which outlives the token.
struct Token {
    enum class Kind { End, GroupStart, GroupEnd, ControlWord, ControlSymbol, HexByte, BadHex, Text };

    Kind kind = Kind::End;
    QByteArrayView text; // the control word's name, or the run of plain text
    int param = 0;
    bool hasParam = false;
    char symbol = 0;        // a control symbol's character
    unsigned char byte = 0; // the value of \'xx
};

} // namespace rtf
