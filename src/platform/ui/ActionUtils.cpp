/*
 * Keeps per-action data as dynamic properties on each QAction, and switches whole ActionLists by
 * group index or grid category. The enabled state is also copied into its own property whenever it
 * is set through these routines. That lets GetActionEnabled still answer for a hidden action,
 * which Qt reports as disabled. EnableActionsByCategory reads that state to park a disabled
 * action's shortcut in its Tag and to give it back once the action is enabled.
 */
#include "ActionUtils.h"

#include "ActionList.h"

#include <QAction>
#include <QVariant>

#include <limits>

namespace ui {

namespace {

// These property names are shared by the getters and setters. Reading a property that was never
// set gives an invalid QVariant, so the getters then return an empty string or 0.
constexpr char categoryProperty[] = "vnCategory";
constexpr char tagProperty[] = "vnTag";
constexpr char groupIndexProperty[] = "vnGroupIndex";
constexpr char helpKeywordProperty[] = "vnHelpKeyword";
constexpr char enabledProperty[] = "vnEnabled";

void setEnabledState(QAction* action, bool enabled)
{
    // The property is written before setEnabled, so GetActionEnabled can still read the state
    // while the action is hidden.
    action->setProperty(enabledProperty, enabled);
    action->setEnabled(enabled);
}

void setVisibleState(QAction* action, bool visible)
{
    // Hidden, Qt answers "disabled": remember the state it had while it could still be read.
    if (!visible && action->isVisible())
        action->setProperty(enabledProperty, action->isEnabled());
    action->setVisible(visible);
}

// A disabled action must not hold a key another grid's action needs; an enabled one gets its key back.
void parkOrRestoreShortcut(QAction* action)
{
    // This reads GetActionEnabled, not isEnabled, so a hidden action is judged by its remembered
    // state.
    if (GetActionEnabled(action)) {
        const QKeySequence parked = shortcutFromTag(GetActionTag(action));
        if (!parked.isEmpty())
            action->setShortcut(parked);
    } else if (!action->shortcut().isEmpty()) {
        // Only the first chord is kept, so a two-chord shortcut comes back as its first chord
        // alone.
        SetActionTag(action, shortcutToTag(action->shortcut()));
        action->setShortcut(QKeySequence());
    }
}

} // namespace

QString GetActionCategory(const QAction* action)
{
    return action->property(categoryProperty).toString();
}

void SetActionCategory(QAction* action, const QString& category)
{
    action->setProperty(categoryProperty, category);
}

qint64 GetActionTag(const QAction* action)
{
    return action->property(tagProperty).toLongLong();
}

void SetActionTag(QAction* action, qint64 tag)
{
    action->setProperty(tagProperty, tag);
}

int GetActionGroupIndex(const QAction* action)
{
    return action->property(groupIndexProperty).toInt();
}

void SetActionGroupIndex(QAction* action, int groupIndex)
{
    action->setProperty(groupIndexProperty, groupIndex);
}

QString GetActionHelpKeyword(const QAction* action)
{
    return action->property(helpKeywordProperty).toString();
}

void SetActionHelpKeyword(QAction* action, const QString& keyword)
{
    action->setProperty(helpKeywordProperty, keyword);
}

int shortcutToTag(const QKeySequence& shortcut)
{
    return shortcut.isEmpty() ? 0 : shortcut[0].toCombined();
}

QKeySequence shortcutFromTag(qint64 tag)
{
    // A tag of 0 means no shortcut, and a negative tag or one wider than int cannot be a combined
    // key, so each of these gives an empty sequence.
    if (tag <= 0 || tag > std::numeric_limits<int>::max())
        return QKeySequence();
    return QKeySequence(QKeyCombination::fromCombined(static_cast<int>(tag)));
}

bool categoryNames(const QString& category, const QString& name)
{
    if (name.isEmpty())
        return false;
    // For category "Issues | Docs" and name "Docs", the entries "Issues " and " Docs" are trimmed,
    // and the second then equals the name.
    const auto entries = QStringView(category).split(u'|');
    for (QStringView entry : entries) {
        if (entry.trimmed() == name)
            return true;
    }
    return false;
}

bool GetActionEnabled(const QAction* action)
{
    if (action->isVisible())
        return action->isEnabled();
    const QVariant enabled = action->property(enabledProperty);
    return enabled.isValid() ? enabled.toBool() : true; // actions start enabled
}

void SetActionListActive(ActionList& list, bool active)
{
    list.setSuspended(!active);
}

void SetActionEnabled(QAction* action, bool value)
{
    setEnabledState(action, value);
}

void SetActionVisible(QAction* action, bool value)
{
    setVisibleState(action, value);
}

void SetActionVisibleEnabled(QAction* action, bool visible, bool enabled)
{
    setVisibleState(action, visible);
    setEnabledState(action, enabled);
}

void EnableOnlyActions(ActionList& list, const TActionsArray& actions)
{
    // Everything is switched off first and the given actions on after; an action given in actions
    // but not in the list is still enabled.
    for (QAction* action : list.actions())
        setEnabledState(action, false);
    for (QAction* action : actions)
        setEnabledState(action, true);
}

void EnableActionGroup(ActionList& list, int groupIndex)
{
    for (QAction* action : list.actions()) {
        // An action never given a group index reads 0, so group 0 also takes in every ungrouped
        // action.
        if (GetActionGroupIndex(action) == groupIndex)
            setEnabledState(action, true);
    }
}

void ShowActionsByCategory(ActionList& list, const QString& gridName)
{
    for (QAction* action : list.actions()) {
        const QString category = GetActionCategory(action);
        // Hiding goes through setVisibleState, which saves the enabled state before Qt stops
        // reporting it.
        if (!category.isEmpty())
            setVisibleState(action, categoryNames(category, gridName));
    }
}

void EnableActionsByCategory(ActionList& list, const QString& gridName)
{
    for (QAction* action : list.actions()) {
        const QString category = GetActionCategory(action);
        if (!category.isEmpty())
            setEnabledState(action, categoryNames(category, gridName));
        // This runs for actions without a category too, so their shortcuts follow enabled states
        // set by the other routines.
        parkOrRestoreShortcut(action);
    }
}

} // namespace ui
