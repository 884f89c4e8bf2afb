// The record editors as the register module runs them: the road of adding an album, the refresh flag, posts the
// server or the data module refuses, deleting after a question, and the assignment editor's customer and structure.
#include "ModuleFixture.h"
#include "common/Admin.Permition.h"
#include "projdoc/ProjDoc.EditAlbum.h"
#include "projdoc/ProjDoc.EditAssignment.h"
#include "projdoc/ProjDoc.EditBranche.h"
#include "projdoc/ProjDoc.EditObject.h"
#include "projdoc/ProjDoc.LevelEditor.h"
#include "projdoc/ProjDoc.NumberUpDown.h"
#include "projdoc/ProjDoc.RecordEditor.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

using ModuleEditorsTest = ModuleFixture;
using namespace projdoc;

// Expected placeholder of the album's short-name memo. addAlbum checks it together with an empty
// text, so a new album opens with a prompt rather than a copied name.
const QString kShortPrompt = QStringLiteral("Укажите краткое наименование");

// Returns the plain text of the editor's memo with this object name. findChild is dereferenced
// without a check, so the caller must name a QPlainTextEdit that the editor holds.
QString memoText(QWidget& editor, const QString& field)
{
    return editor.findChild<QPlainTextEdit*>(field)->toPlainText();
}

// Selects the item whose data equals key, not the item at that row. For example,
// chooseKey(PaperFormLookup, 2) picks whichever row carries data 2. If no item carries the key,
// the ASSERT records a failure and returns from this void helper without changing the box.
void chooseKey(QComboBox* box, qint64 key)
{
    const int item = box->findData(key);
    ASSERT_GE(item, 0) << box->objectName().toStdString() << " has no item " << key;
    box->setCurrentIndex(item);
    // setCurrentIndex does not emit QComboBox::activated, which Qt emits only for a user's choice.
    // It is emitted by hand so that editor handlers bound to a user's choice run as they would on
    // a click.
    emit box->activated(item);
}

// One pass of the album path: a trace label, the pcBrancheBuilding tab to use (1 when byBuilding,
// else 0), the short name to type, and the album number the editor is expected to propose.
struct AlbumCase {
    const char* what;
    bool byBuilding;
    const char* name;
    const char* number;
};

// Object 1, branche 1, building 1 (issue 2 current), in both issue views: the module's stage is 2 ("Р"), its type 5
// ("КЖ"). The issue list ends on the new album's first issue.
class ModuleAlbumRoadTest : public ModuleFixture {
protected:
    // Runs the whole add-album path. It selects the tab and moves to object 1, branche 1, building
    // 1 and issue 2. It then runs acCreateAlbum with a callback that checks the prefilled fields,
    // types the name, picks paper form 2 and saves. Last, it reads the stored row back by its
    // name. Each test calls it twice, so the second pass sees the first album and expects the next
    // number (2, then 3).
    void addAlbum(const AlbumCase& c)
    {
        SCOPED_TRACE(c.what);
        auto* pages = frame->findChild<QTabWidget*>(QStringLiteral("pcBrancheBuilding"));
        pages->setCurrentIndex(c.byBuilding ? 1 : 0);
        ASSERT_TRUE(goTo(1, 1, 1));
        // Issue 2 is made current before the issue grid is entered. Its building, stage and type
        // are the values the new album's lookups are expected to show.
        ASSERT_TRUE(dm->dsetIssued.locate(u"ID", 2));
        enter(gIsuies);
        ASSERT_TRUE(visible(QStringLiteral("acCreateAlbum")));
        ASSERT_TRUE(enabled(QStringLiteral("acCreateAlbum")));
        const QString name = QString::fromUtf8(c.name);
        // The callback is registered before run opens the editor and executes while the editor is
        // open. Its checks therefore see dsetAlbum still in Insert state, before anything is
        // posted.
        onNextEditor<TfrmEditAlbum>([&](TfrmEditAlbum& editor) {
            EXPECT_EQ(dm->dsetAlbum.state(), db::DataSet::State::Insert);
            EXPECT_TRUE(memoText(editor, QStringLiteral("CH_ALBUM_S_NAME")).isEmpty());
            EXPECT_EQ(editor.findChild<QPlainTextEdit*>(QStringLiteral("CH_ALBUM_S_NAME"))->placeholderText(),
                      kShortPrompt);
            EXPECT_EQ(editor.BuildingLookup()->currentText(), QStringLiteral("(1) Корпус 1"));
            EXPECT_EQ(editor.StadyLookup()->currentText(), QStringLiteral("Р"));
            EXPECT_EQ(editor.TypeLookup()->currentText(), QStringLiteral("КЖ"));
            EXPECT_EQ(editor.findChild<QLineEdit*>(QStringLiteral("N_ALBUM_NUMBER"))->text(),
                      QString::fromLatin1(c.number));
            editor.findChild<QPlainTextEdit*>(QStringLiteral("CH_ALBUM_S_NAME"))->setPlainText(name);
            // Paper form 2 is chosen here and read back as the last field of the stored row.
            chooseKey(editor.PaperFormLookup(), 2);
            // ok reports whether the editor accepted the entries and closed. A false result means
            // the editor stayed open.
            EXPECT_TRUE(ok(editor));
        });
        // Cleared so that the comparison below holds only the titles of editors opened by this
        // run.
        editorTitles.clear();
        ASSERT_TRUE(run(QStringLiteral("acCreateAlbum")));
        EXPECT_EQ(editorTitles, QStringList{QStringLiteral("Создание альбома")});
        // The open editor recorded that refresh was not allowed. Once it closed, the manager
        // allows auto refresh again, so the flag is off only while the editor is open.
        EXPECT_FALSE(refreshableWhileOpen);
        EXPECT_TRUE(manager->AutoRefreshAllowed());

        // The columns are joined with '|' so that one column query returns a whole row as a single
        // string. Looking the row up by the typed name must find exactly one album.
        const QStringList stored =
            column(QStringLiteral("select a.ID || '|' || a.N_ALBUM_NUMBER || '|' || a.FK_BUILDING_ID || '|' || "
                                  "a.FK_ALBTYPE_ID || '|' || a.FK_PAPERFORM_ID from RALBUM a "
                                  "where a.CH_ALBUM_S_NAME = :n"),
                   {name});
        ASSERT_EQ(stored.size(), 1);
        const QStringList parts = stored.first().split(u'|');
        // The parts after the ID are the album number, building 1, type 5 and paper form 2. For
        // example, the first pass expects "2", "1", "5", "2".
        EXPECT_EQ(parts.mid(1), (QStringList{QString::fromLatin1(c.number), "1", "5", "2"}));
        // The server gives a new album its first issue, the caller responsible; the list ends on it.
        EXPECT_EQ(dm->dsetIssued.fieldValue(u"FK_ALBUM_ID").toString(), parts.first());
        // The new issue's responsible user is the signed-in user, which holds for both the
        // administrator and IVANOV.
        EXPECT_EQ(dm->dsetIssued.fieldValue(u"fk_rep_user_id").toInt64(), manager->CurrentUserID());
        // The grid's current row follows the dataset's current row, so the user sees the new issue
        // selected.
        EXPECT_EQ(frame->Grid(gIsuies)->currentRow(), dm->dsetIssued.currentRow());
        // The IssueId local setting, read with default 0, holds the ID of the new current issue.
        EXPECT_EQ(manager->Settings().GetLocalSetting(QStringLiteral("IssueId"), 0),
                  dm->dsetIssued.fieldValue(u"ID").toInt64());
        EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'|').toStdString();
    }
};

