/*
 * Decodes RTF text bytes into Unicode by code page, in one of three ways. The Cyrillic page goes
 * through a per-byte table. Pages with their own single bytes are split into runs around those
 * bytes. All other pages go through a Qt decoder cached per code page. A page with no usable
 * decoder falls back to Latin-1 and is recorded in m_unknown once any byte is 0x80 or above.
 */
#include "rtf/TextDecoder.h"

#include "rtf/Codepage.h"

#include <algorithm>

namespace rtf {

QString TextDecoder::decode(QByteArrayView bytes, int codepage)
{
    // One byte maps to one character here, so the string is sized to the byte count and filled in
    // place without a decoder.
    if (codepage == Codepage::kCyrillic) {
        QString text(bytes.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            text[i] = Codepage::cyrillicToUnicode(static_cast<unsigned char>(bytes[i]));
        return text;
    }
    if (Codepage::hasOwnBytes(codepage))
        return convertWithOwnBytes(bytes, codepage);
    return convert(bytes, codepage);
}

QString TextDecoder::convert(QByteArrayView bytes, int codepage)
{
    if (QStringDecoder* decoder = converter(codepage)) {
        // A cached decoder may still hold part of a multi-byte sequence from an earlier run;
        // resetting keeps every run independent.
        decoder->resetState();
        return decoder->decode(bytes);
    }
    if (std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        m_unknown.insert(codepage);
    return QString::fromLatin1(bytes);
}

// The converter reads the runs between the code page's own single bytes; a lead byte takes the next byte with it.
QString TextDecoder::convertWithOwnBytes(QByteArrayView bytes, int codepage)
{
    QString text;
    qsizetype runStart = 0;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (Codepage::isLeadByte(codepage, byte)) {
            // Skipping both bytes keeps a trail byte that equals an own byte from being split out;
            // a lead byte at the very end steps past the input, and the final slice takes what
            // remains.
            i += 2;
            continue;
        }
        if (const auto own = Codepage::ownByte(codepage, byte)) {
            text += convert(bytes.sliced(runStart, i - runStart), codepage);
            text += QChar(*own);
            runStart = i + 1;
        }
        ++i;
    }
    return text + convert(bytes.sliced(runStart), codepage);
}

QStringDecoder* TextDecoder::converter(int codepage)
{
    auto it = m_converters.find(codepage);
    if (it == m_converters.end()) {
        const QByteArray name = Codepage::converterName(codepage);
        // An empty name and an invalid decoder both cache nullptr, so the lookup happens once per
        // code page and convert() takes the Latin-1 path after that.
        auto decoder = name.isEmpty() ? nullptr : std::make_unique<QStringDecoder>(name.constData());
        if (decoder && !decoder->isValid())
            decoder.reset();
        it = m_converters.emplace(codepage, std::move(decoder)).first;
    }
    return it->second.get();
}

} // namespace rtf
