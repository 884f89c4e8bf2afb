/*
 * Carries out table edits on a QTextDocument: inserting a table, turning one into tab-separated
 * paragraphs, splitting it at a row, sorting rows by a column and setting cell borders. Each
 * operation finds its table from the cursor and checks its input before changing anything, and the
 * multi-step ones wrap their changes in an edit block so they undo as one step. splitTable and
 * sortTable move cells in two phases: takeCell copies each cell's content, first paragraph format
 * and cell format, then putCell writes them into a target cell while keeping that cell's spans.
 * sortTable orders rows with sortsBefore, which ranks numbers ahead of texts.
 */
#include "rtf/TableEditing.h"

#include <QLocale>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>

#include <algorithm>
#include <optional>
#include <vector>

namespace rtf {

namespace {

// The failure message of every operation whose cursor is in no table.
const QString kNoTable = QStringLiteral("Курсор не в таблице.");

// What a table cell holds, to be put into another cell.
struct CellContent {
    QTextDocumentFragment content;
    QTextBlockFormat firstFormat;
    QTextTableCellFormat format;
};

// Selects from the cell's first to its last position, so copying or removing covers the whole
// content without crossing into the next cell.
QTextCursor cellSelection(const QTextTableCell& cell)
{
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
    return cursor;
}

QString cellText(const QTextTableCell& cell)
{
    // Paragraphs come out separated by '\n'; they are joined with spaces so a cell always yields
    // one line, e.g. "a" and "b" give "a b".
    return cellSelection(cell).selection().toPlainText().replace(u'\n', u' ').trimmed();
}

CellContent takeCell(const QTextTableCell& cell)
{
    const QTextCursor selection = cellSelection(cell);
    QTextTableCellFormat format = cell.format().toTableCellFormat();
    // Spans are dropped so the format carries only the cell's look; putCell gives it the target's
    // spans, so moving content never merges or unmerges cells.
    format.clearProperty(QTextFormat::TableCellRowSpan);
    format.clearProperty(QTextFormat::TableCellColumnSpan);
    // The first paragraph's format is kept apart because putCell has to set it again on the cell's
    // first paragraph after inserting the fragment.
    return {selection.selection(), cell.firstCursorPosition().blockFormat(), format};
}

void putCell(QTextTableCell cell, const CellContent& content)
{
    QTextCursor cursor = cellSelection(cell);
    cursor.removeSelectedText();
    // Clears the format the emptied cell kept, so only the copied formats remain.
    cursor.setBlockFormat(QTextBlockFormat());
    cursor.insertFragment(content.content);
    cell.firstCursorPosition().setBlockFormat(content.firstFormat);
    QTextTableCellFormat format = content.format;
    format.setTableCellRowSpan(cell.rowSpan());
    format.setTableCellColumnSpan(cell.columnSpan());
    cell.setFormat(format);
}

// Numbers (with a decimal comma or point) compare by value and before texts; texts in the order of the language.
std::optional<double> numberIn(const QString& text)
{
    // Spaces and no-break spaces act as thousands separators and a comma as the decimal mark, e.g.
    // "1 234,5" becomes "1234.5" and parses as 1234.5; "1,234.5" turns into "1.234.5", fails, and
    // counts as text. The C locale makes the parse the same in every locale.
    QString number = text.trimmed();
    number.replace(u',', u'.').remove(u' ').remove(QChar(0x00A0));
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

bool sortsBefore(const QString& a, const QString& b)
{
    const std::optional<double> x = numberIn(a);
    const std::optional<double> y = numberIn(b);
    if (x && y)
        return *x < *y;
    // Exactly one side is a number: it sorts first, so the result is true only when a is the
    // number. Empty texts fail the parse and count as texts.
    if (x || y)
        return bool(x);
    return QString::localeAwareCompare(a, b) < 0;
}

} // namespace

CellRange cellsAt(const QTextCursor& cursor)
{
    CellRange range;
    range.table = cursor.currentTable();
    if (!range.table)
        return range;
    // A complex selection spans several cells; otherwise the range is the single cell under the
    // cursor with its spans.
    if (cursor.hasComplexSelection()) {
        cursor.selectedTableCells(&range.row, &range.rows, &range.column, &range.columns);
    } else {
        const QTextTableCell cell = range.table->cellAt(cursor);
        range.row = cell.row();
        range.rows = cell.rowSpan();
        range.column = cell.column();
        range.columns = cell.columnSpan();
    }
    return range;
}

vn::Status insertTable(QTextCursor& cursor, int rows, int columns)
{
    // Rejected before any change, so the document stays as it was.
    if (rows < 1 || columns < 1)
        return vn::Status::fail(QStringLiteral("В таблице должна быть хотя бы одна строка и один столбец."));
    QTextTableFormat format;
    format.setBorder(1);
    format.setCellPadding(2);
    format.setCellSpacing(0);
    format.setBorderCollapse(true);
    // The columns share the text width, and typing goes on in the first cell.
    format.setColumnWidthConstraints(
        QList<QTextLength>(columns, QTextLength(QTextLength::PercentageLength, 100.0 / columns)));
    QTextTable* table = cursor.insertTable(rows, columns, format);
    cursor = table->cellAt(0, 0).firstCursorPosition();
    return vn::Status::success();
}

vn::Status tableToText(QTextCursor& cursor)
{
    QTextTable* table = cursor.currentTable();
    if (!table)
        return vn::Status::fail(kNoTable);
    QTextDocument* document = cursor.document();
    QStringList lines;
    for (int r = 0; r < table->rows(); ++r) {
        QStringList parts;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // cellAt returns the merged cell for a covered position, so a cell starting further
            // left is skipped and yields one field only.
            if (cell.column() != c)
                continue; // covered by the cell on its left
            // A cell reaching down from an earlier row gives an empty field, so the fields of each
            // line stay under their columns.
            parts << (cell.row() == r ? cellText(cell) : QString());
        }
        lines << parts.join(u'\t');
    }
    // Every resulting line takes the character and paragraph formats of the first cell.
    const QTextCursor first = table->cellAt(0, 0).firstCursorPosition();
    const QTextCharFormat format = first.charFormat();
    const QTextBlockFormat blockFormat = first.blockFormat();
    QTextCursor edit(document);
    edit.beginEditBlock();
    // Taking the table out joins the paragraphs before and after it: the rows go between them again, into the
    // one before when it is empty.
    const int at = table->firstPosition() - 1;
    // Read before the table goes, since removing it joins this paragraph to the one before.
    const QTextBlockFormat afterFormat = document->findBlock(table->lastPosition() + 1).blockFormat();
    table->removeRows(0, table->rows());
    edit.setPosition(at);
    for (int i = 0; i < lines.size(); ++i) {
        // Only the first line, and only when the paragraph before the table was empty, reuses that
        // paragraph; every other line opens a new one.
        if (i > 0 || !edit.atBlockStart())
            edit.insertBlock(blockFormat, format);
        else
            edit.setBlockFormat(blockFormat);
        edit.insertText(lines[i], format);
    }
    // Text left after the last line is the joined paragraph that followed the table; it is split
    // off again with its own format and the cursor returns to the end of the last line.
    if (!edit.atBlockEnd()) {
        edit.insertBlock(afterFormat);
        edit.movePosition(QTextCursor::PreviousBlock);
        edit.movePosition(QTextCursor::EndOfBlock);
    }
    edit.endEditBlock();
    cursor = edit;
    return vn::Status::success();
}

vn::Status splitTable(QTextCursor& cursor)
{
    const CellRange cells = cellsAt(cursor);
    QTextTable* table = cells.table;
    if (!table)
        return vn::Status::fail(kNoTable);
    const int row = cells.row;
    // Cutting at the first row would leave the first table empty.
    if (row == 0)
        return vn::Status::fail(
            QStringLiteral("Поставьте курсор в строку, с которой начнётся вторая таблица (не в первую)."));
    QTextDocument* document = cursor.document();
    QTextCursor edit(document);
    edit.beginEditBlock();
    for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(row, c);
        // A cell starting above the cut and reaching into it is split so its top part ends at the
        // cut; each such cell is split once, at its starting column.
        if (cell.row() < row && cell.column() == c)
            table->splitCell(cell.row(), c, row - cell.row(), cell.columnSpan());
    }
    struct Moved {
        int row;
        int column;
        int rowSpan;
        int columnSpan;
        CellContent content;
    };
    std::vector<Moved> moved;
    for (int r = row; r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // Only the cell each merged area starts at is recorded, with its row counted from the
            // cut.
            if (cell.row() == r && cell.column() == c)
                moved.push_back({r - row, c, cell.rowSpan(), cell.columnSpan(), takeCell(cell)});
        }
    }
    const int count = table->rows() - row;
    QTextCursor after(document);
    after.setPosition(table->lastPosition() + 1);
    after.insertBlock();
    QTextTable* second = after.insertTable(count, table->columns(), table->format());
    // Contents go in while every cell of the new table is single; the recorded spans are rebuilt
    // afterwards with mergeCells.
    for (const Moved& cell : moved)
        putCell(second->cellAt(cell.row, cell.column), cell.content);
    for (const Moved& cell : moved) {
        if (cell.rowSpan > 1 || cell.columnSpan > 1)
            second->mergeCells(cell.row, cell.column, cell.rowSpan, cell.columnSpan);
    }
    // The rows leave the first table only after their cells were copied.
    table->removeRows(row, count);
    edit.endEditBlock();
    // The column is clamped to the new table's last column.
    cursor = second->cellAt(0, std::min(cells.column, second->columns() - 1)).firstCursorPosition();
    return vn::Status::success();
}

