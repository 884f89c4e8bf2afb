/*
 * Turns the cube's rows into a pivot layout. build() runs buildAxis for the rows and then for the
 * columns: PathIndex numbers the distinct code tuples of the axis's fields, the tuples are sorted
 * by the dimensions' ranks into leaves, and a tree of nodes in pre-order is laid over those
 * leaves. buildCells then sums the measure into sparse cells keyed by row leaf and column leaf.
 * The expanded flags decide the visible rows and columns, and the column side also maps each
 * column leaf to the visible columns it adds to. Queries scan leaf ranges, and rowValues keeps its
 * results per row node until the visible columns are recomputed.
 */
#include "pivot/Slice.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace pivot {

namespace {

// The distinct paths (tuples of codes of a fixed width) of the source rows, numbered in order of appearance, in
// an open-addressing table.
class PathIndex {
public:
    // Every slot starts at -1, which means empty. The table size stays a power of two, and both
    // find and grow rely on that when they mask a hash into a slot number.
    explicit PathIndex(size_t width) : m_width(width) { m_slots.assign(1024, -1); }

    int find(const uint32_t* codes)
    {
        // Keeps the table at most half full. With 1024 slots, the 513th distinct path makes
        // (512+1)*2 = 1026 > 1024, so the table doubles before the probe. The check runs even when
        // the path turns out to exist already.
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        const size_t mask = m_slots.size() - 1;
        // Linear probing. An empty slot means the path is new: its codes are appended to m_keys
        // and it gets the next id, so ids follow the order in which paths first appear.
        for (size_t slot = hash(codes) & mask;; slot = (slot + 1) & mask) {
            const int id = m_slots[slot];
            if (id < 0) {
                m_slots[slot] = static_cast<int>(m_count);
                m_keys.insert(m_keys.end(), codes, codes + m_width);
                return static_cast<int>(m_count++);
            }
            // The key of id starts at id*m_width in the flat m_keys array.
            if (std::equal(codes, codes + m_width, m_keys.begin() + static_cast<std::ptrdiff_t>(id * m_width)))
                return id;
        }
    }

    size_t count() const { return m_count; }
    const uint32_t* key(size_t id) const { return m_keys.data() + id * m_width; }

private:
    // Each code is xored in and multiplied. The shift by 29 folds high bits back down, because the
    // multiply only carries changes upward and the mask keeps just the low bits.
    size_t hash(const uint32_t* codes) const
    {
        uint64_t h = 1469598103934665603ull;
        for (size_t i = 0; i < m_width; ++i) {
            h ^= codes[i];
            h *= 1099511628211ull;
            h ^= h >> 29;
        }
        return static_cast<size_t>(h);
    }

    // Reinserts every id into a table of twice the size. Ids and keys stay as they were, so path
    // ids already handed out remain valid.
    void grow()
    {
        std::vector<int> table(m_slots.size() * 2, -1);
        const size_t mask = table.size() - 1;
        for (size_t id = 0; id < m_count; ++id) {
            size_t slot = hash(key(id)) & mask;
            while (table[slot] >= 0)
                slot = (slot + 1) & mask;
            table[slot] = static_cast<int>(id);
        }
        m_slots.swap(table);
    }

    size_t m_width;
    size_t m_count = 0;
    std::vector<uint32_t> m_keys;
    std::vector<int> m_slots;
};

} // namespace

Slice::Slice(const Cube& cube) : m_cube(cube) {}

// The cached row sums depend on the cells, so the cache goes first. Cells need the leaf maps of
// both axes, and the visible lists are derived from the freshly built trees.
void Slice::build()
{
    m_rowCache.clear();
    const std::vector<int> rowLeaf = buildAxis(Axis::Rows);
    const std::vector<int> columnLeaf = buildAxis(Axis::Columns);
    buildCells(rowLeaf, columnLeaf);
    m_sourceRowLeaf = rowLeaf;
    m_sourceColumnLeaf = columnLeaf;
    updateVisibleRows();
    updateVisibleColumns();
}

