#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace rtf {

struct ReadReport {
    QString warning; // non-empty when the input was damaged and only part was read, or in an unknown code page
};

// Reads RTF into `into` (cleared first). Fails with a clear message on input that is not RTF at all;
// damaged input (truncated, too deep, garbage inside) yields what could be read plus a warning; so does text in a
// code page there is no converter for, read as Latin-1.
// Empty input (an empty stored body) reads as an empty document.
vn::Result<ReadReport> readRtf(const QByteArray& rtf, QTextDocument* into);

} // namespace rtf
