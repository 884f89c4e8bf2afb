/*
 * Lays a second, borderless QTableView over the left edge of a table, so that the table's first
 * m_count columns stay in place while the rest scroll sideways. The constructor shares the table's
 * model, selection model and delegate with the overlay, so a selection made in either view shows
 * in both. It also wires the table's header resizes, its vertical scroll bar and the model's
 * structural signals into the overlay. showColumns decides which overlay columns are visible and
 * how wide they are. updateGeometry sizes the overlay to the summed width of the visible frozen
 * columns, and the event filter reruns it whenever the table is resized, shown or relaid out.
 */
#include "bom/Bom.FrozenColumns.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace bom {

// Both this object and the overlay are children of the table, so they are destroyed with it. The
// overlay is a child of the table itself, not of its viewport, so it floats above the viewport's
// left edge.
TFrozenColumns::TFrozenColumns(QTableView& table, int count)
    : QObject(&table)
    , m_table(table)
    , m_frozen(new QTableView(&table))
    , m_count(count)
{
    m_frozen->setObjectName(table.objectName() + QStringLiteral("Frozen"));
    m_frozen->setModel(table.model());
    m_frozen->setSelectionModel(table.selectionModel());
    m_frozen->setItemDelegate(table.itemDelegate());
    m_frozen->setSelectionBehavior(table.selectionBehavior());
    m_frozen->setSelectionMode(table.selectionMode());
    // The overlay neither edits nor takes focus. Editing and keyboard work stay in the table
    // underneath, and the shared selection model keeps the overlay's highlight in step with it.
    m_frozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->verticalHeader()->hide();
    m_frozen->verticalHeader()->setDefaultSectionSize(table.verticalHeader()->defaultSectionSize());
    m_frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollMode(table.verticalScrollMode());
    m_frozen->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    m_frozen->setContextMenuPolicy(Qt::NoContextMenu);
    // Stacking the viewport under the overlay makes the frozen cells paint over the scrolled ones.
    // Per-pixel horizontal scrolling lets the other columns slide smoothly beneath the overlay.
    table.viewport()->stackUnder(m_frozen);
    table.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    // Only resizes of frozen columns are copied. The overlay's width is the sum of those columns,
    // so it is recomputed each time.
    connect(table.horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column < m_count) {
            m_frozen->setColumnWidth(column, size);
            updateGeometry();
        }
    });
    connect(table.verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { m_frozen->setRowHeight(row, size); });
    // This is a two-way link that keeps the rows of both views aligned. It cannot loop: setValue
    // with an unchanged value emits no valueChanged.
    connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, table.verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(table.verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(),
            &QAbstractSlider::setValue);
    // A reset, a layout change or new columns can change which columns exist, so visibility and
    // widths are redone.
    connect(table.model(), &QAbstractItemModel::modelReset, this, [this] { showColumns(); });
    connect(table.model(), &QAbstractItemModel::layoutChanged, this, [this] { showColumns(); });
    connect(table.model(), &QAbstractItemModel::columnsInserted, this, [this] { showColumns(); });
    table.installEventFilter(this);
    showColumns();
    m_frozen->show();
}

void TFrozenColumns::showColumns()
{
    const int columns = m_table.model() ? m_table.model()->columnCount() : 0;
    for (int column = 0; column < columns; ++column) {
        // A column shows in the overlay only when it is frozen and not hidden in the table. For
        // example, with a count of 4 and table column 1 hidden, the overlay shows columns 0, 2 and
        // 3, and hides every column from 4 on.
        const bool frozen = column < m_count && !m_table.isColumnHidden(column);
        m_frozen->setColumnHidden(column, !frozen);
        if (frozen)
            m_frozen->setColumnWidth(column, m_table.columnWidth(column));
    }
    updateGeometry();
}

void TFrozenColumns::updateGeometry()
{
    int width = 0;
    // Hidden frozen columns add no width. The overlay starts just right of the vertical header,
    // inside the frame, and is as tall as the header plus the viewport, so its own header lines up
    // with the table's.
    for (int column = 0; column < m_count; ++column) {
        if (!m_table.isColumnHidden(column))
            width += m_table.columnWidth(column);
    }
    m_frozen->horizontalHeader()->setFixedHeight(m_table.horizontalHeader()->height());
    m_frozen->setGeometry(m_table.verticalHeader()->width() + m_table.frameWidth(), m_table.frameWidth(), width,
                          m_table.viewport()->height() + m_table.horizontalHeader()->height());
}

bool TFrozenColumns::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_table && (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
                                event->type() == QEvent::LayoutRequest))
        updateGeometry();
    // The event is always passed on and never consumed; the filter only reacts to it.
    return QObject::eventFilter(watched, event);
}

} // namespace bom
