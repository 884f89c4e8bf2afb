/*
 * Tests of a label that stands in for another widget. It shows while that widget is hidden and
 * hides while it is shown, follows the pane's own hide and show, and keeps working after the
 * widget is deleted.
 */
#include "ui/StandInLabel.h"

#include <QListView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(StandInLabelTest, ShownExactlyWhileTheWidgetItStandsForIsHidden)
{
    QWidget pane;
    auto* layout = new QVBoxLayout(&pane);
    auto* list = new QListView(&pane);
    list->hide();
    auto* label = new ui::StandInLabel(list, QStringLiteral("Папка не найдена"), &pane);
    layout->addWidget(list);
    layout->addWidget(label);
    pane.show();

    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), QStringLiteral("Папка не найдена"));
    list->show();
    // The label hides as soon as the list shows, with no event loop run in between.
    EXPECT_FALSE(label->isVisible());
    EXPECT_TRUE(list->isVisible());
    list->hide();
    EXPECT_TRUE(label->isVisible());

    // Hiding the whole pane hides both; showing it again restores the pair as it was.
    pane.hide();
    pane.show();
    EXPECT_TRUE(label->isVisible());
    EXPECT_FALSE(list->isVisible());
}

TEST(StandInLabelTest, OutlivesTheWidget)
{
    QWidget pane;
    auto* list = new QListView(&pane);
    ui::StandInLabel label(list, QStringLiteral("Нет"), &pane);
    pane.show();
    EXPECT_FALSE(label.isVisible());
    // Deleting the list must leave the label free to be hidden and shown by itself.
    delete list;
    label.hide();
    label.show();
    EXPECT_TRUE(label.isVisible());
}

} // namespace
