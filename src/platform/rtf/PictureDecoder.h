#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSizeF>

namespace rtf {

// A picture ready for the document: the original PNG or JPEG bytes and the size to show it at.
struct Picture {
    QByteArray data; // empty: a kind of picture this reader does not show (metafiles, device bitmaps)
    QSizeF size;     // pixels
};

// Collects one \pict destination: its kind, sizes and hex (or \bin) data, and checks the image on finish.
class PictureDecoder {
public:
    void reset();
    void controlWord(QByteArrayView word, int param, bool hasParam);
    void hexText(QByteArrayView text);
    void binary(QByteArrayView bytes);
    // The picture; a failure names what is wrong when its data cannot be an image of its kind.
    vn::Result<Picture> finish() const;

private:
    enum class Kind { Unsupported, Png, Jpeg };

    void append(QByteArrayView bytes);
    QSizeF displaySize(QSize natural) const;

    Kind m_kind = Kind::Unsupported;
    QByteArray m_data;
    int m_nibble = -1; // a pending high half of a hex byte
    bool m_badHex = false;
    bool m_tooLarge = false;
    int m_width = 0;
    int m_height = 0;
    int m_goalWidth = 0;
    int m_goalHeight = 0;
    int m_scaleX = 100;
    int m_scaleY = 100;
};

} // namespace rtf
