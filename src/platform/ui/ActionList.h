#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <optional>

class QAction;
class QWidget;

namespace ui {

// One action of a window written as a row: a window lists its actions as specs and adds each through one call
// (ActionList::add), so every action is made, named and wired the same way.
struct ActionSpec {
    // The object name, for lookups and saved layouts.
    const char* name = "";
    QString text{};
    // The tool tip; the text when empty.
    QString hint{};
    QIcon icon{};
    // Works while the focus is inside the widget the action is added to (or as shortcutContext says).
    QKeySequence shortcut{};
    Qt::ShortcutContext shortcutContext = Qt::WidgetWithChildrenShortcut;
    // The group index and category of ActionUtils; left unset when not given.
    std::optional<int> group{};
    QString category{};
    // What the action does, run through the list (so not while the list is suspended).
    std::function<void()> handler{};
};

// A list of the actions of one window or frame, like the action lists the windows are designed with: the routines
// of ActionUtils walk it, and it can be suspended as a whole. An action's handler runs through the action boundary
// and only while the list is active, so a suspended list runs none of its actions, shortcuts included. A suspended
// list also takes no keys: its actions give up their shortcuts (given back when it is active again), so that an
// active list of the same window may use the same keys.
class ActionList : public QObject {
    Q_OBJECT

public:
    explicit ActionList(QObject* parent = nullptr);

    // Adds an action to the list (once); the list owns it when it had no owner.
    QAction* addAction(QAction* action);
    // A new action owned by the list, named for lookups and saved layouts.
    QAction* addAction(const QString& objectName, const QString& text);
    // A new action owned by the list, made after spec: named, with its text, tool tip, icon, key, group, category
    // and handler.
    QAction* add(ActionSpec spec);
    void removeAction(QAction* action);

    const QList<QAction*>& actions() const { return m_actions; }
    QAction* findAction(const QString& objectName) const;

    // What the action does when triggered; errors are shown over the list's parent widget.
    void setExecuteHandler(QAction* action, std::function<void()> handler);
    // Runs the action's handler as a trigger would. False when the list is suspended, the action disabled or
    // without handler, or the handler failed.
    bool execute(QAction* action);

    bool isSuspended() const { return m_suspended; }
    void setSuspended(bool suspended);

signals:
    void suspendedChanged(bool suspended);

private:
    QWidget* errorParent() const;
    void forget(const QObject* action);
    // While suspended: the action's shortcuts are kept here and taken off the action.
    void parkShortcuts(QAction* action);
    void restoreShortcuts(QAction* action);

    QList<QAction*> m_actions;
    std::map<const QObject*, std::function<void()>> m_handlers;
    std::map<const QObject*, QList<QKeySequence>> m_parkedShortcuts;
    bool m_suspended = false;
};

} // namespace ui
