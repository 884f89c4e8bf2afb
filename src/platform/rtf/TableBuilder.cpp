#include "rtf/TableBuilder.h"

#include "rtf/Units.h"

#include <QTextDocumentFragment>
#include <QTextTable>

#include <algorithm>
#include <climits>

namespace rtf {

namespace {

constexpr int kDefaultBorderTwips = 15;
constexpr int kMaxBorderTwips = 1440;
constexpr int kMaxEdgeTwips = 31680; // 22 inches, the widest page
constexpr int kUnknownEdge = INT_MIN;

} // namespace

void RowDefinition::start()
{
    *this = RowDefinition();
}

void RowDefinition::setLeft(int twips)
{
    left = std::clamp(twips, -kMaxEdgeTwips, kMaxEdgeTwips);
}

// Edges are kept strictly increasing so that every cell has a width, however the input orders them.
void RowDefinition::addCellBoundary(int twips)
{
    if (cells.size() < size_t(TableBuilder::kMaxColumns)) {
        int right = std::clamp(twips, -kMaxEdgeTwips, kMaxEdgeTwips);
        if (!cells.empty())
            right = std::max(right, cells.back().right + 1);
        cells.push_back({right, m_pendingMerge, m_pendingBorders});
    }
    m_pendingMerge = 0;
    m_pendingBorders = {};
    m_borderOpen = false;
}

void RowDefinition::setCellGap(int twips)
{
    cellGap = std::clamp(twips, 0, kMaxBorderTwips);
}

void RowDefinition::setCellPadding(int twips)
{
    if (cellPadding == 0)
        cellPadding = std::clamp(twips, 0, kMaxBorderTwips);
}

void RowDefinition::cellBorderSide(Side side)
{
    m_borderOpen = true;
    m_rowBorderOpen = false;
    m_borderSide = side;
    m_pendingBorders[side] = kDefaultBorderTwips;
    if (borderTwips == 0)
        borderTwips = kDefaultBorderTwips;
}

void RowDefinition::otherBorderSide()
{
    m_borderOpen = false;
    m_rowBorderOpen = false;
}

void RowDefinition::rowBorderSide()
{
    m_borderOpen = false;
    m_rowBorderOpen = true;
    if (rowBorderTwips < 0)
        rowBorderTwips = kDefaultBorderTwips;
}

void RowDefinition::borderWidth(int twips)
{
    if (m_rowBorderOpen && twips > 0)
        rowBorderTwips = std::min(twips, kMaxBorderTwips);
    if (m_borderOpen && twips > 0) {
        borderTwips = std::min(twips, kMaxBorderTwips);
        m_pendingBorders[m_borderSide] = borderTwips;
    }
}

void RowDefinition::noBorder()
{
    if (m_rowBorderOpen)
        rowBorderTwips = 0;
    if (m_borderOpen) {
        borderTwips = 0;
        m_pendingBorders[m_borderSide] = 0;
    }
}

TableBuilder::TableBuilder(QTextCursor& cursor)
    : m_cursor(cursor)
{
}

void TableBuilder::enterCell(const RowDefinition& definition)
{
    if (m_inCell)
        return;
    if (!m_table)
        openTable(definition);
    if (!m_rowOpen)
        startRow(definition);
    const int column = columnForNextCell();
    m_placed.push_back(column);
    m_cursor = m_table->cellAt(m_row, column).lastCursorPosition();
    m_inCell = true;
}

void TableBuilder::endCell()
{
    m_inCell = false;
}

void TableBuilder::endRow(const RowDefinition& definition)
{
    if (!m_table || !m_rowOpen)
        return;
    finishRow(definition);
}

void TableBuilder::close(const RowDefinition& definition)
{
    if (!m_table)
        return;
    if (m_rowOpen)
        finishRow(definition);
    applyMerges();
    applyColumnWidths();
    applyCellBorders();
    m_cursor = m_table->lastCursorPosition();
    m_cursor.movePosition(QTextCursor::NextBlock);
    m_table = nullptr;
    m_inCell = false;
}

void TableBuilder::openTable(const RowDefinition& definition)
{
    for (const RowDefinition::Cell& cell : definition.cells)
        m_edges.append(cell.right);
    if (m_edges.isEmpty())
        m_edges.append(kUnknownEdge);
    m_left = definition.left;
    m_table = m_cursor.insertTable(1, int(m_edges.size()));
    setTableFormat(definition);
    m_formatSet = !definition.isEmpty();
}

void TableBuilder::setTableFormat(const RowDefinition& definition)
{
    QTextTableFormat format = m_table->format();
    format.setCellSpacing(0);
    format.setCellPadding(units::twipsToPixels(definition.cellGap > 0 ? definition.cellGap : definition.cellPadding));
    format.setBorderCollapse(true);
    // The row's own border is the table's; without one the cells' borders stand for it.
    m_borderTwips = definition.rowBorderTwips >= 0 ? definition.rowBorderTwips : definition.borderTwips;
    // Thinner borders than a pixel would not show on the screen.
    format.setBorder(m_borderTwips > 0 ? std::max(1.0, units::twipsToPixels(m_borderTwips)) : 0);
    format.setBorderStyle(m_borderTwips > 0 ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
    m_table->setFormat(format);
}

void TableBuilder::startRow(const RowDefinition& definition)
{
    ++m_row;
    if (m_row >= m_table->rows())
        m_table->appendRows(1);
    m_placed.clear();
    m_rowLayout = layout(definition);
    m_rowOpen = true;
}

// A cell the row's definition does not describe goes into the column after the cell before it; past the last
// column a new one is added, and at the bound the surplus cells share the last column so that nothing is lost.
int TableBuilder::columnForNextCell()
{
    const size_t index = m_placed.size();
    if (index < m_rowLayout.size())
        return m_rowLayout[index].first;
    int column = 0;
    if (index > 0)
        column = (index - 1 < m_rowLayout.size() ? m_rowLayout[index - 1].last : m_placed[index - 1]) + 1;
    if (column >= m_table->columns()) {
        if (m_table->columns() < kMaxColumns) {
            m_table->appendColumns(1);
            m_edges.append(kUnknownEdge);
        }
        column = m_table->columns() - 1;
    }
    return column;
}

// The definition at the end of the row is the row's final word: cells it does not describe are dropped when
// empty (LibreOffice pads some rows with them), cells it places elsewhere than the row's first definition did
// are moved, and columns that only such cells needed go again.
void TableBuilder::finishRow(const RowDefinition& definition)
{
    m_rowOpen = false;
    m_inCell = false;
    if (!m_formatSet && !definition.isEmpty()) {
        setTableFormat(definition);
        m_left = definition.left;
        m_formatSet = true;
    }
    const size_t described = std::min(m_placed.size(), definition.cells.size());
    if (definition.isEmpty()) {
        for (const int column : m_placed)
            m_cells.push_back({m_row, {column, column}, 0});
        return;
    }
    // Only cells in columns without an edge can leave a column nobody needs.
    bool unknownColumns = false;
    for (const int column : m_placed)
        unknownColumns = unknownColumns || m_edges[column] == kUnknownEdge;
    adoptEdges(definition);
    const std::vector<Span> spans = layout(definition);
    moveCells(spans, described);
    bool dropped = false;
    for (size_t i = 0; i < m_placed.size(); ++i) {
        if (i < described) {
            m_cells.push_back({m_row, spans[i], definition.cells[i].merge, true, definition.cells[i].borders});
        } else if (!cellIsEmpty(m_row, m_placed[i])) {
            m_cells.push_back({m_row, {m_placed[i], m_placed[i]}, 0});
        } else {
            dropped = true;
        }
    }
    if (dropped || unknownColumns)
        removeUnusedColumns();
}

// Columns opened for cells of a row whose definition came only at its end take the edges that definition gives.
void TableBuilder::adoptEdges(const RowDefinition& definition)
{
    const size_t described = std::min(m_placed.size(), definition.cells.size());
    for (size_t i = 0; i < described; ++i) {
        const int column = m_placed[i];
        if (m_edges[column] != kUnknownEdge || columnInUse(column))
            continue;
        int leftEdge = INT_MIN;
        int rightEdge = INT_MAX;
        for (int c = 0; c < m_edges.size(); ++c) {
            if (m_edges[c] == kUnknownEdge)
                continue;
            if (c < column)
                leftEdge = std::max(leftEdge, m_edges[c]);
            else
                rightEdge = std::min(rightEdge, m_edges[c]);
        }
        const int edge = definition.cells[i].right;
        if (leftEdge < edge && edge < rightEdge)
            m_edges[column] = edge;
    }
}

// The columns each described cell of a row covers, adding the row's edges to the table's columns first.
std::vector<TableBuilder::Span> TableBuilder::layout(const RowDefinition& definition)
{
    std::vector<int> lastColumns;
    lastColumns.reserve(definition.cells.size());
    for (const RowDefinition::Cell& cell : definition.cells)
        lastColumns.push_back(columnOfEdge(cell.right));
    // Edges added for later cells may have moved the columns found for earlier ones.
    for (size_t i = 0; i < lastColumns.size(); ++i)
        lastColumns[i] = columnOfEdge(definition.cells[i].right);
    std::vector<Span> spans;
    spans.reserve(lastColumns.size());
    const int lastColumn = m_table->columns() - 1;
    int next = 0;
    for (const int found : lastColumns) {
        const int first = std::min(next, lastColumn);
        spans.push_back({first, std::max(first, found)});
        next = spans.back().last + 1;
    }
    return spans;
}

// The column whose right edge is `edge`, added when there is none: it splits the column the edge falls in, or
// follows the last column with an edge.
int TableBuilder::columnOfEdge(int edge)
{
    int after = -1;  // the last column with an edge left of `edge`
    int splits = -1; // the first column with an edge right of it
    for (int c = 0; c < m_edges.size(); ++c) {
        if (m_edges[c] == edge)
            return c;
        if (m_edges[c] == kUnknownEdge)
            continue;
        if (m_edges[c] < edge)
            after = c;
        else if (splits < 0)
            splits = c;
    }
    if (m_table->columns() >= kMaxColumns)
        return splits >= 0 ? splits : m_table->columns() - 1;
    if (splits >= 0) {
        // The new column goes after the one split, which keeps its cells and takes the new edge; cells that
        // ended at the old edge now span both.
        insertColumn(splits + 1, m_edges[splits]);
        m_edges[splits] = edge;
        for (CellRecord& cell : m_cells) {
            if (cell.columns.first <= splits && cell.columns.last == splits)
                ++cell.columns.last;
        }
        return splits;
    }
    insertColumn(after + 1, edge);
    return after + 1;
}

// A new column at `at`, the cells from there on moving one to the right and those across it growing.
void TableBuilder::insertColumn(int at, int edge)
{
    if (at >= m_table->columns())
        m_table->appendColumns(1);
    else
        m_table->insertColumns(at, 1);
    m_edges.insert(at, edge);
    for (CellRecord& cell : m_cells) {
        if (cell.columns.first >= at) {
            ++cell.columns.first;
            ++cell.columns.last;
        } else if (cell.columns.last >= at) {
            ++cell.columns.last;
        }
    }
    for (int& column : m_placed) {
        if (column >= at)
            ++column;
    }
}

// Moves the content of the current row's cells to the first columns of their spans: all are taken out
// before any is put back, so that no cell lands on one not moved yet.
void TableBuilder::moveCells(const std::vector<Span>& spans, size_t count)
{
    struct Moved {
        QTextDocumentFragment content;
        QTextBlockFormat firstFormat;
        int to;
    };
    std::vector<Moved> moved;
    for (size_t i = 0; i < count; ++i) {
        if (m_placed[i] == spans[i].first)
            continue;
        const QTextTableCell cell = m_table->cellAt(m_row, m_placed[i]);
        QTextCursor content = cell.firstCursorPosition();
        const QTextBlockFormat firstFormat = content.blockFormat();
        content.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
        moved.push_back({content.selection(), firstFormat, spans[i].first});
        content.removeSelectedText();
        content.setBlockFormat(QTextBlockFormat());
        m_placed[i] = spans[i].first;
    }
    for (const Moved& cell : moved) {
        QTextCursor target = m_table->cellAt(m_row, cell.to).lastCursorPosition();
        const bool wasEmpty = cellIsEmpty(m_row, cell.to);
        target.insertFragment(cell.content);
        if (wasEmpty)
            m_table->cellAt(m_row, cell.to).firstCursorPosition().setBlockFormat(cell.firstFormat);
    }
}

void TableBuilder::removeUnusedColumns()
{
    for (int column = m_table->columns() - 1; column >= 0 && m_table->columns() > 1; --column) {
        if (m_edges[column] != kUnknownEdge || columnInUse(column))
            continue;
        bool empty = true;
        for (int row = 0; row <= m_row && empty; ++row)
            empty = cellIsEmpty(row, column);
        if (!empty)
            continue;
        m_table->removeColumns(column, 1);
        m_edges.removeAt(column);
        for (CellRecord& cell : m_cells) {
            if (cell.columns.first > column) {
                --cell.columns.first;
                --cell.columns.last;
            }
        }
    }
}

bool TableBuilder::columnInUse(int column) const
{
    return std::any_of(m_cells.begin(), m_cells.end(), [column](const CellRecord& cell) {
        return cell.columns.first <= column && column <= cell.columns.last;
    });
}

bool TableBuilder::cellIsEmpty(int row, int column) const
{
    const QTextTableCell cell = m_table->cellAt(row, column);
    return cell.firstPosition() == cell.lastPosition();
}

// Cells spanning several columns, \clmrg cells joined to the cell before them and \clvmrg cells joined to the
// cell of the same columns above become one cell each. Spans that would overlap one already merged (only
// possible at the column bound) are left as they are.
void TableBuilder::applyMerges()
{
    struct Group {
        int row;
        Span columns;
        int rows;
        std::uint8_t merge;
        bool joined; // part of the group above it
    };
    const int columns = m_table->columns();
    std::vector<Group> groups;
    std::vector<int> above(columns, -1);
    std::vector<int> current(columns, -1);
    int previousRow = -2;
    for (size_t i = 0; i < m_cells.size();) {
        const int row = m_cells[i].row;
        const size_t rowStart = groups.size();
        for (; i < m_cells.size() && m_cells[i].row == row; ++i) {
            const CellRecord& cell = m_cells[i];
            if ((cell.merge & RowDefinition::MergeNext) && groups.size() > rowStart &&
                groups.back().columns.last < cell.columns.first)
                groups.back().columns.last = cell.columns.last;
            else
                groups.push_back({row, cell.columns, 1, cell.merge, false});
        }
        std::fill(current.begin(), current.end(), -1);
        for (size_t g = rowStart; g < groups.size(); ++g) {
            Group& group = groups[g];
            int owner = int(g);
            if ((group.merge & RowDefinition::VMergeNext) && row == previousRow + 1) {
                const int up = above[group.columns.first];
                if (up >= 0 && groups[up].columns.last == group.columns.last) {
                    ++groups[up].rows;
                    group.joined = true;
                    owner = up;
                }
            }
            current[group.columns.first] = owner;
        }
        above.swap(current);
        previousRow = row;
    }

    std::vector<char> taken(size_t(m_table->rows()) * columns, 0);
    for (const Group& group : groups) {
        if (group.joined)
            continue;
        const int width = group.columns.last - group.columns.first + 1;
        if (group.row + group.rows > m_table->rows() || group.columns.last >= columns)
            continue;
        bool free = true;
        for (int r = group.row; r < group.row + group.rows && free; ++r) {
            for (int c = group.columns.first; c <= group.columns.last && free; ++c)
                free = !taken[size_t(r) * columns + c];
        }
        if (!free)
            continue;
        for (int r = group.row; r < group.row + group.rows; ++r) {
            for (int c = group.columns.first; c <= group.columns.last; ++c)
                taken[size_t(r) * columns + c] = 1;
        }
        if (group.rows > 1 || width > 1)
            m_table->mergeCells(group.row, group.columns.first, group.rows, width);
    }
}

void TableBuilder::applyColumnWidths()
{
    QList<QTextLength> widths;
    int left = m_left;
    bool known = false;
    for (const int right : std::as_const(m_edges)) {
        if (right == kUnknownEdge) {
            widths.append(QTextLength(QTextLength::VariableLength, 0));
            continue;
        }
        const int twips = right - left;
        widths.append(twips > 0 ? QTextLength(QTextLength::FixedLength, units::twipsToPixels(twips))
                                : QTextLength(QTextLength::VariableLength, 0));
        left = right;
        known = true;
    }
    if (!known)
        return;
    QTextTableFormat format = m_table->format();
    format.setColumnWidthConstraints(widths);
    m_table->setFormat(format);
}

} // namespace rtf

namespace rtf {

// Cells whose sides are not all the table's border get borders of their own, all four sides given.
void TableBuilder::applyCellBorders()
{
    for (const CellRecord& record : m_cells) {
        if (!record.bordersKnown)
            continue;
        const bool likeTable = std::all_of(record.borders.begin(), record.borders.end(),
                                           [this](int twips) { return twips == m_borderTwips; });
        if (likeTable)
            continue;
        QTextTableCell cell = m_table->cellAt(record.row, record.columns.first);
        if (!cell.isValid() || cell.row() != record.row || cell.column() != record.columns.first)
            continue;
        QTextTableCellFormat format = cell.format().toTableCellFormat();
        const auto width = [&record](RowDefinition::Side side) {
            const int twips = record.borders[side];
            return twips > 0 ? std::max(1.0, units::twipsToPixels(twips)) : 0.0;
        };
        const auto style = [&record](RowDefinition::Side side) {
            return record.borders[side] > 0 ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None;
        };
        format.setLeftBorder(width(RowDefinition::Left));
        format.setLeftBorderStyle(style(RowDefinition::Left));
        format.setTopBorder(width(RowDefinition::Top));
        format.setTopBorderStyle(style(RowDefinition::Top));
        format.setRightBorder(width(RowDefinition::Right));
        format.setRightBorderStyle(style(RowDefinition::Right));
        format.setBottomBorder(width(RowDefinition::Bottom));
        format.setBottomBorderStyle(style(RowDefinition::Bottom));
        cell.setFormat(format);
    }
}

} // namespace rtf
