// PNG pictures are checked without decoding their pixels. The check must come to the same verdict as decoding them
// (QImageReader): sound pictures of every kind are taken, damaged ones refused by the reader with a warning.
#include "rtf/PngCheck.h"

#include "DocumentDump.h"
#include "TestImages.h"
#include "rtf/RtfReader.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// CRC-32 as PNG stores it: start from all ones, fold in each byte and shift eight times, XOR-ing
// the polynomial whenever the bit shifted out was 1, then invert. `0u - (crc & 1)` is all ones
// when that bit is set and zero otherwise, so the XOR needs no branch.
quint32 crcOf(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= static_cast<uchar>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// Most significant byte first, the order PNG uses for lengths, sizes and sums: 1000 gives the
// bytes 00 00 03 e8.
QByteArray bigEndian(quint32 value)
{
    const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, sizeof bytes);
}

// The length counts the data only, and the sum covers type and data but not the length. So every
// chunk is twelve bytes longer than its data, and kEnd, which has no data, is exactly twelve.
QByteArray chunk(const QByteArray& type, const QByteArray& data)
{
    return bigEndian(quint32(data.size())) + type + data + bigEndian(crcOf(type + data));
}

// Thirteen bytes of header data: width, height, bit depth, colour type, compression and filter
// method both 0, then the interlace method. The cases use colour type 0 for grey, 2 for RGB, 3 for
// palette and 6 for RGBA.
QByteArray header(quint32 width, quint32 height, int depth, int colorType, int interlace = 0)
{
    const char rest[] = {char(depth), char(colorType), 0, 0, char(interlace)};
    return chunk("IHDR", bigEndian(width) + bigEndian(height) + QByteArray(rest, sizeof rest));
}

// Rows as stored: each with its filter byte first.
QByteArray compressed(const QByteArray& rows)
{
    return qCompress(rows).mid(4); // without Qt's length prefix: a plain zlib stream
}

QByteArray png(const QList<QByteArray>& chunks)
{
    QByteArray data("\x89PNG\r\n\x1a\n", 8);
    for (const QByteArray& c : chunks)
        data += c;
    return data;
}

const QByteArray kEnd = chunk("IEND", {});
// Three by two pixels of 8-bit RGB: two rows of a filter byte and nine bytes.
const QByteArray kRgbRows = QByteArray("\0abcdefghi\1jklmnopqr", 20);

// Bytes written by Qt's own PNG encoder into memory, so the cases cover the colour types and
// depths it picks for each image format.
QByteArray saved(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// Red grows with x and green with y, staying below 256 on this size, while alpha falls from 255 at
// x = 0 to 95 at x = 8, so the ARGB copy keeps real transparency.
QImage sample(QImage::Format format)
{
    QImage image(9, 7, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(30 * x % 256, 40 * y % 256, 90, 255 - 20 * x));
    }
    return image.convertToFormat(format);
}

struct PngCase {
    const char* name;
    QByteArray data;
    QSize size; // invalid: the picture is damaged
};

