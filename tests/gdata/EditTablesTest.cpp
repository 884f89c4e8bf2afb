// The sheets and reference-document pages of the general-data editor: which buttons and pop-up items the data
// allows, the three record dialogs with add, copy, edit and delete, posting errors, rows the server makes, the
// list of standards, and a user who may only read.
#include "FrameFixture.h"
#include "gdata/GData.BomName.h"
#include "gdata/GData.Edit.Tables.h"
#include "gdata/GData.Edit.h"
#include "gdata/GData.Layout.h"
#include "gdata/GData.RefDoc.h"
#include "ui/ActionUtils.h"
#include "ui/DbGrid.h"
#include "ui/DbGridView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

namespace {

// Helpers shared by the editor tests. They open the editor on an issue and page, answer modal
// dialogs from a queued callback, type as a user does, count rows, and tell whether a pop-up item
// is usable. The dialogs member holds the message boxes each step expects, and verify checks them.
class EditTablesTest : public FrameFixture {
protected:
    // The datasets are opened before the editor is built over the module; page is the tab index
    // that ActivatePage selects.
    std::unique_ptr<gdata::TGData_Edit> openEditor(qint64 issue, int page)
    {
        dm->OpenDataSets(issue);
        auto editor = std::make_unique<gdata::TGData_Edit>(*module);
        editor->ActivatePage(page);
        return editor;
    }

    // Runs `work` on the next modal dialog of type Dialog once it is shown.
    template <class Dialog> static void onDialog(std::function<void(Dialog&)> work, bool* seen = nullptr)
    {
        // The callback is queued with zero delay. The click that opens a modal dialog blocks in
        // that dialog's own event loop, and the queued call runs inside that loop while the dialog
        // is the active modal widget. If no dialog opens, the call runs the next time events are
        // processed and finds none.
        QTimer::singleShot(0, [work, seen] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            // seen is written even when no dialog is found, so a caller can prove that no dialog
            // opened; the flag it points to must outlive the queued call.
            if (seen)
                *seen = dialog != nullptr;
            if (!dialog)
                return;
            work(*dialog);
            // A dialog the work left open is rejected so that its loop returns and the test goes
            // on instead of hanging.
            if (dialog->isVisible())
                dialog->reject();
        });
    }

    // Types into an editor as a user does (the binder takes what the user types).
    static void type(QLineEdit* edit, const QString& text)
    {
        // setText alone emits textChanged but not textEdited, so textEdited is emitted by hand.
        edit->setText(text);
        emit edit->textEdited(text);
    }

    // Returns the first value of the query's first column as a number; a query with no rows gives
    // 0.
    int count(const QString& sql) { return column(sql).value(0).toInt(); }

    // An item counts as usable only when it is both visible and enabled by ui::GetActionEnabled.
    static bool itemOn(const QAction* action) { return action->isVisible() && ui::GetActionEnabled(action); }
};