// Runs as the fixture's default user. The second call expects number 3 because the first call's
// album took 2.
TEST_F(ModuleAlbumRoadTest, ANewAlbumsFirstIssueBecomesCurrentForTheAdministrator)
{
    addAlbum({"by building", true, "КЖ2 Плиты", "2"});
    addAlbum({"by stage and type", false, "КЖ3 Стены", "3"});
}

TEST_F(ModuleAlbumRoadTest, ANewAlbumsFirstIssueBecomesCurrentForAUserWithW)
{
    // Switches the session to IVANOV before both passes, so the same path is checked under that
    // user's rights.
    signIn(QStringLiteral("IVANOV"));
    addAlbum({"by building", true, "КЖ2 Плиты", "2"});
    addAlbum({"by stage and type", false, "КЖ3 Стены", "3"});
}

TEST_F(ModuleEditorsTest, AnRUserCannotStartANewAlbum)
{
    ASSERT_TRUE(goTo(2));
    enter(gIsuies);
    // Cancels any dialog that might open, so a wrongly enabled action cannot block the test on a
    // modal window.
    onNextEditor<QDialog>([](QDialog& dialog) { cancel(dialog); });
    EXPECT_FALSE(enabled(QStringLiteral("acCreateAlbum")));
    // A disabled action is expected not to run, and no editor title is recorded.
    EXPECT_FALSE(run(QStringLiteral("acCreateAlbum")));
    EXPECT_TRUE(editorTitles.isEmpty());
}

TEST_F(ModuleEditorsTest, CancellingANewAlbumLeavesNoRowAndTheIssueWhereItWas)
{
    // showStructure switches the module to the structure view before navigating down to the
    // building level.
    showStructure();
    ASSERT_TRUE(goTo(1, 1, 1));
    ASSERT_TRUE(dm->dsetIssued.locate(u"ID", 2));
    enter(gIsuies);
    onNextEditor<TfrmEditAlbum>([](TfrmEditAlbum& editor) { cancel(editor); });
    run(QStringLiteral("acCreateAlbum"));
    EXPECT_EQ(dm->dsetAlbum.state(), db::DataSet::State::Browse);
    // The album count is 5 both here and after the refused album below. A cancelled insert leaves
    // no row.
    EXPECT_EQ(column(QStringLiteral("select count(*) from RALBUM")), QStringList{"5"});
    // Issue 2, current before the action, is still current after the cancel.
    EXPECT_EQ(dm->dsetIssued.fieldValue(u"ID").toInt64(), 2);
    EXPECT_TRUE(manager->AutoRefreshAllowed());
}

