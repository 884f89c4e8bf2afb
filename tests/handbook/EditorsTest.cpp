/*
 * Drives the handbook editor windows through HandBookFixture. Each test queues a callback with
 * onNextWindow, which gets the window ExecuteHandBook opens, acts on it as a user would, and
 * returns the result of pressOk or pressCancel. The outer call then reports whether the window
 * saved. A callback queued inside another callback takes the next window opened from that one,
 * such as the handbook a lookup box opens for picking. Results are checked in the open window's
 * dataset, by reopening the row, by scalar queries on the database, and by the errors and dialogs
 * the fixture records.
 */
#include "HandBookFixture.h"
#include "HandBookTestSupport.h"
#include "common/Utils.h"
#include "handbook/HandBook.EditPOS.h"
#include "handbook/HandBook.EditRegistry.h"
#include "handbook/HandBook.EditUSR.h"
#include "handbook/HandBook.List.h"
#include "handbook/HandBook.LookupBox.h"
#include "ui/ActionUtils.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

using namespace handbook;

namespace {

// A lookup of an editor: the editor's code and row, the box, the handbook it opens and the row picked there.
struct LookupCase {
    QString code;
    // Key of the row the editor opens with haEditRecord.
    db::Value key;
    QString box;
    // Field of the editor's dataset that the box writes the picked key into.
    QString keyField;
    QString nestedCode;
    QString nestedKeyField; // the field the nested window answers with
    // Value of nestedKeyField that the nested window is moved to before OK, so the key written
    // back must equal it.
    db::Value picked;
};

// Each case names one lookup box, so REP and USR, which have several boxes, are opened once per
// box.
std::vector<LookupCase> lookupCases()
{
    return {
        {"PKT", 1, "CH_ORG_S_NAME", "FK_ORG_ID", "ORG", "ID", 1},
        {"TYP", 5, "CH_ALBSTADY_F_NAME", "PK_ALBSTADY_ID", "STD", "PK_ALBSTADY_ID", 1},
        {"REP", 101, "CH_ALBSTADY_F_NAME", "PK_ALBSTADY_ID", "STD", "PK_ALBSTADY_ID", 2},
        {"REP", 101, "PAPERFORM_NAME", "PK_PAPERFORM_ID", "FRM", "PK_PAPERFORM_ID", 2},
        {"REP", 101, "REPNAME", "PK_REPNAME_ID", "RNM", "PK_REPNAME_ID", 104},
        {"GRP", 2, "CH_POSNAME", "FK_POS_ID", "POS", "PK_POSITION_ID", 2},
        {"GRP", 3, "CH_PARENTGROUP_SNAME", "FK_PARENTGROUP_ID", "GRP", "PK_GROUP_ID", 2},
        {"USR", 2, "CH_GROUP_SNAME", "FK_GROUP_ID", "GRP", "PK_GROUP_ID", 3},
        {"USR", 2, "CH_POSNAME", "FK_POS_ID", "POS", "PK_POSITION_ID", 1},
        {"USR", 2, "CH_ORG_S_NAME", "FK_ORG_ID", "ORG", "ID", 1},
        {"USR", 2, "CH_ROLE_NAME_FULL", "FK_ROLE_ID", "ROL", "PK_ROLE_ID", 3},
        {"PRF", 1, "CH_STDRT_SNAME", "FK_STDRT_ID", "STN", "PK_STDRT_ID", 3},
    };
}

// The position editor with a check of its own before the post, as an editor with rules would have.
class CheckedPositionEditor : public TFREditPOS {
public:
    using TFREditPOS::TFREditPOS;
    // Refuses the post while CH_POSNAME is empty or only spaces, showing the message through
    // common::ErrorBox; returning true lets the post go ahead.
    bool OnPostQuery() override
    {
        if (!DataSet().fieldValue(u"CH_POSNAME").toString().trimmed().isEmpty())
            return true;
        common::ErrorBox(QStringLiteral("Не указано наименование должности"));
        return false;
    }
};

} // namespace

class EditorsTest : public HandBookFixture {
protected:
    // Finds the box by object name inside the edit frame and returns null when the editor has no
    // such box, which callers check before use.
    static TDBLookupBox* lookupBox(TfmHBMain& window, const QString& name)
    {
        return window.HandBookEditFrame()->findChild<TDBLookupBox*>(name);
    }
};

