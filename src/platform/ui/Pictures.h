#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QImage>

namespace ui {

// Pictures are stored in blob fields as JPEG images of at most this many bytes.
inline constexpr qsizetype MaxPictureBytes = 204800;

enum class GraphicClass { Unknown, Jpeg, Metafile, Bitmap, Png, Gif };

// The kind of picture the bytes hold, from their first bytes: the placeable-metafile key D7 CD C6 9A; "JFIF" or
// "Exif" (any case) at byte 6 or a bare JPEG start FF D8 FF; the PNG, GIF and BMP signatures; else Unknown.
GraphicClass GetGraphicClassForStream(const QByteArray& bytes);

// Decodes a picture of a kind GetGraphicClassForStream recognises. Metafiles are recognised but not drawn here.
[[nodiscard]] vn::Result<QImage> LoadGraphicFromStream(const QByteArray& bytes);

// The picture of a blob field's content. An empty (null) blob is no picture: a null image, not a failure.
[[nodiscard]] vn::Result<QImage> LoadPictureFromBlob(const QByteArray& blob);

// The image as JPEG of the given quality (1..100), drawn on white first so that transparency comes out white.
// A null image gives an empty result, the "empty picture" that clears a field.
QByteArray GraphicToJPEG(const QImage& image, int quality);

// Stores JPEG bytes into a blob field's content. Empty bytes clear the field. JPEG bytes over MaxPictureBytes, or
// bytes that are no JPEG, are refused with a message and the field keeps what it held, so the stored picture
// survives a refused one.
[[nodiscard]] vn::Status SaveImageToBlob(const QByteArray& jpeg, QByteArray& field);

} // namespace ui
