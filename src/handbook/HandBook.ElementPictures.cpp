/*
 * Draws small element-type pictures on demand. ElementPicture picks one drawing routine from a
 * fixed table by its 1-based number and paints it on a fresh transparent 32 x 32 pixmap. The pen,
 * brush and antialiasing are set once by ElementPicture, so each routine only issues shapes in
 * pixmap coordinates.
 */
#include "handbook/HandBook.ElementPictures.h"

#include <QPainter>
#include <QPainterPath>

#include <array>

namespace handbook {

namespace {

// Each picture is a small drawing of what the element type is: a container, a bar, a plate, a rolled section,
// concrete, a precast element.
void drawContainer(QPainter& p)
{
    p.drawRect(5, 9, 22, 16);
    p.drawLine(5, 9, 10, 5);
    p.drawLine(27, 9, 22, 5);
    p.drawLine(10, 5, 22, 5);
}

void drawBar(QPainter& p)
{
    p.drawLine(4, 26, 28, 6);
    p.drawLine(6, 28, 30, 8);
}

void drawPlate(QPainter& p)
{
    p.drawPolygon(QPolygon({QPoint(4, 20), QPoint(20, 26), QPoint(28, 12), QPoint(12, 6)}));
}

void drawSection(QPainter& p)
{
    p.drawPolyline(QPolygon({QPoint(8, 6), QPoint(24, 6), QPoint(24, 9), QPoint(17, 9), QPoint(17, 23), QPoint(24, 23),
                             QPoint(24, 26), QPoint(8, 26), QPoint(8, 23), QPoint(15, 23), QPoint(15, 9), QPoint(8, 9),
                             QPoint(8, 6)}));
}

void drawConcrete(QPainter& p)
{
    QPainterPath heap;
    heap.moveTo(3, 27);
    heap.cubicTo(8, 8, 24, 8, 29, 27);
    heap.closeSubpath();
    p.drawPath(heap);
}

void drawPrecast(QPainter& p)
{
    p.drawRect(4, 12, 24, 8);
    p.drawLine(10, 12, 10, 20);
    p.drawLine(22, 12, 22, 20);
}

} // namespace

QPixmap ElementPicture(int number)
{
    using Draw = void (*)(QPainter&);
    // The table order is the numbering: number 4 indexes entry 3, drawSection, and number 6
    // indexes drawPrecast.
    static const std::array<Draw, kElementPictureCount> drawings = {drawContainer, drawBar,      drawPlate,
                                                                    drawSection,   drawConcrete, drawPrecast};
    // Numbers out of range, including 0 and negatives, return a null pixmap before any painting
    // happens.
    if (number < 1 || number > kElementPictureCount)
        return {};
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 60, 110), 2));
    painter.setBrush(QColor(200, 215, 240));
    // The range check above keeps number - 1 within 0 to kElementPictureCount - 1 here.
    drawings[static_cast<size_t>(number - 1)](painter);
    return picture;
}

} // namespace handbook