// `flipped` toggles one bit of the fifth byte of the first IDAT's data (the type's offset plus 4
// is where the data starts) and keeps the old sum, so that chunk's sum no longer matches.
std::vector<PngCase> cases()
{
    const QByteArray rgb = png({header(3, 2, 8, 2), chunk("IDAT", compressed(kRgbRows)), kEnd});
    const QByteArray stream = compressed(kRgbRows);
    QByteArray flipped = rgb;
    flipped[rgb.indexOf("IDAT") + 8] = char(flipped[rgb.indexOf("IDAT") + 8] ^ 0x10);
    // In the palette cases each row of two 2-bit indexes fits in one byte after its filter byte,
    // and 0x40 and 0x10 use only indexes 0 and 1 of the two palette entries. Without PLTE the same
    // data must be refused.
    return {
        {"RGB", rgb, {3, 2}},
        {"RGB from Qt", saved(sample(QImage::Format_RGB32)), {9, 7}},
        {"ARGB from Qt", saved(sample(QImage::Format_ARGB32)), {9, 7}},
        {"grey from Qt", saved(sample(QImage::Format_Grayscale8)), {9, 7}},
        {"16-bit grey from Qt", saved(sample(QImage::Format_Grayscale16)), {9, 7}},
        {"16-bit RGBA from Qt", saved(sample(QImage::Format_RGBA64)), {9, 7}},
        {"palette from Qt", saved(sample(QImage::Format_Indexed8)), {9, 7}},
        {"one bit from Qt", saved(sample(QImage::Format_Mono)), {9, 7}},
        {"palette",
         png({header(2, 2, 2, 3), chunk("PLTE", QByteArray("\xff\0\0\0\xff\0", 6)),
              chunk("IDAT", compressed({"\0\x40\0\x10", 4})), kEnd}),
         {2, 2}},
        // Adam7 passes of a 3 x 2 grey image: 1x1, 1x1, 1x1 and 3x1 pixels (the other passes are empty).
        {"interlaced", png({header(3, 2, 8, 0, 1), chunk("IDAT", compressed({"\0a\0b\0c\0def", 10})), kEnd}), {3, 2}},
        {"image data over three IDAT chunks",
         png({header(3, 2, 8, 2), chunk("IDAT", stream.left(5)), chunk("IDAT", stream.mid(5, 7)),
              chunk("IDAT", stream.mid(12)), kEnd}),
         {3, 2}},
        {"ancillary chunk with a wrong sum",
         png({header(3, 2, 8, 2), QByteArray("\0\0\0\2tEXta\0\0\0\0\0", 14), chunk("IDAT", stream), kEnd}),
         {3, 2}},
        {"data after the end", rgb + "trailing bytes", {3, 2}},

        {"cut in half", rgb.left(rgb.size() / 2), {}},
        {"no end chunk", rgb.left(rgb.size() - kEnd.size()), {}},
        {"signature only", rgb.left(8), {}},
        {"not a PNG", QByteArray("GIF89a") + rgb.mid(6), {}},
        {"image data byte changed", flipped, {}},
        {"image data not a zlib stream",
         png({header(3, 2, 8, 2), chunk("IDAT", "\x78\x9c\xff\xff\xff\xff"), kEnd}),
         {}},
        {"one row of two", png({header(3, 2, 8, 2), chunk("IDAT", compressed(kRgbRows.left(10))), kEnd}), {}},
        {"unknown row filter",
         png({header(3, 2, 8, 2), chunk("IDAT", compressed(QByteArray(kRgbRows).replace(0, 1, "\5"))), kEnd}),
         {}},
        {"palette image without its palette",
         png({header(2, 2, 2, 3), chunk("IDAT", compressed({"\0\x40\0\x10", 4})), kEnd}),
         {}},
        {"unknown critical chunk", png({header(3, 2, 8, 2), chunk("ZZZZ", "x"), chunk("IDAT", stream), kEnd}), {}},
        {"no header", png({chunk("IDAT", stream), kEnd}), {}},
        {"bit depth 3", png({header(3, 2, 3, 2), chunk("IDAT", stream), kEnd}), {}},
        {"no width", png({header(0, 2, 8, 2), chunk("IDAT", stream), kEnd}), {}},
        {"no image data", png({header(3, 2, 8, 2), kEnd}), {}},
        {"chunk longer than the data", png({header(3, 2, 8, 2), bigEndian(1000) + "IDAT" + stream}), {}},
        {"too big for Qt to load", png({header(100000, 100000, 8, 6), chunk("IDAT", stream), kEnd}), {}},
    };
}

// The sums of all chunks made right again after a change inside one: damage only the image data can show.
void resum(QByteArray& data)
{
    // The walk starts just past the eight-byte signature and stops once fewer than twelve bytes
    // remain or a length points past the end, so a cut tail is left as it is. For an empty IEND at
    // offset p, the sum is written at p + 8 and the walk moves on to p + 12.
    qsizetype position = 8;
    while (data.size() - position >= 12) {
        const quint32 length = quint32(uchar(data[position])) << 24 | quint32(uchar(data[position + 1])) << 16 |
                               quint32(uchar(data[position + 2])) << 8 | quint32(uchar(data[position + 3]));
        if (length > quint32(data.size() - position - 12))
            return;
        data.replace(position + 8 + length, 4, bigEndian(crcOf(data.mid(position + 4, length + 4))));
        position += 12 + length;
    }
}

