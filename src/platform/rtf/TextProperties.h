#pragma once

#include <QTextFormat>

namespace rtf {

// Hidden text (\v) is kept in a character format as this property: Qt has none of its own. Editors decide how
// they show it.
inline constexpr int kHiddenTextProperty = QTextFormat::UserProperty + 0x5201;

} // namespace rtf
