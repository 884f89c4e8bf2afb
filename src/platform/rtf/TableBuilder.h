#pragma once

#include <QList>
#include <QTextCursor>

class QTextTable;

namespace rtf {

// Builds a QTextTable from RTF rows: \trowd and \cellx describe a row, \cell and \row end cells and rows.
// The table opens when the first cell gets content and closes when a paragraph outside the table follows.
class TableBuilder {
public:
    static constexpr int kMaxColumns = 64;

    explicit TableBuilder(QTextCursor& cursor);

    void startRowDefinition();
    void addCellBoundary(int twips);
    void setCellGap(int twips);
    // Border words of the row definition: a cell side opens a border, style and width words refine it.
    void cellBorderSide();
    void otherBorderSide();
    void borderWidth(int twips);
    void noBorder();

    bool isOpen() const { return m_table != nullptr; }
    bool inCell() const { return m_inCell; }
    // Puts the cursor into the current cell, opening the table or a new row first as needed.
    void enterCell();
    void endCell();
    void endRow();
    // Puts the cursor into the paragraph after the table.
    void close();

private:
    void openTable();
    void applyColumnWidths();

    QTextCursor& m_cursor;
    QTextTable* m_table = nullptr;
    QList<int> m_boundaries;
    int m_cellGap = 0;
    int m_borderTwips = 0;
    bool m_borderOpen = false; // the last border word named a cell side
    int m_row = 0;
    int m_column = 0;
    bool m_rowEnded = false;
    bool m_inCell = false;
    bool m_widthsSet = false;
};

} // namespace rtf
