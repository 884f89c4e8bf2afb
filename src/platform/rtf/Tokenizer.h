#pragma once

#include "rtf/Token.h"

#include <QByteArrayView>

namespace rtf {

// Splits RTF into tokens. Always moves forward, so any input ends in a bounded number of steps;
// over-long control words and parameters are consumed whole and clamped.
class Tokenizer {
public:
    explicit Tokenizer(QByteArrayView input);

    Token next();
    // The raw bytes after \binN; fewer when the input ends first.
    QByteArrayView readBinary(qsizetype count);
    bool atEnd() const { return m_pos >= m_input.size(); }

private:
    Token controlSequence();
    Token controlWord();
    Token hexByte();
    Token textRun();
    int readParameter(bool* hasParam);
    bool isDigitAt(qsizetype pos) const;

    QByteArrayView m_input;
    qsizetype m_pos = 0;
};

} // namespace rtf