// The uniqueness message of the data module is shown once; the dialog stays open with the entries, and a corrected
// number saves.
TEST_F(ModuleEditorsTest, ARefusedBrancheStaysOpenWithItsMessageShownOnce)
{
    showStructure();
    ASSERT_TRUE(goTo(1, 1));
    enter(gBranche);
    // Registers the uniqueness error once. dialogs.verify after run checks that exactly this
    // message was shown.
    dialogs.expectError(QStringLiteral("Очередь с номером \"2\" уже существует."));
    bool keptOpen = false;
    onNextEditor<TfrmEditBranche>([&](TfrmEditBranche& editor) {
        // The editor proposes 3 as the number of the new branche.
        EXPECT_EQ(editor.findChild<QLineEdit*>(QStringLiteral("N_BRANCHE_NUMBER"))->text(), QStringLiteral("3"));
        editor.findChild<QPlainTextEdit*>(QStringLiteral("CH_BRANCHE_S_NAME"))->setPlainText(QStringLiteral("Третья"));
        // Down twice: 3 -> 2, the number of the second branche.
        editor.UpDown()->downButton()->click();
        // The first OK is refused because the number collides. keptOpen records that ok returned
        // false while the editor stayed open.
        keptOpen = !ok(editor);
        // The typed name and the Insert state both survive the refusal, so the user does not
        // retype anything.
        EXPECT_EQ(memoText(editor, QStringLiteral("CH_BRANCHE_S_NAME")), QStringLiteral("Третья"));
        EXPECT_EQ(dm->dsetBranche.state(), db::DataSet::State::Insert);
        // Two up clicks from the refused number give 4, the value the query below expects.
        editor.UpDown()->upButton()->click();
        editor.UpDown()->upButton()->click();
        EXPECT_TRUE(ok(editor));
    });
    ASSERT_TRUE(run(QStringLiteral("acCreateBranche")));
    EXPECT_TRUE(keptOpen);
    dialogs.verify();
    // The chain of numbers is 3 proposed, lowered to 2 and refused, then raised twice to 4, which
    // is stored.
    EXPECT_EQ(column(QStringLiteral("select N_BRANCHE_NUMBER from RBRANCHE where CH_BRANCHE_S_NAME = 'Третья'")),
              QStringList{"4"});
    // After saving, the dataset's current row is the new branche.
    EXPECT_EQ(dm->dsetBranche.fieldValue(u"CH_BRANCHE_S_NAME").toString(), QStringLiteral("Третья"));
}

// A number field holds what it shows: letters do not go in, and text that is no number yet keeps the editor open
// with a message naming the field.
TEST_F(ModuleEditorsTest, ANumberFieldRefusesTextThatIsNoNumberAndStoresWhatItShows)
{
    showStructure();
    ASSERT_TRUE(goTo(1, 1));
    enter(gBranche);
    // The expected message names the field «Номер» and quotes the text "-" that it holds.
    dialogs.expectError(QStringLiteral("В поле «Номер» должно быть число, а не «-»."));
    onNextEditor<TfrmEditBranche>([&](TfrmEditBranche& editor) {
        editor.findChild<QPlainTextEdit*>(QStringLiteral("CH_BRANCHE_S_NAME"))->setPlainText(QStringLiteral("Пятая"));
        auto* number = editor.findChild<QLineEdit*>(QStringLiteral("N_BRANCHE_NUMBER"));
        number->selectAll();
        // The field takes a lone minus as typed text, but the text is no number. OK is therefore
        // refused and the text stays as typed.
        QTest::keyClicks(number, QStringLiteral("-"));
        EXPECT_FALSE(ok(editor));
        EXPECT_EQ(number->text(), QStringLiteral("-"));
        EXPECT_EQ(dm->dsetBranche.state(), db::DataSet::State::Insert);
        number->selectAll();
        // Typing "5x" leaves "5": the field rejects the letter on input, so only the digit goes
        // in.
        QTest::keyClicks(number, QStringLiteral("5x"));
        EXPECT_EQ(number->text(), QStringLiteral("5"));
        EXPECT_TRUE(ok(editor));
    });
    ASSERT_TRUE(run(QStringLiteral("acCreateBranche")));
    dialogs.verify();
    EXPECT_EQ(column(QStringLiteral("select N_BRANCHE_NUMBER from RBRANCHE where CH_BRANCHE_S_NAME = 'Пятая'")),
              QStringList{"5"});
}