TEST_F(EditTablesTest, AnIssueWithoutSheetsOffersOnlyToAddThem)
{
    // Issue 5 has no sheets, so only the add-sheet button shows; every button that needs a current
    // sheet or name is hidden.
    auto editor = openEditor(5, 2);
    EXPECT_TRUE(editor->IsEditable());
    EXPECT_TRUE(gdata::TGData_Edit::IsShown(named<QToolButton>(*editor, QStringLiteral("btnAddLayout"))));
    for (QToolButton* button : {named<QToolButton>(*editor, QStringLiteral("btnCopyLayout")),
                                named<QToolButton>(*editor, QStringLiteral("btnEditLayout")),
                                named<QToolButton>(*editor, QStringLiteral("btnDeleteLayout")),
                                named<QToolButton>(*editor, QStringLiteral("btnAddSpec")),
                                named<QToolButton>(*editor, QStringLiteral("btnEditSpec")),
                                named<QToolButton>(*editor, QStringLiteral("btnDeleteSpec"))})
        EXPECT_FALSE(gdata::TGData_Edit::IsShown(button)) << button->objectName().toStdString();
    // With the bill-of-materials grid entered, add is hidden. With the sheet grid entered, add is
    // usable, while copy and edit are hidden because there is no row.
    editor->SheetsPage().EnterDBGrid(named<ui::DbGrid>(*editor, QStringLiteral("DBGrid_Spec")));
    EXPECT_FALSE(named<QAction>(editor->SheetsPage(), QStringLiteral("acAdd"))->isVisible());
    editor->SheetsPage().EnterDBGrid(named<ui::DbGrid>(*editor, QStringLiteral("DBGrid_Layout")));
    EXPECT_TRUE(itemOn(named<QAction>(editor->SheetsPage(), QStringLiteral("acAdd"))));
    EXPECT_FALSE(named<QAction>(editor->SheetsPage(), QStringLiteral("acCopy"))->isVisible());
    EXPECT_FALSE(named<QAction>(editor->SheetsPage(), QStringLiteral("acEdit"))->isVisible());

    // A double click on the empty grid does nothing.
    bool seen = false;
    onDialog<gdata::TGData_Layout>([](gdata::TGData_Layout&) {}, &seen);
    // No dialog may open; processEvents then lets the queued check run, and it leaves seen false.
    editor->SheetsPage().acExecuteAction(named<ui::DbGrid>(*editor, QStringLiteral("DBGrid_Layout")), nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(seen);
}

TEST_F(EditTablesTest, ACopiedSheetKeepsEveryValueAndIsStoredOnlyOnOk)
{
    auto editor = openEditor(2, 2);
    const QString sheets = QStringLiteral("select count(*) from RLAYOUTS where FK_ISSUED_ID = 2");
    const int before = count(sheets);
    gdata::TGDataSets& data = dm->DataSets();
    data.dsetLayout.first();
    const QString name = data.dsetLayout.fieldValue(u"CH_LAYOUT_F_NAME").toString();
    // Counts the sheets of issue 2 that equal the first sheet in every stored field, with nulls
    // matched through is not distinct from. Before the copy only the sheet itself matches; after
    // the copy both match, giving 2.
    const QString sameValues =
        QStringLiteral("select count(*) from RLAYOUTS a join RLAYOUTS b on b.PK_LAYOUT_ID = %1 where "
                       "a.FK_ISSUED_ID = 2 and a.N_LAYOUT_NUMBER is not distinct from b.N_LAYOUT_NUMBER and "
                       "a.CH_LAYOUT_F_NAME is not distinct from b.CH_LAYOUT_F_NAME and a.CH_LAYOUT_SUFFIX is not "
                       "distinct from b.CH_LAYOUT_SUFFIX and a.FK_PAPERFORM_ID = b.FK_PAPERFORM_ID and "
                       "a.N_MULTIPLICITY = b.N_MULTIPLICITY and a.FK_CHANGESTATUS = b.FK_CHANGESTATUS and "
                       "a.FK_REASONSTATUS = b.FK_REASONSTATUS and a.CH_LAYOUT_CHNGS is not distinct from "
                       "b.CH_LAYOUT_CHNGS and a.CH_COMMENT is not distinct from b.CH_COMMENT")
            .arg(data.dsetLayout.fieldValue(u"PK_LAYOUT_ID").toInt64());

    // Cancelled: nothing stored.
    QString shownName;
    // On a cancelled copy, the dialog shows the source sheet's name and nothing is written.
    onDialog<gdata::TGData_Layout>([&](gdata::TGData_Layout& dialog) {
        shownName = named<QLineEdit>(dialog, QStringLiteral("edName"))->text();
        dialog.reject();
    });
    named<QToolButton>(*editor, QStringLiteral("btnCopyLayout"))->click();
    EXPECT_EQ(shownName, name);
    EXPECT_EQ(count(sheets), before);

    QString caption;
    // On an accepted copy, the caption marks it as a copy and exactly one row is added.
    onDialog<gdata::TGData_Layout>([&](gdata::TGData_Layout& dialog) {
        caption = dialog.windowTitle();
        dialog.accept();
    });
    named<QToolButton>(*editor, QStringLiteral("btnCopyLayout"))->click();
    EXPECT_EQ(caption, QStringLiteral("Копировать лист"));
    EXPECT_EQ(count(sheets), before + 1);
    EXPECT_EQ(count(sameValues), 2);
}

TEST_F(EditTablesTest, ARefusedPostKeepsTheDialogOpenWithTheTypedValues)
{
    auto editor = openEditor(2, 2);
    const int before = count(QStringLiteral("select count(*) from RLAYOUTS where FK_ISSUED_ID = 2"));
    bool stillOpen = false;
    QString kept;
    onDialog<gdata::TGData_Layout>([&](gdata::TGData_Layout& dialog) {
        type(named<QLineEdit>(dialog, QStringLiteral("edName")), QStringLiteral("Новый лист"));
        // A multiplicity of 0 makes the post fail with an error box. The expectation is set before
        // accept because the box appears during accept.
        type(named<QLineEdit>(dialog, QStringLiteral("edMultiplicity")), QStringLiteral("0"));
        dialogs.expectError();
        dialog.accept();
        // Visibility and text are read right after the refused accept, while the dialog is still
        // up.
        stillOpen = dialog.isVisible();
        kept = named<QLineEdit>(dialog, QStringLiteral("edName"))->text();
        dialog.reject();
    });
    named<QToolButton>(*editor, QStringLiteral("btnAddLayout"))->click();
    dialogs.verify();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(kept, QStringLiteral("Новый лист"));
    // After the final reject, the dataset is out of edit mode and the row count is unchanged.
    EXPECT_FALSE(dm->DataSets().dsetLayout.isEditing());
    EXPECT_EQ(count(QStringLiteral("select count(*) from RLAYOUTS where FK_ISSUED_ID = 2")), before);
}

// Saves name the sheet's version as read: two saves in a row both land (each reads the new version back); a save
// of a sheet another user changed since is refused with the concurrent-change text, the dialog keeps what was typed
// and the other user's change stays.
TEST_F(EditTablesTest, ASheetChangedByAnotherUserIsNotOverwritten)
{
    auto editor = openEditor(2, 2);
    gdata::TGDataSets& data = dm->DataSets();
    data.dsetLayout.first();
    const qint64 sheet = data.dsetLayout.fieldValue(u"PK_LAYOUT_ID").toInt64();
    const QString stored = QStringLiteral("select CH_LAYOUT_F_NAME || '|' || coalesce(CH_COMMENT, '') from RLAYOUTS "
                                          "where PK_LAYOUT_ID = %1")
                               .arg(sheet);

    // Two saves run in a row through the same editor; the ASSERT stops the test at the first save
    // that is not stored.
    for (const QString& name : {QStringLiteral("Первая правка"), QStringLiteral("Вторая правка")}) {
        onDialog<gdata::TGData_Layout>([&](gdata::TGData_Layout& dialog) {
            type(named<QLineEdit>(dialog, QStringLiteral("edName")), name);
            dialog.accept();
        });
        named<QToolButton>(*editor, QStringLiteral("btnEditLayout"))->click();
        ASSERT_EQ(column(stored).value(0).section(u'|', 0, 0), name);
    }

    // The comment is changed outside the editor, so the version the editor read is now stale.
    administer(QStringLiteral("update RLAYOUTS set CH_COMMENT = 'Изменено другим' where PK_LAYOUT_ID = :id"), {sheet});
    bool stillOpen = false;
    QString kept;
    onDialog<gdata::TGData_Layout>([&](gdata::TGData_Layout& dialog) {
        type(named<QLineEdit>(dialog, QStringLiteral("edName")), QStringLiteral("Моя правка"));
        dialogs.expectError(QStringLiteral("одновременно изменена другим пользователем"));
        dialog.accept();
        stillOpen = dialog.isVisible();
        kept = named<QLineEdit>(dialog, QStringLiteral("edName"))->text();
        dialog.reject();
    });
    named<QToolButton>(*editor, QStringLiteral("btnEditLayout"))->click();
    dialogs.verify();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(kept, QStringLiteral("Моя правка"));
    // The stored row keeps the second saved name together with the other user's comment.
    EXPECT_EQ(column(stored), QStringList{QStringLiteral("Вторая правка|Изменено другим")});
}

// A standard, a bill-of-materials name or a reference document another user changed since the list was read is not
// overwritten; read again, it saves.
TEST_F(EditTablesTest, ARowChangedByAnotherUserIsRefused)
{
    // The returned editor is dropped at once; the cases use only the datasets that OpenDataSets
    // left open in the module.
    openEditor(2, 2);
    gdata::TGDataSets& data = dm->DataSets();
    struct Case {
        const char* what;
        db::DataSet* list;
        const char* key;
        qint64 id;
        const char* field;
        QString stored; // the field as stored, :id the row
        QString other;  // another user's change
    };
    const Case cases[] = {
        {"standard", &data.Standart, "PK_STDRT_ID", 10001001, "CH_STDRT_FNAME",
         QStringLiteral("select CH_STDRT_FNAME from RSTANDART where PK_STDRT_ID = :id"),
         QStringLiteral("update RSTANDART set CH_STDRT_FNAME = 'Изменено другим' where PK_STDRT_ID = :id")},
        {"bill-of-materials name", &data.Spec, "PK_LSPEC_ID", 2, "CH_SPEC_F_NAME",
         QStringLiteral("select CH_SPEC_F_NAME from RLAYOUT_SPEC where PK_LSPEC_ID = :id"),
         QStringLiteral("update RLAYOUT_SPEC set CH_SPEC_F_NAME = 'Изменено другим' where PK_LSPEC_ID = :id")},
        {"reference document", &data.RefDoc, "PK_REFDOC_ID", 1, "CH_REFDOC_NAME",
         QStringLiteral("select CH_REFDOC_NAME from RREFDOC where PK_REFDOC_ID = :id"),
         QStringLiteral("update RREFDOC set CH_REFDOC_NAME = 'Изменено другим' where PK_REFDOC_ID = :id")},
    };
    // Sheet 6 becomes current so that the Spec list holds the bill-of-materials name with key 2.
    ASSERT_TRUE(data.dsetLayout.locate(u"PK_LAYOUT_ID", 6));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db::DataSet& list = *c.list;
        const QString field = QString::fromLatin1(c.field);
        // A list that was not opened with the issue is opened here.
        if (!list.isOpen())
            list.open();
        ASSERT_TRUE(list.locate(QString::fromLatin1(c.key), c.id));
        // The other user's change lands after the row was read, so the first post must be refused.
        administer(c.other, {c.id});

        list.edit();
        list.setFieldValue(field, QStringLiteral("Моя правка"));
        QString refusal;
        // The refusal comes as a db::Error from post, and its message must name the concurrent
        // change.
        try {
            list.post();
        } catch (db::Error& error) {
            refusal = error.message();
        }
        EXPECT_TRUE(refusal.contains(QStringLiteral("одновременно изменена другим пользователем")))
            << refusal.toStdString();
        // Cancelling a record still in edit mode after the refusal lets the next edit start fresh.
        if (list.isEditing())
            list.cancel();
        EXPECT_EQ(column(c.stored, {c.id}), QStringList{QStringLiteral("Изменено другим")});

        // Reading the row again takes the other user's version, after which the same edit is
        // stored.
        list.refreshRecord();
        list.edit();
        list.setFieldValue(field, QStringLiteral("Моя правка"));
        list.post();
        EXPECT_EQ(column(c.stored, {c.id}), QStringList{QStringLiteral("Моя правка")});
    }
}

