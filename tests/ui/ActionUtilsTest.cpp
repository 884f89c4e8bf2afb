/*
 * Exercises the ActionUtils helpers on an ActionList whose actions carry a category of
 * '|'-separated grid names, a group index and a Tag. EnableActionsByCategory enables the actions
 * whose category holds the focused grid's name and disables the rest. A disabled action's shortcut
 * is parked in its Tag and comes back only at a later category switch while the action is enabled.
 * Actions without a category keep their enabled state. Other tests cover visibility, groups,
 * suspending a whole list with SetActionListActive, a failing handler, 64-bit Tags and an action
 * deleted while listed.
 */
#include "ui/ActionList.h"
#include "ui/ActionUtils.h"

#include "support/ui/ScriptedDialogs.h"

#include <QAction>
#include <QKeySequence>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

// The actions of a module with several grids, as the project register has them: Ins and F2 belong to whichever
// grid has the focus.
class ActionUtilsTest : public ::testing::Test {
public:
    // Ins is on two actions and acGroupAlbums belongs to two grids, so the steps can show which of
    // the duplicates holds its key after each switch. acRefresh has no category.
    void SetUp() override
    {
        add("acNewObject", "dbgdEhObject", "Ins");
        add("acNewBranch", "dbgdEhBranche", "Ins");
        add("acGroupAlbums", "dbgdEhBuilding|dbgdIssues", "Ctrl+G");
        add("acEditIssue", "dbgdIssues", "F2");
        add("acRefresh", "", "F5");
    }

    QAction* add(const QString& name, const QString& category, const QString& shortcut)
    {
        // The first argument becomes the object name that findAction looks up and that
        // EnableOnlyActionsDisablesTheRest reads back.
        QAction* action = list.addAction(name, name);
        ui::SetActionCategory(action, category);
        action->setShortcut(QKeySequence(shortcut));
        return action;
    }

    QAction* action(const char* name) { return list.findAction(QString::fromLatin1(name)); }

    // As the modules do when a grid receives the focus.
    void enterGrid(const QString& grid)
    {
        ui::ShowActionsByCategory(list, grid);
        ui::EnableActionsByCategory(list, grid);
    }

    ui::ActionList list;
};

struct ParkedState {
    const char* action;
    bool enabled;
    const char* shortcut; // "" for none
    const char* tag;      // the Tag read as a shortcut, "" for 0
};

struct ParkingStep {
    const char* what;
    std::function<void(ActionUtilsTest&)> run;
    std::vector<ParkedState> expected;
};

