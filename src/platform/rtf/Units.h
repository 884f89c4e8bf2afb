#pragma once

#include <QtGlobal>

#include <algorithm>

namespace rtf::units {

// Text documents measure in pixels at 96 dpi, RTF in twips (1/1440 inch): 15 twips to the pixel.
inline constexpr double kTwipsPerPixel = 15.0;

inline double twipsToPixels(int twips)
{
    return twips / kTwipsPerPixel;
}

// Bounded so that absurd lengths cannot overflow the integers RTF writes.
inline int pixelsToTwips(double pixels)
{
    return qRound(std::clamp(pixels * kTwipsPerPixel, -1e9, 1e9));
}

} // namespace rtf::units
