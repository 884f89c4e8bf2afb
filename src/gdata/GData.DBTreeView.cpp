/*
 * Builds and edits a Qt tree of text fragments read from a dataset. Every record first becomes a
 * top-level node; the nodes are then re-hung under their parents, each level is sorted by order
 * number, and each node is labelled with a hierarchical number. The helpers take, insert and find
 * items the same way whether they sit at the top level or under a parent, so the four moves work
 * at any depth. A move changes only the tree: a node's Data keeps the values read from the
 * dataset. A node shows its typed number if it has one, otherwise a number derived from its
 * current position, so every change of structure renumbers the whole tree.
 */
#include "gdata/GData.DBTreeView.h"

#include "db/DataSet.h"

#include <QTreeWidget>

#include <functional>

namespace gdata {

namespace {

// A missing field and a null value both give 0, which the tree then reads as "no key" or "no
// parent".
qint64 wholeValue(const db::DataSet& dataSet, const QString& field)
{
    if (!dataSet.hasField(field))
        return 0;
    const db::Value value = dataSet.fieldValue(field);
    return value.isNull() ? 0 : value.toInt64();
}

QString textValue(const db::DataSet& dataSet, const QString& field)
{
    return dataSet.hasField(field) ? dataSet.fieldValue(field).toString() : QString();
}

// Detaches the node from wherever it hangs, child or top level, without deleting it; until it is
// inserted again the caller owns it. The node must belong to a tree, since a top-level node is
// found through treeWidget().
QTreeWidgetItem* takeNode(QTreeWidgetItem* node)
{
    if (QTreeWidgetItem* parent = node->parent())
        return parent->takeChild(parent->indexOfChild(node));
    QTreeWidget* tree = node->treeWidget();
    return tree->takeTopLevelItem(tree->indexOfTopLevelItem(node));
}

// Inserts node at index among the children of parent (null: the top level of tree).
void insertNode(QTreeWidget* tree, QTreeWidgetItem* parent, int index, QTreeWidgetItem* node)
{
    if (parent)
        parent->insertChild(index, node);
    else
        tree->insertTopLevelItem(index, node);
}

// The const_casts are there only because Qt's index lookups take non-const pointers; nothing is
// changed.
int indexOf(const QTreeWidgetItem* node)
{
    if (const QTreeWidgetItem* parent = node->parent())
        return parent->indexOfChild(const_cast<QTreeWidgetItem*>(node));
    return node->treeWidget()->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(node));
}

// The neighbour offset places away among the same siblings, or null past either end; for example
// offset -1 on a first child gives index -1 and so null.
QTreeWidgetItem* sibling(const QTreeWidgetItem* node, int offset)
{
    const int index = indexOf(node) + offset;
    if (index < 0)
        return nullptr;
    if (const QTreeWidgetItem* parent = node->parent())
        return index < parent->childCount() ? parent->child(index) : nullptr;
    QTreeWidget* tree = node->treeWidget();
    return index < tree->topLevelItemCount() ? tree->topLevelItem(index) : nullptr;
}

// Moves node to index among parent's children, keeping its expansion and the selection.
void moveNode(QTreeWidgetItem* node, QTreeWidgetItem* parent, int index)
{
    QTreeWidget* tree = node->treeWidget();
    // Taking the item out of the tree loses its selection, its current state and its expansion, so
    // all three are captured first and restored after reinsertion.
    const bool selected = node->isSelected();
    const bool current = tree->currentItem() == node;
    const bool expanded = node->isExpanded();
    takeNode(node);
    insertNode(tree, parent, index, node);
    node->setExpanded(expanded);
    if (current)
        tree->setCurrentItem(node);
    node->setSelected(selected);
}

} // namespace

// Items of another type fall back to Qt's own text comparison.
bool TMemoTreeItem::operator<(const QTreeWidgetItem& other) const
{
    const auto* node = dynamic_cast<const TMemoTreeItem*>(&other);
    return node ? Data.OrderNum < node->Data.OrderNum : QTreeWidgetItem::operator<(other);
}

TMemoTreeItem* MemoNode(QTreeWidgetItem* item)
{
    return dynamic_cast<TMemoTreeItem*>(item);
}

void FillMemoNode(TMemoTreeItem& node, const db::DataSet& dataSet, const TMemoFields& fields)
{
    node.Data.ID = wholeValue(dataSet, fields.ID);
    node.Data.MemoHeader = textValue(dataSet, fields.MemoHeader);
    node.Data.ParentID = wholeValue(dataSet, fields.ParentID);
    node.Data.OrderNum = wholeValue(dataSet, fields.OrderNum);
    // Trimmed so that a number of blanks counts as empty, and numbering then falls back to the
    // node's position.
    node.Data.UserNum = textValue(dataSet, fields.UserNum).trimmed();
    UpdateNodeText(&node);
}

TMemoTreeItem* AddMemoNode(QTreeWidget& tree, const db::DataSet& dataSet, const TMemoFields& fields)
{
    auto* node = new TMemoTreeItem;
    // The node is added before it is filled, so UpdateNodeText can already derive a number from
    // its place in the tree.
    tree.addTopLevelItem(node);
    FillMemoNode(*node, dataSet, fields);
    return node;
}