TEST_F(EditorsTest, ALookupOpensItsHandBookOnTheRowsKeyAndWritesThePickedKeyAndCaptionBack)
{
    for (const LookupCase& c : lookupCases()) {
        SCOPED_TRACE((c.code + QLatin1Char(' ') + c.box).toStdString());
        QString pickedCaption;
        THandBookData data(c.code, haEditRecord, c.key);
        // This callback runs while ExecuteHandBook below holds the window open, so the references
        // it captures stay valid.
        onNextWindow([&](TfmHBMain& window) {
            TDBLookupBox* box = lookupBox(window, c.box);
            EXPECT_NE(box, nullptr);
            if (!box)
                return pressCancel(window);
            // Read before the lookup opens, so the nested window can be checked to start on the
            // row the editor already points at; a null key skips that check.
            const db::Value current = window.dsetData.fieldValue(c.keyField);
            // Queued before RunAction, so it takes the handbook the box opens in haSelectRecord
            // mode.
            onNextWindow([&](TfmHBMain& nested) {
                EXPECT_EQ(nested.HandBookData().HandBookID(), c.nestedCode);
                EXPECT_EQ(nested.HandBookData().RequiredAction(), haSelectRecord);
                if (current.hasValue()) {
                    EXPECT_EQ(nested.dsetData.fieldValue(nested.HandBookData().KeyFieldName()).toString(),
                              current.toString());
                }
                // Moves the nested list to the wanted row; OK then hands that row's key and
                // caption back to the box.
                EXPECT_TRUE(nested.dsetData.locate(c.nestedKeyField, c.picked));
                pickedCaption = nested.dsetData.fieldValue(nested.HandBookData().CaptionFieldName()).toString();
                return pressOk(nested);
            });
            box->RunAction();
            // Both the key field and the box's shown text must come from the picked row.
            EXPECT_EQ(window.dsetData.fieldValue(c.keyField).toString(), c.picked.toString());
            EXPECT_EQ(box->currentText(), pickedCaption);
            return pressOk(window);
        });
        // ASSERT stops the whole test at the first case whose save failed, since the reopening
        // below would then check nothing.
        ASSERT_TRUE(ExecuteHandBook(handBooks(), data));
        EXPECT_FALSE(pickedCaption.isEmpty());

        // Reopens the same row to show that the picked key and caption were posted, not only held
        // in the window's dataset; the box's own field holds the caption.
        THandBookData check(c.code, haEditRecord, c.key);
        onNextWindow([&](TfmHBMain& window) {
            EXPECT_EQ(window.dsetData.fieldValue(c.keyField).toString(), c.picked.toString());
            EXPECT_EQ(window.dsetData.fieldValue(c.box).toString(), pickedCaption);
            return pressCancel(window);
        });
        ExecuteHandBook(handBooks(), check);
    }
    // Errors shown by any case are joined into the failure message.
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
}

// PKT, TYP and REP keep ordinary boxes a text may be typed into; the other editors' lookups are filled by the
// lookup only.
TEST_F(EditorsTest, OnlyThePrintKitSectionAndReportLookupsTakeTypedText)
{
    for (const LookupCase& c : lookupCases()) {
        SCOPED_TRACE((c.code + QLatin1Char(' ') + c.box).toStdString());
        // Decided by editor code alone, so every box of these three editors is expected to take
        // typed text.
        const bool typeable = QStringList{"PKT", "TYP", "REP"}.contains(c.code);
        THandBookData data(c.code, haEditRecord, c.key);
        onNextWindow([&](TfmHBMain& window) {
            TDBLookupBox* box = lookupBox(window, c.box);
            EXPECT_NE(box, nullptr);
            if (box) {
                // A line edit that is not read only is what takes typed text.
                EXPECT_EQ(!box->lineEdit()->isReadOnly(), typeable);
            }
            return pressCancel(window);
        });
        ExecuteHandBook(handBooks(), data);
    }
}

TEST_F(EditorsTest, ALookupLeftWithCancelChangesNothing)
{
    THandBookData data(QStringLiteral("GRP"), haEditRecord, 2);
    onNextWindow([this](TfmHBMain& window) {
        onNextWindow([](TfmHBMain& nested) { return pressCancel(nested); });
        // The nested handbook is cancelled, so the box must keep the group's stored parent, key 1
        // with its caption.
        lookupBox(window, QStringLiteral("CH_PARENTGROUP_SNAME"))->RunAction();
        EXPECT_EQ(window.dsetData.fieldValue(u"FK_PARENTGROUP_ID").toInt64(), 1);
        EXPECT_EQ(window.dsetData.fieldValue(u"CH_PARENTGROUP_SNAME").toString(), QStringLiteral("КО"));
        return pressCancel(window);
    });
    ExecuteHandBook(handBooks(), data);
}

