#include "rtf/TableBuilder.h"

#include "rtf/Units.h"

#include <QTextTable>

#include <algorithm>

namespace rtf {

namespace {

constexpr int kDefaultBorderTwips = 15;
constexpr int kMaxBorderTwips = 1440;
constexpr int kMaxEdgeTwips = 31680; // 22 inches, the widest page

} // namespace

TableBuilder::TableBuilder(QTextCursor& cursor)
    : m_cursor(cursor)
{
}

void TableBuilder::startRowDefinition()
{
    m_boundaries.clear();
    m_cellGap = 0;
    m_borderTwips = 0;
    m_borderOpen = false;
}

void TableBuilder::addCellBoundary(int twips)
{
    if (m_boundaries.size() < kMaxColumns)
        m_boundaries.append(std::clamp(twips, -kMaxEdgeTwips, kMaxEdgeTwips));
    m_borderOpen = false;
}

void TableBuilder::setCellGap(int twips)
{
    m_cellGap = std::clamp(twips, 0, kMaxBorderTwips);
}

void TableBuilder::cellBorderSide()
{
    m_borderOpen = true;
    if (m_borderTwips == 0)
        m_borderTwips = kDefaultBorderTwips;
}

void TableBuilder::otherBorderSide()
{
    m_borderOpen = false;
}

void TableBuilder::borderWidth(int twips)
{
    if (m_borderOpen && twips > 0)
        m_borderTwips = std::min(twips, kMaxBorderTwips);
}

void TableBuilder::noBorder()
{
    if (m_borderOpen)
        m_borderTwips = 0;
}

void TableBuilder::enterCell()
{
    if (m_inCell)
        return;
    if (!m_table) {
        openTable();
    } else if (m_rowEnded) {
        m_table->appendRows(1);
        ++m_row;
        m_column = 0;
        m_rowEnded = false;
    }
    if (m_column >= m_table->columns()) {
        if (m_table->columns() < kMaxColumns)
            m_table->appendColumns(1);
        m_column = m_table->columns() - 1; // surplus cells share the last column
    }
    m_cursor = m_table->cellAt(m_row, m_column).lastCursorPosition();
    m_inCell = true;
}

void TableBuilder::openTable()
{
    QTextTableFormat format;
    format.setCellSpacing(0);
    format.setCellPadding(units::twipsToPixels(m_cellGap));
    format.setBorderCollapse(true);
    format.setBorder(units::twipsToPixels(m_borderTwips));
    format.setBorderStyle(m_borderTwips > 0 ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
    m_table = m_cursor.insertTable(1, std::max<int>(1, int(m_boundaries.size())), format);
    m_row = 0;
    m_column = 0;
    m_rowEnded = false;
    m_widthsSet = false;
}

void TableBuilder::endCell()
{
    if (!m_table)
        return;
    m_inCell = false;
    ++m_column;
}

void TableBuilder::endRow()
{
    if (!m_table || m_rowEnded)
        return;
    applyColumnWidths();
    m_rowEnded = true;
    m_inCell = false;
    m_column = 0;
}

void TableBuilder::applyColumnWidths()
{
    // The first complete row fixes the widths; later rows of other shapes keep them.
    if (m_widthsSet || m_boundaries.size() != m_table->columns())
        return;
    QList<QTextLength> widths;
    int left = 0;
    for (const int right : std::as_const(m_boundaries)) {
        const int twips = right - left;
        widths.append(twips > 0 ? QTextLength(QTextLength::FixedLength, units::twipsToPixels(twips))
                                : QTextLength(QTextLength::VariableLength, 0));
        left = right;
    }
    QTextTableFormat format = m_table->format();
    format.setColumnWidthConstraints(widths);
    m_table->setFormat(format);
    m_widthsSet = true;
}

void TableBuilder::close()
{
    if (!m_table)
        return;
    m_cursor = m_table->lastCursorPosition();
    m_cursor.movePosition(QTextCursor::NextBlock);
    m_table = nullptr;
    m_inCell = false;
}

} // namespace rtf