// An emptied number is refused with a message naming the field, the editor stays open, and the stored number stays;
// a number typed again saves.
TEST_F(ModuleEditorsTest, AnEmptiedNumberRefusesOKWithAMessageNamingIt)
{
    // One record level to test: its grid, its edit action, the number field's object name, and a
    // query for the stored number of row 1.
    struct Case {
        const char* what;
        projdoc::TProjdocGridTag grid;
        const char* action;
        const char* field;
        QString stored;
    };
    const Case cases[] = {
        {"a building", gBuilding, "acEditBuilding", "N_BUILDING_NUMBER",
         QStringLiteral("select N_BUILDING_NUMBER from RBUILDING where ID = 1")},
        {"a branche", gBranche, "acEditBranche", "N_BRANCHE_NUMBER",
         QStringLiteral("select N_BRANCHE_NUMBER from RBRANCHE where ID = 1")},
    };
    showStructure();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases start at the same position. The grid entered decides whether the building
        // editor or the branche editor opens.
        ASSERT_TRUE(goTo(1, 1, 1));
        enter(c.grid);
        dialogs.expectError(QStringLiteral("Поле «Номер» должно быть заполнено."));
        bool keptOpen = false;
        // The callback is typed to TLevelEditor, so one lambda serves both the building editor and
        // the branche editor.
        onNextEditor<TLevelEditor>([&](TLevelEditor& editor) {
            auto* number = editor.findChild<QLineEdit*>(QString::fromLatin1(c.field));
            number->setFocus();
            number->selectAll();
            // The field is emptied with key events, as a user would do it, rather than with
            // setText.
            QTest::keyClick(number, Qt::Key_Delete);
            ASSERT_TRUE(number->text().isEmpty());
            keptOpen = !ok(editor);
            // After the refusal the field stays empty. It is not refilled from the stored value.
            EXPECT_TRUE(number->text().isEmpty());
            // Typing 7 into the empty field lets OK save, so the stored number becomes 7.
            QTest::keyClicks(number, QStringLiteral("7"));
            EXPECT_TRUE(ok(editor));
        });
        ASSERT_TRUE(run(QString::fromLatin1(c.action)));
        EXPECT_TRUE(keptOpen);
        dialogs.verify();
        EXPECT_EQ(column(c.stored), QStringList{"7"});
        // The refusal was consumed by dialogs.expectError. It is not counted among shownErrors,
        // which must stay empty.
        EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'|').toStdString();
    }
}

// A refusal of the server (here the album's section is missing) reaches the error dialog once; the album editor
// stays open until it is cancelled.
TEST_F(ModuleEditorsTest, AnAlbumTheServerRefusesStaysOpenWithTheErrorShownOnce)
{
    showStructure();
    ASSERT_TRUE(goTo(1, 1, 1));
    enter(gIsuies);
    bool keptOpen = false;
    onNextEditor<TfrmEditAlbum>([&](TfrmEditAlbum& editor) {
        editor.findChild<QPlainTextEdit*>(QStringLiteral("CH_ALBUM_S_NAME"))->setPlainText(QStringLiteral("КЖ2"));
        // The album type is nulled directly in the dataset, bypassing the lookup. The post
        // therefore reaches the server without a section, and the server refuses it.
        dm->dsetAlbum.setFieldValue(u"FK_ALBTYPE_ID", db::Value::null());
        keptOpen = !ok(editor);
        // Exactly one error has already been shown inside the callback, before the editor is
        // cancelled.
        EXPECT_EQ(shownErrors().size(), 1) << shownErrors().join(u'|').toStdString();
        // Cancelling closes the editor, which lets run return.
        cancel(editor);
    });
    run(QStringLiteral("acCreateAlbum"));
    EXPECT_TRUE(keptOpen);
    ASSERT_EQ(shownErrors().size(), 1);
    EXPECT_TRUE(shownErrors().first().contains(QStringLiteral("Не указан раздел альбома")))
        << shownErrors().first().toStdString();
    // The album count stays 5: no row is added.
    EXPECT_EQ(column(QStringLiteral("select count(*) from RALBUM")), QStringList{"5"});
}

