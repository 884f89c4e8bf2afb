/*
 * Helpers for image tests: one makes a small encoded picture whose neighbouring pixels differ, and
 * the other gets an image back from a document resource.
 */
#include "TestImages.h"

#include <QBuffer>
#include <QVariant>

namespace rtftest {

QByteArray encodedImage(const char* format, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(40 * x % 256, 60 * y % 256, 128));
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}

QImage decodedImage(const QVariant& resource)
{
    // A resource may be held as a QImage or as encoded bytes that still need decoding.
    if (resource.typeId() == QMetaType::QImage)
        return resource.value<QImage>();
    return QImage::fromData(resource.toByteArray());
}

} // namespace rtftest
