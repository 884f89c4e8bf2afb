// The register module's actions by the access letter and status of the current rows, the grids' categories, and
// the server's own refusals when the interface is bypassed.
#include "ModuleFixture.h"
#include "projdoc/ProjDoc.EditAlbum.h"
#include "projdoc/ProjDoc.GroupBox.h"
#include "ui/DbGridView.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

namespace {

using ModuleRightsTest = ModuleFixture;
using namespace projdoc;

// One row of the rule table: the rows to put the register on, the grid to enter, and the action
// whose enabled state is expected. A zero branche keeps the page as it is; a zero issue leaves the
// issue list on its first row.
struct RowCase {
    const char* what;
    qint64 object;
    qint64 branche;
    qint64 building;
    qint64 issue; // 0: the list's first row
    TProjdocGridTag grid;
    const char* action;
    bool enabled;
};

class ModuleRowRules : public ModuleFixture {
protected:
    // Puts the register on the rows of the case and enters its grid.
    void goToRows(const RowCase& c)
    {
        // The object is located on its own first; only cases naming a branche switch to the
        // structure page and then locate the branche and building.
        ASSERT_TRUE(goTo(c.object));
        if (c.branche) {
            showStructure();
            ASSERT_TRUE(goTo(c.object, c.branche, c.building));
        }
        if (c.issue) {
            // The issue is located after the building, because the issue list follows the current
            // building.
            ASSERT_TRUE(dm->dsetIssued.locate(u"ID", c.issue));
        }
        // The grid is entered last, so the enabled state read afterwards is worked out for that
        // grid and the rows just made current.
        enter(c.grid);
    }
};

// IVANOV: C on object 1 (album 1, issues 1 archived and 2 in work of his own; assignment 1), R on object 2 (issue
// 5 of VNADMIN), W on the archived object 3.
TEST_F(ModuleRowRules, ActionsFollowTheLetterAndStatusOfTheCurrentRow)
{
    // For example, "edit object at R" puts the register on object 2, where IVANOV has R, and
    // expects acEditObject disabled; "back from archive at W" on archived object 3 expects enabled
    // while editing that object is not, so status counts as well as the letter.
    const RowCase cases[] = {
        {"new object: always", 2, 0, 0, 0, gObject, "acCreateObject", true},
        {"edit object at C", 1, 0, 0, 0, gObject, "acEditObject", true},
        {"edit object at R", 2, 0, 0, 0, gObject, "acEditObject", false},
        {"edit archived object at W", 3, 0, 0, 0, gObject, "acEditObject", false},
        {"free object at C", 1, 0, 0, 0, gObject, "actFreeObject", true},
        {"free object at R", 2, 0, 0, 0, gObject, "actFreeObject", false},
        {"archive object at C", 1, 0, 0, 0, gObject, "acMoveObjectToArchive", true},
        {"archive object at R", 2, 0, 0, 0, gObject, "acMoveObjectToArchive", false},
        {"back from archive, object in work", 1, 0, 0, 0, gObject, "acBackObjectFromArchive", false},
        {"back from archive at W", 3, 0, 0, 0, gObject, "acBackObjectFromArchive", true},
        {"open object folder at R", 2, 0, 0, 0, gObject, "actOpenObjectDirectory", true},

        {"new branche at C", 1, 1, 1, 0, gBranche, "acCreateBranche", true},
        {"edit branche at C", 1, 1, 1, 0, gBranche, "acEditBranche", true},
        {"new branche at W", 3, 4, 5, 0, gBranche, "acCreateBranche", true},
        {"new building at C", 1, 1, 1, 0, gBuilding, "acCreateBuilding", true},
        {"delete building at C", 1, 1, 1, 0, gBuilding, "acDeleteBuilding", true},
        {"group albums at C", 1, 1, 1, 0, gBuilding, "acShowGroupAlbumInsert", true},

        {"new album at C", 1, 1, 1, 2, gIsuies, "acCreateAlbum", true},
        {"new album at R", 2, 0, 0, 5, gIsuies, "acCreateAlbum", false},
        {"edit album of an issue in work at C", 1, 1, 1, 2, gIsuies, "acEditAlbum", true},
        {"edit album of an archived issue", 1, 1, 1, 1, gIsuies, "acEditAlbum", false},
        {"edit album at R", 2, 0, 0, 5, gIsuies, "acEditAlbum", false},
        {"delete issue at C", 1, 1, 1, 2, gIsuies, "acDeleteIssued", true},
        {"delete archived issue", 1, 1, 1, 1, gIsuies, "acDeleteIssued", false},
        {"delete issue at R", 2, 0, 0, 5, gIsuies, "acDeleteIssued", false},
        {"archive archived issue", 1, 1, 1, 1, gIsuies, "acMoveIssueToArchive", false},
        {"comment on archived issue", 1, 1, 1, 1, gIsuies, "acCommentIssue", false},
        {"comment at R", 2, 0, 0, 5, gIsuies, "acCommentIssue", false},
        {"comment at C", 1, 1, 1, 2, gIsuies, "acCommentIssue", true},
        {"back from archive, archived issue at C", 1, 1, 1, 1, gIsuies, "acBackIssueFromArchive", true},
        {"back from archive, issue in work", 1, 1, 1, 2, gIsuies, "acBackIssueFromArchive", false},
        {"to work, status 1", 1, 1, 1, 2, gIsuies, "acSetIssued2Work", false},
        {"next issue at C", 1, 1, 1, 2, gIsuies, "acCreateNextIssued", true},
        {"next issue at R", 2, 0, 0, 5, gIsuies, "acCreateNextIssued", false},
        {"synchronise at C, own issue", 1, 1, 1, 2, gIsuies, "acSync", false},
        {"open issue folder at R", 2, 0, 0, 5, gIsuies, "acOpenIssueDirectory", true},
        {"bill of materials at R", 2, 0, 0, 5, gIsuies, "acShowSpec", true},

        {"handbook assignment at C", 1, 0, 0, 0, gAssignment, "acCreateOrder", true},
        {"edit handbook assignment at C", 1, 0, 0, 0, gAssignment, "acEditOrder", true},
        {"handbook assignment at R", 2, 0, 0, 0, gAssignment, "acCreateOrder", false},
        {"assignment editor at C", 1, 0, 0, 0, gAssignment, "acCreateAssignment", true},
        {"assignment editor at R", 2, 0, 0, 0, gAssignment, "acCreateAssignment", false},
        {"edit assignment at C", 1, 0, 0, 0, gAssignment, "acEditAssignment", true},
    };
    // Cases are not reset between rows: the register stays where the previous case left it, and
    // goToRows only relocates what the case names.
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.what);
        goToRows(c);
        EXPECT_EQ(enabled(QString::fromLatin1(c.action)), c.enabled);
    }
}

