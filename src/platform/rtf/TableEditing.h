#pragma once

#include "base/Result.h"

class QTextCursor;
class QTextTable;

namespace rtf {

// The cells a cursor stands in or has selected: its table (none when the cursor is in no table), the first row and
// column and how many.
struct CellRange {
    QTextTable* table = nullptr;
    int row = 0;
    int rows = 0;
    int column = 0;
    int columns = 0;
};
CellRange cellsAt(const QTextCursor& cursor);

// Sides of cells, to be combined.
enum CellSide { LeftSide = 1, TopSide = 2, RightSide = 4, BottomSide = 8, AllSides = 15 };

// The table operations of a rich-text body. Each works on the document of the cursor, as one undo step, and leaves
// the cursor where typing goes on; a failure changes nothing and says why.

// Inserts a table of rows x columns whose columns share the text width; the cursor goes into its first cell.
[[nodiscard]] vn::Status insertTable(QTextCursor& cursor, int rows, int columns);
// Each row of the cursor's table becomes a paragraph of its cells' texts separated by tabs, in the table's place.
[[nodiscard]] vn::Status tableToText(QTextCursor& cursor);
// The rows from the cursor's on go into a new table after an empty paragraph; cells merged across the cut are cut
// too. Not from the first row.
[[nodiscard]] vn::Status splitTable(QTextCursor& cursor);
// Sorts the selected rows (all rows when no cells are selected) by the cursor's column, ascending: numbers by value
// before texts in the order of the language. Rows with merged cells are not sorted.
[[nodiscard]] vn::Status sortTable(const QTextCursor& cursor);
// Gives the selected cells a border on the given sides (on) or takes those borders away (!on); left, right, top and
// bottom are the outer edges of the selection, AllSides every side of each cell.
[[nodiscard]] vn::Status setCellBorders(const QTextCursor& cursor, int sides, bool on);

} // namespace rtf