TEST_F(ActionUtilsTest, EnableByCategoryParksAndRestoresShortcuts)
{
    const auto enable = [](const char* grid) {
        return [grid](ActionUtilsTest& t) { t.enterGrid(QString::fromLatin1(grid)); };
    };
    // The steps run in order on the state each one leaves. After "dbgdIssues", acNewObject has
    // parked Ins in its Tag. acEditIssue shows F2 again but still holds F2 in its Tag, because a
    // restored key does not clear the Tag.
    const std::vector<ParkingStep> steps = {
        {"object grid entered",
         enable("dbgdEhObject"),
         {{"acNewObject", true, "Ins", ""},
          {"acNewBranch", false, "", "Ins"},
          {"acGroupAlbums", false, "", "Ctrl+G"},
          {"acEditIssue", false, "", "F2"},
          {"acRefresh", true, "F5", ""}}},
        {"issue grid entered: a name among several in the category counts",
         enable("dbgdIssues"),
         {{"acNewObject", false, "", "Ins"},
          {"acNewBranch", false, "", "Ins"},
          {"acGroupAlbums", true, "Ctrl+G", "Ctrl+G"},
          {"acEditIssue", true, "F2", "F2"},
          {"acRefresh", true, "F5", ""}}},
        {"an action without category keeps its state but parks its key when disabled",
         [](ActionUtilsTest& t) {
             // acRefresh has no category, so only this explicit disable turns it off. The switch
             // that follows then parks F5 just as it does for categorised actions.
             ui::SetActionEnabled(t.action("acRefresh"), false);
             t.enterGrid(QStringLiteral("dbgdEhBuilding"));
         },
         {{"acGroupAlbums", true, "Ctrl+G", "Ctrl+G"},
          {"acEditIssue", false, "", "F2"},
          {"acRefresh", false, "", "F5"}}},
        {"enabled again, the action without category gets its key back",
         [](ActionUtilsTest& t) {
             ui::SetActionEnabled(t.action("acRefresh"), true);
             t.enterGrid(QStringLiteral("dbgdEhBranche"));
         },
         {{"acNewObject", false, "", "Ins"},
          {"acNewBranch", true, "Ins", "Ins"},
          {"acGroupAlbums", false, "", "Ctrl+G"},
          {"acRefresh", true, "F5", "F5"}}},
        {"part of a grid name names no grid",
         enable("dbgdIssue"),
         {{"acGroupAlbums", false, "", "Ctrl+G"}, {"acEditIssue", false, "", "F2"}, {"acRefresh", true, "F5", "F5"}}},
        {"an empty name names no grid",
         enable(""),
         {{"acNewObject", false, "", "Ins"}, {"acNewBranch", false, "", "Ins"}, {"acRefresh", true, "F5", "F5"}}},
        {"enabling alone does not bring the key back: only the category switch does",
         [](ActionUtilsTest& t) { ui::SetActionEnabled(t.action("acEditIssue"), true); },
         {{"acEditIssue", true, "", "F2"}}},
        {"the next category switch does",
         enable("dbgdIssues"),
         {{"acEditIssue", true, "F2", "F2"}, {"acNewObject", false, "", "Ins"}}},
    };

    // Each step lists only the actions it is about; the others keep whatever earlier steps left
    // them.
    for (const ParkingStep& step : steps) {
        SCOPED_TRACE(step.what);
        step.run(*this);
        for (const ParkedState& state : step.expected) {
            SCOPED_TRACE(state.action);
            QAction* a = action(state.action);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(ui::GetActionEnabled(a), state.enabled);
            EXPECT_EQ(a->shortcut().toString(), QString::fromLatin1(state.shortcut));
            // The Tag is read back as a key sequence so that a parked shortcut can be compared as
            // text.
            EXPECT_EQ(ui::shortcutFromTag(ui::GetActionTag(a)).toString(), QString::fromLatin1(state.tag));
        }
    }
}

TEST_F(ActionUtilsTest, ShowByCategoryChangesOnlyVisibilityOfCategorisedActions)
{
    ui::SetActionEnabled(action("acGroupAlbums"), false);
    ui::SetActionVisible(action("acRefresh"), false);

    // Only visibility follows the grid name. acGroupAlbums stays disabled and acNewBranch stays
    // enabled whatever is shown, and acRefresh, which has no category, stays hidden. "dbgdEhStady"
    // is in no category, so every categorised action hides. The lower-case "dbgdissues" matches
    // nothing, so names compare with case.
    const std::vector<std::pair<QString, std::map<const char*, bool>>> cases = {
        {"dbgdEhObject", {{"acNewObject", true}, {"acNewBranch", false}, {"acGroupAlbums", false}}},
        {"dbgdEhBuilding", {{"acNewObject", false}, {"acGroupAlbums", true}, {"acEditIssue", false}}},
        {"dbgdIssues", {{"acGroupAlbums", true}, {"acEditIssue", true}, {"acNewBranch", false}}},
        {"dbgdEhStady", {{"acNewObject", false}, {"acGroupAlbums", false}, {"acEditIssue", false}}},
        {"dbgdissues", {{"acGroupAlbums", false}, {"acEditIssue", false}}},
    };
    for (const auto& [grid, visible] : cases) {
        SCOPED_TRACE(grid.toStdString());
        ui::ShowActionsByCategory(list, grid);
        for (const auto& [name, expected] : visible)
            EXPECT_EQ(action(name)->isVisible(), expected) << name;
        EXPECT_FALSE(ui::GetActionEnabled(action("acGroupAlbums")));
        EXPECT_TRUE(ui::GetActionEnabled(action("acNewBranch")));
        EXPECT_FALSE(action("acRefresh")->isVisible());
    }
}