TEST_F(EditorsTest, F4ClearsALookupThatNamesItsKeyFieldAndNoOther)
{
    struct Case {
        QString code;
        QString box;
        QString keyField;
        bool clears;
    };
    // The third case is a box that F4 must leave alone, so its key and caption stay set after the
    // key press.
    for (const Case& c :
         {Case{"GRP", "CH_POSNAME", "FK_POS_ID", true}, Case{"USR", "CH_GROUP_SNAME", "FK_GROUP_ID", true},
          Case{"USR", "CH_ORG_S_NAME", "FK_ORG_ID", false}}) {
        SCOPED_TRACE((c.code + QLatin1Char(' ') + c.box).toStdString());
        THandBookData data(c.code, haEditRecord, 2);
        onNextWindow([&](TfmHBMain& window) {
            // Each case starts from a row whose key is set, so a null afterwards can only come
            // from F4.
            EXPECT_TRUE(window.dsetData.fieldValue(c.keyField).hasValue());
            QTest::keyClick(lookupBox(window, c.box), Qt::Key_F4);
            EXPECT_EQ(window.dsetData.fieldValue(c.keyField).isNull(), c.clears);
            EXPECT_EQ(window.dsetData.fieldValue(c.box).isNull(), c.clears);
            return pressOk(window);
        });
        ASSERT_TRUE(ExecuteHandBook(handBooks(), data));
    }
    // Reads the stored group 2 after the loop: coalesce turns a null FK_POS_ID into 0, so the
    // clearing was posted by OK and not only shown.
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(FK_POS_ID, 0) from RGROUP where PK_GROUP_ID = 2")),
              QStringLiteral("0"));
}

TEST_F(EditorsTest, EditorWindowsShowEveryEditorWithoutScrolling)
{
    // Opens each editor once per lookup case, so editors with several cases are checked more than
    // once.
    for (const LookupCase& c : lookupCases()) {
        SCOPED_TRACE(c.code.toStdString());
        THandBookData data(c.code, haEditRecord, c.key);
        onNextWindow([](TfmHBMain& window) {
            // Lets pending layout events run, so the geometry and scroll bar visibility read below
            // are final.
            QCoreApplication::processEvents();
            const auto* scroll = window.HandBookEditFrame()->findChild<QScrollArea*>(QStringLiteral("sbxEdit"));
            const QRect screen = window.screen()->availableGeometry();
            EXPECT_TRUE(screen.contains(window.frameGeometry()));
            // A window as tall as the screen may need its vertical bar, so that bar is checked
            // only for shorter windows; a horizontal bar is never expected.
            if (window.height() < screen.height()) {
                EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
            }
            EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
            return pressCancel(window);
        });
        // The window is cancelled, so ExecuteHandBook reports false.
        EXPECT_FALSE(ExecuteHandBook(handBooks(), data));
    }
}

// The code the server gives a stage is shown read only and looks it, next to the names that may be typed into.
TEST_F(EditorsTest, TheStagesCodeIsReadOnlyAndLooksIt)
{
    for (const TExecuteAction action : {haEditRecord, haInsertRecord}) {
        SCOPED_TRACE(static_cast<int>(action));
        // An insert starts without a key, while an edit opens stage 1.
        THandBookData data(QStringLiteral("STD"), action, action == haEditRecord ? db::Value(1) : db::Value::null());
        onNextWindow([](TfmHBMain& window) {
            const auto* code = window.HandBookEditFrame()->findChild<QLineEdit*>(QStringLiteral("ID"));
            const auto* name = window.HandBookEditFrame()->findChild<QLineEdit*>(QStringLiteral("CH_ALBSTADY_S_NAME"));
            EXPECT_TRUE(code && code->isReadOnly());
            EXPECT_TRUE(name && !name->isReadOnly());
            if (code && name) {
                // Looking read only means the field's base colour equals the window background,
                // while the editable name keeps a different base.
                EXPECT_EQ(code->palette().color(QPalette::Base), code->palette().color(QPalette::Window));
                EXPECT_NE(name->palette().color(QPalette::Base), code->palette().color(QPalette::Base));
            }
            return pressCancel(window);
        });
        EXPECT_FALSE(ExecuteHandBook(handBooks(), data));
    }
}

