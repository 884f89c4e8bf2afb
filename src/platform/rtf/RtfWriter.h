#pragma once

#include <QByteArray>

class QTextDocument;

namespace rtf {

// Writes the document as RTF: \ansi\ansicpg1251, \uN for what cp1251 lacks.
QByteArray writeRtf(const QTextDocument& document);

} // namespace rtf