TEST_F(ActionUtilsTest, EnableActionGroupTouchesOnlyItsGroup)
{
    ui::SetActionGroupIndex(action("acNewObject"), 1);
    ui::SetActionGroupIndex(action("acNewBranch"), 1);
    ui::SetActionGroupIndex(action("acGroupAlbums"), 2);
    ui::SetActionGroupIndex(action("acEditIssue"), 2);
    ui::SetActionEnabled(action("acNewObject"), false);
    ui::SetActionEnabled(action("acNewBranch"), false);
    ui::SetActionEnabled(action("acGroupAlbums"), false);

    // Only group 1 is enabled. acGroupAlbums, in group 2, stays disabled, while acEditIssue, also
    // in group 2, was never disabled.
    ui::EnableActionGroup(list, 1);

    EXPECT_TRUE(action("acNewObject")->isEnabled());
    EXPECT_TRUE(action("acNewBranch")->isEnabled());
    EXPECT_FALSE(action("acGroupAlbums")->isEnabled());
    EXPECT_TRUE(action("acEditIssue")->isEnabled());
    EXPECT_TRUE(action("acRefresh")->isEnabled()); // group 0, not asked for
}

TEST_F(ActionUtilsTest, EnableOnlyActionsDisablesTheRest)
{
    // Every listed action not passed in is disabled, including those nothing had touched before.
    ui::EnableOnlyActions(list, {action("acEditIssue"), action("acRefresh")});

    std::map<QString, bool> enabled;
    for (QAction* a : list.actions())
        enabled[a->objectName()] = a->isEnabled();
    const std::map<QString, bool> expected = {{"acNewObject", false},
                                              {"acNewBranch", false},
                                              {"acGroupAlbums", false},
                                              {"acEditIssue", true},
                                              {"acRefresh", true}};
    EXPECT_EQ(enabled, expected);
}

// Qt disables what it hides; the routines keep the two apart as the windows expect.
TEST_F(ActionUtilsTest, EnabledStateSurvivesHiding)
{
    QAction* edit = action("acEditIssue");
    // The flags are visible, then enabled: the action is hidden but marked enabled, so the kept
    // flag and Qt's own state differ.
    ui::SetActionVisibleEnabled(edit, false, true);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_TRUE(ui::GetActionEnabled(edit));
    EXPECT_FALSE(edit->isEnabled()); // a hidden action cannot fire in Qt

    // Showing the action again gives it the kept enabled flag back.
    ui::SetActionVisible(edit, true);
    EXPECT_TRUE(edit->isEnabled());

    // Disabled while visible, it stays disabled through a hide and a show: hiding must not
    // overwrite the kept flag.
    ui::SetActionEnabled(edit, false);
    ui::SetActionVisible(edit, false);
    ui::SetActionVisible(edit, true);
    EXPECT_FALSE(edit->isEnabled());
}

TEST_F(ActionUtilsTest, SuspendedListRunsNoAction)
{
    int runs = 0;
    QAction* refresh = action("acRefresh");
    list.setExecuteHandler(refresh, [&runs] { ++runs; });

    ui::SetActionListActive(list, false);
    refresh->trigger();
    EXPECT_FALSE(list.execute(refresh));
    EXPECT_EQ(runs, 0);
    // Suspension leaves the Qt enabled state alone, so menus and buttons do not grey out.
    EXPECT_TRUE(refresh->isEnabled()); // suspension does not show as disabled

    ui::SetActionListActive(list, true);
    refresh->trigger();
    EXPECT_TRUE(list.execute(refresh));
    // Once the list is active, the trigger and the execute each run the handler once, hence two
    // runs.
    EXPECT_EQ(runs, 2);

    ui::SetActionEnabled(refresh, false);
    // A disabled action is refused by execute() even in an active list.
    EXPECT_FALSE(list.execute(refresh));
    EXPECT_EQ(runs, 2);
}