void FillMemoTree(QTreeWidget& tree, db::DataSet& dataSet, const TMemoFields& fields)
{
    // The guard keeps the dataset's controls disabled for the whole build and restores them when
    // the function returns.
    const db::DataSet::ControlsDisabled quiet(dataSet);
    // Sorting stays off while nodes are added and re-hung, so the tree does not reorder them
    // mid-build; the single sortItems call below orders everything, and sorting is not switched
    // back on afterwards.
    tree.setUpdatesEnabled(false);
    tree.setSortingEnabled(false);
    tree.clear();
    if (dataSet.isOpen()) {
        // Every record, in dataset order, becomes a top-level node first.
        for (dataSet.first(); !dataSet.isEof() && dataSet.hasCurrentRow(); dataSet.next())
            AddMemoNode(tree, dataSet, fields);
    }
    // Each node under its parent; the search covers the whole tree, so chains of any depth come out right.
    QList<TMemoTreeItem*> topLevel;
    // A snapshot is taken because re-hanging nodes removes them from the top level while the loop
    // runs.
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        topLevel << MemoNode(tree.topLevelItem(i));
    for (TMemoTreeItem* node : topLevel) {
        if (node->Data.ParentID == 0)
            continue;
        TMemoTreeItem* parent = FindNodeByID(tree, node->Data.ParentID);
        // An unknown parent key, or a node that names itself, leaves the node at the top.
        if (!parent || parent == node)
            continue;
        // A parent below the node itself would make a loop: the node stays at the top.
        bool loop = false;
        // Walks up from the would-be parent: if the node is among its ancestors, hanging the node
        // under it would close a cycle. For example, A names B as parent but B already hangs under
        // A, so B's chain reaches A.
        for (QTreeWidgetItem* up = parent; up; up = up->parent())
            loop = loop || up == node;
        if (loop)
            continue;
        takeNode(node);
        // Position 0 is arbitrary, since the sort at the end orders every level by OrderNum.
        parent->insertChild(0, node);
    }
    // Each level is sorted with TMemoTreeItem::operator<, that is by OrderNum.
    tree.sortItems(0, Qt::AscendingOrder);
    tree.expandAll();
    // Numbers depend on position, so they are computed only after the sort.
    UpdateAllNodeTexts(tree);
    tree.setUpdatesEnabled(true);
}

void LocateSelectedNode(const QTreeWidget& tree, db::DataSet& dataSet, const QString& keyField)
{
    const TMemoTreeItem* node = MemoNode(tree.currentItem());
    // Nothing happens when no fragment node is current or the dataset is closed.
    if (node && dataSet.isOpen())
        dataSet.locate(keyField, db::Value(node->Data.ID));
}

QList<QTreeWidgetItem*> NodesInDisplayOrder(const QTreeWidget& tree)
{
    QList<QTreeWidgetItem*> nodes;
    // A std::function is used so the lambda can call itself recursively.
    const std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* node) {
        nodes << node;
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(tree.topLevelItem(i));
    return nodes;
}

TMemoTreeItem* FindNodeByID(const QTreeWidget& tree, qint64 id)
{
    // A linear search over every node that returns the first match in display order.
    for (QTreeWidgetItem* item : NodesInDisplayOrder(tree)) {
        if (TMemoTreeItem* node = MemoNode(item); node && node->Data.ID == id)
            return node;
    }
    return nullptr;
}

bool MoveMemoNode(TMemoTreeItem* node, int direction)
{
    // The helpers reach the tree through treeWidget(), so a node outside any tree cannot move.
    if (!node || !node->treeWidget())
        return false;
    QTreeWidgetItem* parent = node->parent();
    bool moved = false;
    switch (direction) {
    case mmUp:
        if (sibling(node, -1)) {
            // indexOf is read before the node is taken out, so index - 1 is exactly the slot above
            // its former place.
            moveNode(node, parent, indexOf(node) - 1);
            moved = true;
        }
        break;
    case mmDown:
        if (QTreeWidgetItem* next = sibling(node, 1)) {
            // Down is done by moving the next sibling into the node's slot, which swaps the two
            // nodes; the node itself is never taken out, so its selection is untouched.
            moveNode(next, parent, indexOf(node));
            moved = true;
        }
        break;
    case mmLeft:
        if (parent) {
            QTreeWidgetItem* grand = parent->parent();
            // Left: the node becomes the sibling right after its former parent, under the
            // grandparent (a null grandparent means the top level). Its own children travel with
            // it; its former following siblings stay with the old parent.
            moveNode(node, grand, indexOf(parent) + 1);
            moved = true;
        }
        break;
    case mmRight:
        if (QTreeWidgetItem* previous = sibling(node, -1)) {
            // Right: the node becomes the last child of its previous sibling, which is expanded so
            // the node stays visible.
            moveNode(node, previous, previous->childCount());
            previous->setExpanded(true);
            moved = true;
        }
        break;
    default:
        break;
    }
    if (moved)
        UpdateAllNodeTexts(*node->treeWidget());
    return moved;
}

QString GetNodeNumber(const QTreeWidgetItem* item)
{
    const auto* node = dynamic_cast<const TMemoTreeItem*>(item);
    if (!node)
        return {};
    // A typed number is used whole, and children without one build on it: the second child of a
    // parent typed "A" is "A.2".
    if (!node->Data.UserNum.isEmpty())
        return node->Data.UserNum;
    // For example, the third child of the first top node is "1.3".
    const QString place = QString::number(indexOf(node) + 1);
    if (const QTreeWidgetItem* parent = node->parent())
        return GetNodeNumber(parent) + QLatin1Char('.') + place;
    return place;
}

void UpdateNodeText(QTreeWidgetItem* item)
{
    if (const TMemoTreeItem* node = MemoNode(item))
        item->setText(0, GetNodeNumber(item) + QLatin1Char(' ') + node->Data.MemoHeader);
}

void UpdateAllNodeTexts(QTreeWidget& tree)
{
    for (QTreeWidgetItem* node : NodesInDisplayOrder(tree))
        UpdateNodeText(node);
}

} // namespace gdata