TEST_F(EditTablesTest, BillOfMaterialsNamesFollowTheCurrentSheet)
{
    auto editor = openEditor(2, 2);
    gdata::TGDataSets& data = dm->DataSets();
    data.dsetLayout.first();
    const qint64 sheet = data.dsetLayout.fieldValue(u"PK_LAYOUT_ID").toInt64();
    const QString names = QStringLiteral("select count(*) from RLAYOUT_SPEC where FK_LAYOUT_ID = %1").arg(sheet);
    const int before = count(names);
    // A new name is added under the first sheet, and after that the edit button shows.
    onDialog<gdata::TGData_Spec>([](gdata::TGData_Spec& dialog) {
        type(named<QLineEdit>(dialog, QStringLiteral("edName")), QStringLiteral("Спецификация каркаса Кр9"));
        dialog.accept();
    });
    named<QToolButton>(*editor, QStringLiteral("btnAddSpec"))->click();
    EXPECT_EQ(count(names), before + 1);
    EXPECT_TRUE(gdata::TGData_Edit::IsShown(named<QToolButton>(*editor, QStringLiteral("btnEditSpec"))));

    ASSERT_TRUE(data.Spec.locate(u"CH_SPEC_F_NAME", db::Value(QStringLiteral("Спецификация каркаса Кр9"))));
    // The first warning is answered No and the name stays; the second is answered Yes and deletes
    // it. Each expectation matches only part of its warning text.
    dialogs.expectWarning(ui::Answer::No, QStringLiteral("Спецификация \"Спецификация каркаса Кр9\" будет удалена"));
    named<QToolButton>(*editor, QStringLiteral("btnDeleteSpec"))->click();
    EXPECT_EQ(count(names), before + 1);
    dialogs.expectWarning(ui::Answer::Yes, QStringLiteral("будет удалена из списка. Удалить?"));
    named<QToolButton>(*editor, QStringLiteral("btnDeleteSpec"))->click();
    // verify checks that every expected message box was shown.
    dialogs.verify();
    EXPECT_EQ(count(names), before);
}

