/*
 * Shows the register as a tree that loads lazily. Each record node owns its TNodeData, and a node
 * whose row reported children gets a placeholder child until it is expanded. Expanding a node
 * reads the next level with the parent's key and replaces its children, and selecting a record
 * node passes its data to the callback. ExpandTreeByIssueID reads an issue's ancestors and expands
 * them from the root down, so it can select the issue.
 */
#include "projdoc/ProjDoc.Tree.h"

#include "common/Common.Datasets.h"
#include "common/DataUtils.h"
#include "ui/ActionBoundary.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLayout>
#include <QList>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <utility>

namespace projdoc {

namespace {

// Reads the album, building, branche and object keys above one issue; the condition filters it to
// the issue asked for.
const QString kIssuePathSql = QStringLiteral(
    "SELECT PK_ISSUED_ID, PK_ALBUM_ID,  PK_BUILDING_ID,  PK_BRANCHE_ID,  PK_OBJECT_ID FROM RV01_ISSUED_ID");
const QString kIssuePathCond = QStringLiteral("PK_ISSUED_ID= :ISSUED_ID");

// A node that stands for a record: it owns its data, so the data goes with the node.
class TRecordNode : public QTreeWidgetItem {
public:
    // The distinct item type is how NodeData tells record nodes from placeholder items.
    static constexpr int kType = QTreeWidgetItem::UserType + 1;

    TRecordNode(const TTreeLevelRow& row, TTreeLevelName level)
        : QTreeWidgetItem(QStringList{row.caption}, kType)
        , data(row.recordId, level)
    {
        setToolTip(0, row.caption);
    }

    TNodeData data;
};

// The nodes come back without a parent; FillTreeLevel hands them to the tree, which owns them from
// then on.
QList<QTreeWidgetItem*> makeNodes(const std::vector<TTreeLevelRow>& rows, TTreeLevelName level)
{
    QList<QTreeWidgetItem*> nodes;
    nodes.reserve(static_cast<qsizetype>(rows.size()));
    for (const TTreeLevelRow& row : rows) {
        auto* node = new TRecordNode(row, level);
        // The row already told whether children exist: a placeholder stands for them until the node is expanded.
        if (row.hasChildren)
            node->addChild(new QTreeWidgetItem(QStringList{TfrmIssueTree::PlaceholderText()}));
        nodes << node;
    }
    return nodes;
}

// Every node below item (the whole tree when null) in tree order: each node before its children.
QTreeWidgetItem* findBelow(const QTreeWidget& tree, QTreeWidgetItem* item, const TNodeData& wanted)
{
    // A depth-first search that returns the first match, so equal data on two nodes always finds
    // the earlier one.
    const int count = item ? item->childCount() : tree.topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* child = item ? item->child(i) : tree.topLevelItem(i);
        const TNodeData* data = TfrmIssueTree::NodeData(child);
        if (data && *data == wanted)
            return child;
        if (QTreeWidgetItem* found = findBelow(tree, child, wanted))
            return found;
    }
    return nullptr;
}

} // namespace

TfrmIssueTree::TfrmIssueTree(const TProjDocContext& context, QWidget* ParentControl, TNodeSelectedProcedure AProc)
    : QWidget(ParentControl)
    , m_context(context)
    , FNodeSelectedProcedure(std::move(AProc))
{
    // The read queries use the common data module, so a context without it cannot work.
    Q_ASSERT(m_context.common);
    setupUi(ParentControl);
    connectSignals();
}