TEST_F(EditorsTest, AnEditorsCheckBeforeThePostKeepsTheWindowOpenWithItsMessage)
{
    // Replaces the factory that the editor name TFREditPOS resolves to, so the POS window builds
    // the checked subclass.
    EditFrameRegistry().Register(QStringLiteral("TFREditPOS"),
                                 [](TfmHBMain& owner, QWidget* parent, db::DataSet& dataSet) -> TFREdit* {
                                     return new CheckedPositionEditor(owner, parent, dataSet);
                                 });
    THandBookData data(QStringLiteral("POS"), haInsertRecord, db::Value::null());
    onNextWindow([this](TfmHBMain& window) {
        // Queued before OK, so the fixture's dialogs accept the one error that OnPostQuery shows.
        dialogs.expectError(QStringLiteral("Не указано наименование должности"));
        pressOk(window);
        EXPECT_TRUE(window.isVisible());
        // The refused post leaves the dataset in insert state with nothing written, so the table
        // still holds its two rows.
        EXPECT_EQ(window.dsetData.state(), db::DataSet::State::Insert);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from RPOSITION")), QStringLiteral("2"));

        // With a name typed in, the same OK passes the check and saves.
        typeInto(window.HandBookEditFrame(), QStringLiteral("CH_POSNAME"), QStringLiteral("Технолог"));
        return pressOk(window);
    });
    // Kept in a variable so the normal editor is registered back before the ASSERT, which could
    // otherwise return early and leave the checked editor for later tests.
    const bool saved = ExecuteHandBook(handBooks(), data);
    RegisterEditFrame<TFREditPOS>(EditFrameRegistry(), QStringLiteral("TFREditPOS"));
    ASSERT_TRUE(saved);
    // RecordID now holds the key of the inserted row, which is read back here.
    EXPECT_EQ(scalar(QStringLiteral("select CH_POSNAME from RPOSITION where PK_POSITION_ID = ?"), {data.RecordID()}),
              QStringLiteral("Технолог"));
}

// What the server would refuse is not offered: a user without the operation a handbook's procedures demand (the
// reference handbooks' HB_MODIFY, the administrator's organisations and accounts) finds add, edit and delete
// disabled and the window saying so, while an administrator finds them enabled.
TEST_F(EditorsTest, WhatTheServerWouldRefuseIsNotOfferedAndTheWindowSaysSo)
{
    const struct {
        const char* user;
        const char* code;
        bool may;
    } cases[] = {{"IVANOV", "POS", false}, {"IVANOV", "ORG", false}, {"IVANOV", "USR", false},
                 {"IVANOV", "HND", false}, {"VNADMIN", "POS", true}, {"VNADMIN", "ORG", true}};
    for (const auto& c : cases) {
        const QString user = QString::fromLatin1(c.user);
        const QString code = QString::fromLatin1(c.code);
        SCOPED_TRACE((user + QLatin1Char(' ') + code).toStdString());
        // The second argument is the administrator tick; only VNADMIN signs in with it.
        signIn(user, user == QStringLiteral("VNADMIN"));
        THandBookData browse(code, haBrowseHandBook, db::Value::null());
        onNextWindow([&](TfmHBMain& window) {
            TFRList* list = window.HandBookListFrame();
            EXPECT_NE(list, nullptr);
            if (list) {
                // All three list actions follow the same right.
                EXPECT_EQ(list->acPublicInsertRecord->isEnabled(), c.may);
                EXPECT_EQ(list->acPublicEditRecord->isEnabled(), c.may);
                EXPECT_EQ(list->acPublicDeleteRecord->isEnabled(), c.may);
            }
            // Said once, not a note for each.
            EXPECT_EQ(window.windowTitle().endsWith(QStringLiteral(" (Добавление и редактирование недоступны)")),
                      !c.may)
                << window.windowTitle().toStdString();
            EXPECT_EQ(window.windowTitle().count(QStringLiteral("недоступн")), c.may ? 0 : 1)
                << window.windowTitle().toStdString();
            return pressCancel(window);
        });
        ExecuteHandBook(handBooks(), browse);

        // Opens row 1 for editing under the same user: the OK action follows the same right, and
        // the title ends with its own note.
        THandBookData edit(code, haEditRecord, 1);
        onNextWindow([&](TfmHBMain& window) {
            EXPECT_EQ(ui::GetActionEnabled(window.acPostSelectRecord), c.may);
            EXPECT_EQ(window.windowTitle().endsWith(QStringLiteral(" (Редактирование недоступно)")), !c.may);
            return pressCancel(window);
        });
        ExecuteHandBook(handBooks(), edit);
    }
    // No case saved anything, so position 1 keeps its stored name.
    EXPECT_EQ(scalar(QStringLiteral("select CH_POSNAME from RPOSITION where PK_POSITION_ID = 1")),
              QStringLiteral("Руководитель группы"));
}