// Another user's change committed while an editor is open is not overwritten: the save is refused with the
// "changed by another user" text, the editor stays open with what was typed, and the other user's value stays.
TEST_F(ModuleEditorsTest, ARowChangedByAnotherUserSinceTheEditorOpenedIsNotOverwritten)
{
    const struct {
        const char* what;
        const char* action;
        projdoc::TProjdocGridTag grid;
        qint64 branch;
        const char* field;
        const char* otherUser;
        const char* stored;
    } cases[] = {
        {"object", "acEditObject", gObject, 0, "CH_OBJECT_F_NAME",
         "update ROBJECT set CH_OBJECT_F_NAME = 'Изменено другим' where ID = 1",
         "select CH_OBJECT_F_NAME from ROBJECT where ID = 1"},
        {"branche", "acEditBranche", gBranche, 1, "CH_BRANCHE_F_NAME",
         "update RBRANCHE set CH_BRANCHE_F_NAME = 'Изменено другим' where ID = 1",
         "select CH_BRANCHE_F_NAME from RBRANCHE where ID = 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        showStructure();
        ASSERT_TRUE(goTo(1, c.branch));
        enter(c.grid);
        // Cleared for each case, so the size check below counts only this case's errors.
        shownErrors().clear();
        bool keptOpen = false;
        QString typed;
        onNextEditor<QDialog>([&](QDialog& editor) {
            // The other user's update runs after the editor has read the row and while it is still
            // open. The save therefore meets a row that has since changed.
            administer(QString::fromUtf8(c.otherUser));
            auto* memo = editor.findChild<QPlainTextEdit*>(QString::fromLatin1(c.field));
            ASSERT_NE(memo, nullptr);
            memo->setPlainText(QStringLiteral("Моя правка"));
            keptOpen = !ok(editor);
            // The memo text is captured before cancel closes the editor.
            typed = memo->toPlainText();
            cancel(editor);
        });
        run(QString::fromLatin1(c.action));
        EXPECT_TRUE(keptOpen);
        EXPECT_EQ(typed, QStringLiteral("Моя правка"));
        ASSERT_EQ(shownErrors().size(), 1) << shownErrors().join(u'|').toStdString();
        EXPECT_TRUE(shownErrors().first().contains(QStringLiteral("одновременно изменена другим пользователем")))
            << shownErrors().first().toStdString();
        // The database keeps the other user's text, not «Моя правка».
        EXPECT_EQ(column(QString::fromUtf8(c.stored)), QStringList{QStringLiteral("Изменено другим")});
    }
}

// Without another user in between, saving twice in a row works: each save reads the row's new version back.
TEST_F(ModuleEditorsTest, TwoSavesInARowBothLand)
{
    showStructure();
    ASSERT_TRUE(goTo(1));
    enter(gObject);
    // The second editor opens on the row that the first save changed. Both texts must reach the
    // database in turn, with no error shown.
    for (const char* text : {"Первая правка", "Вторая правка"}) {
        onNextEditor<QDialog>([&](QDialog& editor) {
            editor.findChild<QPlainTextEdit*>(QStringLiteral("CH_OBJECT_F_NAME"))->setPlainText(QString::fromUtf8(text));
            EXPECT_TRUE(ok(editor));
        });
        run(QStringLiteral("acEditObject"));
        EXPECT_EQ(column(QStringLiteral("select CH_OBJECT_F_NAME from ROBJECT where ID = 1")),
                  QStringList{QString::fromUtf8(text)});
    }
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'|').toStdString();
}

TEST_F(ModuleEditorsTest, EditingAnAlbumShowsItsRightsAndTheNumberStaysAboveOne)
{
    showStructure();
    ASSERT_TRUE(goTo(1, 1, 1));
    ASSERT_TRUE(dm->dsetIssued.locate(u"ID", 2));
    enter(gIsuies);
    onNextEditor<TfrmEditAlbum>([&](TfrmEditAlbum& editor) {
        // Editing an existing album gives the editor a rights object aimed at type ALB and the
        // album's ID 1.
        ASSERT_NE(editor.Permition(), nullptr);
        EXPECT_EQ(editor.Permition()->TargetType(), QStringLiteral("ALB"));
        EXPECT_EQ(editor.Permition()->TargetID(), 1);
        EXPECT_EQ(memoText(editor, QStringLiteral("CH_ALBUM_S_NAME")), QStringLiteral("КЖ1 Фундаменты"));
        auto* number = editor.findChild<TNumberUpDown*>(QStringLiteral("ud1"));
        // Album 1's number 2 goes down to 1 in the dataset, then back up to 2. The stored value is
        // checked after saving.
        number->downButton()->click();
        EXPECT_EQ(dm->dsetAlbum.fieldValue(u"N_ALBUM_NUMBER").toInt64(), 1);
        number->upButton()->click();
        EXPECT_TRUE(ok(editor));
    });
    run(QStringLiteral("acEditAlbum"));
    EXPECT_EQ(editorTitles, QStringList{QStringLiteral("Редактирование альбома")});
    EXPECT_EQ(column(QStringLiteral("select N_ALBUM_NUMBER from RALBUM where ID = 1")), QStringList{"2"});
    // Issue 2 stays current after its album is edited.
    EXPECT_EQ(dm->dsetIssued.fieldValue(u"ID").toInt64(), 2);
}

// Widgets of a page that overlap one another, by name; a page laid out in too little room overlaps its rows.
QStringList overlapping(QWidget& page)
{
    QList<QWidget*> shown;
    for (QWidget* widget : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Windows are excluded because a window's geometry is given in screen coordinates, not in
        // coordinates of the page.
        if (widget->isVisible() && !widget->isWindow())
            shown << widget;
    }
    QStringList pairs;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                pairs << shown[i]->objectName() + u'/' + shown[j]->objectName();
        }
    }
    return pairs;
}

