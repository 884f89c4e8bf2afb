/*
 * Carries a row of the level grid onto a node of the element tree, where the row's element is
 * moved, copied or linked under that node. A left-button drag on the grid that goes past the start
 * distance starts a QDrag carrying the row's PK_ELEMENTREL_ID. TreeDropEvent filters the tree's
 * drag events, and a drop goes to DropOnTree, which picks the operation from the held keys or else
 * opens the tree menu, whose entries call ChooseDrop. Every path stores the target node and cursor
 * in m_dropNode and m_dragCursor and runs m_moveAction, whose handler acMoveElemExecute consumes
 * both and clears them.
 */
#include "bom/Bom.Main.h"
#include "common/DataUtils.h"
#include "ui/ActionBoundary.h"
#include "ui/DbGrid.h"
#include "ui/DbGridView.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace bom {

// Only this MIME format is accepted by the tree. Drags coming from other sources are ignored.
const QString TfrmSpec::kDragMimeType = QStringLiteral("application/x-varnel-elementrel");

TfrmSpec::TDropCursor TfrmSpec::CursorFromKeys(Qt::KeyboardModifiers keys)
{
    // Desktop window managers often take Alt with the mouse, so Ctrl+Shift links as well.
    if (keys.testFlag(Qt::ControlModifier) && keys.testFlag(Qt::ShiftModifier))
        return TDropCursor::Link;
    // Ctrl+Shift has already been taken as Link above. Testing the keys one at a time first would
    // have read it as Move.
    if (keys.testFlag(Qt::ShiftModifier))
        return TDropCursor::Move;
    if (keys.testFlag(Qt::ControlModifier))
        return TDropCursor::Copy;
    if (keys.testFlag(Qt::AltModifier))
        return TDropCursor::Link;
    return TDropCursor::None;
}

void TfrmSpec::acMoveElemExecute()
{
    // Both members are taken and cleared before anything else. An early return or a failing
    // MoveElement therefore leaves no stale target behind for the next run.
    QTreeWidgetItem* target = m_dropNode;
    const TDropCursor cursor = m_dragCursor;
    m_dropNode = nullptr;
    m_dragCursor = TDropCursor::None;
    if (!target || cursor == TDropCursor::None || !m_issue.writable)
        return;
    // None has been excluded above, so whatever is left over after Move and Copy is Link.
    const TSpecMove operation = cursor == TDropCursor::Move   ? TSpecMove::Move
                                : cursor == TDropCursor::Copy ? TSpecMove::Copy
                                                              : TSpecMove::Link;
    // The key is read before MoveElement runs, because the move may change the level's current
    // row. The value is -1 when there is no row.
    const qint64 moved = common::CurrentKey(m_dm.dsetLevelSpec, u"PK_ELEMENTREL_ID", -1);
    m_dm.MoveElement(operation, NodeInfo(target).ElementId);
    const QSignalBlocker quiet(m_tree);
    // A node that had no children is marked expandable. An expanded child node is collapsed, so
    // its contents are reloaded when it is opened again. A root node is refilled in place.
    if (target->childCount() == 0)
        MarkExpandable(target);
    if (target->isExpanded() && target->parent())
        target->setExpanded(false);
    else if (!target->parent())
        FillNode(target);
    // A moved row leaves its old place. Its tree node is found by the key saved before the move
    // and deleted, and the level list is reread.
    if (operation == TSpecMove::Move) {
        if (QTreeWidgetItem* node = FindNodeByElementRel(moved))
            delete node;
        m_dm.dsetLevelSpec.reopen();
    }
}

void TfrmSpec::acCopyToPlaceExecute()
{
    // The source key is kept so the grid can return to the copied row afterwards.
    const db::Value source = m_dm.dsetLevelSpec.fieldValue(u"PK_ELEMENTREL_ID");
    m_dropNode = SelectedNode();
    // For a copy in place, the drop target is the tree node already selected, and the cursor is
    // fixed to Copy.
    m_dragCursor = TDropCursor::Copy;
    QTreeWidgetItem* selected = m_dropNode;
    acMoveElemExecute();
    m_dm.dsetLevelSpec.refreshAndLocate(u"PK_ELEMENTREL_ID", source);
    // Only a root node is expanded again. For child nodes, acMoveElemExecute's collapse is left as
    // it is.
    if (selected && selected->parent() == nullptr)
        selected->setExpanded(true);
}

