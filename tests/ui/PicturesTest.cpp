/*
 * Tests of the picture helpers. These classify image bytes by their first bytes, decode them,
 * re-encode images as JPEG and store JPEG bytes in a blob field under a size limit. Test images
 * are built in memory: a flat colour for decoding checks, seeded noise for encoding that depends
 * on size, and hand-made byte prefixes or JPEGs padded with comment segments to reach exact sizes.
 * Each store test keeps a copy of the field's old bytes so that a refusal can be shown to leave
 * them untouched.
 */
#include "ui/Pictures.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <vector>

namespace {

QByteArray encode(const QImage& image, const char* format, int quality = -1)
{
    // The image is encoded through a QBuffer over a byte array, so nothing is written to disk; a
    // quality of -1 leaves Qt's default.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

QImage testImage(int width, int height)
{
    // A single flat colour lets a lossy JPEG round trip keep pixel values close enough to compare
    // within a small tolerance.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    return image;
}

// Detail no JPEG encoder can squeeze much: the size then falls steadily with the quality.
QImage noisyImage(int width, int height)
{
    // With a fixed seed the noise, and so every encoded size, is the same on each run. Only the
    // green channel is random; red and blue are gradients.
    QRandomGenerator random(20160107);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x % 256, random.bounded(256), (x + y) % 256);
    }
    return image;
}

QByteArray bytesOf(std::initializer_list<int> values, qsizetype padTo = 16)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(static_cast<char>(v));
    // Zero padding makes a short prefix as long as padTo. For example, six values with the default
    // of 16 get ten zero bytes appended.
    if (bytes.size() < padTo)
        bytes.append(padTo - bytes.size(), '\0');
    return bytes;
}

// A valid JPEG grown to exactly size bytes by comment segments after its JFIF header.
QByteArray padJpegTo(const QByteArray& jpeg, qsizetype size)
{
    // The first segment after the two start bytes has its big-endian length at bytes 4 and 5, and
    // that length counts those two bytes, so the segment ends at 4 plus the length. The padding
    // goes there, behind the header that the kind check reads.
    const qsizetype app0End = 4 + ((static_cast<uchar>(jpeg[4]) << 8) | static_cast<uchar>(jpeg[5]));
    QByteArray padding;
    qsizetype missing = size - jpeg.size();
    while (missing > 0) {
        // A comment segment is two marker bytes plus a 16-bit length, so one segment holds at most
        // 2 + 65535 = 65537 bytes.
        qsizetype segment = std::min<qsizetype>(missing, 65537);
        // A leftover of 1 to 3 bytes would be too short for a segment of its own, so this segment
        // shrinks by 4. For example, missing 65539 gives a segment of 65533 here and 6 on the next
        // pass.
        if (missing - segment > 0 && missing - segment < 4)
            segment -= 4;
        // The length counts its own two bytes and the payload. The marker, the length bytes and
        // length − 2 payload bytes therefore add up to exactly segment bytes.
        const qsizetype length = segment - 2;
        padding.append('\xFF').append('\xFE');
        padding.append(static_cast<char>(length >> 8)).append(static_cast<char>(length & 0xFF));
        padding.append(length - 2, 'x');
        missing -= segment;
    }
    return jpeg.left(app0End) + padding + jpeg.mid(app0End);
}

struct KindCase {
    const char* what;
    QByteArray bytes;
    ui::GraphicClass expected;
};