// What the client cannot know up front (a row's own rules) is still refused by the server: the braced text is shown
// once and the window keeps the edit.
TEST_F(EditorsTest, AChangeTheServerRefusesShowsItsBracedTextOnceAndKeepsTheEdit)
{
    signIn(QStringLiteral("IVANOV"), false);
    // form->shown collects the messages shown; counting them first proves this save adds exactly
    // one.
    const int before = static_cast<int>(form->shown.size());
    // Issue 1 is archived: its comment is kept.
    THandBookData data(QStringLiteral("ISS"), haEditRecord, 1);
    onNextWindow([&](TfmHBMain& window) {
        typeInto(window.HandBookEditFrame(), QStringLiteral("CH_COMMENT"), QStringLiteral("Чужое"));
        // The server refuses the change, and the window stays open, still in edit state and
        // holding the typed text.
        pressOk(window);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.dsetData.state(), db::DataSet::State::Edit);
        EXPECT_EQ(window.dsetData.fieldValue(u"CH_COMMENT").toString(), QStringLiteral("Чужое"));
        return pressCancel(window);
    });
    EXPECT_FALSE(ExecuteHandBook(handBooks(), data));
    ASSERT_EQ(static_cast<int>(form->shown.size()), before + 1);
    // The single message must be the braced text, which mentions the archive.
    EXPECT_TRUE(form->shown.back().userMessage.contains(QStringLiteral("архив")))
        << form->shown.back().userMessage.toStdString();
}

// A handbook row another user changed while the window was open is not overwritten: the save is refused with the
// changed-by-another-user text, the window keeps the edit, and the other user's value stays.
TEST_F(EditorsTest, ARowChangedByAnotherUserSinceTheWindowOpenedIsNotOverwritten)
{
    signIn(QStringLiteral("VNADMIN"), true);
    struct Case {
        QString code;
        db::Value key;
        QString field;
        QString otherUser;
        QString stored;
    };
    for (const Case& c :
         {Case{"POS", 1, "CH_POSNAME", "update RPOSITION set CH_POSNAME = 'Другой' where PK_POSITION_ID = 1",
               "select CH_POSNAME from RPOSITION where PK_POSITION_ID = 1"},
          Case{"STD", 1, "CH_ALBSTADY_S_NAME", "update RALBSTADY set CH_ALBSTADY_S_NAME = 'Др' where ID = 1",
               "select CH_ALBSTADY_S_NAME from RALBSTADY where ID = 1"},
          Case{"ELM", 10000004, "CH_SHORT_NAME",
               "update R06ELEMENT set CH_SHORT_NAME = 'Другое' where PK_ELEMENT_ID = 10000004",
               "select CH_SHORT_NAME from R06ELEMENT where PK_ELEMENT_ID = 10000004"}}) {
        SCOPED_TRACE(c.code.toStdString());
        const int before = static_cast<int>(form->shown.size());
        QString otherValue;
        THandBookData data(c.code, haEditRecord, c.key);
        onNextWindow([&](TfmHBMain& window) {
            // Runs the other user's update after the window has read its row, so the window's copy
            // is stale when OK posts.
            database.administer(c.otherUser);
            // Kept to show that the other user's value survives the refused save.
            otherValue = scalar(c.stored);
            typeInto(window.HandBookEditFrame(), c.field, QStringLiteral("Моё"));
            pressOk(window);
            EXPECT_TRUE(window.isVisible());
            EXPECT_EQ(window.dsetData.fieldValue(c.field).toString(), QStringLiteral("Моё"));
            return pressCancel(window);
        });
        EXPECT_FALSE(ExecuteHandBook(handBooks(), data));
        ASSERT_EQ(static_cast<int>(form->shown.size()), before + 1);
        EXPECT_TRUE(form->shown.back().userMessage.contains(QStringLiteral("одновременно изменена")))
            << form->shown.back().userMessage.toStdString();
        // The stored value is still the other user's, and it differs from the typed one, so the
        // check can tell them apart.
        EXPECT_EQ(scalar(c.stored), otherValue);
        EXPECT_NE(otherValue, QStringLiteral("Моё"));
    }
}

