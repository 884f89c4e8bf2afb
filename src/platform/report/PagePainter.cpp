/*
 * Paints one prepared page in layers, converting page units to dots. Fills come first, then
 * pictures, rich text slices, plain texts and finally lines, so each layer draws over the ones
 * before. Plain texts take their font and colour from the document's style table, and these are
 * set on the painter only when the style changes.
 */
#include "report/PagePainter.h"

#include "report/PreparedDocument.h"
#include "report/Units.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>

namespace report {

namespace {

QRectF dots(float x, float y, float width, float height)
{
    return {units::toDots(x), units::toDots(y), units::toDots(width), units::toDots(height)};
}

void paintPicture(QPainter& painter, const PreparedPage::Picture& picture)
{
    QRectF target = dots(picture.x, picture.y, picture.width, picture.height);
    if (picture.keepAspect) {
        // A 200 x 100 image in a 100 x 100 box scales to 100 x 50 and is centred, leaving 25 above
        // and below.
        const QSizeF size = QSizeF(picture.image.size()).scaled(target.size(), Qt::KeepAspectRatio);
        target = QRectF(target.center() - QPointF(size.width() / 2, size.height() / 2), size);
    }
    painter.drawImage(target, picture.image);
}

void paintRichText(QPainter& painter, const PreparedPage::RichText& rich)
{
    const QRectF target = dots(rich.x, rich.y, rich.width, rich.height);
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    // After this translation the document's point at sourceTop lands on the slice's top edge, so
    // the slice shows that stretch of the rich document.
    painter.translate(target.left(), target.top() - units::toDots(rich.sourceTop));
    QAbstractTextDocumentLayout::PaintContext context;
    // Slices end at line boundaries: a dot less at either end keeps the lines of the neighbouring slices, which
    // only touch the slice, out of the page (hidden under the clip, they would still be text of the PDF).
    context.clip = QRectF(0, units::toDots(rich.sourceTop) + 1, target.width(), std::max(target.height() - 2, 0.0));
    rich.document->documentLayout()->draw(&painter, context);
    painter.restore();
}

void paintText(QPainter& painter, const PreparedPage::Text& text, const TextStyle& style)
{
    const QRectF lines = text.lineBox(style.rotation);
    QRectF box = dots(lines.x(), lines.y(), lines.width(), lines.height());
    if (style.rotation == 0) {
        painter.drawText(box, style.flags, text.text);
        return;
    }
    painter.save();
    // Each case moves the origin to the corner where the turned text begins and swaps the box's
    // sides for quarter turns. At 90 the text turns counter-clockwise about the bottom left and
    // reads upwards. At 180 it turns about the bottom right. Any other value turns it clockwise
    // about the top right.
    switch (style.rotation) {
    case 90:
        painter.translate(box.left(), box.bottom());
        painter.rotate(-90);
        box = QRectF(0, 0, box.height(), box.width());
        break;
    case 180:
        painter.translate(box.right(), box.bottom());
        painter.rotate(180);
        box = QRectF(0, 0, box.width(), box.height());
        break;
    default:
        painter.translate(box.right(), box.top());
        painter.rotate(90);
        box = QRectF(0, 0, box.height(), box.width());
        break;
    }
    painter.drawText(box, style.flags, text.text);
    painter.restore();
}

} // namespace

void PagePainter::paint(QPainter& painter, const PreparedDocument& document, int index)
{
    const PreparedPage& page = document.page(index);
    for (const PreparedPage::Fill& fill : page.fills)
        painter.fillRect(dots(fill.x, fill.y, fill.width, fill.height), QColor::fromRgba(fill.color));
    for (const PreparedPage::Picture& picture : page.pictures)
        paintPicture(painter, picture);
    for (const PreparedPage::RichText& rich : page.richTexts)
        paintRichText(painter, rich);

    // ~0u matches no style index, so the first text always sets font and pen; later texts with the
    // same style skip both calls.
    quint32 current = ~0u;
    for (const PreparedPage::Text& text : page.texts) {
        const TextStyle& style = document.style(text.style);
        if (text.style != current) {
            painter.setFont(style.dotFont);
            painter.setPen(style.color);
            current = text.style;
        }
        paintText(painter, text, style);
    }

    QPen pen;
    // Flat caps end each line at its end points instead of stretching it by half the pen width.
    pen.setCapStyle(Qt::FlatCap);
    for (const PreparedPage::Line& line : page.lines) {
        pen.setColor(QColor::fromRgba(line.color));
        pen.setWidthF(units::toDots(line.width));
        painter.setPen(pen);
        painter.drawLine(QPointF(units::toDots(line.x1), units::toDots(line.y1)),
                         QPointF(units::toDots(line.x2), units::toDots(line.y2)));
    }
}

} // namespace report
