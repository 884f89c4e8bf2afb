/*
 * A horizontal header that turns a click on a title into sortClicked and marks each column the
 * model reports as sorted. The press handler records the keyboard modifiers, and the click, which
 * QHeaderView reports on release, reads them to decide whether Ctrl adds the column to the sort.
 * Painting and size hints both ask the model for DbGridModel's sort roles. A section therefore
 * grows by the mark's width only while a mark is drawn on it. The mark is an arrow for the
 * direction and, when several fields are sorted, the column's 1-based place.
 */
#include "DbGridHeader.h"

#include "DbGridModel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace ui {

namespace {

// Width kept at a section's right edge for the arrow and the place number; the size hint adds it
// and paintSortMark lays the mark out inside it.
constexpr int markWidth = 22;
// Side of the arrow triangle in pixels; halved with integer division (7 / 2 = 3), so the arrow
// reaches 3 pixels above and below the section's vertical centre.
constexpr int arrowSize = 7;

} // namespace

DbGridHeader::DbGridHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    // Qt's own indicator stays off: the mark is drawn by paintSortMark from the dataset's sort,
    // not from the view's sort state.
    setSortIndicatorShown(false);
    // Picture columns may be narrower than the style's default minimum.
    setMinimumSectionSize(8);
    // sectionClicked comes on release; the modifiers of the press that began the click decide.
    connect(this, &QHeaderView::sectionClicked, this,
            [this](int logicalIndex) { emit sortClicked(logicalIndex, m_pressModifiers & Qt::ControlModifier); });
}

void DbGridHeader::mousePressEvent(QMouseEvent* event)
{
    // Kept for the lambda connected to sectionClicked, which fires later on release; the base call
    // is still needed so the header tracks the press, emits the click and lets sections be
    // dragged.
    m_pressModifiers = event->modifiers();
    QHeaderView::mousePressEvent(event);
}

// Room for the sort mark only where it is drawn, so that unsorted narrow columns fit their titles exactly.
QSize DbGridHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    // A position of 0 means not sorted on; a model without these roles gives an invalid QVariant,
    // whose toInt() is also 0, so no width is added.
    if (model() && model()->headerData(logicalIndex, orientation(), DbGridModel::SortPositionRole).toInt() > 0)
        size.rwidth() += markWidth;
    return size;
}

void DbGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // The style may change pen, brush or font while drawing the section; save and restore keep
    // those changes out of the mark.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (!model())
        return;
    const int position = model()->headerData(logicalIndex, orientation(), DbGridModel::SortPositionRole).toInt();
    if (position <= 0)
        return;
    const QVariant order = model()->headerData(logicalIndex, orientation(), DbGridModel::SortOrderRole);
    const int count = model()->headerData(logicalIndex, orientation(), DbGridModel::SortCountRole).toInt();
    // Example: a sort on Name then Date gives the Date section position 2 and count 2, so it gets
    // an arrow and the number 2.
    paintSortMark(painter, rect, order.toInt() == Qt::AscendingOrder, position, count);
}

void DbGridHeader::paintSortMark(QPainter* painter, const QRect& rect, bool ascending, int position, int count) const
{
    painter->save();
    // The mark takes the last markWidth pixels: for a section whose right edge is 100, area starts
    // at 78 and the arrow spans x 80 to 87.
    const QRect area(rect.right() - markWidth, rect.top(), markWidth, rect.height());
    const int x = area.left() + 2;
    const int y = area.center().y();
    QPolygon arrow;
    // Ascending puts the base below the centre and the tip above, an upward arrow; descending
    // mirrors it.
    if (ascending)
        arrow << QPoint(x, y + arrowSize / 2) << QPoint(x + arrowSize, y + arrowSize / 2)
              << QPoint(x + arrowSize / 2, y - arrowSize / 2);
    else
        arrow << QPoint(x, y - arrowSize / 2) << QPoint(x + arrowSize, y - arrowSize / 2)
              << QPoint(x + arrowSize / 2, y + arrowSize / 2);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette().color(QPalette::ButtonText));
    painter->drawPolygon(arrow);
    // With a single sort field the place is always 1, so the number is drawn only when the sort
    // has more than one field.
    if (count > 1) {
        QFont font = painter->font();
        font.setPointSizeF(font.pointSizeF() * 0.75);
        painter->setFont(font);
        painter->setPen(palette().color(QPalette::ButtonText));
        // The number starts one pixel right of the arrow and runs to the right edge of the mark's
        // area.
        const QRect numberArea(x + arrowSize + 1, area.top(), area.right() - x - arrowSize, area.height());
        painter->drawText(numberArea, Qt::AlignLeft | Qt::AlignVCenter, QString::number(position));
    }
    painter->restore();
}

} // namespace ui
