#pragma once

#include <QFont>

class QPaintDevice;
class QPainter;

namespace report {

// Prepared pages are laid out in millimetres and drawn in dots of 1/1200 inch, so text measures the same on the
// screen, in a PDF and on paper: fonts get a pixel size in dots and painters are scaled from dots to the device.
namespace units {

constexpr double dotsPerInch = 1200;
constexpr double dotsPerMm = dotsPerInch / 25.4;

inline double toDots(double mm)
{
    return mm * dotsPerMm;
}
inline double toMm(double dots)
{
    return dots / dotsPerMm;
}

// The font sized in dots (a font given in points keeps its size in points on every device).
QFont dotFont(const QFont& font);
// A device of 1200 dpi that text documents are laid out for.
QPaintDevice* referenceDevice();
// Scales the painter so that one unit is a dot on its device.
void scaleToDots(QPainter& painter);

} // namespace units
} // namespace report
