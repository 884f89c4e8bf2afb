#pragma once

#include "pivot/Slice.h"

#include <QAbstractTableModel>
#include <QString>

#include <optional>
#include <vector>

namespace pivot {

// The visible pivot of a slice as one table, the way the grid and the spreadsheet show it: the header rows on top
// (first the measure and the column dimensions' captions, then one row per visible column level), the header
// columns on the left (one per visible row level; the last header row names the row dimensions), the sums in the
// rest. Header cells of a node that has children carry "▸" (collapsed) or "▾" (expanded). Cells that stand for one
// item over several rows or columns are spans; spans() lists them for the view and the export.
class PivotModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class CellKind { Corner, FieldCaption, ColumnHeader, RowHeader, Value };
    struct Cell {
        CellKind kind = CellKind::Corner;
        int rowNode = -1;    // row headers and values
        int columnNode = -1; // column headers and values
        bool total = false;  // a total row or column, or the "Итого" header of an expanded column node
    };
    struct Span {
        int row = 0;
        int column = 0;
        int rows = 1;
        int columns = 1;
    };
    static constexpr int CellKindRole = Qt::UserRole + 1;

    explicit PivotModel(Slice& slice, QObject* parent = nullptr);

    Slice& slice() { return m_slice; }
    // Lays the table out again after the slice was built or expanded.
    void relayout();

    int headerRows() const { return m_headerRows; }
    int headerColumns() const { return m_headerColumns; }
    const std::vector<Span>& spans() const { return m_spans; }
    Cell cell(int row, int column) const;
    // What the grid shows: a header of a node with children starts with its expand or collapse arrow.
    QString text(int row, int column) const;
    // The same without the arrows, for a copy of the table that cannot be expanded (the XLSX export).
    QString plainText(int row, int column) const;
    // The sum of a value cell; nothing for a header or an empty cell.
    std::optional<double> number(int row, int column) const;
    // Expands or collapses the node of a header cell; false when the cell has no node with children.
    bool toggle(const QModelIndex& index);
    // The axis and depth of the level a header cell belongs to (0 when none).
    std::optional<std::pair<Axis, int>> level(const QModelIndex& index) const;

    static QString formatNumber(double value);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct HeaderCell {
        int node = -1;
        bool total = false;
        bool blank = true;
    };
    void layoutColumnHeaders();
    void addSpan(int row, int column, int rows, int columns);
    QString nodeText(Axis axis, int node, bool arrows) const;
    QString cellText(int row, int column, bool arrows) const;

    Slice& m_slice;
    int m_headerRows = 1;
    int m_headerColumns = 1;
    // m_columnHeader[(r - 1) * columns + k]: the column header of visible column k in header row r (1 based).
    std::vector<HeaderCell> m_columnHeader;
    std::vector<Span> m_spans;
};

} // namespace pivot
