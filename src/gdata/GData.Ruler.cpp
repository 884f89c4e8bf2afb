/*
 * Draws the ruler over the body editor and turns marker drags into paragraph indents. Painting
 * reads the current paragraph's block format through markerPosition, which returns the held
 * position instead while a marker is dragged. A press picks a marker, each move clamps and stores
 * the new position and repaints, and the release merges the result into the editor's cursor, so
 * every selected paragraph gets it. The ruler repaints whenever the cursor, the text or the
 * horizontal scroll changes.
 */
#include "gdata/GData.Ruler.h"

#include "gdata/GData.RichEdit.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace gdata {

namespace {

constexpr int kHeight = 24;
constexpr int kMarkerHalf = 5; // half the width of a marker, also how near a press must be to take it
// 96 pixels an inch over 2.54 cm an inch, about 37.8 pixels a centimetre.
constexpr double kPixelsPerCm = 96 / 2.54;
constexpr double kMinTextLine = 20; // what an indent leaves of the line at least

} // namespace

TRuler::TRuler(QTextEdit* edit, QWidget* parent)
    : QWidget(parent)
    , m_edit(edit)
{
    setObjectName(QStringLiteral("Ruler"));
    setToolTip(QStringLiteral("Линейка: отступы абзаца"));
    setMouseTracking(false);
    // The markers follow the current paragraph's format, so a cursor move or an edit must redraw
    // them; scrolling moves the origin.
    connect(m_edit, &QTextEdit::cursorPositionChanged, this, qOverload<>(&QWidget::update));
    connect(m_edit, &QTextEdit::textChanged, this, qOverload<>(&QWidget::update));
    connect(m_edit->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
}

QSize TRuler::sizeHint() const
{
    return {TRichBodyEditor::kTextWidth, kHeight};
}

QSize TRuler::minimumSizeHint() const
{
    return {0, kHeight};
}

double TRuler::textWidth() const
{
    // Document pixels between the margins; with a margin of 4 this is 784 - 8 = 776.
    return TRichBodyEditor::kTextWidth - 2 * m_edit->document()->documentMargin();
}

int TRuler::OriginX() const
{
    // Both geometries are in parent coordinates, so their difference places the viewport only
    // while the ruler and the editor share a parent.
    const int viewport = m_edit->viewport()->mapTo(m_edit, QPoint(0, 0)).x() + m_edit->geometry().x() - geometry().x();
    // Adding the margin and taking off the scroll puts 0 of the scale on the text's left edge.
    return qRound(viewport + m_edit->document()->documentMargin() - m_edit->horizontalScrollBar()->value());
}

double TRuler::markerPosition(Marker marker) const
{
    // While held, a marker follows the mouse rather than the still unchanged format.
    if (m_drag == marker)
        return m_dragPosition;
    const QTextBlockFormat format = m_edit->textCursor().blockFormat();
    // List levels count in: indent 1 with indentWidth 40 and margin 10 gives 50.
    const double left = format.leftMargin() + format.indent() * m_edit->document()->indentWidth();
    switch (marker) {
    case mkFirstLine:
        // The text indent is relative to the left indent; a negative one hangs left of it.
        return left + format.textIndent();
    case mkLeft:
        return left;
    case mkRight:
        // The right margin is measured inward from the text's right edge.
        return textWidth() - format.rightMargin();
    }
    return 0;
}

int TRuler::MarkerX(Marker marker) const
{
    return OriginX() + qRound(markerPosition(marker));
}

void TRuler::drawMarker(QPainter& painter, Marker marker, double x) const
{
    QPainterPath path;
    // The first line's marker hangs from the top edge and the others stand on the bottom edge, the
    // halves where a press takes them.
    if (marker == mkFirstLine) {
        path.moveTo(x - kMarkerHalf, 1);
        path.lineTo(x + kMarkerHalf, 1);
        path.lineTo(x, 1 + kMarkerHalf + 2);
    } else {
        path.moveTo(x - kMarkerHalf, kHeight - 1);
        path.lineTo(x + kMarkerHalf, kHeight - 1);
        path.lineTo(x, kHeight - 1 - kMarkerHalf - 2);
    }
    path.closeSubpath();
    // Disabled colours grey the markers with the widget.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.setBrush(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Button));
    painter.drawPath(path);
}

void TRuler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const double origin = OriginX();
    const QRectF text(origin, 3, textWidth(), kHeight - 6);
    painter.fillRect(text, palette().color(QPalette::Base));
    const QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    painter.setPen(ink);
    QFont small = font();
    small.setPixelSize(9);
    painter.setFont(small);
    // A tick every quarter centimetre, longer at halves, the number at whole centimetres.
    const int quarters = int(std::floor(textWidth() / kPixelsPerCm * 4));
    for (int quarter = 1; quarter <= quarters; ++quarter) {
        const double x = origin + quarter * kPixelsPerCm / 4;
        const double middle = kHeight / 2.0;
        if (quarter % 4 == 0) {
            // Whole centimetres get their number in place of a tick.
            painter.drawText(QRectF(x - 10, 0, 20, kHeight), Qt::AlignCenter, QString::number(quarter / 4));
        } else {
            // Halves are 6 pixels tall, quarters 3.
            const double half = quarter % 2 == 0 ? 3 : 1.5;
            painter.drawLine(QPointF(x, middle - half), QPointF(x, middle + half));
        }
    }
    for (const Marker marker : {mkFirstLine, mkLeft, mkRight})
        drawMarker(painter, marker, origin + markerPosition(marker));
}

