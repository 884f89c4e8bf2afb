/*
 * Checks ActionList::add, which builds a QAction owned by the list from one designated-initializer
 * row: name, text, hint, icon, shortcut, group, category and handler. The handler runs through the
 * list, so a suspended list stops both trigger() and execute(). Fields a row leaves out stay at
 * Qt's defaults, except that the tooltip falls back to the text.
 */
#include "ui/ActionList.h"
#include "ui/ActionUtils.h"

#include <QAction>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// Any non-null icon will do; the test only checks that one arrives on the action.
QIcon solidIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

TEST(ActionListAddTest, AnActionIsMadeAfterItsRowAndRunsThroughTheList)
{
    ui::ActionList list;
    int runs = 0;
    QAction* action = list.add({.name = "acNewTask",
                                .text = QStringLiteral("Новая"),
                                .hint = QStringLiteral("Новая задача"),
                                .icon = solidIcon(),
                                .shortcut = QKeySequence(Qt::Key_Insert),
                                .group = 1,
                                .category = QStringLiteral("dbgdTask"),
                                .handler = [&runs] { ++runs; }});
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(list.findAction(QStringLiteral("acNewTask")), action);
    EXPECT_EQ(action->parent(), &list);
    EXPECT_EQ(action->text(), QStringLiteral("Новая"));
    EXPECT_EQ(action->toolTip(), QStringLiteral("Новая задача"));
    EXPECT_FALSE(action->icon().isNull());
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::Key_Insert));
    // A row that gives a shortcut gets the widget-with-children context, so the key fires only
    // while focus is inside a widget holding the action. The second test shows that a row without
    // one keeps Qt's window context.
    EXPECT_EQ(action->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    EXPECT_EQ(ui::GetActionGroupIndex(action), 1);
    EXPECT_EQ(ui::GetActionCategory(action), QStringLiteral("dbgdTask"));

    action->trigger();
    EXPECT_EQ(runs, 1);
    list.setSuspended(true);
    action->trigger();
    // Both routes are checked: trigger() goes through the list's handler too, so neither may bump
    // the counter while suspended.
    EXPECT_FALSE(list.execute(action));
    EXPECT_EQ(runs, 1) << "a suspended list runs none of its actions";
}

TEST(ActionListAddTest, WhatARowLeavesOutStaysAsQtAndTheListHaveIt)
{
    ui::ActionList list;
    QAction* action = list.add({.name = "acCheck", .text = QStringLiteral("Проверить")});
    EXPECT_EQ(action->toolTip(), QStringLiteral("Проверить")) << "no hint: the text";
    EXPECT_TRUE(action->icon().isNull());
    EXPECT_TRUE(action->shortcut().isEmpty());
    EXPECT_EQ(action->shortcutContext(), Qt::WindowShortcut);
    EXPECT_TRUE(ui::GetActionCategory(action).isEmpty());
    EXPECT_FALSE(list.execute(action)) << "no handler";
}

} // namespace