// The same rules reach the status changes of a row that stays current, and the letter F with the responsible
// user that synchronisation needs.
TEST_F(ModuleRowRules, StatusAndLetterChangesOfTheCurrentIssue)
{
    // One status of issue 2 and one letter, with the expected state of the three status-dependent
    // actions.
    struct Case {
        const char* what;
        qint64 status;
        const char* letter;
        bool toWork;
        bool sync;
        bool backFromArchive;
    };
    // For example, status 1 with F on IVANOV's own issue enables only synchronising; status 3 with
    // F enables only bringing the issue back from archive.
    const Case cases[] = {
        {"released, W", 2, "W", true, false, false},
        {"in work, F, own issue", 1, "F", false, true, false},
        {"archived, F", 3, "F", false, false, true},
        {"released, R", 2, "R", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The changes are made on the administrator's own connection and committed, so the module
        // sees them only after a refresh.
        administer(QStringLiteral("update RISSUED set FK_STATUS_ID = :s where ID = 2"), {c.status});
        administer(QStringLiteral("update RPERMISSION set FK_ACCESSTYPE = :l where PK_PERMISSION_ID = 4"),
                   {QString::fromLatin1(c.letter)});
        // The action and enabled fields are not read by goToRows; issue 0 leaves the list on its
        // first row.
        goToRows({c.what, 1, 1, 1, 0, gIsuies, "", false});
        // The refresh rereads the issues with the new status and letter and makes issue 2 current
        // again, which reruns the action rules.
        common::RefreshAndLocate(dm->dsetIssued, QStringLiteral("ID"), 2);
        EXPECT_EQ(enabled(QStringLiteral("acSetIssued2Work")), c.toWork);
        EXPECT_EQ(enabled(QStringLiteral("acSync")), c.sync);
        EXPECT_EQ(enabled(QStringLiteral("acBackIssueFromArchive")), c.backFromArchive);
    }
}

// SYSDBA has no register user: going through the issues says nothing (it was told at sign-in), and what needs
// the responsible user (synchronising) is not offered.
TEST_F(ModuleRightsTest, AnAccountWithoutARegisterUserMovesThroughTheIssuesSilently)
{
    // signIn closes the fixture's IVANOV module and builds a new one for SYSDBA.
    signIn(QStringLiteral("SYSDBA"));
    showStructure();
    ASSERT_TRUE(goTo(1, 1, 1));
    enter(gIsuies);
    // Every issue row is visited so each move reruns the rules; afterwards no database error and
    // no message box may have been shown.
    for (dm->dsetIssued.first(); !dm->dsetIssued.isEof(); dm->dsetIssued.next())
        EXPECT_FALSE(enabled(QStringLiteral("acSync")));
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(ModuleRightsTest, AnRUserSeesTheChangingActionsDisabledInEveryGrid)
{
    ASSERT_TRUE(goTo(2));
    // Each grid with the actions that change data there; on object 2 every one must be disabled
    // and refuse to run.
    const std::pair<TProjdocGridTag, QStringList> grids[] = {
        {gObject, {"acEditObject", "actFreeObject", "acMoveObjectToArchive", "acBackObjectFromArchive"}},
        {gIsuies,
         {"acCreateAlbum", "acEditAlbum", "acDeleteIssued", "acCreateNextIssued", "acCommentIssue", "acSetIssued2Work",
          "acMoveIssueToArchive", "acBackIssueFromArchive", "acSync", "acShowGroupAlbumInsert"}},
        {gAssignment, {"acCreateOrder", "acEditOrder", "acCreateAssignment", "acEditAssignment"}},
        {gBranche, {"acCreateBranche", "acEditBranche", "acDeleteBranche"}},
        {gBuilding, {"acCreateBuilding", "acEditBuilding", "acDeleteBuilding"}},
    };
    for (const auto& [grid, names] : grids) {
        enter(grid);
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_FALSE(enabled(name));
            EXPECT_FALSE(run(name)) << "a disabled action ran";
        }
    }
    // No editor was opened by any refused run.
    EXPECT_TRUE(editorTitles.isEmpty());
}

// What the R user's rows refuse on the server, reached without the module's actions.
TEST_F(ModuleRightsTest, TheServerRefusesWhatTheLetterDoesNotAllow)
{
    ASSERT_TRUE(goTo(2));
    ASSERT_TRUE(dm->dsetIssued.locate(u"ID", 5));
    // Each bypass calls the dataset or the stored procedure directly, past the module's action
    // rules, so only the server can refuse it.
    const std::pair<const char*, std::function<void()>> bypasses[] = {
        {"object update",
         [&] {
             dm->dsetObject.edit();
             dm->dsetObject.setFieldValue(u"CH_COMMENT", QStringLiteral("чужой"));
             dm->dsetObject.post();
         }},
        {"object to archive",
         [&] {
             common->ExecDBProc(QStringLiteral("EXECUTE PROCEDURE RSP_MOVE2ARCHIVE(:OBJECT_ID,:ARC_TYPE)"),
                                {qint64(2), QStringLiteral("OBJECT")});
         }},
        {"new branche",
         [&] {
             dm->dsetBranche.insert();
             dm->dsetBranche.setFieldValue(u"CH_BRANCHE_S_NAME", QStringLiteral("Чужая"));
             dm->dsetBranche.post();
         }},
        {"issue deleted", [&] { dm->dsetIssued.deleteRecord(); }},
        {"issue to work", [&] { dm->rSetIssued2Work(); }},
        {"next issue of the album",
         [&] { common->ExecDBProc(QStringLiteral("execute procedure RSP_INS_RISSUED(4, 0, 2, null, null)")); }},
    };
    for (const auto& [what, bypass] : bypasses) {
        SCOPED_TRACE(what);
        shownErrors().clear();
        // runAction with no owner returns false when the call fails, and each refusal must be
        // recorded as exactly one error.
        EXPECT_FALSE(ui::runAction(nullptr, bypass));
        EXPECT_EQ(shownErrors().size(), 1) << shownErrors().join(u'|').toStdString();
        // A refused post may leave the object or branche list editing; cancelling lets the next
        // bypass start from a browsing list.
        for (db::DataSet* list : {&dm->dsetObject, &dm->dsetBranche})
            if (list->isEditing())
                list->cancel();
    }
    // Checked on committed data: object 2 keeps status 1 and an empty comment (joined as "1|"),
    // album 4 keeps one issue and object 2 one branche.
    EXPECT_EQ(
        column(QStringLiteral("select FK_STATUS_ID || '|' || coalesce(CH_COMMENT, '') from ROBJECT where ID = 2")),
        QStringList{QStringLiteral("1|")});
    EXPECT_EQ(column(QStringLiteral("select count(*) from RISSUED where FK_ALBUM_ID = 4")), QStringList{"1"});
    EXPECT_EQ(column(QStringLiteral("select count(*) from RBRANCHE where FK_OBJECT_ID = 2")), QStringList{"1"});
}

// Each grid has its own insert action reached by Ins; only the entered grid's one is visible and
// holds the key.
TEST_F(ModuleRightsTest, EnteringAGridShowsItsActionsAndParksTheOthersKeys)
{
    struct Case {
        TProjdocGridTag grid;
        const char* insertAction; // the action Ins reaches
    };
    const Case cases[] = {{gObject, "acCreateObject"},
                          {gBranche, "acCreateBranche"},
                          {gBuilding, "acCreateBuilding"},
                          {gIsuies, "acCreateAlbum"},
                          {gAssignment, "acCreateOrder"}};
    showStructure();
    ASSERT_TRUE(goTo(1, 1, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.insertAction);
        enter(c.grid);
        EXPECT_EQ(frame->ActiveGridTag(), c.grid);
        for (const Case& other : cases) {
            QAction* item = action(QString::fromLatin1(other.insertAction));
            const bool own = other.grid == c.grid;
            EXPECT_EQ(item->isVisible(), own) << other.insertAction;
            EXPECT_EQ(item->shortcut() == QKeySequence(Qt::Key_Insert), own) << other.insertAction;
            if (!own) {
                // A hidden action keeps the Insert key in its tag, so the key can be given back
                // when its grid is entered again.
                EXPECT_EQ(ui::GetActionTag(item), QKeySequence(Qt::Key_Insert)[0].toCombined()) << other.insertAction;
            }
        }
        for (const Case& other : cases)
            EXPECT_EQ(frame->GroupBox(other.grid)->font().bold(), other.grid == c.grid) << other.insertAction;
    }
    // Enter opens the object's folder from the object, branche and building grids.
    for (TProjdocGridTag grid : {gObject, gBranche, gBuilding}) {
        enter(grid);
        EXPECT_EQ(action(QStringLiteral("actOpenObjectDirectory"))->shortcut(), QKeySequence(Qt::Key_Return));
    }
}

TEST_F(ModuleRightsTest, StageAndTypeGridsShowNoGridActions)
{
    showStructure();
    ASSERT_TRUE(goTo(1, 1, 1));
    ASSERT_TRUE(dm->dsetIssued.locate(u"ID", 2));
    // The stage grid has no actions of its own, so the visible context menu items show what the
    // other rules leave on.
    enter(sStady);
    QStringList shown;
    for (QAction* item : frame->ContextMenu()->actions()) {
        if (item->isVisible() && !item->isSeparator())
            shown << item->objectName();
    }
    // Only the issue's comment, which its own rule shows whenever there is an issue.
    EXPECT_EQ(shown, QStringList{QStringLiteral("acCommentIssue")});
}

TEST_F(ModuleRightsTest, EveryGridOpensTheSharedContextMenu)
{
    int shown = 0;
    // Each time the shared menu is about to show it is counted and closed through a queued call,
    // so it does not stay open across the loop.
    QObject::connect(frame->ContextMenu(), &QMenu::aboutToShow, frame.get(), [&] {
        ++shown;
        QMetaObject::invokeMethod(frame->ContextMenu(), &QMenu::close, Qt::QueuedConnection);
    });
    for (TProjdocGridTag tag : {gObject, gBranche, gBuilding, gIsuies, gAssignment, sStady, gType}) {
        QWidget* viewport = frame->Grid(tag)->view()->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(viewport, &event);
        // Processing events delivers the queued close before the next grid's event is sent.
        QApplication::processEvents();
    }
    // Seven grids were sent an event, so seven showings mean every grid opened the same menu.
    EXPECT_EQ(shown, 7);
}

TEST_F(ModuleRightsTest, ToolBarButtonRunsItsActionOnlyInItsOwnGrid)
{
    showStructure();
    ASSERT_TRUE(goTo(1, 1, 1));
    // The next editor, of whatever class, is cancelled at once; only its title is kept.
    onNextEditor<QDialog>([](QDialog& dialog) { cancel(dialog); });
    auto* button = frame->findChild<QToolButton*>(QStringLiteral("btnCreateBranche"));
    enter(gObject);
    // In the object grid the branche button opens no editor.
    button->click();
    EXPECT_TRUE(editorTitles.isEmpty());
    enter(gBranche);
    button->click();
    // In the branche grid the same click opens the branche editor.
    EXPECT_EQ(editorTitles, QStringList{QStringLiteral("Создание очереди")});
}

// A button is enabled exactly when a click would do something: in the button's own grid, with the letter its action
// needs. IVANOV reads object 2 (R) and manages object 1 (C).
TEST_F(ModuleRightsTest, ToolBarButtonsAreEnabledOnlyWhenTheirActionIs)
{
    struct Case {
        const char* what;
        qint64 object;
        TProjdocGridTag grid;
        const char* button;
        bool enabled;
    };
    // For example, object 1 (C) in the branche grid enables the create-branche button; the same
    // object in the object grid, or object 2 (R) in the branche grid, does not.
    const Case cases[] = {
        {"branche grid, C on the object", 1, gBranche, "btnCreateBranche", true},
        {"object grid", 1, gObject, "btnCreateBranche", false},
        {"branche grid, R on the object", 2, gBranche, "btnCreateBranche", false},
        {"issue grid, C on the object", 1, gIsuies, "btnCreateAlbum", true},
        {"issue grid, R on the object", 2, gIsuies, "btnCreateAlbum", false},
        {"assignment grid, R on the object", 2, gAssignment, "btnCreateAssignment", false},
    };
    showStructure();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(goTo(c.object));
        enter(c.grid);
        EXPECT_EQ(frame->findChild<QToolButton*>(QString::fromLatin1(c.button))->isEnabled(), c.enabled);
    }
}