// Every page's list has an action on Ins; the key runs the one of the page shown.
TEST_F(EditTablesTest, InsertAddsWhatThePageShown)
{
    auto editor = openEditor(2, 0);
    editor->show();
    // Pages 0 and 3 are checked, then page 0 again, so the key must follow the page that was
    // switched back to.
    for (const int page : {0, 3, 0}) {
        SCOPED_TRACE(page);
        editor->activateWindow();
        // Each key press waits until the editor is the active window, because window-scope
        // shortcuts fire only there.
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        named<QTabWidget>(*editor, QStringLiteral("PageControl"))->setCurrentIndex(page);
        bool seen = false;
        onDialog<gdata::TGData_RefDoc>([](gdata::TGData_RefDoc&) {}, &seen);
        // On page 0 the key asks whether to add a new fragment; answering No means the
        // reference-document dialog never opens, so seen stays false.
        if (page == 0)
            dialogs.expectQuestion(ui::Answer::No, QStringLiteral("Новый фрагмент?"));
        QWidget* focus = named<QTreeWidget>(*editor, QStringLiteral("twMemoTree"));
        // On page 3 the focus goes to the grid's view, which is the widget that takes the key.
        if (page == 3)
            focus = named<ui::DbGrid>(*editor, QStringLiteral("DBGrid_RefDoc"))->view();
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Insert);
        QApplication::processEvents();
        dialogs.verify();
        EXPECT_EQ(seen, page == 3);
    }
}