TEST(PicturesTest, KindFromFirstBytes)
{
    const QByteArray jfif = encode(testImage(8, 8), "JPEG");
    // The JPEG cases show that the start bytes alone decide JPEG: JFIF or Exif is optional and may
    // be in lower case. The metafile key is checked before JFIF, and two bytes or none give
    // Unknown.
    const std::vector<KindCase> cases = {
        {"JPEG with JFIF at byte 6", jfif, ui::GraphicClass::Jpeg},
        {"JPEG with Exif at byte 6", bytesOf({0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x20, 'E', 'x', 'i', 'f'}),
         ui::GraphicClass::Jpeg},
        {"jfif in lower case", bytesOf({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'j', 'f', 'i', 'f'}),
         ui::GraphicClass::Jpeg},
        {"JPEG without JFIF or Exif", bytesOf({0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43}), ui::GraphicClass::Jpeg},
        {"placeable metafile", bytesOf({0xD7, 0xCD, 0xC6, 0x9A, 0x00, 0x00}), ui::GraphicClass::Metafile},
        {"metafile key wins over JFIF at byte 6", bytesOf({0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 'J', 'F', 'I', 'F'}),
         ui::GraphicClass::Metafile},
        {"bitmap file", encode(testImage(8, 8), "BMP"), ui::GraphicClass::Bitmap},
        {"PNG", encode(testImage(8, 8), "PNG"), ui::GraphicClass::Png},
        {"GIF89a", QByteArray("GIF89a\x01\x00\x01\x00", 10), ui::GraphicClass::Gif},
        {"GIF87a", QByteArray("GIF87a\x01\x00\x01\x00", 10), ui::GraphicClass::Gif},
        {"text", QByteArray("Это не картинка"), ui::GraphicClass::Unknown},
        {"three bytes", QByteArray("\xFF\xD8", 2), ui::GraphicClass::Unknown},
        {"empty", QByteArray(), ui::GraphicClass::Unknown},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ui::GetGraphicClassForStream(c.bytes), c.expected);
    }
}

// The smallest GIF: one transparent pixel.
const QByteArray tinyGif = QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");

TEST(PicturesTest, LoadsTheKindsItRecognises)
{
    const QImage image = testImage(24, 16);
    const std::vector<std::pair<const char*, QByteArray>> readable = {
        {"JPEG", encode(image, "JPEG")}, {"PNG", encode(image, "PNG")},
        {"BMP", encode(image, "BMP")},   {"GIF", tinyGif},
    };
    // Each raster kind that is recognised decodes without error into a non-null image.
    for (const auto& [what, bytes] : readable) {
        SCOPED_TRACE(what);
        auto loaded = ui::LoadGraphicFromStream(bytes);
        ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
        EXPECT_FALSE(loaded->isNull());
    }
    auto jpeg = ui::LoadGraphicFromStream(encode(image, "JPEG"));
    ASSERT_TRUE(jpeg.ok());
    EXPECT_EQ(jpeg->size(), image.size());
    EXPECT_NEAR(QColor(jpeg->pixel(5, 5)).blue(), image.pixelColor(5, 5).blue(), 3); // a flat colour survives JPEG
}

TEST(PicturesTest, RefusesWhatItCannotDraw)
{
    // A metafile is recognised by its kind but cannot be drawn, so loading it is refused.
    // Truncated JPEG and BMP headers fail to decode, and each refusal carries a message.
    const std::vector<std::pair<const char*, QByteArray>> unreadable = {
        {"metafile", bytesOf({0xD7, 0xCD, 0xC6, 0x9A}, 64)},
        {"text", QByteArray("Это не картинка")},
        {"JPEG header only", encode(testImage(8, 8), "JPEG").left(20)},
        {"BMP header only", QByteArray("BM\x10\x00", 4)},
    };
    for (const auto& [what, bytes] : unreadable) {
        SCOPED_TRACE(what);
        auto loaded = ui::LoadGraphicFromStream(bytes);
        EXPECT_FALSE(loaded.ok());
        EXPECT_FALSE(loaded.error().isEmpty());
    }
}

TEST(PicturesTest, EmptyBlobIsNoPicture)
{
    // An empty blob means a stored absence of a picture: success with a null image, not an error.
    auto loaded = ui::LoadPictureFromBlob(QByteArray());
    ASSERT_TRUE(loaded.ok());
    EXPECT_TRUE(loaded->isNull());

    auto stored = ui::LoadPictureFromBlob(encode(testImage(4, 3), "JPEG"));
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored->size(), QSize(4, 3));
}