void TfrmSpec::ChooseDrop(TDropCursor cursor)
{
    m_dragCursor = cursor;
    m_actions.execute(m_moveAction);
}

void TfrmSpec::StartDrag()
{
    const db::DataSet& level = m_dm.dsetLevelSpec;
    // No drag starts while the issue is read-only, when there is no current row, or while the row
    // is being edited.
    if (!m_issue.writable || !level.hasCurrentRow() || level.isEmpty() || level.isEditing())
        return;
    auto* mime = new QMimeData;
    mime->setData(kDragMimeType, QByteArray::number(common::CurrentKey(level, u"PK_ELEMENTREL_ID", -1)));
    auto* drag = new QDrag(m_levelGrid->view());
    drag->setMimeData(mime);
    // QDrag takes ownership of the MIME data. exec blocks until the drop or cancel, and offers
    // Move as the default action.
    drag->exec(Qt::MoveAction | Qt::CopyAction | Qt::LinkAction, Qt::MoveAction);
}

void TfrmSpec::DropOnTree(QDropEvent* event)
{
    // The drop is taken only when the carried key is still the level's current row and that row
    // can be located. A drag from another form or a stale row is simply ignored.
    const qint64 dragged = event->mimeData()->data(kDragMimeType).toLongLong();
    if (dragged != common::CurrentKey(m_dm.dsetLevelSpec, u"PK_ELEMENTREL_ID", -1) ||
        !m_dm.dsetLevelSpec.locate(u"PK_ELEMENTREL_ID", dragged))
        return;
    event->acceptProposedAction();
    m_dropNode = m_tree->itemAt(event->position().toPoint());
    m_dragCursor = CursorFromKeys(event->modifiers());
    // With no modifier held, the user picks the operation from the tree menu at the drop point.
    // Its entries go through ChooseDrop, which runs the same action.
    if (m_dragCursor != TDropCursor::None) {
        m_actions.execute(m_moveAction);
        return;
    }
    m_treeMenu->popup(m_tree->viewport()->mapToGlobal(event->position().toPoint()));
}

// A row dragged with the left button further than the start distance leaves the grid.
bool TfrmSpec::GridMouseEvent(QEvent* event)
{
    // A null point marks that no press is pending. A release clears the mark, so a later plain
    // move never starts a drag.
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            m_dragStart = mouse->position().toPoint();
    } else if (event->type() == QEvent::MouseMove) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->buttons().testFlag(Qt::LeftButton) && !m_dragStart.isNull() &&
            (mouse->position().toPoint() - m_dragStart).manhattanLength() >= QApplication::startDragDistance()) {
            m_dragStart = QPoint();
            StartDrag();
            // Returning true swallows this move, so the grid does not also treat it as selection
            // dragging.
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        m_dragStart = QPoint();
    }
    return false;
}

// The tree takes only grid rows, and only while the issue may be changed.
bool TfrmSpec::TreeDropEvent(QEvent* event)
{
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        auto* drag = static_cast<QDropEvent*>(event);
        // Enter and move events must be accepted for a drop to arrive later. Unknown formats, or a
        // read-only issue, are refused here so no drop is offered.
        if (!drag->mimeData()->hasFormat(kDragMimeType) || !m_issue.writable) {
            drag->ignore();
            return true;
        }
        const TDropCursor cursor = CursorFromKeys(drag->modifiers());
        // The shown action follows the held keys. Move is shown both with Shift and with no keys,
        // since the menu decides in that case.
        drag->setDropAction(cursor == TDropCursor::Copy   ? Qt::CopyAction
                            : cursor == TDropCursor::Link ? Qt::LinkAction
                                                          : Qt::MoveAction);
        drag->accept();
        return true;
    }
    if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->mimeData()->hasFormat(kDragMimeType) && m_issue.writable)
            ui::runAction(this, [this, drop] { DropOnTree(drop); });
        // The drop event is always consumed, even when it is refused, so the tree's own drop
        // handling never sees it.
        return true;
    }
    return false;
}

} // namespace bom
