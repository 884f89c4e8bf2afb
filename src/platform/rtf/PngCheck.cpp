#include "rtf/PngCheck.h"

#include <QImageReader>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>
#include <zlib.h>

namespace rtf {

namespace {

constexpr QByteArrayView kSignature("\x89PNG\r\n\x1a\n", 8);
constexpr quint32 kMaxChunkLength = 0x7fffffff;
constexpr quint32 kMaxSide = 1000000; // the largest side PNG decoders take by default
constexpr quint32 kMaxPaletteBytes = 256 * 3;

quint32 bigEndian(const uchar* p)
{
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

bool isLetter(uchar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

struct Header {
    quint32 width = 0;
    quint32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    bool interlaced = false;
};

constexpr int kGray = 0;
constexpr int kPalette = 3;

int channels(int colorType)
{
    switch (colorType) {
    case 0:
        return 1; // grey
    case 2:
        return 3; // red, green, blue
    case 3:
        return 1; // palette index
    case 4:
        return 2; // grey and alpha
    case 6:
        return 4; // red, green, blue and alpha
    default:
        return 0;
    }
}

bool validDepth(int colorType, int bitDepth)
{
    switch (colorType) {
    case 0:
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
    case 3:
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    case 2:
    case 4:
    case 6:
        return bitDepth == 8 || bitDepth == 16;
    default:
        return false;
    }
}

std::optional<Header> readHeader(const uchar* data, quint32 length)
{
    if (length != 13)
        return std::nullopt;
    Header header;
    header.width = bigEndian(data);
    header.height = bigEndian(data + 4);
    header.bitDepth = data[8];
    header.colorType = data[9];
    header.interlaced = data[12] == 1;
    const bool compressionAndFilter = data[10] == 0 && data[11] == 0;
    if (header.width == 0 || header.height == 0 || header.width > kMaxSide || header.height > kMaxSide ||
        !validDepth(header.colorType, header.bitDepth) || !compressionAndFilter || data[12] > 1)
        return std::nullopt;
    return header;
}

// Whether Qt gives the image memory: the size of the pixel format it loads such an image into (the smallest one
// where it has a choice) against its allocation limit.
bool withinAllocationLimit(const Header& header)
{
    const int limitMegabytes = QImageReader::allocationLimit();
    if (limitMegabytes <= 0)
        return true;
    int depth = 32;
    if (header.bitDepth == 16)
        depth = header.colorType == kGray ? 16 : 64;
    else if (header.colorType == kGray || header.colorType == kPalette)
        depth = header.bitDepth == 1 ? 1 : 8;
    const quint64 bytesPerLine = ((quint64(header.width) * depth + 31) >> 5) << 2;
    return (bytesPerLine * header.height) >> 20 <= quint64(limitMegabytes);
}

// The compressed pixel data of the IDAT chunks, unpacked as it comes and walked row by row: every row starts with
// a filter byte of 0 to 4. Rows are counted per pass (seven for an interlaced image, empty passes have no rows).
class PixelData {
public:
    explicit PixelData(const Header& header)
    {
        m_open = inflateInit(&m_stream) == Z_OK;
        const quint64 bitsPerPixel = quint64(channels(header.colorType)) * header.bitDepth;
        const auto addPass = [&](quint64 width, quint64 rows) {
            if (width > 0 && rows > 0) {
                m_passes.push_back({rows, (width * bitsPerPixel + 7) / 8});
                m_toCome += rows * (1 + m_passes.back().rowBytes);
            }
        };
        if (!header.interlaced) {
            addPass(header.width, header.height);
            return;
        }
        // Adam7: first column, first row, column step, row step of each pass.
        static constexpr int kAdam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                             {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        const auto count = [](quint32 size, int first, int step) -> quint64 {
            return size > quint32(first) ? (size - first + step - 1) / step : 0;
        };
        for (const auto& pass : kAdam7)
            addPass(count(header.width, pass[0], pass[2]), count(header.height, pass[1], pass[3]));
    }
    ~PixelData()
    {
        if (m_open)
            inflateEnd(&m_stream);
    }
    PixelData(const PixelData&) = delete;
    PixelData& operator=(const PixelData&) = delete;

    // The data of one IDAT chunk; false as soon as it cannot be the image's: a broken stream before the last row,
    // a stream ending early, a bad filter.
    bool feed(const uchar* data, quint32 length)
    {
        if (!m_open)
            return false;
        if (m_settled)
            return true; // decoders pass over data after the stream's end
        m_stream.next_in = const_cast<Bytef*>(data);
        m_stream.avail_in = length;
        std::array<uchar, 32768> out;
        while (!complete()) {
            // No more than the rows still to come, as a decoder asks for them: what follows the last row is looked
            // at only as far as a decoder looks at it.
            const uInt room = uInt(std::min<quint64>(out.size(), m_toCome));
            m_stream.next_out = out.data();
            m_stream.avail_out = room;
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            const qsizetype produced = qsizetype(room - m_stream.avail_out);
            m_toCome -= quint64(produced);
            if (!walk(out.data(), produced))
                return false;
            if (result == Z_STREAM_END) {
                m_settled = true;
                return complete();
            }
            if (result == Z_BUF_ERROR)
                return true; // all input taken, nothing pending: the next chunk goes on
            if (result != Z_OK)
                return false;
            if (m_stream.avail_in == 0 && m_stream.avail_out > 0)
                return true;
        }
        // After the last row decoders read on to the stream's end, without minding damage there (they only warn),
        // but they refuse the image when the image data ends before the stream does.
        while (!m_settled && m_stream.avail_in > 0) {
            m_stream.next_out = out.data();
            m_stream.avail_out = out.size();
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            if (result != Z_OK || m_stream.avail_out == out.size())
                m_settled = true; // the end, a damaged tail, or nothing more comes of the rest
        }
        return true;
    }

    // Whether the image data, now that its IDAT chunks are over, holds the whole image.
    bool whole() const { return complete() && m_settled; }

    bool complete() const { return m_pass == m_passes.size(); }

private:
    struct Pass {
        quint64 rows;
        quint64 rowBytes; // without the filter byte
    };

    bool walk(const uchar* data, qsizetype size)
    {
        qsizetype i = 0;
        while (i < size && !complete()) {
            if (m_left == 0) { // a row's filter byte
                if (data[i] > 4)
                    return false;
                ++i;
                m_left = m_passes[m_pass].rowBytes;
                continue;
            }
            const quint64 take = std::min<quint64>(m_left, quint64(size - i));
            i += qsizetype(take);
            m_left -= take;
            if (m_left == 0 && ++m_row == m_passes[m_pass].rows) {
                ++m_pass;
                m_row = 0;
            }
        }
        return true;
    }

    z_stream m_stream{};
    bool m_open = false;
    bool m_settled = false; // the stream ended, or the rest of it after the last row has been read
    std::vector<Pass> m_passes;
    size_t m_pass = 0;
    quint64 m_row = 0;
    quint64 m_left = 0;   // bytes of the current row still to come; 0: its filter byte comes next
    quint64 m_toCome = 0; // bytes of all rows still to come, filter bytes included
};

} // namespace

bool isPngData(QByteArrayView data)
{
    return data.startsWith(kSignature);
}

QSize soundPngSize(QByteArrayView bytes)
{
    if (!isPngData(bytes))
        return {};
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype position = kSignature.size();
    std::optional<Header> header;
    std::optional<PixelData> pixels; // from the first IDAT chunk on
    bool palette = false;
    bool pixelsOver = false; // a chunk other than IDAT came after them
    for (;;) {
        const qsizetype left = size - position;
        if (left >= 8 && left < 12 && bigEndian(data + position) == 0 &&
            QByteArrayView(data + position + 4, 4) == "IEND") {
            // Qt loads a picture whose end chunk lacks its sum or part of it, as some programs write them.
            if (pixels && pixels->whole())
                return QSize(int(header->width), int(header->height));
            return {};
        }
        if (left < 12)
            return {}; // cut off before IEND
        const quint32 length = bigEndian(data + position);
        if (length > kMaxChunkLength || size - position - 12 < qsizetype(length))
            return {};
        const uchar* type = data + position + 4;
        const uchar* body = type + 4;
        if (!std::all_of(type, type + 4, isLetter))
            return {};
        const bool critical = (type[0] & 0x20) == 0;
        // Decoders check the sums of the chunks the image needs and drop ancillary chunks whose sums are wrong.
        if (critical && crc32(crc32(0, nullptr, 0), type, length + 4) != bigEndian(body + length))
            return {};
        position += 12 + length;
        const QByteArrayView name(reinterpret_cast<const char*>(type), 4);
        if (!header) {
            header = name == "IHDR" ? readHeader(body, length) : std::nullopt;
            if (!header || !withinAllocationLimit(*header))
                return {};
            continue;
        }
        if (name == "IDAT") {
            if (pixelsOver)
                continue; // decoders pass over IDAT chunks after the image's own
            if (header->colorType == kPalette && !palette)
                return {};
            if (!pixels)
                pixels.emplace(*header);
            if (!pixels->feed(body, length))
                return {};
            continue;
        }
        if (pixels) {
            if (!pixels->whole())
                return {}; // the image data ends before its last row or before the end of its stream
            pixelsOver = true;
        }
        if (name == "IEND")
            return pixels ? QSize(int(header->width), int(header->height)) : QSize();
        if (name == "PLTE") {
            if (palette || pixels)
                return {};
            if (header->colorType == kPalette && (length == 0 || length % 3 != 0 || length > kMaxPaletteBytes))
                return {};
            palette = true;
            continue;
        }
        if (critical)
            return {}; // a second header or a critical chunk no decoder knows
    }
}

} // namespace rtf
