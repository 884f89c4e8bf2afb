#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QString>

#include <functional>
#include <optional>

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

} // namespace ui
