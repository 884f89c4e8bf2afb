#pragma once

#include <QString>
#include <QTreeWidgetItem>

class QTreeWidget;

namespace db {
class DataSet;
}

namespace gdata {

// What a node of a fragment tree knows of its fragment as it was read; moving the node changes none of it (the
// tree itself holds the current parent and order).
struct TTreeNodeData {
    qint64 ID = 0;
    QString MemoHeader;
    qint64 ParentID = 0;
    qint64 OrderNum = 0;
    QString UserNum;
};

// A node of a fragment tree; siblings sort by OrderNum.
class TMemoTreeItem : public QTreeWidgetItem {
public:
    TMemoTreeItem() = default;
    TTreeNodeData Data;
    bool operator<(const QTreeWidgetItem& other) const override;
};

// The field names the tree routines read.
struct TMemoFields {
    QString UserNum = QStringLiteral("CH_USERNUM");
    QString MemoHeader = QStringLiteral("CH_MEMOHEADER");
    QString ID = QStringLiteral("PK_MEMO_ID");
    QString ParentID = QStringLiteral("PARENT_MEMO_ID");
    QString OrderNum = QStringLiteral("N_ORDERNUM");
};

// Move codes of MoveMemoNode.
enum TMemoMove { mmUp = 0, mmDown = 1, mmLeft = 2, mmRight = 3 };

TMemoTreeItem* MemoNode(QTreeWidgetItem* item);
// Builds the whole tree from the dataset: a node per record, each placed under the node of its parent (at the top
// when the parent is missing), every level sorted by the order number, every node numbered. The dataset's controls
// are disabled meanwhile.
void FillMemoTree(QTreeWidget& tree, db::DataSet& dataSet, const TMemoFields& fields = {});
// Appends a top-level node for the current record.
TMemoTreeItem* AddMemoNode(QTreeWidget& tree, const db::DataSet& dataSet, const TMemoFields& fields = {});
// The node takes the current record's values.
void FillMemoNode(TMemoTreeItem& node, const db::DataSet& dataSet, const TMemoFields& fields = {});
// Moves the dataset to the record of the selected node.
void LocateSelectedNode(const QTreeWidget& tree, db::DataSet& dataSet, const QString& keyField);
// The first node in display order with that key.
TMemoTreeItem* FindNodeByID(const QTreeWidget& tree, qint64 id);
// The four moves; nothing when the neighbour needed is missing. True when the node moved.
bool MoveMemoNode(TMemoTreeItem* node, int direction);
// The typed number, else the parent's number and the place among the siblings (1-based).
QString GetNodeNumber(const QTreeWidgetItem* node);
void UpdateNodeText(QTreeWidgetItem* node);
void UpdateAllNodeTexts(QTreeWidget& tree);
// Every node in display order (depth first).
QList<QTreeWidgetItem*> NodesInDisplayOrder(const QTreeWidget& tree);

} // namespace gdata