void TRuler::mousePressEvent(QMouseEvent* event)
{
    // A read-only body cannot be reindented, so no drag starts.
    if (event->button() != Qt::LeftButton || m_edit->isReadOnly())
        return;
    const QPointF at = event->position();
    const bool top = at.y() < kHeight / 2.0;
    // The first line's marker is taken at the top, the others at the bottom.
    for (const Marker marker : {mkFirstLine, mkLeft, mkRight}) {
        if ((marker == mkFirstLine) != top)
            continue;
        // Within kMarkerHalf + 1 = 6 pixels either side; the top or bottom half tells the
        // first-line and left markers apart when they share an x.
        if (std::abs(at.x() - MarkerX(marker)) <= kMarkerHalf + 1) {
            // Seeded with the current place so the marker is drawn where it was until the first
            // move.
            m_dragPosition = markerPosition(marker);
            m_drag = marker;
            return;
        }
    }
}

void TRuler::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_drag)
        return;
    const QTextBlockFormat format = m_edit->textCursor().blockFormat();
    double position = event->position().x() - OriginX();
    switch (*m_drag) {
    case mkFirstLine:
    case mkLeft:
        // Between the text's left edge and kMinTextLine pixels short of the right indent.
        position = std::clamp(position, 0.0, textWidth() - format.rightMargin() - kMinTextLine);
        break;
    case mkRight:
        // At least kMinTextLine past the block's left margin, list indentation not counted.
        position = std::clamp(position, format.leftMargin() + kMinTextLine, textWidth());
        break;
    }
    m_dragPosition = position;
    update();
}

void TRuler::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_drag)
        return;
    // Takes the release point as the last move, so the applied value is where the mouse was let
    // go.
    mouseMoveEvent(event);
    const Marker marker = *m_drag;
    // Cleared first so that later paints read the merged format, not the drag.
    m_drag.reset();
    QTextCursor cursor = m_edit->textCursor();
    const QTextBlockFormat current = cursor.blockFormat();
    const double listIndent = current.indent() * m_edit->document()->indentWidth();
    // Only the dragged property is set, so merging keeps the paragraphs' other properties.
    QTextBlockFormat format;
    switch (marker) {
    case mkFirstLine:
        // Dropped at 60 with list indent 40 and left margin 0 gives a text indent of 20.
        format.setTextIndent(m_dragPosition - listIndent - current.leftMargin());
        break;
    case mkLeft:
        // List indentation is kept out of the margin, which never goes below 0.
        format.setLeftMargin(std::max(0.0, m_dragPosition - listIndent));
        break;
    case mkRight:
        // Dropped at 700 in a width of 776 gives a right margin of 76.
        format.setRightMargin(textWidth() - m_dragPosition);
        break;
    }
    cursor.mergeBlockFormat(format);
    update();
}

} // namespace gdata
