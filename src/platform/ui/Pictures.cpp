/*
 * Recognises a picture's kind from its leading bytes and converts between blob bytes, QImage and
 * JPEG. Loading classifies first, refuses metafiles and unrecognised bytes, then decodes with the
 * Qt reader for the recognised format. Saving draws the image onto white and encodes JPEG, and the
 * blob step accepts only JPEG bytes within MaxPictureBytes. Failures come back as vn::Result or
 * vn::Status with a user message; a decode failure also carries the reader's error text as detail.
 */
#include "Pictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace ui {

namespace {

bool startsWith(const QByteArray& bytes, QByteArrayView signature)
{
    return bytes.startsWith(signature);
}

bool isPlaceableMetafile(const QByteArray& bytes)
{
    return startsWith(bytes, QByteArrayView("\xD7\xCD\xC6\x9A", 4));
}

bool isJpeg(const QByteArray& bytes)
{
    // These are bytes 6..9, upper-cased so that "Exif" matches "EXIF". Input shorter than that
    // gives a shorter marker, which fails this test without reading past the end.
    const QByteArray marker = bytes.mid(6, 4).toUpper();
    return marker == "JFIF" || marker == "EXIF" || startsWith(bytes, QByteArrayView("\xFF\xD8\xFF", 3));
}

// Gives the Qt reader format for each kind decoded here. It returns null for metafiles and unknown
// bytes, which LoadGraphicFromStream turns into failures before any reader is made.
const char* qtFormatOf(GraphicClass kind)
{
    switch (kind) {
    case GraphicClass::Jpeg:
        return "jpeg";
    case GraphicClass::Bitmap:
        return "bmp";
    case GraphicClass::Png:
        return "png";
    case GraphicClass::Gif:
        return "gif";
    case GraphicClass::Metafile:
    case GraphicClass::Unknown:
        break;
    }
    return nullptr;
}

} // namespace

GraphicClass GetGraphicClassForStream(const QByteArray& bytes)
{
    // This test runs before the JPEG one because the JPEG test also looks at bytes 6..9, which a
    // metafile header can hold too.
    if (isPlaceableMetafile(bytes))
        return GraphicClass::Metafile;
    if (isJpeg(bytes))
        return GraphicClass::Jpeg;
    if (startsWith(bytes, QByteArrayView("\x89PNG\r\n\x1A\n", 8)))
        return GraphicClass::Png;
    if (startsWith(bytes, "GIF87a") || startsWith(bytes, "GIF89a"))
        return GraphicClass::Gif;
    if (startsWith(bytes, "BM"))
        return GraphicClass::Bitmap;
    return GraphicClass::Unknown;
}

vn::Result<QImage> LoadGraphicFromStream(const QByteArray& bytes)
{
    const GraphicClass kind = GetGraphicClassForStream(bytes);
    if (kind == GraphicClass::Metafile)
        return vn::Result<QImage>::fail(QStringLiteral("Изображения формата WMF не поддерживаются"));
    const char* format = qtFormatOf(kind);
    if (!format)
        return vn::Result<QImage>::fail(QStringLiteral("Формат изображения неопределен"));

    QBuffer buffer;
    buffer.setData(bytes);
    // The format comes from the classification, so the reader does not guess the format from the
    // content.
    QImageReader reader(&buffer, format);
    QImage image = reader.read();
    // A null image means decoding failed.
    if (image.isNull())
        return vn::Result<QImage>::fail(QStringLiteral("Не удалось прочитать изображение"), reader.errorString());
    return image;
}

vn::Result<QImage> LoadPictureFromBlob(const QByteArray& blob)
{
    // An empty blob is a success with a null image, so callers show no picture and no error
    // message.
    if (blob.isEmpty())
        return QImage();
    return LoadGraphicFromStream(blob);
}

QByteArray GraphicToJPEG(const QImage& image, int quality)
{
    if (image.isNull())
        return {};
    // RGB32 has no alpha channel, so filling it white and painting the image over it turns
    // transparent parts white.
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Quality outside 1..100 is clamped: 0 becomes 1 and 150 becomes 100.
    opaque.save(&buffer, "JPEG", std::clamp(quality, 1, 100));
    return jpeg;
}

vn::Status SaveImageToBlob(const QByteArray& jpeg, QByteArray& field)
{
    if (jpeg.isEmpty()) {
        field = QByteArray();
        return vn::Status::success();
    }
    // The size is checked before the format, and any refusal returns without touching field. For
    // example, 204801 bytes fails with "204801 > 204800" as detail.
    if (jpeg.size() > MaxPictureBytes) {
        return vn::Status::fail(
            QStringLiteral("Превышен лимит на размер изображения. Попробуйте повторить с меньшим качество JPEG"),
            QStringLiteral("%1 > %2").arg(jpeg.size()).arg(MaxPictureBytes));
    }
    // Only the leading bytes are checked, through the same classification that loading uses.
    if (GetGraphicClassForStream(jpeg) != GraphicClass::Jpeg)
        return vn::Status::fail(QStringLiteral("Изображение не в формате JPEG"));
    field = jpeg;
    return vn::Status::success();
}

} // namespace ui
