#pragma once

#include "pivot/Cube.h"

#include <QString>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace pivot {

enum class Axis { Rows, Columns };

// A node of an axis tree. Node 0 is the root, which stands for all rows (the grand total); the nodes are kept in
// tree order, so a node's descendants are the nodes after it up to subtreeEnd, its first child (if any) is the
// next node and the next sibling of a child is the node at that child's subtreeEnd. The leaves of the axis (the
// distinct full paths) are numbered in the same order, so a node covers the leaves firstLeaf..endLeaf-1.
struct AxisNode {
    int parent = -1;
    int depth = 0; // 0 the root, 1 the first dimension of the axis, ...
    uint32_t code = 0;
    int firstLeaf = 0;
    int endLeaf = 0;
    int subtreeEnd = 0;
    bool expanded = false;
};

// One column of the visible layout: a collapsed node, the total of an expanded node (shown after its children),
// or the grand total (the root's total, last).
struct ColumnItem {
    int node = 0;
    bool total = false;
};

// The layout of a pivot over a cube: which dimensions go to the rows and which to the columns, in order, and the
// sums of the measure for every pair of a row node and a column node. The rows are an outline: a visible node is
// one row, an expanded node's children follow it, and the grand total row comes last. Sums are computed for the
// rows a caller asks for and kept until the visible columns change.
class Slice {
public:
    explicit Slice(const Cube& cube);

    void setRowFields(std::vector<int> fields) { m_rowFields = std::move(fields); }
    void setColumnFields(std::vector<int> fields) { m_columnFields = std::move(fields); }
    const std::vector<int>& rowFields() const { return m_rowFields; }
    const std::vector<int>& columnFields() const { return m_columnFields; }
    void setMeasureCaption(QString caption) { m_measureCaption = std::move(caption); }
    const QString& measureCaption() const { return m_measureCaption; }

    // Aggregates the cube's rows; every node starts collapsed.
    void build();
    const Cube& cube() const { return m_cube; }

    const std::vector<AxisNode>& nodes(Axis axis) const { return tree(axis).nodes; }
    const AxisNode& node(Axis axis, int index) const { return tree(axis).nodes[static_cast<size_t>(index)]; }
    // The number of dimensions on the axis.
    int depth(Axis axis) const;
    // The node's value as shown; "Итого" for the root.
    QString caption(Axis axis, int node) const;
    bool hasChildren(Axis axis, int node) const;
    // The children of a node, in order.
    std::vector<int> children(Axis axis, int node) const;

    void setExpanded(Axis axis, int node, bool expanded);
    // Expands (or collapses) every node at that depth (1 = first dimension); expanding also opens their ancestors,
    // collapsing keeps deeper nodes' state for the next expansion.
    void setLevelExpanded(Axis axis, int depth, bool expanded);
    void setAllExpanded(Axis axis, bool expanded);

    // The visible rows (nodes, the root last) and columns.
    const std::vector<int>& visibleRows() const { return m_visibleRows; }
    const std::vector<ColumnItem>& visibleColumns() const { return m_visibleColumns; }
    // The deepest visible level of the axis (at least 1 when the axis has dimensions).
    int visibleDepth(Axis axis) const;

    // The sum of the measure over the rows of both nodes.
    double value(int rowNode, int columnNode) const;
    // The sums of a visible row, one per visible column (computed once, then kept).
    const std::vector<double>& rowValues(int rowNode) const;
    // Whether any source row falls into both nodes (an empty cell shows nothing).
    bool hasRows(int rowNode, int columnNode) const;
    // The source rows (cube row numbers, ascending) that make up the cell of the two nodes.
    std::vector<size_t> drillThrough(int rowNode, int columnNode) const;

private:
    struct Tree {
        std::vector<AxisNode> nodes;
        std::vector<int> leafNode; // leaf -> its node at full depth
        int leafCount = 0;
    };

    Tree& tree(Axis axis) { return axis == Axis::Rows ? m_rows : m_columns; }
    const Tree& tree(Axis axis) const { return axis == Axis::Rows ? m_rows : m_columns; }
    const std::vector<int>& fields(Axis axis) const { return axis == Axis::Rows ? m_rowFields : m_columnFields; }

    // Numbers the distinct paths of the axis in sorted order (per source row) and builds the tree.
    std::vector<int> buildAxis(Axis axis);
    void buildCells(const std::vector<int>& rowLeaf, const std::vector<int>& columnLeaf);
    void updateVisibleRows();
    void updateVisibleColumns();
    void appendColumnItems(int node);

    const Cube& m_cube;
    std::vector<int> m_rowFields;
    std::vector<int> m_columnFields;
    QString m_measureCaption;

    Tree m_rows;
    Tree m_columns;
    // Per source row: its row leaf and column leaf (for drill-through).
    std::vector<int> m_sourceRowLeaf;
    std::vector<int> m_sourceColumnLeaf;
    // The cells of the leaves, row leaf by row leaf: entries m_cellStart[r]..m_cellStart[r+1]-1.
    std::vector<int> m_cellStart;
    std::vector<int> m_cellColumn;
    std::vector<double> m_cellSum;

    std::vector<int> m_visibleRows;
    std::vector<ColumnItem> m_visibleColumns;
    // Column leaf -> the visible columns it adds to (its visible node, then the totals of its expanded ancestors).
    std::vector<int> m_leafColumnsStart;
    std::vector<int> m_leafColumns;
    mutable std::unordered_map<int, std::vector<double>> m_rowCache;
};

} // namespace pivot
