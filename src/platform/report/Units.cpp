/*
 * Converts fonts and painters to 1200-dpi dots: fonts get a pixel size in dots, a shared 1×1 image
 * is the reference device, and painters scale from device dpi.
 */
#include "report/Units.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace report::units {

QFont dotFont(const QFont& font)
{
    QFont dots(font);
    // A font sized in pixels reports no positive point size and is left as it is; 10 pt becomes
    // lround(166.7) = 167 dots.
    if (font.pointSizeF() > 0)
        dots.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pointSizeF() * dotsPerInch / 72.0))));
    dots.setHintingPreference(QFont::PreferNoHinting);
    return dots;
}

QPaintDevice* referenceDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = static_cast<int>(std::lround(dotsPerInch / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

void scaleToDots(QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    painter.scale(device->logicalDpiX() / dotsPerInch, device->logicalDpiY() / dotsPerInch);
}

} // namespace report::units
