/*
 * Lazily builds and navigates the tree of the issue's occurrences. Each node keeps three ids in
 * item data roles, and NodeInfo reads them back. RebuildTree makes a root holding -1 ids, reads
 * its first level and opens that level in the grid. Each expansion deletes a node's children and
 * reads them again from the data module; a node with children first gets a placeholder so Qt draws
 * its arrow. Saves add or rename nodes, and level down/up move the current item, which opens the
 * new level through the tree's currentItemChanged handler.
 */
#include "bom/Bom.Main.h"

#include "bom/Bom.Images.h"
#include "common/DataUtils.h"
#include "ui/ActionBoundary.h"
#include "ui/DbGrid.h"

#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace bom {

namespace {

// Each item keeps these three values in column 0: the element id, the parent element id and the
// occurrence id.
constexpr int kElementRole = Qt::UserRole;
constexpr int kParentRole = Qt::UserRole + 1;
constexpr int kElementRelRole = Qt::UserRole + 2;

// Caption of the dummy child that only gives a node its expand arrow; FillNode deletes it with the
// other children on the first expansion.
const QString kPlaceholder = QStringLiteral("Empty node");

} // namespace

// A null node gives the -1 defaults. An item that carries no data, such as the placeholder, gives
// 0 in all three fields, because an invalid QVariant converts to 0.
TElementInfo TfrmSpec::NodeInfo(const QTreeWidgetItem* node)
{
    TElementInfo info;
    if (!node)
        return info;
    info.ElementId = node->data(0, kElementRole).toLongLong();
    info.ParentElementId = node->data(0, kParentRole).toLongLong();
    info.ElementInIssueId = node->data(0, kElementRelRole).toLongLong();
    return info;
}

void TfrmSpec::RebuildTree()
{
    // Signals are blocked so that clearing, selecting and expanding don't run the tree handlers
    // mid-build; setExpanded would otherwise emit itemExpanded and read the root's level a second
    // time. For the same reason NodeChosen is called by hand at the end.
    const QSignalBlocker quiet(m_tree);
    m_tree->clear();
    auto* root = new QTreeWidgetItem(m_tree, {QStringLiteral("Состав")});
    root->setIcon(0, ElementIcon(1));
    // With -1 as its element id, the root makes FillNode ask for the top level with parent element
    // -1.
    for (int role : {kElementRole, kParentRole, kElementRelRole})
        root->setData(0, role, qint64(-1));
    // The root keeps its arrow even when empty; FillNode switches every other node to hide the
    // arrow once it proves childless.
    root->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    FillNode(root);
    root->setExpanded(true);
    m_tree->setCurrentItem(root);
    NodeChosen();
}

