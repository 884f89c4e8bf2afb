#pragma once

#include <QByteArrayView>
#include <QIcon>

namespace common {

// An icon drawn from the elements of a 32 x 32 SVG picture (what goes inside the svg element), at 16, 24 and 32
// pixels, so tool bars of any size get a sharp picture.
QIcon SvgIcon(QByteArrayView body);

} // namespace common
