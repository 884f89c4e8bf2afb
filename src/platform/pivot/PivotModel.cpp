/*
 * Lays a slice's visible row and column nodes out as one flat table, with header rows on top,
 * header columns at the left and sums in the rest, and answers cell queries from that layout.
 * relayout recomputes the header sizes, the merged-cell spans and, through layoutColumnHeaders, a
 * grid of column header cells. cell then classifies any position, and the text, number, styling,
 * toggle and level queries all start from it. After toggle or any change to the slice, relayout
 * has to run before spans and cells match the slice again.
 */
#include "pivot/PivotModel.h"

#include <QColor>
#include <QFont>
#include <QLocale>
#include <QStringList>

#include <cmath>

namespace pivot {

PivotModel::PivotModel(Slice& slice, QObject* parent) : QAbstractTableModel(parent), m_slice(slice)
{
    // The layout is built at once, so header counts and spans are valid before a view reads them.
    relayout();
}

void PivotModel::relayout()
{
    beginResetModel();
    m_spans.clear();
    // At least one header column and two header rows remain even with no visible levels, because
    // the extra top row holds the measure and column captions. Two visible column levels give
    // three header rows.
    m_headerColumns = std::max(1, m_slice.visibleDepth(Axis::Rows));
    m_headerRows = std::max(1, m_slice.visibleDepth(Axis::Columns)) + 1;
    const int columns = static_cast<int>(m_slice.visibleColumns().size());

    // The top-left measure caption cell spans all header columns, and the rows between it and the
    // last header row form one blank corner block.
    addSpan(0, 0, 1, m_headerColumns);
    if (m_headerRows > 2)
        addSpan(1, 0, m_headerRows - 2, m_headerColumns);
    // Row 0 over the value columns is one cell for the joined column-field captions.
    addSpan(0, m_headerColumns, 1, columns);
    layoutColumnHeaders();

    const std::vector<int>& rows = m_slice.visibleRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = m_headerRows + static_cast<int>(i);
        const AxisNode& n = m_slice.node(Axis::Rows, rows[i]);
        // The total row spans all header columns. A collapsed node or a leaf spans from its own
        // level's column to the right edge: with 3 header columns, a node at depth 2 spans from
        // column 1 across 2 columns. An expanded node keeps single cells.
        if (rows[i] == 0) {
            addSpan(row, 0, 1, m_headerColumns);
        } else if (!n.expanded || !m_slice.hasChildren(Axis::Rows, rows[i])) {
            addSpan(row, n.depth - 1, 1, m_headerColumns - n.depth + 1);
        }
    }
    endResetModel();
}

void PivotModel::addSpan(int row, int column, int rows, int columns)
{
    // Single-cell spans are dropped, so m_spans lists only real merges.
    if (rows > 1 || columns > 1)
        m_spans.push_back({row, column, rows, columns});
}

void PivotModel::layoutColumnHeaders()
{
    const std::vector<ColumnItem>& items = m_slice.visibleColumns();
    const int columns = static_cast<int>(items.size());
    const int levels = m_headerRows - 1;
    m_columnHeader.assign(static_cast<size_t>(levels * columns), HeaderCell{});
    // Header row r is 1-based because row 0 is the field-caption row.
    auto at = [&](int r, int k) -> HeaderCell& { return m_columnHeader[static_cast<size_t>((r - 1) * columns + k)]; };

    for (int k = 0; k < columns; ++k) {
        const ColumnItem& item = items[static_cast<size_t>(k)];
        const int depth = m_slice.node(Axis::Columns, item.node).depth;
        // ancestors[d] is the node's ancestor at depth d, with the node itself at its own depth.
        // The parent walk stops at node 0, so index 0 keeps 0.
        std::vector<int> ancestors(static_cast<size_t>(depth) + 1, 0);
        for (int n = item.node; n > 0; n = m_slice.node(Axis::Columns, n).parent)
            ancestors[static_cast<size_t>(m_slice.node(Axis::Columns, n).depth)] = n;
        // Each header row down to the node's depth, capped at the visible levels, gets the
        // ancestor of that depth. Deeper rows stay blank.
        for (int r = 1; r <= std::min(depth, levels); ++r)
            at(r, k) = {ancestors[static_cast<size_t>(r)], false, false};
        // A total column puts an "Итого" cell one level below its node and stretches it to the
        // last header row. An ordinary column stretches its node's cell from its depth down, so
        // with 3 levels a node at depth 1 spans rows 1 to 3.
        if (item.total) {
            if (depth + 1 <= levels) {
                at(depth + 1, k) = {item.node, true, false};
                addSpan(depth + 1, m_headerColumns + k, levels - depth, 1);
            }
        } else if (depth >= 1) {
            addSpan(depth, m_headerColumns + k, levels - depth + 1, 1);
        }
    }
    // Neighbouring columns under the same expanded node share its header cell.
    for (int r = 1; r <= levels; ++r) {
        for (int k = 0; k < columns;) {
            const HeaderCell& first = at(r, k);
            int end = k + 1;
            // Blank and total cells never merge, but a run of equal nodes does: three columns
            // under one node give that node a cell three columns wide.
            if (!first.blank && !first.total) {
                while (end < columns && !at(r, end).blank && !at(r, end).total && at(r, end).node == first.node)
                    ++end;
            }
            addSpan(r, m_headerColumns + k, 1, end - k);
            k = end;
        }
    }
}