TEST(PicturesTest, JpegOfATransparentPictureIsWhiteBehind)
{
    QImage transparent(10, 10, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    // JPEG keeps no alpha, so fully transparent pixels must come back nearly white, not black.
    const QByteArray jpeg = ui::GraphicToJPEG(transparent, 90);
    ASSERT_EQ(ui::GetGraphicClassForStream(jpeg), ui::GraphicClass::Jpeg);
    const QImage back = QImage::fromData(jpeg, "JPEG");
    EXPECT_GT(QColor(back.pixel(5, 5)).lightness(), 250);
    // A null image encodes to no bytes at all.
    EXPECT_TRUE(ui::GraphicToJPEG(QImage(), 90).isEmpty());
}

// The user lowers the quality until the picture fits, as the refusal message asks.
TEST(PicturesTest, ReencodingAtLowerQualityFitsTheLimit)
{
    const QImage picture = noisyImage(600, 500);
    const QByteArray old = encode(testImage(4, 4), "JPEG");
    QByteArray field = old;

    // At quality 100 the noise must exceed the limit, or the refusal path below would not be
    // exercised.
    const QByteArray best = ui::GraphicToJPEG(picture, 100);
    ASSERT_GT(best.size(), ui::MaxPictureBytes) << "the test picture must not fit at full quality";
    ASSERT_FALSE(ui::SaveImageToBlob(best, field).ok());
    EXPECT_EQ(field, old);

    int quality = 100;
    QByteArray jpeg = best;
    // Quality drops by 5 from 100 and stops at 5 even if the picture is still too big, which the
    // following assertion would then catch.
    while (jpeg.size() > ui::MaxPictureBytes && quality > 5) {
        quality -= 5;
        jpeg = ui::GraphicToJPEG(picture, quality);
    }
    ASSERT_LE(jpeg.size(), ui::MaxPictureBytes);
    EXPECT_LT(quality, 100);

    // The stored bytes are exactly the re-encoded JPEG, and they decode at the original size of
    // 600 by 500.
    ASSERT_TRUE(ui::SaveImageToBlob(jpeg, field).ok());
    EXPECT_EQ(field, jpeg);
    auto loaded = ui::LoadPictureFromBlob(field);
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded->size(), picture.size());
}

struct SaveCase {
    const char* what;
    QByteArray jpeg;
    bool stored;
    QString message; // of a refusal
};

TEST(PicturesTest, SaveStoresUpToTheLimitAndOtherwiseKeepsTheStoredPicture)
{
    const QByteArray small = encode(testImage(16, 16), "JPEG");
    const QString oversize =
        QStringLiteral("Превышен лимит на размер изображения. Попробуйте повторить с меньшим качество JPEG");
    // The limit is 204800 bytes. A JPEG padded to exactly that size is stored, one byte more is
    // refused with the oversize message, and a PNG is refused for its format.
    const std::vector<SaveCase> cases = {
        {"exactly the limit", padJpegTo(small, 204800), true, {}},
        {"one byte over the limit", padJpegTo(small, 204801), false, oversize},
        {"far over the limit", padJpegTo(small, 600000), false, oversize},
        {"a small JPEG", small, true, {}},
        {"a PNG", encode(testImage(16, 16), "PNG"), false, QStringLiteral("Изображение не в формате JPEG")},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh old bytes for each case keep a store in one case from carrying into the next.
        const QByteArray old = encode(testImage(2, 2), "JPEG");
        QByteArray field = old;

        const vn::Status saved = ui::SaveImageToBlob(c.jpeg, field);

        EXPECT_EQ(saved.ok(), c.stored);
        EXPECT_EQ(saved.error(), c.message);
        // A refusal leaves the field unchanged; a success makes it byte for byte the input.
        EXPECT_EQ(field, c.stored ? c.jpeg : old);
    }
    // These checks confirm that the padding helper hits the size exactly and still yields a
    // picture that decodes, which the boundary cases depend on.
    ASSERT_EQ(padJpegTo(small, 204800).size(), 204800);
    EXPECT_TRUE(ui::LoadGraphicFromStream(padJpegTo(small, 204800)).ok()); // the padded JPEG is still a picture
}

TEST(PicturesTest, EmptyPictureClearsTheField)
{
    QByteArray field = encode(testImage(2, 2), "JPEG");
    // An empty picture is accepted and clears the field to a null byte array.
    ASSERT_TRUE(ui::SaveImageToBlob(QByteArray(), field).ok());
    EXPECT_TRUE(field.isNull());
}

} // namespace