void TfrmIssueTree::setupUi(QWidget* ParentControl)
{
    setObjectName(QStringLiteral("frmIssueTree"));
    GroupBox1 = new QGroupBox(QStringLiteral(" Проектная документация "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    twIssues = new QTreeWidget(GroupBox1);
    twIssues->setObjectName(QStringLiteral("twIssues"));
    twIssues->setHeaderHidden(true);
    twIssues->setColumnCount(1);
    // Names deep down are not cut: the column is as wide as the widest name shown and the tree scrolls sideways.
    twIssues->header()->setStretchLastSection(false);
    twIssues->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    twIssues->setIndentation(19);
    twIssues->setEditTriggers(QAbstractItemView::NoEditTriggers);
    twIssues->setSelectionMode(QAbstractItemView::SingleSelection);
    // The selection stays as visible as with the focus, so the issue chosen can be seen while working elsewhere.
    QPalette palette = twIssues->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    twIssues->setPalette(palette);

    auto* boxLayout = new QVBoxLayout(GroupBox1);
    boxLayout->addWidget(twIssues);
    auto* frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(GroupBox1);

    // With a parent given, the frame fills it; a parent that has no layout gets a margin-free
    // vertical one first.
    if (!ParentControl)
        return;
    QLayout* parentLayout = ParentControl->layout();
    if (!parentLayout) {
        parentLayout = new QVBoxLayout(ParentControl);
        parentLayout->setContentsMargins(0, 0, 0, 0);
    }
    parentLayout->addWidget(this);
}

void TfrmIssueTree::connectSignals()
{
    connect(twIssues, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { ui::runAction(this, [this, current] { twIssuesChange(current); }); });
    connect(twIssues, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* node) { ui::runAction(this, [this, node] { twIssuesExpanding(node); }); });
}

const TNodeData* TfrmIssueTree::NodeData(const QTreeWidgetItem* node)
{
    // Placeholders and null items give null; only then is the static cast to TRecordNode valid.
    if (!node || node->type() != TRecordNode::kType)
        return nullptr;
    return &static_cast<const TRecordNode*>(node)->data;
}

void TfrmIssueTree::ReBuildTree()
{
    // Clears the whole tree, so expansions and the selection are lost and only the root level is
    // reloaded.
    if (const std::optional<TDataSetParams> params = GetTreeLevelSQL(tlObject))
        FillTreeLevel(nullptr, *params);
}

void TfrmIssueTree::twIssuesChange(QTreeWidgetItem* current)
{
    const TNodeData* data = NodeData(current);
    // Selecting a placeholder or clearing the selection does not call the callback.
    if (FNodeSelectedProcedure && data)
        FNodeSelectedProcedure(*data);
}

void TfrmIssueTree::twIssuesExpanding(QTreeWidgetItem* node)
{
    const TNodeData* data = NodeData(node);
    if (!data)
        return;
    // Each expansion reads the level again, so collapsing and expanding a node refreshes its
    // children.
    std::optional<TDataSetParams> params = GetTreeLevelSQL(data->NextLevel());
    if (!params) {
        // A node at the lowest level just loses its placeholder.
        qDeleteAll(node->takeChildren());
        return;
    }
    params->FilterValue = data->RecordID;
    FillTreeLevel(node, *params);
}

void TfrmIssueTree::FillTreeLevel(QTreeWidgetItem* parent, const TDataSetParams& params)
{
    // The rows are read before the old children are deleted.
    const std::vector<TTreeLevelRow> rows = ReadTreeLevel(params);
    const QList<QTreeWidgetItem*> nodes = makeNodes(rows, params.Level);
    if (parent) {
        qDeleteAll(parent->takeChildren());
        parent->addChildren(nodes);
    } else {
        twIssues->clear();
        twIssues->addTopLevelItems(nodes);
    }
}

std::vector<TTreeLevelRow> TfrmIssueTree::ReadTreeLevel(const TDataSetParams& params)
{
    // Only the levels below the root bind the parent key.
    const common::Values values = params.Level == tlObject ? common::Values{} : common::Values{params.FilterValue};
    common::QueryLease query = common::OpenCommonQuery(m_context.common->qry, params.SelectSQLText, values);
    // The column index is looked up once; when the select lacks CHILD_COUNT, the index is negative
    // and no node gets a placeholder.
    const int childCount = query->columnIndex(u"CHILD_COUNT");
    std::vector<TTreeLevelRow> rows;
    while (query->fetch()) {
        TTreeLevelRow row;
        row.recordId = query->value(u"RECORD_ID").toInt64();
        row.caption = query->value(u"CH_TREENODE_CAPTION").toString();
        row.hasChildren = childCount >= 0 && query->value(childCount).toInt64() > 0;
        rows.push_back(row);
    }
    common::CloseFIBQuery(query);
    return rows;
}

// Empty when no row matches the issue key.
std::optional<TfrmIssueTree::TIssuePath> TfrmIssueTree::ReadIssuePath(qint64 IssID)
{
    common::QueryLease query = common::OpenCommonQuery(m_context.common->qry, kIssuePathSql, {IssID}, kIssuePathCond);
    std::optional<TIssuePath> path;
    if (query->fetch())
        path = TIssuePath{query->value(u"PK_OBJECT_ID").toInt64(), query->value(u"PK_BRANCHE_ID").toInt64(),
                          query->value(u"PK_BUILDING_ID").toInt64(), query->value(u"PK_ALBUM_ID").toInt64()};
    common::CloseFIBQuery(query);
    return path;
}

bool TfrmIssueTree::ExpandTreeByIssueID(qint64 IssID)
{
    const std::optional<TIssuePath> path = ReadIssuePath(IssID);
    if (!path)
        return false;
    // Root first, because expanding a node emits itemExpanded, which connectSignals routes to
    // twIssuesExpanding to load the children the next step looks for.
    const TNodeData steps[] = {{path->objectId, tlObject},
                               {path->brancheId, tlBranche},
                               {path->buildingId, tlBuilding},
                               {path->albumId, tlAlbum}};
    // A step not loaded is skipped; the next one is still looked for among every loaded node.
    for (const TNodeData& step : steps)
        if (QTreeWidgetItem* node = FindNodeByData(step))
            node->setExpanded(true);
    QTreeWidgetItem* issue = FindNodeByData({IssID, tlIssue});
    // The ancestors may stay expanded even when the issue itself is not found.
    if (!issue)
        return false;
    twIssues->setCurrentItem(issue);
    twIssues->scrollToItem(issue);
    return true;
}

// Searches every loaded node, not only the expanded branch, and returns the first match in tree
// order.
QTreeWidgetItem* TfrmIssueTree::FindNodeByData(const TNodeData& ANodeData) const
{
    return findBelow(*twIssues, nullptr, ANodeData);
}

} // namespace projdoc
