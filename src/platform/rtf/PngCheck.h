#pragma once

#include <QByteArrayView>
#include <QSize>

namespace rtf {

// Whether PNG data is a whole, sound image, found without decoding its pixels: the chunks are whole and in order,
// the chunks the image needs carry their right checksums, the header describes an image Qt would load (kind, size,
// memory), a palette image has its palette, and the compressed pixel data unpacks to all the rows the header
// describes, each with a valid filter. Ancillary chunks are passed over as image decoders pass over them.
// The image's size in pixels; an invalid size when the data is not a sound PNG image.
QSize soundPngSize(QByteArrayView data);

bool isPngData(QByteArrayView data);

} // namespace rtf
