/*
 * Keeps a window's actions together with their handlers. Each action's triggered signal goes to
 * execute, which runs the stored handler through runAction, but only while the list is active and
 * the action is enabled. Suspending moves every action's shortcuts into m_parkedShortcuts and
 * clears them on the action; resuming gives them back. The destroyed signal calls forget, which
 * drops the action from the list and from both maps.
 */
#include "ActionList.h"

#include "ActionBoundary.h"
#include "ActionUtils.h"

#include <QAction>
#include <QWidget>

namespace ui {

ActionList::ActionList(QObject* parent)
    : QObject(parent)
{
}

QAction* ActionList::addAction(QAction* action)
{
    // The duplicate check matters because setExecuteHandler calls this again: connecting triggered
    // twice would run the handler twice per trigger.
    if (!action || m_actions.contains(action))
        return action;
    if (!action->parent())
        action->setParent(this);
    m_actions.append(action);
    connect(action, &QObject::destroyed, this, &ActionList::forget);
    connect(action, &QAction::triggered, this, [this, action] { execute(action); });
    // A key given to the action while the list is suspended waits, too, until the list is active.
    connect(action, &QAction::changed, this, [this, action] {
        // This also runs for any other property change and for the setShortcuts({}) made by
        // parkShortcuts itself, which is why parkShortcuts skips actions that have no keys.
        if (m_suspended)
            parkShortcuts(action);
    });
    if (m_suspended)
        parkShortcuts(action);
    return action;
}

QAction* ActionList::addAction(const QString& objectName, const QString& text)
{
    auto* action = new QAction(text, this);
    action->setObjectName(objectName);
    return addAction(action);
}

QAction* ActionList::add(ActionSpec spec)
{
    // The spec's name is taken as Latin-1 text.
    QAction* action = addAction(QString::fromLatin1(spec.name), spec.text);
    action->setToolTip(spec.hint.isEmpty() ? spec.text : spec.hint);
    if (!spec.icon.isNull())
        action->setIcon(spec.icon);
    if (!spec.shortcut.isEmpty()) {
        action->setShortcut(spec.shortcut);
        action->setShortcutContext(spec.shortcutContext);
    }
    if (spec.group)
        SetActionGroupIndex(action, *spec.group);
    if (!spec.category.isEmpty())
        SetActionCategory(action, spec.category);
    // This adds the action a second time, which the duplicate check turns into a no-op, and stores
    // the handler.
    setExecuteHandler(action, std::move(spec.handler));
    return action;
}

void ActionList::removeAction(QAction* action)
{
    if (!m_actions.removeOne(action))
        return;
    // This drops every connection made in addAction (destroyed, triggered and changed) in one
    // call.
    disconnect(action, nullptr, this, nullptr);
    // The keys come back so that an action removed while the list is suspended is not left without
    // them.
    restoreShortcuts(action);
    m_handlers.erase(action);
}

QAction* ActionList::findAction(const QString& objectName) const
{
    for (QAction* action : m_actions) {
        if (action->objectName() == objectName)
            return action;
    }
    return nullptr;
}

void ActionList::setExecuteHandler(QAction* action, std::function<void()> handler)
{
    addAction(action);
    m_handlers[action] = std::move(handler);
}

bool ActionList::execute(QAction* action)
{
    if (m_suspended || !action || !GetActionEnabled(action))
        return false;
    const auto found = m_handlers.find(action);
    if (found == m_handlers.end() || !found->second)
        return false;
    // A copy: the handler may replace itself or remove its action.
    const std::function<void()> handler = found->second;
    // Errors are shown over errorParent(). An exception makes this return false.
    return runAction(errorParent(), handler);
}

void ActionList::setSuspended(bool suspended)
{
    // When the state does not change, nothing is parked twice and no signal is emitted.
    if (m_suspended == suspended)
        return;
    m_suspended = suspended;
    for (QAction* action : m_actions) {
        if (suspended)
            parkShortcuts(action);
        else
            restoreShortcuts(action);
    }
    emit suspendedChanged(suspended);
}

QWidget* ActionList::errorParent() const
{
    // Null when the parent is not a widget; the error box then has no parent.
    return qobject_cast<QWidget*>(parent());
}

void ActionList::forget(const QObject* action)
{
    // The action is being destroyed: compare addresses only.
    m_actions.removeIf([action](const QAction* a) { return a == action; });
    // Both maps are keyed by const QObject*, so entries can be erased with the pointer that
    // destroyed gives, without casting an object that is being destroyed.
    m_handlers.erase(action);
    m_parkedShortcuts.erase(action);
}

void ActionList::parkShortcuts(QAction* action)
{
    // Returning early on an empty list keeps the parked keys: otherwise the changed signal from
    // the setShortcuts({}) below would call this again and overwrite them with an empty list.
    if (action->shortcuts().isEmpty())
        return;
    m_parkedShortcuts[action] = action->shortcuts();
    action->setShortcuts({});
}

void ActionList::restoreShortcuts(QAction* action)
{
    const auto parked = m_parkedShortcuts.find(action);
    if (parked == m_parkedShortcuts.end())
        return;
    // The keys are copied before the entry is erased, since erasing invalidates the iterator they
    // are read through.
    const QList<QKeySequence> shortcuts = parked->second;
    m_parkedShortcuts.erase(parked);
    action->setShortcuts(shortcuts);
}

} // namespace ui