// The include-in-package column holds an icon: as narrow as its title over three lines allows, the title read whole
// (and whole in its hint); the type column has a Russian title.
TEST_F(EditTablesTest, TheIncludeInPackageColumnIsAnIconWide)
{
    dm->OpenDataSets(2);
    int width = -1;
    int nameWidth = -1;
    QStringList titleLines;
    QString hint;
    QString typeTitle;
    int needed = 0;
    int headerHeight = 0;
    int lineHeight = 0;
    // The editor opens modally below, so its grid is measured from the queued callback while it is
    // shown.
    onDialog<gdata::TGData_Edit>([&](gdata::TGData_Edit& editor) {
        auto* documents = named<ui::DbGrid>(editor, QStringLiteral("DBGrid_RefDoc"));
        width = documents->columnWidth(u"N_ATTACHED");
        nameWidth = documents->columnWidth(u"CH_REFDOC_NAME");
        const QAbstractItemModel* model = documents->view()->model();
        for (int section = 0; section < model->columnCount(); ++section) {
            const QString title = model->headerData(section, Qt::Horizontal).toString();
            // The include-in-package title is split into lines with newlines, while its tooltip
            // holds the same words on one line.
            if (title.startsWith(QStringLiteral("Включать"))) {
                titleLines = title.split(u'\n');
                hint = model->headerData(section, Qt::Horizontal, Qt::ToolTipRole).toString();
            }
            // The last column is taken as the type column.
            if (section == model->columnCount() - 1)
                typeTitle = title;
        }
        QHeaderView* header = documents->view()->horizontalHeader();
        const QFontMetrics metrics(header->font());
        // needed is the pixel width of the widest title line in the header font.
        for (const QString& line : titleLines)
            needed = std::max(needed, metrics.horizontalAdvance(line));
        headerHeight = header->sizeHint().height();
        lineHeight = metrics.lineSpacing();
    });
    gdata::ShowGDataEdit(*module, 3, nullptr);
    EXPECT_EQ(titleLines.join(u' '), QStringLiteral("Включать в пакет документации"));
    EXPECT_EQ(hint, QStringLiteral("Включать в пакет документации"));
    // The column must fit its widest title line with at least 6 pixels to spare, and be no more
    // than 20 pixels wider than that line.
    EXPECT_GE(width, needed + 6) << "the title is cut";
    EXPECT_LE(width, needed + 20) << "wider than its title";
    // The header must be tall enough for three lines of its font.
    EXPECT_GE(headerHeight, 3 * lineHeight);
    EXPECT_EQ(typeTitle, QStringLiteral("Раздел ведомости"));
    EXPECT_GE(nameWidth, 420);
}