// Produces, for each source row, the number of its leaf on this axis, and refills the axis tree as
// a side effect.
std::vector<int> Slice::buildAxis(Axis axis)
{
    Tree& t = tree(axis);
    const std::vector<int>& axisFields = fields(axis);
    const size_t width = axisFields.size();
    const size_t rowCount = m_cube.rowCount();
    t.nodes.clear();
    t.leafNode.clear();

    AxisNode root;
    root.expanded = true;
    t.nodes.push_back(root);
    // An axis with no fields has only the root, which is also its single leaf, so every source row
    // maps to leaf 0.
    if (width == 0) {
        t.leafCount = 1;
        t.leafNode.push_back(0);
        t.nodes[0].endLeaf = 1;
        t.nodes[0].subtreeEnd = 1;
        return std::vector<int>(rowCount, 0);
    }

    // Number the distinct paths.
    PathIndex index(width);
    // rowPath[row] is the PathIndex id of the row's tuple of codes.
    std::vector<int> rowPath(rowCount);
    std::vector<uint32_t> codes(width);
    for (size_t row = 0; row < rowCount; ++row) {
        for (size_t f = 0; f < width; ++f)
            codes[f] = m_cube.code(axisFields[f], row);
        rowPath[row] = index.find(codes.data());
    }

    // Sort them by the dimensions' orders; a leaf is a path's place in that order.
    std::vector<const std::vector<uint32_t>*> ranks;
    for (int field : axisFields)
        ranks.push_back(&m_cube.ranks(field));
    std::vector<int> order(index.count());
    std::iota(order.begin(), order.end(), 0);
    // Orders the paths field by field, by each code's rank in its dimension rather than by the
    // code value itself.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const uint32_t* ka = index.key(static_cast<size_t>(a));
        const uint32_t* kb = index.key(static_cast<size_t>(b));
        for (size_t f = 0; f < width; ++f) {
            const uint32_t ra = (*ranks[f])[ka[f]];
            const uint32_t rb = (*ranks[f])[kb[f]];
            if (ra != rb)
                return ra < rb;
        }
        return false;
    });
    // This is the inverse of order: it maps a path id to its leaf. For example, order {2,0,1}
    // gives pathLeaf {1,2,0}.
    std::vector<int> pathLeaf(index.count());
    for (size_t leaf = 0; leaf < order.size(); ++leaf)
        pathLeaf[static_cast<size_t>(order[leaf])] = static_cast<int>(leaf);

    // The tree: a new node at every depth from the first dimension in which a leaf differs from the one before.
    t.leafCount = static_cast<int>(order.size());
    t.leafNode.resize(order.size());
    // open[d] is the node currently open at depth d; open[0] is the root.
    std::vector<int> open(width + 1, 0);
    const uint32_t* previous = nullptr;
    for (size_t leaf = 0; leaf < order.size(); ++leaf) {
        const uint32_t* key = index.key(static_cast<size_t>(order[leaf]));
        // first is the number of leading fields this leaf shares with the previous one. With width
        // 2, going from (A,X) to (A,Y) gives first = 1: the depth-2 node X closes, and a new
        // depth-2 node Y is created under open[1] = A.
        size_t first = 0;
        if (previous) {
            while (first < width && key[first] == previous[first])
                ++first;
        }
        // Closes the open nodes from the deepest level up to depth first+1. subtreeEnd is set to
        // the current node count, which is the index of the next node to be created, so that
        // descendants stay contiguous in pre-order. The first leaf has nothing to close.
        for (size_t depth = width; depth > first; --depth) {
            if (!previous)
                break;
            AxisNode& closing = t.nodes[static_cast<size_t>(open[depth])];
            closing.endLeaf = static_cast<int>(leaf);
            closing.subtreeEnd = static_cast<int>(t.nodes.size());
        }
        for (size_t depth = first + 1; depth <= width; ++depth) {
            AxisNode node;
            node.parent = open[depth - 1];
            node.depth = static_cast<int>(depth);
            node.code = key[depth - 1];
            node.firstLeaf = static_cast<int>(leaf);
            open[depth] = static_cast<int>(t.nodes.size());
            t.nodes.push_back(node);
        }
        // leafNode maps a leaf to its node at full depth.
        t.leafNode[leaf] = open[width];
        previous = key;
    }
    // After the last leaf, every node still open ends at leafCount. With no source rows, only the
    // root exists, with an empty leaf range, so the loop stops after it.
    for (size_t depth = 0; depth <= width; ++depth) {
        if (depth > 0 && order.empty())
            break;
        AxisNode& closing = t.nodes[static_cast<size_t>(open[depth])];
        closing.endLeaf = t.leafCount;
        closing.subtreeEnd = static_cast<int>(t.nodes.size());
    }

    std::vector<int> result(rowCount);
    for (size_t row = 0; row < rowCount; ++row)
        result[row] = pathLeaf[static_cast<size_t>(rowPath[row])];
    return result;
}

