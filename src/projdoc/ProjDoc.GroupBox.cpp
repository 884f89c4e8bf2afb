/*
 * Draws a blue mark after the group box caption while the filtered flag is set. The setter
 * repaints only on a change, and paintEvent draws the standard box first and then the mark, in the
 * rectangle that FilterMarkRect works out.
 */
#include "projdoc/ProjDoc.GroupBox.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>

namespace projdoc {

namespace {

constexpr int kMarkGap = 12;

} // namespace

TGroupBox::TGroupBox(QWidget* parent)
    : QGroupBox(parent)
{
}

TGroupBox::TGroupBox(const QString& title, QWidget* parent)
    : QGroupBox(title, parent)
{
}

void TGroupBox::SetFilteredState(bool value)
{
    if (value == m_filtered)
        return;
    m_filtered = value;
    update();
}

QFont TGroupBox::markFont() const
{
    QFont plain = font();
    plain.setBold(false);
    return plain;
}

QRect TGroupBox::FilterMarkRect() const
{
    const QFontMetrics captionMetrics(font());
    // The caption is measured in the box's own font, so a 90-pixel caption puts the mark's left
    // edge at x = 102.
    const int left = captionMetrics.horizontalAdvance(title()) + kMarkGap;
    const int width = QFontMetrics(markFont()).horizontalAdvance(FilterMarkText());
    QRect rect(left, 0, width, captionMetrics.height());
    // In a 200-pixel right-to-left box, that left of 102 moves the rectangle's right edge to 200 -
    // 1 - 102 = 97.
    if (layoutDirection() == Qt::RightToLeft)
        rect.moveRight(this->width() - 1 - left);
    return rect;
}

void TGroupBox::paintEvent(QPaintEvent* event)
{
    QGroupBox::paintEvent(event);
    if (!m_filtered)
        return;
    QPainter painter(this);
    painter.setFont(markFont());
    painter.setPen(QColor(0, 0, 255));
    painter.setLayoutDirection(layoutDirection());
    painter.drawText(FilterMarkRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FilterMarkText());
}

} // namespace projdoc