TEST_F(EditTablesTest, RowsTheServerAddsCannotBeEditedOrDeleted)
{
    auto editor = openEditor(2, 3);
    db::DataSet& docs = dm->DataSets().RefDoc;
    // A row with a null key is one the server added. Its edit and delete buttons are hidden, yet
    // the pop-up edit and delete items stay usable.
    ASSERT_TRUE(docs.locate(u"PK_REFDOC_ID", db::Value::null()));
    EXPECT_FALSE(gdata::TGData_Edit::IsShown(named<QToolButton>(*editor, QStringLiteral("btnEditRefDoc"))));
    EXPECT_FALSE(gdata::TGData_Edit::IsShown(named<QToolButton>(*editor, QStringLiteral("btnDEleteRefDoc"))));
    editor->RefDocPage().EnterDBGrid(named<ui::DbGrid>(*editor, QStringLiteral("DBGrid_RefDoc")));
    EXPECT_TRUE(itemOn(named<QAction>(editor->RefDocPage(), QStringLiteral("acEdit"))));
    EXPECT_TRUE(itemOn(named<QAction>(editor->RefDocPage(), QStringLiteral("acDelete"))));
    const int before = count(QStringLiteral("select count(*) from RREFDOC where FK_ISSUED_ID = 2"));
    // Delete from the pop-up shows an information message and removes nothing.
    dialogs.expectInfo(QStringLiteral("изменяется только в ней"));
    execute(editor->RefDocPage(), "acDelete");
    dialogs.verify();
    EXPECT_EQ(count(QStringLiteral("select count(*) from RREFDOC where FK_ISSUED_ID = 2")), before);

    // A typed document: the buttons are there and a new one is attached by default.
    ASSERT_TRUE(docs.locate(u"PK_REFDOC_ID", db::Value(qint64{1})));
    EXPECT_TRUE(gdata::TGData_Edit::IsShown(named<QToolButton>(*editor, QStringLiteral("btnEditRefDoc"))));
    bool attached = false;
    onDialog<gdata::TGData_RefDoc>([&](gdata::TGData_RefDoc& dialog) {
        // A new reference document starts with the attached box checked and is stored with
        // N_ATTACHED = 1.
        attached = named<QCheckBox>(dialog, QStringLiteral("chkAttached"))->isChecked();
        type(named<QLineEdit>(dialog, QStringLiteral("edShift")), QStringLiteral("ГОСТ Р 21.1101-2013"));
        dialog.accept();
    });
    named<QToolButton>(*editor, QStringLiteral("btnAddRefDoc"))->click();
    EXPECT_TRUE(attached);
    EXPECT_EQ(count(QStringLiteral("select count(*) from RREFDOC where FK_ISSUED_ID = 2 and N_ATTACHED = 1 and "
                                   "CH_REFDOC_SHIFT = 'ГОСТ Р 21.1101-2013'")),
              1);
}