void TfrmSpec::FillNode(QTreeWidgetItem* parent)
{
    // Every call frees all old children, placeholder included, so a node collapsed and expanded
    // again shows freshly read rows.
    const QList<QTreeWidgetItem*> old = parent->takeChildren();
    qDeleteAll(old);
    // The issue id goes to the data module only for a visible issue, otherwise -1.
    for (const TSpecNodeRow& row : m_dm.ReadLevelNodes(m_issue.visible ? m_issue.id : -1, NodeInfo(parent).ElementId))
        AddNode(row, parent);
    // Only non-root nodes: after the real read, an empty node loses its arrow.
    if (parent->parent())
        parent->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// Stores the row's three ids on the new node; its own children aren't read until it is expanded,
// and a row with children gets only the placeholder.
QTreeWidgetItem* TfrmSpec::AddNode(const TSpecNodeRow& row, QTreeWidgetItem* parent)
{
    auto* node = new QTreeWidgetItem(parent, {row.caption});
    node->setIcon(0, ElementIcon(row.picture));
    node->setData(0, kElementRole, row.elementId);
    node->setData(0, kParentRole, row.parentElementId);
    node->setData(0, kElementRelRole, row.elementRelId);
    if (row.hasChildren)
        MarkExpandable(node);
    return node;
}

// A node whose content is read when it is expanded shows it may be: it gets a placeholder child.
void TfrmSpec::MarkExpandable(QTreeWidgetItem* node)
{
    new QTreeWidgetItem(node, {kPlaceholder});
}

// Handles itemExpanded; blocking signals keeps currentItemChanged from firing while FillNode
// deletes children, which may include the current item.
void TfrmSpec::NodeExpanding(QTreeWidgetItem* node)
{
    ui::runAction(this, [this, node] {
        const QSignalBlocker quiet(m_tree);
        FillNode(node);
    });
}

// Opens in the level grid the children of the current node's element, or level -1 with no current
// node. The scope guard turns grid updates back on even if OpenLevel throws.
void TfrmSpec::NodeChosen()
{
    QTreeWidgetItem* node = SelectedNode();
    m_levelGrid->setUpdatesEnabled(false);
    const auto resume = qScopeGuard([this] { m_levelGrid->setUpdatesEnabled(true); });
    m_dm.OpenLevel(m_issue.visible ? m_issue.id : -1, node ? NodeInfo(node).ElementId : -1);
}

QTreeWidgetItem* TfrmSpec::SelectedNode() const
{
    return m_tree->currentItem();
}

// Walks every item already created, in tree order, collapsed branches included, so unread
// occurrences aren't found. The isValid check skips placeholders, which would otherwise match id
// 0; asking for -1 returns the root.
QTreeWidgetItem* TfrmSpec::FindNodeByElementRel(qint64 elementRelId) const
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->data(0, kElementRelRole).isValid() && (*it)->data(0, kElementRelRole).toLongLong() == elementRelId)
            return *it;
    }
    return nullptr;
}

// Every loaded node of the element is renamed, since one element can occur at several places; the
// root, whose occurrence id is -1, keeps its caption.
void TfrmSpec::UpdateElementNodesCaption(qint64 elementId, const QString& caption)
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->data(0, kElementRole).isValid() && (*it)->data(0, kElementRole).toLongLong() == elementId &&
            (*it)->data(0, kElementRelRole).toLongLong() != -1)
            (*it)->setText(0, caption);
    }
}

// An insert adds a node built from the level dataset's current row under the selected node, with
// tree signals blocked. Any other save renames the element's nodes to the row's CH_CAPTION.
void TfrmSpec::ElementSaved(bool inserted)
{
    const db::DataSet& level = m_dm.dsetLevelSpec;
    if (inserted) {
        if (QTreeWidgetItem* parent = SelectedNode()) {
            const QSignalBlocker quiet(m_tree);
            AddNode(TdmSpec::NodeFromLevelRow(level), parent);
        }
    } else {
        UpdateElementNodesCaption(common::CurrentKey(level, u"FK_ELEMENT_ID", -1),
                                  level.fieldValue(u"CH_CAPTION").toString());
    }
}

// Uses the occurrence id of the grid's current row: first among the selected node's direct
// children, then anywhere in the tree. Making that node current emits currentItemChanged, which
// opens its level.
void TfrmSpec::acLevelDownExecute()
{
    QTreeWidgetItem* node = SelectedNode();
    if (!node || !m_dm.dsetLevelSpec.hasCurrentRow() || m_dm.dsetLevelSpec.isEmpty())
        return;
    const qint64 rel = common::CurrentKey(m_dm.dsetLevelSpec, u"PK_ELEMENTREL_ID", -1);
    // Expanding emits itemExpanded and so rereads the children; a node already expanded keeps the
    // children it has.
    if (!node->isExpanded())
        node->setExpanded(true);
    QTreeWidgetItem* child = nullptr;
    for (int i = 0; i < node->childCount() && !child; ++i) {
        if (NodeInfo(node->child(i)).ElementInIssueId == rel)
            child = node->child(i);
    }
    if (!child)
        child = FindNodeByElementRel(rel);
    if (child)
        m_tree->setCurrentItem(child);
}

// At the root there is no parent and nothing happens.
void TfrmSpec::acLevelUpExecute()
{
    QTreeWidgetItem* node = SelectedNode();
    if (node && node->parent())
        m_tree->setCurrentItem(node->parent());
}

} // namespace bom
