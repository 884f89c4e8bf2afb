/*
 * Builds a QAction in an ActionList from one ActionSpec: the list makes the named action, each
 * optional field is applied only when it is set, and the handler is moved into the list.
 */
#include "ui/ActionSpec.h"

#include "ui/ActionList.h"
#include "ui/ActionUtils.h"

#include <QAction>

namespace ui {

QAction* addAction(ActionList& list, ActionSpec spec)
{
    QAction* action = list.addAction(QString::fromLatin1(spec.name), spec.text);
    // An empty hint gives the text as the tool tip.
    action->setToolTip(spec.hint.isEmpty() ? spec.text : spec.hint);
    if (!spec.icon.isNull())
        action->setIcon(spec.icon);
    if (!spec.shortcut.isEmpty()) {
        action->setShortcut(spec.shortcut);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    if (spec.group)
        SetActionGroupIndex(action, *spec.group);
    if (!spec.category.isEmpty())
        SetActionCategory(action, spec.category);
    list.setExecuteHandler(action, std::move(spec.handler));
    return action;
}

} // namespace ui