TEST_F(ModuleEditorsTest, EveryPageOfATabbedEditorShowsItsFieldsApartAndTheButtons)
{
    showStructure();
    ASSERT_TRUE(goTo(1, 1, 1));
    ASSERT_TRUE(dm->dsetIssued.locate(u"ID", 2));
    // Three editors open in turn: the album, the object and the assignment. Each has its visible
    // tabs walked by the same callback.
    for (const char* action : {"acEditAlbum", "acEditObject", "acEditAssignment"}) {
        SCOPED_TRACE(action);
        onNextEditor<TRecordEditor>([&](TRecordEditor& editor) {
            auto* pages = editor.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
            ASSERT_NE(pages, nullptr);
            for (int page = 0; page < pages->count(); ++page) {
                // Tabs hidden for this record are never shown to the user, so their layout is not
                // checked.
                if (!pages->isTabVisible(page))
                    continue;
                SCOPED_TRACE(pages->tabText(page).toStdString());
                pages->setCurrentIndex(page);
                // Lets the page just made current lay out before its button visibility and
                // geometries are read.
                QCoreApplication::processEvents();
                EXPECT_TRUE(editor.OkButton()->isVisible());
                EXPECT_TRUE(editor.CancelButton()->isVisible());
                EXPECT_EQ(overlapping(*pages->widget(page)), QStringList());
            }
        });
        EXPECT_TRUE(run(QString::fromLatin1(action)));
    }
    // One title per action: all three editors opened.
    EXPECT_EQ(editorTitles.size(), 3);
}

// One kind of row to delete: its grid and action, the exact warning question, and a query counting
// the row in the database.
struct DeleteCase {
    const char* what;
    TProjdocGridTag grid;
    const char* action;
    QString question;
    QString remaining; // counts the row in the database
};

class ModuleDeleteTest : public ModuleFixture {};

TEST_F(ModuleDeleteTest, DeletingAsksFirstAndNoKeepsTheRow)
{
    // An empty third branche and building to delete.
    administer(QStringLiteral("insert into RBRANCHE (ID, FK_OBJECT_ID, N_BRANCHE_NUMBER, CH_BRANCHE_S_NAME) "
                              "values (100, 1, 3, 'Пустая')"));
    // Building 100 goes into branche 2. Like branche 100, it has nothing under it.
    administer(QStringLiteral("insert into RBUILDING (ID, FK_BRANCHE_ID, N_BUILDING_NUMBER, CH_BUILDING_S_NAME) "
                              "values (100, 2, 2, 'Пустое')"));
    const DeleteCase cases[] = {
        {"branche", gBranche, "acDeleteBranche", QStringLiteral("Очередь \"Пустая\" будет удалена. Удалить?"),
         QStringLiteral("select count(*) from RBRANCHE where ID = 100")},
        {"building", gBuilding, "acDeleteBuilding", QStringLiteral("Здание \"Пустое\" будет удалено. Удалить?"),
         QStringLiteral("select count(*) from RBUILDING where ID = 100")},
        {"issue", gIsuies, "acDeleteIssued", QStringLiteral("Выпуск \"2\" альбома \"1\" будет удален. Удалить?"),
         QStringLiteral("select count(*) from RISSUED where ID = 2")},
    };
    dm->rRenewProjectDocForm();
    showStructure();
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The position depends on the case: branche 100 of object 1, building 100 of branche 2, or
        // issue 2 of building 1.
        if (c.grid == gBranche) {
            ASSERT_TRUE(goTo(1, 100));
        } else if (c.grid == gBuilding) {
            ASSERT_TRUE(goTo(1, 2, 100));
        } else {
            ASSERT_TRUE(goTo(1, 1, 1) && dm->dsetIssued.locate(u"ID", 2));
        }
        enter(c.grid);
        // The first answer No keeps the row, so the count is 1. The same question answered Yes
        // deletes it, so the count is 0. verify checks that both warnings were shown.
        dialogs.expectWarning(ui::Answer::No, c.question);
        EXPECT_TRUE(run(QString::fromLatin1(c.action)));
        EXPECT_EQ(column(c.remaining), QStringList{"1"});
        dialogs.expectWarning(ui::Answer::Yes, c.question);
        EXPECT_TRUE(run(QString::fromLatin1(c.action)));
        EXPECT_EQ(column(c.remaining), QStringList{"0"});
        dialogs.verify();
    }
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'|').toStdString();
    // The issue list was read again: the deleted issue is gone from it.
    EXPECT_LT(dm->dsetIssued.findRow({QStringLiteral("ID")}, {qint64(2)}), 0);
}

