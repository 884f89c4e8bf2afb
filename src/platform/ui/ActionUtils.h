#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;

namespace ui {

class ActionList;

using TActionsArray = QList<QAction*>;

// Per-action data kept as properties of the QAction.
// Category: the names of the grids the action applies to, separated by "|"; empty for an action of no grid.
QString GetActionCategory(const QAction* action);
void SetActionCategory(QAction* action, const QString& category);
// Tag: an integer wide enough for a key; actions under shortcut parking keep their parked shortcut in it and use it
// for nothing else.
qint64 GetActionTag(const QAction* action);
void SetActionTag(QAction* action, qint64 tag);
int GetActionGroupIndex(const QAction* action);
void SetActionGroupIndex(QAction* action, int groupIndex);
QString GetActionHelpKeyword(const QAction* action);
void SetActionHelpKeyword(QAction* action, const QString& keyword);

// A shortcut as the integer a Tag parks (its first key chord), 0 for none.
int shortcutToTag(const QKeySequence& shortcut);
QKeySequence shortcutFromTag(qint64 tag);

// True when category names the grid: name is one of its "|"-separated entries (exact, case-sensitive).
bool categoryNames(const QString& category, const QString& name);

// Qt reports a hidden action as disabled; these routines keep the enabled state apart from the visibility, so an
// action hidden and shown again keeps the state it had. Switch the actions handled here through these routines.
bool GetActionEnabled(const QAction* action);

// Active: the list runs its actions; inactive (suspended): it runs none, shortcuts included.
void SetActionListActive(ActionList& list, bool active);
void SetActionEnabled(QAction* action, bool value);
void SetActionVisible(QAction* action, bool value);
void SetActionVisibleEnabled(QAction* action, bool visible, bool enabled);

// Disables every action of the list, then enables each action of actions.
void EnableOnlyActions(ActionList& list, const TActionsArray& actions);
// Enables the actions of the list whose group index is groupIndex; the others are not touched.
void EnableActionGroup(ActionList& list, int groupIndex);
// Every action with a category becomes visible exactly when its category names gridName; enabled states and
// actions without category are not touched.
void ShowActionsByCategory(ActionList& list, const QString& gridName);
// Every action with a category becomes enabled exactly when its category names gridName. Then, for every action
// of the list, category or not, the shortcut follows the enabled state: a disabled action parks its shortcut in its
// Tag and has none, an enabled action with a positive Tag gets that shortcut back (the Tag keeps it).
void EnableActionsByCategory(ActionList& list, const QString& gridName);

} // namespace ui
