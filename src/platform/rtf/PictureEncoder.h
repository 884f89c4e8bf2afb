#pragma once

#include <QByteArray>
#include <QVariant>

class QTextImageFormat;

namespace rtf {

// Writes a document's image as a \pict group: PNG and JPEG data as they are, anything else as PNG,
// with the size the document shows it at.
class PictureEncoder {
public:
    // Empty when the resource holds no readable image.
    static QByteArray encode(const QVariant& resource, const QTextImageFormat& format);

private:
    static QByteArray imageData(const QVariant& resource);
    static QByteArray hexLines(const QByteArray& data);
};

} // namespace rtf