TEST_F(ModuleRightsTest, AHiddenModuleRunsNoAction)
{
    enter(gObject);
    onNextEditor<QDialog>([](QDialog& dialog) { cancel(dialog); });
    // Both the widget and the module are told of the hiding, as the program does; the action must
    // then refuse to run.
    frame->hide();
    frame->showingChanged(false);
    EXPECT_FALSE(run(QStringLiteral("acCreateObject")));
    frame->show();
    frame->showingChanged(true);
    // After showing again the same action runs and opens the object editor.
    EXPECT_TRUE(run(QStringLiteral("acCreateObject")));
    EXPECT_EQ(editorTitles, QStringList{QStringLiteral("Создание объекта")});
}

TEST_F(ModuleRightsTest, AnObjectWithoutBranchesOrBuildingsListsIssuesByStageAndType)
{
    auto* pages = frame->findChild<QTabWidget*>(QStringLiteral("pcBrancheBuilding"));
    auto* structure = frame->findChild<QWidget*>(QStringLiteral("tshStructure"));
    showStructure();
    ASSERT_TRUE(goTo(1));
    // Object 1 has branches and buildings, so the structure page is offered and issues are listed
    // by building.
    EXPECT_TRUE(pages->isTabVisible(pages->indexOf(structure)));
    EXPECT_EQ(dm->IssueView(), isByBuilding);
    ASSERT_TRUE(goTo(2));
    // Object 2 hides the structure page, moves the pages off it and lists issues by stage and
    // type, with issue 5 current.
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(structure)));
    EXPECT_NE(pages->currentWidget(), structure);
    EXPECT_EQ(dm->IssueView(), isByStadyTypes);
    EXPECT_EQ(dm->dsetIssued.fieldValue(u"ID").toInt64(), 5);
}

TEST_F(ModuleRightsTest, IssueIdFollowsTheCurrentIssue)
{
    // The default -1 tells an unset value apart from 0, which is kept when there is no current
    // issue.
    const auto kept = [this] { return manager->Settings().GetLocalSetting(QStringLiteral("IssueId"), -1); };
    showStructure();
    ASSERT_TRUE(goTo(1, 1, 1));
    // Every row of the issue list is made current in turn, and the kept IssueId must follow each
    // one.
    for (int row = 0; row < dm->dsetIssued.recordCount(); ++row) {
        dm->dsetIssued.moveTo(row);
        EXPECT_EQ(kept(), dm->dsetIssued.fieldValue(u"ID").toInt64());
    }
    ASSERT_TRUE(goTo(1, 1, 2));
    // Moving to building 2 of the same object makes issue 4 current.
    EXPECT_EQ(kept(), 4);
    // A building without albums has no current issue.
    ASSERT_TRUE(goTo(1, 2, 3));
    EXPECT_EQ(kept(), 0);
    ASSERT_TRUE(goTo(2));
    EXPECT_EQ(kept(), 5);
}

} // namespace