TEST_F(ModuleDeleteTest, AnIssueWhoseFolderHoldsAFileIsNotDeleted)
{
    showStructure();
    ASSERT_TRUE(goTo(1, 1, 1));
    ASSERT_TRUE(dm->dsetIssued.locate(u"ID", 2));
    // Turns the issue's stored folder name into a path. The Result is false when no path can be
    // made, which fails the test.
    const vn::Result<QString> folder = dm->WorkFolderPath(dm->dsetIssued.fieldValue(u"ISSUED_FOLDER").toString());
    ASSERT_TRUE(folder);
    // The file goes into a subfolder, so the check must look below the top level of the issue
    // folder.
    ASSERT_TRUE(QDir().mkpath(*folder + QStringLiteral("/sub")));
    QFile file(*folder + QStringLiteral("/sub/sheet.pdf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    enter(gIsuies);
    dialogs.expectError(QStringLiteral("Невозможно удалить выпуск, так как в папке выпуска имеются файлы."));
    run(QStringLiteral("acDeleteIssued"));
    dialogs.verify();
    // The issue row stays in the database after the refusal.
    EXPECT_EQ(column(QStringLiteral("select count(*) from RISSUED where ID = 2")), QStringList{"1"});
}

// Assignment 1 of object 1: branche 1, building 1, album 1, contractor 1 "ООО «СтройИнвест»".
TEST_F(ModuleEditorsTest, EditingAnAssignmentShowsItsCustomerAndKeepsItsStructure)
{
    ASSERT_TRUE(goTo(1));
    enter(gAssignment);
    onNextEditor<TfrmEditAssignment>([&](TfrmEditAssignment& editor) {
        EXPECT_EQ(editor.ContractorBox()->currentText(), QStringLiteral("ООО «СтройИнвест»"));
        EXPECT_EQ(editor.ObjectLookup()->currentText(), QStringLiteral("Жилой комплекс «Северный»"));
        // The object lookup is disabled, so the assignment cannot be moved to another object from
        // this editor.
        EXPECT_FALSE(editor.ObjectLookup()->isEnabled());
        EXPECT_EQ(editor.BrancheLookup()->currentText(), QStringLiteral("Первая очередь"));
        EXPECT_EQ(editor.BuildingLookup()->currentText(), QStringLiteral("Корпус 1"));
        EXPECT_EQ(editor.AlbumLookup()->currentText(), QStringLiteral("КЖ1 Фундаменты"));
        // The type is compared by key 5 rather than by its displayed text.
        EXPECT_EQ(editor.AlbTypeLookup()->currentData().toLongLong(), 5);
        ASSERT_NE(editor.Permition(), nullptr);
        EXPECT_EQ(editor.Permition()->TargetType(), QStringLiteral("ASG"));
        EXPECT_TRUE(ok(editor));
    });
    ASSERT_TRUE(run(QStringLiteral("acEditAssignment")));
    EXPECT_EQ(editorTitles, QStringList{QStringLiteral("Редактирование задания")});
    EXPECT_EQ(column(QStringLiteral("select FK_BRANCHE_ID || '|' || FK_BUILDING_ID || '|' || FK_ALBUM_ID || '|' || "
                                    "FK_CONTRACTOR_ID from RORDERS where ID = 1")),
              QStringList{QStringLiteral("1|1|1|1")});
    // Saving the unchanged customer adds no contractor: the count stays 1.
    EXPECT_EQ(column(QStringLiteral("select count(*) from RCONTRACTORS")), QStringList{"1"});
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'|').toStdString();
}

TEST_F(ModuleEditorsTest, ChoosingAHigherLevelEmptiesTheLevelsBelow)
{
    ASSERT_TRUE(goTo(1));
    enter(gAssignment);
    onNextEditor<TfrmEditAssignment>([&](TfrmEditAssignment& editor) {
        const db::DataSet& row = dm->dsetAssignment;
        // chooseKey emits activated, which is what makes the editor empty the building and album
        // below the new branche.
        chooseKey(editor.BrancheLookup(), 2);
        EXPECT_EQ(row.fieldValue(u"FK_BRANCHE_ID").toInt64(), 2);
        EXPECT_TRUE(row.fieldValue(u"FK_BUILDING_ID").isNull());
        EXPECT_TRUE(row.fieldValue(u"FK_ALBUM_ID").isNull());
        EXPECT_TRUE(editor.BuildingLookup()->isVisibleTo(&editor));
        // The album lookup stays hidden until a building is chosen.
        EXPECT_FALSE(editor.AlbumLookup()->isVisibleTo(&editor));
        chooseKey(editor.BuildingLookup(), 3);
        EXPECT_TRUE(editor.AlbumLookup()->isVisibleTo(&editor));
        EXPECT_EQ(editor.AlbumLookup()->count(), 0) << "building 3 has no album";
        // Clearing the branche nulls its key and hides the building lookup again.
        editor.ClearBrancheButton()->click();
        EXPECT_TRUE(row.fieldValue(u"FK_BRANCHE_ID").isNull());
        EXPECT_FALSE(editor.BuildingLookup()->isVisibleTo(&editor));
        // The editor is cancelled, so branche 1 stays stored, as the query below checks.
        cancel(editor);
    });
    run(QStringLiteral("acEditAssignment"));
    EXPECT_EQ(column(QStringLiteral("select FK_BRANCHE_ID from RORDERS where ID = 1")), QStringList{"1"});
}

// A customer typed in another letter case is the existing contractor; a new name adds one. A new assignment gets
// its folder.
TEST_F(ModuleEditorsTest, NewAssignmentsFindTheirCustomerWithoutRegardToCase)
{
    ASSERT_TRUE(goTo(1));
    enter(gAssignment);
    const std::pair<QString, QString> customers[] = {
        {QStringLiteral("ооо «стройинвест»"), QStringLiteral("1")},
        {QStringLiteral("АО «Новый заказчик»"), QStringLiteral("2")},
    };
    // In the first case the lowercase spelling of the existing name keeps one contractor. In the
    // second case a new name raises the count to 2.
    for (const auto& [typed, contractorCount] : customers) {
        SCOPED_TRACE(typed.toStdString());
        onNextEditor<TfrmEditAssignment>([&](TfrmEditAssignment& editor) {
            // A new assignment opens with no customer, and the list holds the one existing
            // contractor.
            EXPECT_TRUE(editor.ContractorBox()->currentText().isEmpty());
            EXPECT_EQ(editor.ContractorBox()->count(), 1);
            editor.ContractorBox()->setEditText(typed);
            chooseKey(editor.AlbTypeLookup(), 6);
            EXPECT_TRUE(ok(editor));
        });
        ASSERT_TRUE(run(QStringLiteral("acCreateAssignment")));
        EXPECT_EQ(column(QStringLiteral("select count(*) from RCONTRACTORS")), QStringList{contractorCount});
        const db::DataSet& row = dm->dsetAssignment;
        EXPECT_EQ(row.fieldValue(u"FK_ALBTYPE_ID").toInt64(), 6);
        // Names are compared case-insensitively, because the first case ends on the existing
        // contractor, whose spelling differs from the typed one.
        EXPECT_EQ(row.fieldValue(u"CH_CONTRACTOR_SNAME").toString().toLower(), typed.toLower());
        const vn::Result<QString> folder = dm->WorkFolderPath(row.fieldValue(u"ORDER_FOLDER").toString());
        ASSERT_TRUE(folder);
        EXPECT_TRUE(QDir(*folder).exists()) << folder->toStdString();
    }
    // Assignment 1 and the lowercase-typed one both point at contractor 1, which gives 2.
    EXPECT_EQ(column(QStringLiteral("select count(*) from RORDERS where FK_OBJECT_ID = 1 and FK_CONTRACTOR_ID = 1")),
              QStringList{"2"});
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'|').toStdString();
}