// The decoder's complaints about the damaged pictures are no news here.
void withoutDecoderComplaints(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Drops messages that start with "libpng" or come from the qt.gui.imageio category, and passes
    // all others to Qt's default output.
    if (!message.startsWith(QLatin1String("libpng")) && qstrcmp(context.category, "qt.gui.imageio") != 0)
        qt_message_output(type, context, message);
}

class PngCheckTest : public ::testing::Test {
protected:
    // The replaced handler is kept so that TearDown can put it back and the filter does not
    // outlast the test.
    void SetUp() override { m_handler = qInstallMessageHandler(withoutDecoderComplaints); }
    void TearDown() override { qInstallMessageHandler(m_handler); }

private:
    QtMessageHandler m_handler = nullptr;
};

// Each case must get the same verdict three ways: the check's size, the size QImage decodes (a
// null image counts as invalid), and readRtf with the bytes as hex in a \pngblip group. Reading
// succeeds either way. A sound picture becomes one object replacement character between a and b,
// and a damaged one is left out with a warning.
TEST_F(PngCheckTest, AgreesWithTheDecoderAndTheReaderFollowsIt)
{
    for (const PngCase& c : cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rtf::soundPngSize(c.data), c.size);
        const QImage decoded = QImage::fromData(c.data, "PNG");
        EXPECT_EQ(decoded.isNull() ? QSize() : decoded.size(), c.size);

        QTextDocument document;
        const auto result = rtf::readRtf("{\\rtf1 a{\\pict\\pngblip " + c.data.toHex() + "}b}", &document);
        ASSERT_TRUE(result.ok());
        if (c.size.isValid()) {
            EXPECT_EQ(result->warning, QString());
            EXPECT_EQ(rtftest::textOf(document), QStringLiteral("a\uFFFCb"));
        } else {
            EXPECT_TRUE(result->warning.contains(QStringLiteral("рисунок повреждён"))) << result->warning.toStdString();
            EXPECT_EQ(rtftest::textOf(document), QStringLiteral("ab"));
        }
    }
}

// Damage anywhere in a picture, as a broken transfer or disk makes it: the check and the decoder agree on each.
TEST_F(PngCheckTest, AgreesWithTheDecoderOnDamagedCopies)
{
    const QList<QByteArray> pictures = {rtftest::encodedImage("PNG", 40, 30), saved(sample(QImage::Format_Indexed8)),
                                        saved(sample(QImage::Format_RGBA64)),
                                        png({header(3, 2, 8, 0, 1), chunk("tEXt", QByteArray("Title\0x", 7)),
                                             chunk("IDAT", compressed({"\0a\0b\0c\0def", 10})), kEnd})};
    constexpr int kCopies = 500;
    // A fixed seed gives the same damaged copies on every run, so a reported byte and copy can be
    // reproduced.
    QRandomGenerator random(20261213);
    int refused = 0;
    for (const QByteArray& picture : pictures) {
        for (int i = 0; i < kCopies; ++i) {
            QByteArray damaged = picture;
            const int at = random.bounded(int(picture.size()));
            // One copy in four is cut at `at`, and at 0 nothing is left. The others flip one bit.
            // For i % 4 == 1 every sum is mended afterwards, so only decoding can find the damage.
            if (i % 4 == 0) {
                damaged.truncate(at);
            } else {
                damaged[at] = char(damaged[at] ^ (1 << random.bounded(8)));
                if (i % 4 == 1)
                    resum(damaged);
            }
            const bool sound = rtf::soundPngSize(damaged).isValid();
            ASSERT_EQ(sound, !QImage::fromData(damaged, "PNG").isNull())
                << "byte " << at << " of picture " << pictures.indexOf(picture) << ", copy " << i;
            refused += !sound;
        }
    }
    // Over half of the 2000 copies must be refused, so the agreement cannot come from both sides
    // taking every copy.
    EXPECT_GT(refused, pictures.size() * kCopies / 2);
}

} // namespace