TEST_F(EditTablesTest, TheStandardsListFollowsTheTypedTextAndTakesNewStandards)
{
    auto editor = openEditor(2, 3);
    db::DataSet& standards = dm->DataSets().Standart;
    // Editing the document with key 1 opens the dialog whose typed texts filter the standards
    // list.
    ASSERT_TRUE(dm->DataSets().RefDoc.locate(u"PK_REFDOC_ID", db::Value(qint64{1})));
    onDialog<gdata::TGData_RefDoc>([&](gdata::TGData_RefDoc& dialog) {
        const int all = standards.recordCount();
        EXPECT_EQ(named<QLabel>(dialog, QStringLiteral("lblStandarts"))->text(),
                  QStringLiteral("Все имеющиеся стандарты"));
        // Filtering ignores letter case, since the lower-case гост 3402 finds one standard. A name
        // that matches nothing empties the list, and % and _ match only themselves.
        const struct {
            QString shift;
            QString name;
            int expected;
        } cases[] = {
            {QStringLiteral("гост 3402"), {}, 1},
            {QStringLiteral("ГОСТ"), QStringLiteral("несуществующее"), 0},
            // Pattern characters are plain text.
            {QStringLiteral("%"), {}, 0},
            {QStringLiteral("_"), {}, 0},
        };
        for (const auto& c : cases) {
            named<QLineEdit>(dialog, QStringLiteral("edShift"))->setText(c.shift);
            named<QPlainTextEdit>(dialog, QStringLiteral("mmName"))->setPlainText(c.name);
            EXPECT_EQ(standards.recordCount(), c.expected) << c.shift.toStdString();
            EXPECT_EQ(named<QLabel>(dialog, QStringLiteral("lblStandarts"))->text(),
                      QStringLiteral("Похожие стандарты"));
        }
        // Clearing both texts restores the full list and its label.
        named<QLineEdit>(dialog, QStringLiteral("edShift"))->clear();
        named<QPlainTextEdit>(dialog, QStringLiteral("mmName"))->clear();
        EXPECT_EQ(standards.recordCount(), all);
        EXPECT_EQ(named<QLabel>(dialog, QStringLiteral("lblStandarts"))->text(),
                  QStringLiteral("Все имеющиеся стандарты"));

        // Taking a standard copies both texts; the list then shows it.
        named<QLineEdit>(dialog, QStringLiteral("edShift"))->setText(QStringLiteral("34028"));
        // CopyStandart puts the standard matched by 34028 into both fields.
        dialog.CopyStandart();
        EXPECT_EQ(named<QLineEdit>(dialog, QStringLiteral("edShift"))->text(), QStringLiteral("ГОСТ 34028-2016"));
        EXPECT_FALSE(named<QPlainTextEdit>(dialog, QStringLiteral("mmName"))->toPlainText().isEmpty());

        // The same designation and name again is refused; another name makes a new standard with a server key.
        dialogs.expectError(QStringLiteral("уже имеется в списке стандартов."));
        // Saving the same designation and name again is refused; once the name changes, the save
        // adds a standard whose key comes from the server.
        dialog.SaveAsStandart();
        dialogs.verify();
        named<QPlainTextEdit>(dialog, QStringLiteral("mmName"))
            ->setPlainText(QStringLiteral("Прокат арматурный. Другое издание"));
        dialog.SaveAsStandart();
        EXPECT_GT(standards.fieldValue(u"PK_STDRT_ID").toInt64(), 0);
        dialog.reject();
    });
    named<QToolButton>(*editor, QStringLiteral("btnEditRefDoc"))->click();
    // Two standards now share the designation, and the list holds as many rows as the view.
    EXPECT_EQ(count(QStringLiteral("select count(*) from RSTANDART where CH_STDRT_SNAME = 'ГОСТ 34028-2016'")), 2);
    EXPECT_EQ(standards.recordCount(), count(QStringLiteral("select count(*) from RV_RSTANDART")));
}

TEST_F(EditTablesTest, AReaderSeesTheEditorReadOnlyAndTheServerRefusesHim)
{
    // IVANOV is signed in as a user who may only read.
    signInAs(QStringLiteral("IVANOV"));
    auto editor = openEditor(5, 3);
    EXPECT_FALSE(editor->IsEditable());
    EXPECT_FALSE(named<QLabel>(*editor, QStringLiteral("lblReadOnly"))->isHidden());
    for (QToolButton* button : {named<QToolButton>(*editor, QStringLiteral("btnAddLayout")),
                                named<QToolButton>(*editor, QStringLiteral("btnAddRefDoc")),
                                named<QToolButton>(*editor, QStringLiteral("btnAddSpec"))})
        EXPECT_FALSE(gdata::TGData_Edit::IsShown(button));
    editor->RefDocPage().EnterDBGrid(named<ui::DbGrid>(*editor, QStringLiteral("DBGrid_RefDoc")));
    EXPECT_FALSE(ui::GetActionEnabled(named<QAction>(editor->RefDocPage(), QStringLiteral("acAdd"))));

    // The program bypassed: the server itself refuses the reader.
    for (const QString& sql :
         {QStringLiteral("select PK_REFDOC_ID from RSP_INS_RREFDOC(5, 'X', 'Y', 1)"),
          QStringLiteral("select NEW_LAYOUT_ID from RSP02_LAYOUTS_INS_UPD(null, 5, 1, 'X', null, null, 1, 1, 1, 1, "
                         "null)")}) {
        // Each direct call to an insert procedure must throw db::Error; the rollback after each
        // call leaves the transaction usable for the next one.
        EXPECT_THROW(scalar(sql), db::Error) << sql.toStdString();
        components.pFIBTransaction.rollback();
    }
}

} // namespace