// Classifies a position by region. The top-left block is Corner, the rest of row 0 is
// FieldCaption, the rest of the header rows is ColumnHeader, the left columns below are RowHeader
// and all else is Value. Indexes are used unchecked, so the position must lie within rowCount and
// columnCount.
PivotModel::Cell PivotModel::cell(int row, int column) const
{
    Cell result;
    if (row < m_headerRows && column < m_headerColumns)
        return result;
    if (row == 0) {
        result.kind = CellKind::FieldCaption;
        return result;
    }
    const std::vector<ColumnItem>& items = m_slice.visibleColumns();
    if (row < m_headerRows) {
        result.kind = CellKind::ColumnHeader;
        const auto columns = static_cast<int>(items.size());
        const HeaderCell& header =
            m_columnHeader[static_cast<size_t>((row - 1) * columns + (column - m_headerColumns))];
        result.columnNode = header.blank ? -1 : header.node;
        result.total = header.total;
        return result;
    }
    result.rowNode = m_slice.visibleRows()[static_cast<size_t>(row - m_headerRows)];
    if (column < m_headerColumns) {
        result.kind = CellKind::RowHeader;
        // Row node 0 is the total row.
        result.total = result.rowNode == 0;
        return result;
    }
    const ColumnItem& item = items[static_cast<size_t>(column - m_headerColumns)];
    result.kind = CellKind::Value;
    result.columnNode = item.node;
    // A value is a total when its column is a total column or its row is the total row.
    result.total = item.total || result.rowNode == 0;
    return result;
}

QString PivotModel::nodeText(Axis axis, int node, bool arrows) const
{
    const QString caption = m_slice.caption(axis, node);
    if (!arrows || node == 0 || !m_slice.hasChildren(axis, node))
        return caption;
    // Only a node other than 0 that has children gets an arrow: ▾ when expanded, ▸ when collapsed.
    return (m_slice.node(axis, node).expanded ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) + caption;
}

QString PivotModel::text(int row, int column) const
{
    return cellText(row, column, true);
}

QString PivotModel::plainText(int row, int column) const
{
    return cellText(row, column, false);
}

QString PivotModel::cellText(int row, int column, bool arrows) const
{
    const Cell c = cell(row, column);
    const Cube& cube = m_slice.cube();
    switch (c.kind) {
    case CellKind::Corner:
        // The top-left cell carries the measure caption, and the last header row names one row
        // dimension per header column. Other corner cells are empty.
        if (row == 0 && column == 0)
            return m_slice.measureCaption();
        if (row == m_headerRows - 1 && column < static_cast<int>(m_slice.rowFields().size()))
            return cube.field(m_slice.rowFields()[static_cast<size_t>(column)]).caption;
        return {};
    case CellKind::FieldCaption: {
        // The text goes only to the first value column; the span set in relayout stretches it over
        // the rest.
        if (column != m_headerColumns)
            return {};
        QStringList captions;
        // Only visible column levels are named, joined as "A / B" when two are shown.
        const int shown = m_slice.visibleDepth(Axis::Columns);
        for (int i = 0; i < shown; ++i)
            captions << cube.field(m_slice.columnFields()[static_cast<size_t>(i)]).caption;
        return captions.join(QStringLiteral(" / "));
    }
    case CellKind::ColumnHeader:
        if (c.columnNode < 0)
            return {};
        return c.total ? QStringLiteral("Итого") : nodeText(Axis::Columns, c.columnNode, arrows);
    case CellKind::RowHeader: {
        if (c.rowNode == 0)
            return column == 0 ? QStringLiteral("Итого") : QString();
        const int depth = m_slice.node(Axis::Rows, c.rowNode).depth;
        // A row header's text sits in the column at its node's depth minus one, and its other
        // header columns are empty.
        return column == depth - 1 ? nodeText(Axis::Rows, c.rowNode, arrows) : QString();
    }
    case CellKind::Value: {
        const std::optional<double> value = number(row, column);
        return value ? formatNumber(*value) : QString();
    }
    }
    return {};
}

