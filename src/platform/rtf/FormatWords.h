#pragma once

#include "rtf/State.h"

#include <QByteArrayView>

namespace rtf {

// The control words that change character and paragraph properties, applied to a group's state.
class FormatWords {
public:
    static bool isKnown(QByteArrayView word);
    // False when `word` is not a formatting word.
    static bool apply(QByteArrayView word, int param, bool hasParam, GroupState& state);
};

} // namespace rtf
