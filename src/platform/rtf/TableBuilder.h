#pragma once

#include <QList>
#include <QTextCursor>

#include <array>
#include <cstdint>
#include <vector>

class QTextTable;
class QTextTableCell;

namespace rtf {

// The row definition RTF gives with \trowd: the right edge of every cell (\cellx, in twips), how the cell is
// merged with its neighbours, and the gap and borders that become the table's padding and border.
struct RowDefinition {
    enum Merge : std::uint8_t {
        MergeFirst = 1,  // \clmgf: the first of horizontally merged cells
        MergeNext = 2,   // \clmrg: merged into the cell before it
        VMergeFirst = 4, // \clvmgf: the first of vertically merged cells
        VMergeNext = 8,  // \clvmrg: merged into the cell above it
    };
    // Cell sides in the order of QTextTableCellFormat's borders.
    enum Side { Left, Top, Right, Bottom };
    // Border widths of a cell's sides in twips, 0 where the side has none.
    using Borders = std::array<int, 4>;
    struct Cell {
        int right = 0;
        std::uint8_t merge = 0;
        Borders borders{};
    };

    std::vector<Cell> cells;
    int left = 0;        // \trleft: the left edge of the first cell
    int cellGap = 0;     // \trgaph: half the space between cells, used as the cells' padding
    int cellPadding = 0; // \trpaddl or \clpadl: the padding where no gap is given
    int borderTwips = 0;
    int rowBorderTwips = -1; // the border \trbrdrX give the table; -1 when the row names none

    bool isEmpty() const { return cells.empty(); }
    void start();
    void setLeft(int twips);
    void addCellBoundary(int twips);
    void setCellGap(int twips);
    void setCellPadding(int twips);
    void merge(Merge flag) { m_pendingMerge |= flag; }
    // Border words: a cell side opens a border, style and width words refine it.
    void cellBorderSide(Side side);
    void rowBorderSide();
    void otherBorderSide();
    void borderWidth(int twips);
    void noBorder();

private:
    bool m_borderOpen = false;    // the last border word named a cell side
    bool m_rowBorderOpen = false; // the last border word named a side of the row
    Side m_borderSide = Left;
    Borders m_pendingBorders{}; // the borders of the cell the next \cellx ends
    std::uint8_t m_pendingMerge = 0;
};

// Builds one QTextTable from RTF rows. Columns follow the cell edges of all rows: a row with fewer, wider cells
// (as LibreOffice writes merged cells) gets cells spanning several columns, and \clmrg and \clvmrg cells are
// merged into the cell before or above them when the table closes. The table opens when the first cell gets
// content and closes when a paragraph outside it follows. A row's layout comes from the row definition in force
// when its first cell opens; a definition given only at the end of the row (as nested tables have it) corrects
// the layout then.
class TableBuilder {
public:
    static constexpr int kMaxColumns = 64;

    explicit TableBuilder(QTextCursor& cursor);

    bool inCell() const { return m_inCell; }
    // Puts the cursor into the current cell, opening the table or a new row first as needed.
    void enterCell(const RowDefinition& definition);
    void endCell();
    // Ends the row with the definition in force at its end.
    void endRow(const RowDefinition& definition);
    // Merges the cells, sets the column widths and puts the cursor into the paragraph after the table.
    void close(const RowDefinition& definition);

private:
    struct Span {
        int first = 0;
        int last = 0;
    };
    struct CellRecord {
        int row = 0;
        Span columns;
        std::uint8_t merge = 0;
        bool bordersKnown = false; // the row definition described the cell
        RowDefinition::Borders borders{};
    };

    void openTable(const RowDefinition& definition);
    void setTableFormat(const RowDefinition& definition);
    void startRow(const RowDefinition& definition);
    int columnForNextCell();
    void finishRow(const RowDefinition& definition);
    void adoptEdges(const RowDefinition& definition);
    std::vector<Span> layout(const RowDefinition& definition);
    int columnOfEdge(int edge);
    void insertColumn(int at, int edge);
    void moveCells(const std::vector<Span>& spans, size_t count);
    void removeUnusedColumns();
    bool columnInUse(int column) const;
    bool cellIsEmpty(int row, int column) const;
    void applyMerges();
    void applyColumnWidths();
    void applyCellBorders();

    QTextCursor& m_cursor;
    QTextTable* m_table = nullptr;
    QList<int> m_edges; // the right edge of each column in twips; kUnknownEdge where no definition gave one
    int m_left = 0;
    int m_borderTwips = 0; // the table's own border, which cells differing from it override
    bool m_formatSet = false;
    int m_row = -1;
    bool m_rowOpen = false;
    bool m_inCell = false;
    std::vector<Span> m_rowLayout; // the current row's cells as its first definition places them
    std::vector<int> m_placed;     // the column each cell of the current row was put in
    std::vector<CellRecord> m_cells;
};

} // namespace rtf
