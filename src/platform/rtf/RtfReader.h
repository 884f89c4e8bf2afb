#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace rtf {

struct ReadReport {
    QString warning; // non-empty when the input was damaged and only part was read
};

// Reads RTF into `into` (cleared first). Fails with a clear message on input that is not RTF at all;
// damaged input (truncated, too deep, garbage inside) yields what could be read plus a warning.
// Empty input (an empty stored body) reads as an empty document.
vn::Result<ReadReport> readRtf(const QByteArray& rtf, QTextDocument* into);

} // namespace rtf