TEST_F(EditorsTest, AccountOperationsOfTheUserEditorNeedAnAdministratorConnection)
{
    signIn(QStringLiteral("IVANOV"), false);
    THandBookData data(QStringLiteral("USR"), haEditRecord, 2);
    onNextWindow([this](TfmHBMain& window) {
        auto* editor = qobject_cast<TFREditUSR*>(window.HandBookEditFrame());
        // Any call to the prompt fails the test, because both operations must be refused before a
        // password is asked.
        editor->SetPasswordPrompt([](QWidget*) {
            ADD_FAILURE() << "no password may be asked for";
            return QStringLiteral("secret");
        });
        // Each action is expected to show the same error once, so expectError is queued anew
        // before each trigger.
        for (QAction* action : {editor->ChangePasswordAction(), editor->RegisterAccountAction()}) {
            dialogs.expectError(
                QStringLiteral("Для выполнения операции необходимо подключится с административными полномочиями"));
            action->trigger();
        }
        return pressCancel(window);
    });
    ExecuteHandBook(handBooks(), data);
}

// SYSDBA is an administrator to the server whether or not "как администратор" was ticked: the server's answer
// decides, not the tick.
TEST_F(EditorsTest, TheServersAnswerNotTheSignInTickDecidesOnAccountOperations)
{
    // Signs in without the administrator tick.
    signIn(QStringLiteral("SYSDBA"), false);
    THandBookData data(QStringLiteral("USR"), haEditRecord, 2);
    int asked = 0;
    onNextWindow([&](TfmHBMain& window) {
        auto* editor = qobject_cast<TFREditUSR*>(window.HandBookEditFrame());
        // An empty answer counts as cancelling the prompt; asked shows the prompt was reached,
        // since the server grants SYSDBA the right.
        editor->SetPasswordPrompt([&](QWidget*) {
            ++asked;
            return QString();
        });
        editor->ChangePasswordAction()->trigger();
        return pressCancel(window);
    });
    ExecuteHandBook(handBooks(), data);
    EXPECT_EQ(asked, 1);
    // No dialog follows the cancelled prompt.
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(EditorsTest, CancellingTheNewPasswordChangesNothingAndSaysNothing)
{
    THandBookData data(QStringLiteral("USR"), haEditRecord, 2);
    int asked = 0;
    onNextWindow([&](TfmHBMain& window) {
        auto* editor = qobject_cast<TFREditUSR*>(window.HandBookEditFrame());
        editor->SetPasswordPrompt([&](QWidget*) {
            ++asked;
            return QString();
        });
        editor->ChangePasswordAction()->trigger();
        return pressCancel(window);
    });
    ExecuteHandBook(handBooks(), data);
    // The prompt is asked exactly once, and its empty answer leaves neither a dialog nor an error.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(shownErrors().isEmpty());
}

TEST_F(EditorsTest, TheElementTypesPictureIsChosenFromTheElementPictures)
{
    THandBookData data(QStringLiteral("ELT"), haEditRecord, 2);
    onNextWindow([](TfmHBMain& window) {
        auto* pictures = window.HandBookEditFrame()->findChild<QComboBox*>(QStringLiteral("N_ELEMENT_PICTURE_NUM"));
        // The box offers six pictures and starts on the row's stored number.
        EXPECT_EQ(pictures->count(), 6);
        EXPECT_EQ(pictures->currentData().toLongLong(), window.dsetData.fieldValue(u"N_ELEMENT_PICTURE_NUM").toInt64());
        // Items carry icons, not only text.
        EXPECT_FALSE(pictures->itemIcon(0).isNull());
        pictures->setCurrentIndex(4);
        // setCurrentIndex does not emit activated, so the signal is sent by hand for the editor to
        // write the chosen item into the field.
        emit pictures->activated(4);
        return pressOk(window);
    });
    ASSERT_TRUE(ExecuteHandBook(handBooks(), data));
    // The item at index 4 is stored as picture number 5.
    EXPECT_EQ(scalar(QStringLiteral("select N_ELEMENT_PICTURE_NUM from RV06_ELEMENTTYPE where PK_ELEMENTTYPE_ID = 2")),
              QStringLiteral("5"));
}