vn::Status sortTable(const QTextCursor& cursor)
{
    const CellRange cells = cellsAt(cursor);
    QTextTable* table = cells.table;
    if (!table)
        return vn::Status::fail(kNoTable);
    int row = cells.row;
    int rows = cells.rows;
    const int column = cells.column;
    if (!cursor.hasComplexSelection()) {
        row = 0;
        rows = table->rows();
    }
    // Any merged cell in the rows aborts before a change; a covered position returns its merged
    // cell, so it is caught too.
    for (int r = row; r < row + rows; ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
                return vn::Status::fail(QStringLiteral("Строки с объединёнными ячейками не сортируются."));
        }
    }
    std::vector<int> order(static_cast<size_t>(rows));
    QStringList keys;
    for (int i = 0; i < rows; ++i) {
        order[size_t(i)] = i;
        keys << cellText(table->cellAt(row + i, column));
    }
    // stable_sort keeps rows with equal keys in their order.
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) { return sortsBefore(keys[a], keys[b]); });
    // Already in order: nothing is written and no undo step is made.
    if (std::is_sorted(order.begin(), order.end()))
        return vn::Status::success();
    // All rows are copied before any is written, since writing row i overwrites content a later
    // row may still need.
    std::vector<std::vector<CellContent>> contents(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        for (int c = 0; c < table->columns(); ++c)
            contents[size_t(i)].push_back(takeCell(table->cellAt(row + i, c)));
    }
    QTextCursor edit(cursor.document());
    edit.beginEditBlock();
    for (int i = 0; i < rows; ++i) {
        for (int c = 0; c < table->columns(); ++c)
            putCell(table->cellAt(row + i, c), contents[size_t(order[size_t(i)])][size_t(c)]);
    }
    edit.endEditBlock();
    return vn::Status::success();
}

