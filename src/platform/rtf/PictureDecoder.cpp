/*
 * Gathers one picture from a {\pict} group. Control words record its kind and its sizes, while hex
 * text and \bin data build a byte buffer capped at kMaxPictureBytes. finish then checks the bytes
 * and works out the size at which to show them. The parser reuses one decoder, so reset must run
 * at each \pict. PNG data is checked without decoding its pixels, and every other picture is
 * decoded through QImageReader.
 */
#include "rtf/PictureDecoder.h"

#include "rtf/PngCheck.h"
#include "rtf/Units.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <array>

namespace rtf {

namespace {

// Bytes past this cap are dropped and the picture is marked too large.
constexpr qsizetype kMaxPictureBytes = 32 * 1024 * 1024;
constexpr double kMaxSidePixels = 20000; // far beyond any page; keeps layout and painting sane
// A scale of 10000 percent is a hundredfold enlargement.
constexpr int kMaxScalePercent = 10000;

// The value of every byte as a hex digit, -1 for bytes that are none.
constexpr std::array<signed char, 256> kHexDigits = [] {
    // Every byte starts as "no digit", and then the digits and both cases of a to f get their
    // values.
    std::array<signed char, 256> digits{};
    digits.fill(-1);
    for (int i = 0; i < 10; ++i)
        digits['0' + i] = static_cast<signed char>(i);
    for (int i = 0; i < 6; ++i) {
        digits['a' + i] = static_cast<signed char>(10 + i);
        digits['A' + i] = static_cast<signed char>(10 + i);
    }
    return digits;
}();

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

void PictureDecoder::reset()
{
    *this = PictureDecoder();
}

void PictureDecoder::controlWord(QByteArrayView word, int param, bool hasParam)
{
    // A word without a parameter sets 0, which displaySize treats as not given.
    const int value = hasParam ? param : 0;
    if (word == "pngblip")
        m_kind = Kind::Png;
    else if (word == "jpegblip")
        m_kind = Kind::Jpeg;
    else if (word == "picw")
        m_width = value;
    else if (word == "pich")
        m_height = value;
    else if (word == "picwgoal")
        m_goalWidth = value;
    else if (word == "pichgoal")
        m_goalHeight = value;
    else if (word == "picscalex")
        m_scaleX = value;
    else if (word == "picscaley")
        m_scaleY = value;
}

void PictureDecoder::hexText(QByteArrayView text)
{
    // A run of hex digits is decoded into a buffer of its own and added at once, not byte by byte.
    QByteArray decoded(text.size() / 2 + 1, Qt::Uninitialized);
    // text.size() / 2 + 1 bytes hold the worst case: a digit carried over from the previous call
    // plus n new digits give at most (n + 1) / 2 bytes.
    char* const start = decoded.data();
    char* to = start;
    for (const char c : text) {
        const int digit = kHexDigits[static_cast<unsigned char>(c)];
        if (digit < 0) {
            // Blanks between digits are allowed; any other byte that is not a hex digit marks the
            // data as bad, and the pair still goes on across it.
            m_badHex = m_badHex || !isBlank(c);
            continue;
        }
        // m_nibble carries across calls, so a pair split between two text runs, such as "8" and
        // "9a", still gives 0x89.
        if (m_nibble < 0) {
            m_nibble = digit;
        } else {
            *to++ = static_cast<char>(m_nibble * 16 + digit);
            m_nibble = -1;
        }
    }
    append(QByteArrayView(start, to - start));
}

void PictureDecoder::binary(QByteArrayView bytes)
{
    append(bytes);
}

void PictureDecoder::append(QByteArrayView bytes)
{
    // Example: with 10 bytes of room left and 16 arriving, 10 are kept and m_tooLarge is set.
    const qsizetype room = std::max<qsizetype>(0, kMaxPictureBytes - m_data.size());
    if (bytes.size() > room)
        m_tooLarge = true;
    m_data.append(bytes.first(std::min(bytes.size(), room)));
}

vn::Result<Picture> PictureDecoder::finish() const
{
    // A picture without \pngblip or \jpegblip yields empty data, which finishPicture leaves out.
    if (m_kind == Kind::Unsupported)
        return Picture{};
    if (m_tooLarge)
        return vn::Result<Picture>::fail(QStringLiteral("рисунок больше допустимого размера"));
    // PNG data is checked through and through without decoding its pixels, which would cost most of the reading.
    if (m_kind == Kind::Png && isPngData(m_data)) {
        // soundPngSize gives an invalid size when the data does not hold up.
        const QSize natural = soundPngSize(m_data);
        if (!natural.isValid() || m_badHex)
            return vn::Result<Picture>::fail(QStringLiteral("рисунок повреждён"));
        return Picture{m_data, displaySize(natural)};
    }
    QByteArray data = m_data;
    QBuffer buffer(&data);
    // JPEG data, and data marked PNG that isPngData rejects, are decoded in full.
    QImageReader reader(&buffer, m_kind == Kind::Png ? "png" : "jpeg");
    const QImage image = reader.read();
    if (image.isNull() || m_badHex)
        return vn::Result<Picture>::fail(QStringLiteral("рисунок повреждён"));
    return Picture{m_data, displaySize(image.size())};
}

QSizeF PictureDecoder::displaySize(QSize natural) const
{
    // Each side comes from the goal size in twips, else from \picw or \pich as pixels, else from
    // the image itself. It is then scaled: with no goal, \picw200 and \picscalex150 give 300. A
    // missing or zero scale means 100 percent, and the result is kept within 1..20000.
    const auto side = [](int goalTwips, int pixels, int fallback, int scale) {
        const double base = goalTwips > 0 ? units::twipsToPixels(goalTwips) : (pixels > 0 ? pixels : fallback);
        const int percent = scale > 0 ? std::min(scale, kMaxScalePercent) : 100;
        return std::clamp(base * percent / 100.0, 1.0, kMaxSidePixels);
    };
    return {side(m_goalWidth, m_width, natural.width(), m_scaleX),
            side(m_goalHeight, m_height, natural.height(), m_scaleY)};
}

} // namespace rtf