std::optional<double> PivotModel::number(int row, int column) const
{
    if (row < m_headerRows || column < m_headerColumns)
        return std::nullopt;
    const int node = m_slice.visibleRows()[static_cast<size_t>(row - m_headerRows)];
    // rowValues holds one value per visible column, and NaN marks an empty cell, which yields no
    // value.
    const double value = m_slice.rowValues(node)[static_cast<size_t>(column - m_headerColumns)];
    if (std::isnan(value))
        return std::nullopt;
    return value;
}

bool PivotModel::toggle(const QModelIndex& index)
{
    if (!index.isValid())
        return false;
    const Cell c = cell(index.row(), index.column());
    // A column header toggles only a non-total node with children. A row header also needs the
    // click at or right of the node's own column, so clicks in the ancestor columns to its left do
    // nothing.
    if (c.kind == CellKind::ColumnHeader && c.columnNode > 0 && !c.total &&
        m_slice.hasChildren(Axis::Columns, c.columnNode)) {
        m_slice.setExpanded(Axis::Columns, c.columnNode, !m_slice.node(Axis::Columns, c.columnNode).expanded);
    } else if (c.kind == CellKind::RowHeader && c.rowNode > 0 && m_slice.hasChildren(Axis::Rows, c.rowNode) &&
               index.column() >= m_slice.node(Axis::Rows, c.rowNode).depth - 1) {
        m_slice.setExpanded(Axis::Rows, c.rowNode, !m_slice.node(Axis::Rows, c.rowNode).expanded);
    } else {
        return false;
    }
    // Expanding changes the visible rows and columns, so the whole table is laid out and reset.
    relayout();
    return true;
}

std::optional<std::pair<Axis, int>> PivotModel::level(const QModelIndex& index) const
{
    if (!index.isValid())
        return std::nullopt;
    const Cell c = cell(index.row(), index.column());
    if (c.kind == CellKind::ColumnHeader && c.columnNode > 0 && !c.total)
        return std::make_pair(Axis::Columns, m_slice.node(Axis::Columns, c.columnNode).depth);
    if (c.kind == CellKind::RowHeader && c.rowNode > 0 &&
        index.column() >= m_slice.node(Axis::Rows, c.rowNode).depth - 1)
        return std::make_pair(Axis::Rows, m_slice.node(Axis::Rows, c.rowNode).depth);
    // In the corner's last row, the row-dimension caption in column c stands for level c + 1.
    if (c.kind == CellKind::Corner && index.row() == m_headerRows - 1 &&
        index.column() < static_cast<int>(m_slice.rowFields().size()))
        return std::make_pair(Axis::Rows, index.column() + 1);
    return std::nullopt;
}

QString PivotModel::formatNumber(double value)
{
    static const QLocale locale(QLocale::Russian, QLocale::Russia);
    // Values within 1e-9 of an integer print as integers with the locale's grouping, so
    // 2.0000000001 gives "2". Other values get two decimals with trailing zeros cut, so 3.50 gives
    // "3,5".
    if (std::abs(value - std::round(value)) < 1e-9)
        return locale.toString(static_cast<qlonglong>(std::llround(value)));
    QString text = locale.toString(value, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

int PivotModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_headerRows + static_cast<int>(m_slice.visibleRows().size());
}

int PivotModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_headerColumns + static_cast<int>(m_slice.visibleColumns().size());
}

QVariant PivotModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Cell c = cell(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        if (c.kind == CellKind::Value)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        // Headers and total values get a font, bold for all but ordinary row headers.
        if (c.kind != CellKind::Value || c.total) {
            QFont font;
            font.setBold(c.kind != CellKind::RowHeader || c.total || index.row() < m_headerRows);
            return font;
        }
        return {};
    case Qt::BackgroundRole:
        // Header cells are grey and total values pale yellow, while other values keep the view's
        // default.
        if (c.kind != CellKind::Value)
            return QColor(236, 236, 236);
        if (c.total)
            return QColor(250, 248, 230);
        return {};
    // Gives a delegate or an export the cell kind as an int.
    case CellKindRole:
        return static_cast<int>(c.kind);
    default:
        return {};
    }
}

} // namespace pivot
