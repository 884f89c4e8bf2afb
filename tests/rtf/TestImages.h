#pragma once

#include <QByteArray>
#include <QImage>

namespace rtftest {

// A small picture of distinct pixels, encoded in `format` ("PNG" or "JPEG").
QByteArray encodedImage(const char* format, int width, int height);
// The image a reader made of a document resource; null when there is none.
QImage decodedImage(const QVariant& resource);

} // namespace rtftest