TEST_F(ModuleEditorsTest, ObjectEditorShowsRightsOnlyWhenEditing)
{
    // Here the grid is entered before the move to object 1; the other tests move first.
    enter(gObject);
    ASSERT_TRUE(goTo(1));
    onNextEditor<TfrmEditObject>([](TfrmEditObject& editor) {
        auto* pages = editor.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        // For a new object the second tab is hidden and there is no rights object yet.
        EXPECT_FALSE(pages->isTabVisible(1));
        EXPECT_EQ(editor.Permition(), nullptr);
        EXPECT_EQ(editor.findChild<QLineEdit*>(QStringLiteral("CH_NEXT_LEVEL_NAME"))->text(),
                  QStringLiteral("Очереди"));
        editor.findChild<QPlainTextEdit*>(QStringLiteral("CH_OBJECT_S_NAME"))->setPlainText(QStringLiteral("Мост"));
        // btn4 copies the short name into the full-name memo, as the next check shows.
        editor.findChild<QToolButton*>(QStringLiteral("btn4"))->click();
        EXPECT_EQ(memoText(editor, QStringLiteral("CH_OBJECT_F_NAME")), QStringLiteral("Мост"));
        EXPECT_TRUE(ok(editor));
    });
    ASSERT_TRUE(run(QStringLiteral("acCreateObject")));
    // The new object is stored with status 1 and the copied full name.
    EXPECT_EQ(column(QStringLiteral("select CH_OBJECT_F_NAME || '|' || FK_STATUS_ID from ROBJECT where "
                                    "CH_OBJECT_S_NAME = 'Мост'")),
              QStringList{QStringLiteral("Мост|1")});
    EXPECT_EQ(dm->dsetObject.fieldValue(u"CH_OBJECT_S_NAME").toString(), QStringLiteral("Мост"));

    // Moves back to object 1 so that the second editor edits an existing object.
    ASSERT_TRUE(goTo(1));
    onNextEditor<TfrmEditObject>([](TfrmEditObject& editor) {
        auto* pages = editor.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        EXPECT_TRUE(pages->isTabVisible(1));
        ASSERT_NE(editor.Permition(), nullptr);
        EXPECT_EQ(editor.Permition()->TargetType(), QStringLiteral("OBJ"));
        EXPECT_EQ(editor.Permition()->TargetID(), 1);
        cancel(editor);
    });
    ASSERT_TRUE(run(QStringLiteral("acEditObject")));
    // editorTitles holds the titles from both runs, so only the last one is checked.
    EXPECT_EQ(editorTitles.last(), QStringLiteral("Редактирование объекта"));
}

} // namespace