vn::Status setCellBorders(const QTextCursor& cursor, int sides, bool on)
{
    const CellRange cells = cellsAt(cursor);
    QTextTable* table = cells.table;
    if (!table)
        return vn::Status::fail(kNoTable);
    const int row = cells.row;
    const int rows = cells.rows;
    const int column = cells.column;
    const int columns = cells.columns;
    // Removing sets width 0 and no border style.
    const double width = on ? 1 : 0;
    const QTextFrameFormat::BorderStyle style =
        on ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None;
    const bool every = sides == AllSides;
    QTextCursor edit(cursor.document());
    edit.beginEditBlock();
    for (int r = row; r < row + rows; ++r) {
        for (int c = column; c < column + columns; ++c) {
            QTextTableCell cell = table->cellAt(r, c);
            // Covered positions are skipped so each merged cell is changed once.
            if (cell.row() != r || cell.column() != c)
                continue;
            QTextTableCellFormat format = cell.format().toTableCellFormat();
            if ((sides & LeftSide) && (every || c == column)) {
                format.setLeftBorder(width);
                format.setLeftBorderStyle(style);
            }
            // A cell is on the right edge when its last column reaches the selection's, e.g. a
            // selection of columns 1 to 3 and a cell at column 2 spanning 2: 2 + 2 >= 1 + 3.
            if ((sides & RightSide) && (every || c + cell.columnSpan() >= column + columns)) {
                format.setRightBorder(width);
                format.setRightBorderStyle(style);
            }
            if ((sides & TopSide) && (every || r == row)) {
                format.setTopBorder(width);
                format.setTopBorderStyle(style);
            }
            if ((sides & BottomSide) && (every || r + cell.rowSpan() >= row + rows)) {
                format.setBottomBorder(width);
                format.setBottomBorderStyle(style);
            }
            cell.setFormat(format);
        }
    }
    edit.endEditBlock();
    return vn::Status::success();
}

} // namespace rtf
