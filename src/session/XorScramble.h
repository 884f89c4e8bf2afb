#pragma once

#include <QString>

namespace session {

// The reversible scrambling older versions used for passwords in the settings file: every UTF-16 code unit
// exclusive-or 0x6E93. Applying it twice gives the input back. It hides nothing from anyone who looks, so it is
// kept only to read a password an older version left in the file; passwords are never written this way.
QString XorScramble(const QString& s);

} // namespace session
