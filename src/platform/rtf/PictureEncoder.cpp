/*
 * Turns a document image resource into an RTF \pict group. imageData chooses the bytes: PNG or
 * JPEG byte arrays pass unchanged, and other byte arrays, QImage and QPixmap are saved as PNG. The
 * pixel size is then read back from those bytes, and the shown size is converted to twips. The
 * data is written as lowercase hex lines.
 */
#include "rtf/PictureEncoder.h"

#include "rtf/Units.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTextFormat>

namespace rtf {

namespace {

constexpr qsizetype kHexLineBytes = 64;

bool isPng(const QByteArray& data)
{
    return data.startsWith("\x89PNG");
}

bool isJpeg(const QByteArray& data)
{
    return data.startsWith("\xFF\xD8\xFF");
}

QByteArray pngOf(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QSize naturalSize(const QByteArray& data)
{
    // QBuffer needs a non-const array to work on, hence the copy.
    QByteArray copy = data;
    QBuffer buffer(&copy);
    return QImageReader(&buffer).size();
}

} // namespace

QByteArray PictureEncoder::encode(const QVariant& resource, const QTextImageFormat& format)
{
    const QByteArray data = imageData(resource);
    // Data that QImageReader cannot size gives an invalid QSize and so an empty result.
    const QSize natural = data.isEmpty() ? QSize() : naturalSize(data);
    if (!natural.isValid())
        return {};
    // A width or height of zero or less falls back to the natural size: a 200x100 image shown 50
    // wide gets its width goal from 50 pixels and its height goal from 100.
    const double width = format.width() > 0 ? format.width() : natural.width();
    const double height = format.height() > 0 ? format.height() : natural.height();
    // Anything that is not JPEG here is PNG, because imageData converts every other source.
    QByteArray out = isJpeg(data) ? "{\\pict\\jpegblip" : "{\\pict\\pngblip";
    out += "\\picw" + QByteArray::number(natural.width()) + "\\pich" + QByteArray::number(natural.height());
    out += "\\picwgoal" + QByteArray::number(units::pixelsToTwips(width));
    out += "\\pichgoal" + QByteArray::number(units::pixelsToTwips(height)) + '\n';
    return out + hexLines(data) + '}';
}

QByteArray PictureEncoder::imageData(const QVariant& resource)
{
    switch (resource.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray bytes = resource.toByteArray();
        if (isPng(bytes) || isJpeg(bytes))
            return bytes;
        return pngOf(QImage::fromData(bytes));
    }
    case QMetaType::QImage:
        return pngOf(resource.value<QImage>());
    case QMetaType::QPixmap:
        return pngOf(resource.value<QPixmap>().toImage());
    default:
        return {};
    }
}

QByteArray PictureEncoder::hexLines(const QByteArray& data)
{
    static constexpr char kHex[] = "0123456789abcdef";
    // Two hex digits per byte plus one newline per started 64-byte line: 130 bytes give 260 + 3 =
    // 263 characters.
    QByteArray out(data.size() * 2 + (data.size() + kHexLineBytes - 1) / kHexLineBytes, Qt::Uninitialized);
    char* to = out.data();
    for (qsizetype i = 0; i < data.size(); ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        *to++ = kHex[byte >> 4];
        *to++ = kHex[byte & 0xf];
        // A newline after every 64th byte and after the last byte keeps the output at the size
        // reserved above.
        if ((i + 1) % kHexLineBytes == 0 || i + 1 == data.size())
            *to++ = '\n';
    }
    return out;
}

} // namespace rtf