// Buckets the source rows by row leaf with a counting sort. For rowLeaf {1,0,1}, the counts give
// start {0,1,3} and grouped {1,0,2}.
void Slice::buildCells(const std::vector<int>& rowLeaf, const std::vector<int>& columnLeaf)
{
    const size_t rowCount = m_cube.rowCount();
    const auto leaves = static_cast<size_t>(m_rows.leafCount);
    // Source rows grouped by row leaf (a counting sort).
    std::vector<int> start(leaves + 1, 0);
    for (int leaf : rowLeaf)
        ++start[static_cast<size_t>(leaf) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<int> grouped(rowCount);
    {
        std::vector<int> fill(start.begin(), start.end() - 1);
        for (size_t row = 0; row < rowCount; ++row)
            grouped[static_cast<size_t>(fill[static_cast<size_t>(rowLeaf[row])]++)] = static_cast<int>(row);
    }

    // For each row leaf, there is one entry per distinct column leaf met in that bucket. seenIn
    // records the last row leaf that touched a column, so nothing has to be reset between leaves,
    // and position points back at that column's entry. Within a row leaf, entries follow first
    // appearance, not column order.
    m_cellStart.assign(leaves + 1, 0);
    m_cellColumn.clear();
    m_cellSum.clear();
    std::vector<int> seenIn(static_cast<size_t>(m_columns.leafCount), -1);
    std::vector<int> position(static_cast<size_t>(m_columns.leafCount), 0);
    for (size_t leaf = 0; leaf < leaves; ++leaf) {
        m_cellStart[leaf] = static_cast<int>(m_cellColumn.size());
        for (int i = start[leaf]; i < start[leaf + 1]; ++i) {
            const auto row = static_cast<size_t>(grouped[static_cast<size_t>(i)]);
            const auto column = static_cast<size_t>(columnLeaf[row]);
            if (seenIn[column] != static_cast<int>(leaf)) {
                seenIn[column] = static_cast<int>(leaf);
                position[column] = static_cast<int>(m_cellColumn.size());
                m_cellColumn.push_back(static_cast<int>(column));
                m_cellSum.push_back(m_cube.measure(row));
            } else {
                m_cellSum[static_cast<size_t>(position[column])] += m_cube.measure(row);
            }
        }
    }
    m_cellStart[leaves] = static_cast<int>(m_cellColumn.size());
    m_cellColumn.shrink_to_fit();
    m_cellSum.shrink_to_fit();
}

int Slice::depth(Axis axis) const
{
    return static_cast<int>(fields(axis).size());
}

QString Slice::caption(Axis axis, int node) const
{
    // Node 0 is the root; it has no field and no code.
    if (node == 0)
        return QStringLiteral("Итого");
    const AxisNode& n = this->node(axis, node);
    // A node at depth d shows a code of the axis's d-th field.
    return m_cube.text(fields(axis)[static_cast<size_t>(n.depth - 1)], n.code);
}

bool Slice::hasChildren(Axis axis, int node) const
{
    const AxisNode& n = this->node(axis, node);
    // Nodes at full depth never have children. Any other node has children when its subtree
    // reaches past itself. A root with no fields has depth 0 < 0, so it has none.
    return n.depth < depth(axis) && n.subtreeEnd > node + 1;
}

std::vector<int> Slice::children(Axis axis, int node) const
{
    std::vector<int> result;
    if (!hasChildren(axis, node))
        return result;
    const std::vector<AxisNode>& all = nodes(axis);
    // Steps from one sibling to the next by jumping over each child's subtree.
    for (int i = node + 1; i < all[static_cast<size_t>(node)].subtreeEnd; i = all[static_cast<size_t>(i)].subtreeEnd)
        result.push_back(i);
    return result;
}

void Slice::setExpanded(Axis axis, int node, bool expanded)
{
    // The root always stays expanded.
    if (node == 0)
        return;
    tree(axis).nodes[static_cast<size_t>(node)].expanded = expanded;
    axis == Axis::Rows ? updateVisibleRows() : updateVisibleColumns();
}

void Slice::setLevelExpanded(Axis axis, int depth, bool expanded)
{
    for (size_t i = 1; i < tree(axis).nodes.size(); ++i) {
        AxisNode& n = tree(axis).nodes[i];
        // Expanding depth 2 opens every node at depths 1 and 2 and leaves deeper nodes alone.
        // Collapsing depth 2 closes only the depth-2 nodes.
        if (n.depth == depth || (expanded && n.depth < depth))
            n.expanded = expanded;
    }
    axis == Axis::Rows ? updateVisibleRows() : updateVisibleColumns();
}

void Slice::setAllExpanded(Axis axis, bool expanded)
{
    // The loop starts at 1, so the root stays expanded.
    for (size_t i = 1; i < tree(axis).nodes.size(); ++i)
        tree(axis).nodes[i].expanded = expanded;
    axis == Axis::Rows ? updateVisibleRows() : updateVisibleColumns();
}

void Slice::updateVisibleRows()
{
    m_visibleRows.clear();
    const std::vector<AxisNode>& all = m_rows.nodes;
    const int maxDepth = depth(Axis::Rows);
    // Walks the tree in pre-order. An expanded node that is not at full depth steps into its first
    // child; any other node skips its subtree. For nodes [root, A, AX, AY, B, BZ] with only A
    // expanded, the visible rows are A, AX, AY, B, and then the root.
    for (size_t i = 1; i < all.size();) {
        m_visibleRows.push_back(static_cast<int>(i));
        i = (all[i].expanded && all[i].depth < maxDepth) ? i + 1 : static_cast<size_t>(all[i].subtreeEnd);
    }
    m_visibleRows.push_back(0);
}

// Works in post-order: an expanded node's children come first, followed by its total. The root
// counts as expanded. A collapsed node or a node at full depth gets one column, which is marked as
// a total only for the root.
void Slice::appendColumnItems(int node)
{
    const AxisNode& n = m_columns.nodes[static_cast<size_t>(node)];
    if ((node == 0 || n.expanded) && hasChildren(Axis::Columns, node)) {
        for (int child : children(Axis::Columns, node))
            appendColumnItems(child);
        m_visibleColumns.push_back({node, true});
    } else {
        m_visibleColumns.push_back({node, node == 0});
    }
}

void Slice::updateVisibleColumns()
{
    // Column positions change here, so the cached row sums no longer line up with the columns.
    m_rowCache.clear();
    m_visibleColumns.clear();
    appendColumnItems(0);

    // Builds compressed lists that map a column leaf to every visible column covering it. With
    // root, A expanded into X and Y, and B collapsed, the columns are X, Y, A total, B, root
    // total, so leaf X adds to columns 0, 2 and 4.
    const auto leaves = static_cast<size_t>(m_columns.leafCount);
    m_leafColumnsStart.assign(leaves + 1, 0);
    for (const ColumnItem& item : m_visibleColumns) {
        const AxisNode& n = m_columns.nodes[static_cast<size_t>(item.node)];
        for (int leaf = n.firstLeaf; leaf < n.endLeaf; ++leaf)
            ++m_leafColumnsStart[static_cast<size_t>(leaf) + 1];
    }
    std::partial_sum(m_leafColumnsStart.begin(), m_leafColumnsStart.end(), m_leafColumnsStart.begin());
    m_leafColumns.assign(static_cast<size_t>(m_leafColumnsStart[leaves]), 0);
    std::vector<int> fill(m_leafColumnsStart.begin(), m_leafColumnsStart.end() - 1);
    for (size_t k = 0; k < m_visibleColumns.size(); ++k) {
        const AxisNode& n = m_columns.nodes[static_cast<size_t>(m_visibleColumns[k].node)];
        for (int leaf = n.firstLeaf; leaf < n.endLeaf; ++leaf)
            m_leafColumns[static_cast<size_t>(fill[static_cast<size_t>(leaf)]++)] = static_cast<int>(k);
    }
}

int Slice::visibleDepth(Axis axis) const
{
    // An axis with fields reports at least 1, even when nothing is visible.
    int result = depth(axis) > 0 ? 1 : 0;
    if (axis == Axis::Rows) {
        for (int node : m_visibleRows)
            result = std::max(result, m_rows.nodes[static_cast<size_t>(node)].depth);
    } else {
        for (const ColumnItem& item : m_visibleColumns)
            result = std::max(result, m_columns.nodes[static_cast<size_t>(item.node)].depth);
    }
    return result;
}

double Slice::value(int rowNode, int columnNode) const
{
    const AxisNode& r = m_rows.nodes[static_cast<size_t>(rowNode)];
    const AxisNode& c = m_columns.nodes[static_cast<size_t>(columnNode)];
    double sum = 0;
    // A row node's leaves are contiguous, so its entries form one range of the cells. Column
    // leaves are filtered entry by entry.
    for (int i = m_cellStart[static_cast<size_t>(r.firstLeaf)]; i < m_cellStart[static_cast<size_t>(r.endLeaf)]; ++i) {
        const int column = m_cellColumn[static_cast<size_t>(i)];
        if (column >= c.firstLeaf && column < c.endLeaf)
            sum += m_cellSum[static_cast<size_t>(i)];
    }
    return sum;
}

const std::vector<double>& Slice::rowValues(int rowNode) const
{
    auto it = m_rowCache.find(rowNode);
    if (it != m_rowCache.end())
        return it->second;
    // NaN marks a column that no entry reaches, which keeps an empty cell apart from a sum of
    // zero; the first entry replaces the NaN. References into the unordered_map survive later
    // inserts and stay valid until the cache is cleared.
    std::vector<double> values(m_visibleColumns.size(), std::numeric_limits<double>::quiet_NaN());
    const AxisNode& r = m_rows.nodes[static_cast<size_t>(rowNode)];
    for (int i = m_cellStart[static_cast<size_t>(r.firstLeaf)]; i < m_cellStart[static_cast<size_t>(r.endLeaf)]; ++i) {
        const auto leaf = static_cast<size_t>(m_cellColumn[static_cast<size_t>(i)]);
        const double sum = m_cellSum[static_cast<size_t>(i)];
        for (int k = m_leafColumnsStart[leaf]; k < m_leafColumnsStart[leaf + 1]; ++k) {
            double& cell = values[static_cast<size_t>(m_leafColumns[static_cast<size_t>(k)])];
            cell = std::isnan(cell) ? sum : cell + sum;
        }
    }
    return m_rowCache.emplace(rowNode, std::move(values)).first->second;
}

bool Slice::hasRows(int rowNode, int columnNode) const
{
    const AxisNode& r = m_rows.nodes[static_cast<size_t>(rowNode)];
    const AxisNode& c = m_columns.nodes[static_cast<size_t>(columnNode)];
    for (int i = m_cellStart[static_cast<size_t>(r.firstLeaf)]; i < m_cellStart[static_cast<size_t>(r.endLeaf)]; ++i) {
        const int column = m_cellColumn[static_cast<size_t>(i)];
        if (column >= c.firstLeaf && column < c.endLeaf)
            return true;
    }
    return false;
}

std::vector<size_t> Slice::drillThrough(int rowNode, int columnNode) const
{
    const AxisNode& r = m_rows.nodes[static_cast<size_t>(rowNode)];
    const AxisNode& c = m_columns.nodes[static_cast<size_t>(columnNode)];
    std::vector<size_t> rows;
    // Scans every source row in order, so the row numbers come out ascending.
    for (size_t row = 0; row < m_sourceRowLeaf.size(); ++row) {
        const int rl = m_sourceRowLeaf[row];
        const int cl = m_sourceColumnLeaf[row];
        if (rl >= r.firstLeaf && rl < r.endLeaf && cl >= c.firstLeaf && cl < c.endLeaf)
            rows.push_back(row);
    }
    return rows;
}

} // namespace pivot
