#pragma once

#include <QtGlobal>

namespace rtf::units {

// Text documents measure in pixels at 96 dpi, RTF in twips (1/1440 inch): 15 twips to the pixel.
inline constexpr double kTwipsPerPixel = 15.0;

inline double twipsToPixels(int twips)
{
    return twips / kTwipsPerPixel;
}

inline int pixelsToTwips(double pixels)
{
    return qRound(pixels * kTwipsPerPixel);
}

} // namespace rtf::units