// Two pages of one window, each with its list, both using Ins: the key belongs to the active list, whichever it is,
// and a key given while suspended waits for the list to be active.
TEST(ActionListTest, SuspendedListTakesNoKeys)
{
    QWidget window;
    ui::ActionList first(&window);
    ui::ActionList second(&window);
    std::map<const ui::ActionList*, int> runs;
    QAction* firstAdd = nullptr;
    for (ui::ActionList* list : {&first, &second}) {
        QAction* added = list->addAction(QStringLiteral("acAdd"), QStringLiteral("Добавить"));
        added->setShortcut(QKeySequence(Qt::Key_Insert));
        // Both actions sit on the same window with the same key. The key only reaches the right
        // handler if the suspended list gives up its shortcut, as checked below.
        window.addAction(added);
        list->setExecuteHandler(added, [&runs, list] { ++runs[list]; });
        // Set on the first pass, kept on the second, so it holds the first list's action.
        firstAdd = firstAdd ? firstAdd : added;
    }
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    const struct {
        const char* what;
        bool firstActive;
        int firstRuns;
        int secondRuns;
    } steps[] = {{"second suspended", true, 1, 0}, {"first suspended", false, 1, 1}, {"first again", true, 2, 1}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        ui::SetActionListActive(first, step.firstActive);
        ui::SetActionListActive(second, !step.firstActive);
        QTest::keyClick(&window, Qt::Key_Insert);
        EXPECT_EQ(runs[&first], step.firstRuns);
        EXPECT_EQ(runs[&second], step.secondRuns);
    }
    EXPECT_EQ(firstAdd->shortcut().toString(), QStringLiteral("Ins"));

    ui::SetActionListActive(first, false);
    EXPECT_TRUE(firstAdd->shortcut().isEmpty());
    // A key set while the list is suspended is held back rather than shown, and appears when the
    // list becomes active.
    firstAdd->setShortcut(QKeySequence(Qt::Key_F4));
    EXPECT_TRUE(firstAdd->shortcut().isEmpty());
    ui::SetActionListActive(first, true);
    EXPECT_EQ(firstAdd->shortcut().toString(), QStringLiteral("F4"));

    // An action that leaves a suspended list gets its keys back.
    ui::SetActionListActive(first, false);
    // removeAction on a suspended list must hand back the parked key, or the action would be left
    // with no shortcut.
    first.removeAction(firstAdd);
    EXPECT_EQ(firstAdd->shortcut().toString(), QStringLiteral("F4"));
}

TEST_F(ActionUtilsTest, FailingActionIsReportedOnceAndTriggerReturns)
{
    vntest::ScriptedDialogs dialogs;
    dialogs.expectError(QStringLiteral("Нет доступа к папке"));
    QAction* refresh = action("acRefresh");
    list.setExecuteHandler(refresh, [] { throw std::runtime_error("Нет доступа к папке"); });

    // trigger() runs the handler inside the list's boundary, so the exception ends as one box
    // instead of leaving trigger().
    refresh->trigger();

    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Ошибка"));
}

// Some windows keep a row key in an action's Tag (the folder to open); keys are 64-bit.
TEST_F(ActionUtilsTest, TagHoldsAKeyThatIsNoShortcut)
{
    QAction* refresh = action("acRefresh");
    ui::SetActionTag(refresh, 10000000000123);
    EXPECT_EQ(ui::GetActionTag(refresh), 10000000000123);

    // acRefresh is enabled and has no category, so the switch leaves both its shortcut and this
    // Tag as they are. A Tag that is no parked key is never read back as one.
    ui::EnableActionsByCategory(list, QStringLiteral("dbgdIssues"));
    EXPECT_EQ(refresh->shortcut().toString(), QStringLiteral("F5"));
    EXPECT_EQ(ui::GetActionTag(refresh), 10000000000123);
}

TEST_F(ActionUtilsTest, DestroyedActionLeavesTheList)
{
    // The QAction is deleted directly, without removeAction. The list must drop it anyway:
    // findAction returns null and four of the five actions remain.
    delete action("acEditIssue");
    EXPECT_EQ(action("acEditIssue"), nullptr);
    EXPECT_EQ(list.actions().size(), 4);
    ui::EnableActionsByCategory(list, QStringLiteral("dbgdIssues")); // must not touch the freed action
    EXPECT_TRUE(action("acGroupAlbums")->isEnabled());
}

} // namespace
