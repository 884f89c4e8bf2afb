// The loads page of the general-data editor: the load dialog's rules, numbering by kind, shared tables and their
// question, the picker of existing tables, excluding a table, the order of tables and loads, and a reader.
#include "FrameFixture.h"
#include "gdata/GData.AddLoadsTable.h"
#include "gdata/GData.DBTreeView.h"
#include "gdata/GData.Edit.Loads.h"
#include "gdata/GData.Edit.h"
#include "gdata/GData.Loads.Edit.h"
#include "ui/ActionUtils.h"
#include "ui/CellText.h"
#include "ui/DbGrid.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Every test starts from a fragment 801 of issue 3 that has no tables of its own yet. openLoads
// shows one fragment on the loads page, and loads prints a table's loads in the form the
// expectations compare against.
class LoadsTest : public FrameFixture {
protected:
    void SetUp() override
    {
        // The base setup runs first; the fragment row is added after it, over the signed-in demo
        // database.
        FrameFixture::SetUp();
        // Issue 3 (same building as issue 2) gets a fragment that shares the demo table 1 of issue 2.
        administer(QStringLiteral("insert into RISSUED_MEMO (PK_MEMO_ID, FK_ISSUED_ID, N_ORDERNUM, CH_MEMOHEADER) "
                                  "values (801, 3, 0, 'Нагрузки')"));
    }

    // The returned editor is built on the fixture's module, so it must be destroyed before dm is
    // reset or replaced by another sign-in.
    std::unique_ptr<gdata::TGData_Edit> openLoads(qint64 issue, qint64 memo)
    {
        // The issue's datasets are opened before the editor is constructed, so the editor starts
        // on that issue's rows.
        dm->OpenDataSets(issue);
        auto editor = std::make_unique<gdata::TGData_Edit>(*module);
        // Page 1 is the loads page, and the fragment tree twMemo2Loads sits on it.
        editor->ActivatePage(1);
        auto* tree = named<QTreeWidget>(*editor, QStringLiteral("twMemo2Loads"));
        // Making fragment memo the current item is what points the page's table and load datasets
        // at that fragment; the tests then read dsetLoadsTableMemo for it.
        tree->setCurrentItem(gdata::FindNodeByID(*tree, memo));
        return editor;
    }

    // Each load becomes "order:kind:name", sorted by N_ORDER. For example, "2:0:Кровля" is the
    // second load and is of kind 0.
    QStringList loads(qint64 table)
    {
        return column(QStringLiteral("select N_ORDER || ':' || N_LOADTYPE || ':' || CH_NAME from RLOADS where "
                                     "FK_LOADTABLE_ID = ? order by N_ORDER"),
                      {table});
    }

    // Actions are checked through ui::GetActionEnabled, which is the same helper the code under
    // test goes through.
    static bool on(const QAction* action) { return ui::GetActionEnabled(action); }
};

// In the editor at its first size every button of the tables' bars is in view, none behind the "»".
TEST_F(LoadsTest, EveryTableButtonIsInViewAtTheEditorsSize)
{
    auto editor = openLoads(2, 3);
    editor->show();
    QApplication::processEvents();
    // The width is asserted first so that the visibility checks below are known to run at the
    // editor's first size of 1000.
    ASSERT_EQ(editor->width(), 1000);
    for (const char* name : {"tbLoadTables", "tbLoadTableSave"}) {
        SCOPED_TRACE(name);
        auto* bar = named<QToolBar>(*editor, QString::fromLatin1(name));
        // A button passes only if it is visible and its geometry lies wholly inside the bar's
        // rectangle. A partly clipped button would fail the contains check.
        for (QAction* action : bar->actions()) {
            QWidget* button = bar->widgetForAction(action);
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isVisible()) << action->text().toStdString();
            EXPECT_TRUE(bar->rect().contains(button->geometry())) << action->text().toStdString();
        }
        // qt_toolbar_ext_button is the name Qt gives a toolbar's overflow button. If it is absent
        // or hidden, no action was pushed behind it.
        auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        EXPECT_TRUE(!more || !more->isVisible()) << "buttons behind the »";
    }
    // The fragments beside them keep a width to read their headers in.
    EXPECT_GE(named<QTreeWidget>(*editor, QStringLiteral("twMemo2Loads"))->width(), 150);
}

// The cases run in sequence on one record, so each row starts from the previous row's values. For
// example, row 3 finds low 7 and coefficient 1 left by the permanent kind, and keeps them.
TEST_F(LoadsTest, TheLoadDialogFollowsTheKindOfLoad)
{
    auto editor = openLoads(2, 3);
    db::DataSet& rows = dm->DataSets().dsetLoads;
    ASSERT_TRUE(rows.locate(u"PK_LOAD_ID", db::Value(qint64{2})));
    // The record stays in edit mode for the whole test, and the cancel at the end discards every
    // value set here. Nothing reaches the database.
    rows.edit();
    rows.setFieldValue(u"F_FULLVALUE", 7.0);
    rows.setFieldValue(u"F_LOW_VALUE", 3.0);
    rows.setFieldValue(u"F_ACC_KOEF", 0.8);
    gdata::TfrmLoadsEdit dialog(*module, editor.get());
    const struct {
        int kind;
        double low;
        double acc;
        bool lowEnabled;
        bool accEnabled;
    } cases[] = {
        {2, 3.0, 0.8, true, true},   // short-term: nothing changes
        {0, 7.0, 1.0, false, false}, // permanent: the full value, coefficient 1
        {2, 7.0, 1.0, true, true},   // back to short-term: the reduced value stays
        {1, 7.0, 1.0, false, true},  // long-term: the full value
        {3, 0.0, 1.0, false, false}, // special: 0
    };
    // After each kind is set, ApplyLoadType recomputes the reduced value and the coefficient, and
    // enables or disables the editors. Both the fields and the widgets are checked.
    for (const auto& c : cases) {
        rows.setFieldValue(u"N_LOADTYPE", c.kind);
        dialog.ApplyLoadType();
        EXPECT_DOUBLE_EQ(rows.fieldValue(u"F_LOW_VALUE").toDouble(), c.low) << c.kind;
        EXPECT_DOUBLE_EQ(rows.fieldValue(u"F_ACC_KOEF").toDouble(), c.acc) << c.kind;
        EXPECT_EQ(named<QLineEdit>(dialog, QStringLiteral("edLowValue"))->isEnabled(), c.lowEnabled) << c.kind;
        EXPECT_EQ(named<QLabel>(dialog, QStringLiteral("lblLowValue"))->isEnabled(), c.lowEnabled) << c.kind;
        EXPECT_EQ(named<QLineEdit>(dialog, QStringLiteral("edAccKoef"))->isEnabled(), c.accEnabled) << c.kind;
    }
    // The full value typed while permanent is the reduced value too.
    rows.setFieldValue(u"N_LOADTYPE", 0);
    // QLineEdit::setText does not emit textEdited, so the signal is emitted by hand to run the
    // dialog's handler as if the user had typed. "9,5" uses the decimal comma and is read as 9.5.
    named<QLineEdit>(dialog, QStringLiteral("edFullValue"))->setText(QStringLiteral("9,5"));
    emit named<QLineEdit>(dialog, QStringLiteral("edFullValue"))->textEdited(QStringLiteral("9,5"));
    EXPECT_DOUBLE_EQ(rows.fieldValue(u"F_LOW_VALUE").toDouble(), 9.5);
    rows.cancel();
}

// The dialog's numbers read as the loads grid shows them, with the decimal comma, also what a kind copies.
TEST_F(LoadsTest, TheLoadDialogShowsNumbersAsTheGridDoes)
{
    auto editor = openLoads(2, 3);
    db::DataSet& rows = dm->DataSets().dsetLoads;
    // Load 1 is permanent, so the typed full value below is copied into the reduced value.
    ASSERT_TRUE(rows.locate(u"PK_LOAD_ID", db::Value(qint64{1})));
    gdata::TfrmLoadsEdit dialog(*module, editor.get());
    // Each editor is compared both with a literal and with CellText::display of the same field.
    // Both checks together pin the comma and the three decimals to the grid's format.
    const ui::CellText grid;
    const struct {
        QLineEdit* edit;
        const char16_t* field;
        const char* shown;
    } cases[] = {{named<QLineEdit>(dialog, QStringLiteral("edFullValue")), u"F_FULLVALUE", "2,500"},
                 {named<QLineEdit>(dialog, QStringLiteral("edLowValue")), u"F_LOW_VALUE", "2,500"},
                 {named<QLineEdit>(dialog, QStringLiteral("edKoef")), u"F_KOEF", "1,200"},
                 {named<QLineEdit>(dialog, QStringLiteral("edAccKoef")), u"F_ACC_KOEF", "1,000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(c.edit->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(c.edit->text(), grid.display(rows.fieldValue(c.field)));
    }
    // Permanent: the full value typed is the reduced value too, shown the same way.
    named<QLineEdit>(dialog, QStringLiteral("edFullValue"))->setText(QStringLiteral("3.75"));
    // A point is accepted as input too. The copied reduced value is still shown with a comma and
    // three decimals: 3.75 becomes "3,750".
    emit named<QLineEdit>(dialog, QStringLiteral("edFullValue"))->textEdited(QStringLiteral("3.75"));
    EXPECT_EQ(named<QLineEdit>(dialog, QStringLiteral("edLowValue"))->text(), QStringLiteral("3,750"));
    rows.cancel();
}

TEST_F(LoadsTest, NewLoadsAreNumberedByKindAndAFailedPostKeepsTheDialog)
{
    auto editor = openLoads(2, 3);
    // The table has a permanent load 1 and a short-term load 2; a new permanent one comes between them.
    editor->LoadsPage().SetLoadEditor([this](int mode) {
        ASSERT_EQ(mode, 0);
        gdata::TfrmLoadsEdit dialog(*module, nullptr);
        db::DataSet& rows = dm->DataSets().dsetLoads;
        rows.append();
        rows.setFieldValue(u"CH_NAME", QStringLiteral("Кровля"));
        rows.setFieldValue(u"F_FULLVALUE", 1.0);
        rows.setFieldValue(u"F_LOW_VALUE", 1.0);
        rows.setFieldValue(u"N_VALUE_TYPE", 0);
        // A coefficient of 0 makes the first accept fail with an error, and the record stays in
        // edit. After 1.3 is set, the second accept posts it.
        rows.setFieldValue(u"F_KOEF", 0.0);
        rows.setFieldValue(u"N_LOADTYPE", 0);
        rows.setFieldValue(u"F_ACC_KOEF", 1.0);
        dialogs.expectError();
        dialog.accept();
        EXPECT_TRUE(rows.isEditing()) << "a refused load stays in the dialog";
        rows.setFieldValue(u"F_KOEF", 1.3);
        dialog.accept();
        EXPECT_FALSE(rows.isEditing());
    });
    // execute returns whether the action ran. The assert stops the test before the order checks if
    // it did not.
    ASSERT_TRUE(execute(editor->LoadsPage(), "acNewLoad"));
    dialogs.verify();
    // The new permanent load takes order 2, right after the other permanent load. The short-term
    // load moves from 2 to 3, so loads stay grouped by kind.
    EXPECT_EQ(loads(1), (QStringList{"1:0:Пол и перегородки", "2:0:Кровля", "3:2:Полезная нагрузка"}));
    EXPECT_EQ(dm->DataSets().dsetLoads.recordCount(), 3);

    // Copy, move and delete (after the question).
    ASSERT_TRUE(dm->DataSets().dsetLoads.locate(u"CH_NAME", db::Value(QStringLiteral("Кровля"))));
    // Moving up swaps Кровля with the load above it, which is of the same kind.
    execute(editor->LoadsPage(), "acLoadMoveUp");
    EXPECT_EQ(loads(1), (QStringList{"1:0:Кровля", "2:0:Пол и перегородки", "3:2:Полезная нагрузка"}));
    // The copy is placed after the last permanent load as 3, which pushes the short-term load to
    // 4.
    execute(editor->LoadsPage(), "acCopyLoad");
    EXPECT_EQ(loads(1).size(), 4);
    EXPECT_EQ(loads(1).value(2), QStringLiteral("3:0:Кровля"));
    // The delete runs only after its warning is answered Yes, and it removes the current row.
    dialogs.expectWarning(ui::Answer::Yes, QStringLiteral("Удалить нагрузку"));
    execute(editor->LoadsPage(), "acDelLoad");
    dialogs.verify();
    EXPECT_EQ(loads(1).size(), 3);
}

TEST_F(LoadsTest, ASharedTableAsksOncePerVisit)
{
    // Issue 3's fragment shares table 1.
    auto editor = openLoads(3, 801);
    // The chooser's pair holds the table id and how to add it. Here 1 links the existing table 1;
    // the copy test passes 2 for a copy.
    editor->LoadsPage().SetLoadTableChooser([](qint64) { return std::pair<qint64, int>(1, 1); });
    ASSERT_TRUE(execute(editor->LoadsPage(), "acAddLoadTableFromList"));
    db::DataSet& tables = dm->DataSets().dsetLoadsTableMemo;
    ASSERT_EQ(tables.recordCount(), 1);
    // After linking, table 1 is used twice, in issue 2's fragment 3 and in fragment 801, so the
    // entry count is 2.
    EXPECT_EQ(tables.fieldValue(u"N_ENTRY_COUNT").toInt64(), 2);
    dialogs.verify();

    // edits counts calls that got past the shared-table question. The No answer blocks the first
    // edit, and the Yes answer lets the second one through. The third call gets no question at
    // all, because the answer holds for the rest of the visit, which gives 2 calls.
    int edits = 0;
    editor->LoadsPage().SetLoadEditor([&edits](int) { ++edits; });
    dialogs.expectQuestion(ui::Answer::No, QStringLiteral("Таблица используется в других фрагментах."));
    execute(editor->LoadsPage(), "acEditLoad");
    dialogs.expectQuestion(ui::Answer::Yes, QStringLiteral("Таблица используется в других фрагментах."));
    execute(editor->LoadsPage(), "acEditLoad");
    execute(editor->LoadsPage(), "acEditLoad");
    dialogs.verify();
    EXPECT_EQ(edits, 2);

    // Excluding one of two uses asks to exclude; the last use asks to delete the table.
    dialogs.expectWarning(ui::Answer::Yes, QStringLiteral("Исключить таблицу из списка?"));
    // With two uses, the action only unlinks the table from fragment 801. The count of links for
    // table 1 drops from 2 to 1, and the table itself remains.
    execute(editor->LoadsPage(), "acDeleteLoadTable");
    dialogs.verify();
    EXPECT_EQ(column(QStringLiteral("select count(*) from RLOADTABLE_MEMO where FK_LOADTABLE_ID = 1")),
              QStringList{"1"});
    // Fragment 3 of issue 2 now holds the last use, so the other warning is asked and the table
    // row itself is deleted.
    auto own = openLoads(2, 3);
    dialogs.expectWarning(ui::Answer::Yes, QStringLiteral("Таблица больше нигде не используется."));
    execute(own->LoadsPage(), "acDeleteLoadTable");
    dialogs.verify();
    EXPECT_EQ(column(QStringLiteral("select count(*) from RLOADTABLE where PK_LOADTABLE_ID = 1")), QStringList{"0"});
}

TEST_F(LoadsTest, ThePickerListsTheBuildingsTablesAndCopiesOthers)
{
    dm->OpenDataSets(3);
    // The picker is opened on the issue's own N_ISSUED_INUMBER, so its list starts with the
    // building's single table 1.
    const qint64 own = dm->DataSets().Issued.fieldValue(u"N_ISSUED_INUMBER").toInt64();
    gdata::TfrmAvailbleLoadTables picker(*module, own, nullptr);
    EXPECT_EQ(picker.List().recordCount(), 1);
    EXPECT_TRUE(named<QPushButton>(picker, QStringLiteral("acInsertLink2ExistTable"))->isEnabled());
    EXPECT_TRUE(named<QPushButton>(picker, QStringLiteral("acInsertLink2CopyTable"))->isEnabled());
    // Refresh stays disabled while the number in the field is the one the list was loaded for.
    EXPECT_FALSE(named<QPushButton>(picker, QStringLiteral("acRefreshAvailbleLoadTable"))->isEnabled());

    // A number that is no number is refused with a message; the list stays.
    named<QLineEdit>(picker, QStringLiteral("edIssueINumber"))->setText(QStringLiteral("4а"));
    // Editing the number disables both insert buttons until a refresh, and enables the refresh
    // button.
    EXPECT_FALSE(named<QPushButton>(picker, QStringLiteral("acInsertLink2ExistTable"))->isEnabled());
    EXPECT_TRUE(named<QPushButton>(picker, QStringLiteral("acRefreshAvailbleLoadTable"))->isEnabled());
    dialogs.expectError(QStringLiteral("целым числом"));
    // Refresh on "4а" shows an error containing "целым числом" and keeps the previous list of one
    // row.
    picker.Refresh();
    dialogs.verify();
    EXPECT_EQ(picker.List().recordCount(), 1);

    // An issue of another building without tables: nothing to take.
    const QString other = column(QStringLiteral("select N_ISSUED_INUMBER from RISSUED where ID = 5")).value(0);
    named<QLineEdit>(picker, QStringLiteral("edIssueINumber"))->setText(other);
    picker.Refresh();
    // Issue 5 is of another building and has no tables. The list is empty and both insert buttons
    // are disabled.
    EXPECT_EQ(picker.List().recordCount(), 0);
    EXPECT_FALSE(named<QPushButton>(picker, QStringLiteral("acInsertLink2ExistTable"))->isEnabled());
    EXPECT_FALSE(named<QPushButton>(picker, QStringLiteral("acInsertLink2CopyTable"))->isEnabled());
    // Clearing the field brings back the list of one row without a refresh.
    named<QLineEdit>(picker, QStringLiteral("edIssueINumber"))->clear();
    EXPECT_EQ(picker.List().recordCount(), 1);

    named<QPushButton>(picker, QStringLiteral("acInsertLink2CopyTable"))->click();
    // The click stores table 1 and aAddCopy in ResultOfSelect. The caller uses this to copy the
    // table.
    EXPECT_EQ(picker.ResultOfSelect.LoadTableID, 1);
    EXPECT_EQ(picker.ResultOfSelect.AddAction, gdata::TAddAction::aAddCopy);
}

// The picker reads only what the users' role may read: the ordinary user opens it with the tables of his issue.
TEST_F(LoadsTest, TheOrdinaryUserOpensThePicker)
{
    // IVANOV is a user of the ordinary role. This test checks only that the picker reads the same
    // one table for him.
    signInAs(QStringLiteral("IVANOV"));
    dm->OpenDataSets(2);
    const qint64 own = dm->DataSets().Issued.fieldValue(u"N_ISSUED_INUMBER").toInt64();
    gdata::TfrmAvailbleLoadTables picker(*module, own, nullptr);
    EXPECT_EQ(picker.List().recordCount(), 1);
    EXPECT_TRUE(named<QPushButton>(picker, QStringLiteral("acInsertLink2ExistTable"))->isEnabled());
}

TEST_F(LoadsTest, ACopiedTableIsTheFragmentsOwn)
{
    auto editor = openLoads(3, 801);
    // Action 2 copies table 1. The fragment then owns a new table used once, whose loads equal
    // table 1's load for load.
    editor->LoadsPage().SetLoadTableChooser([](qint64) { return std::pair<qint64, int>(1, 2); });
    ASSERT_TRUE(execute(editor->LoadsPage(), "acAddLoadTableFromList"));
    db::DataSet& tables = dm->DataSets().dsetLoadsTableMemo;
    ASSERT_EQ(tables.recordCount(), 1);
    EXPECT_EQ(tables.fieldValue(u"N_ENTRY_COUNT").toInt64(), 1);
    EXPECT_NE(tables.fieldValue(u"FK_LOADTABLE_ID").toInt64(), 1);
    EXPECT_EQ(loads(tables.fieldValue(u"FK_LOADTABLE_ID").toInt64()), loads(1));

    // A new empty table and the order of the two.
    ASSERT_TRUE(execute(editor->LoadsPage(), "acAddLoadTable"));
    EXPECT_EQ(tables.recordCount(), 2);
    const QString order = QStringLiteral("select t.CH_CAPTION from RLOADTABLE_MEMO u join RLOADTABLE t on "
                                         "t.PK_LOADTABLE_ID = u.FK_LOADTABLE_ID where u.FK_MEMO_ID = 801 order by "
                                         "u.N_ORDER");
    EXPECT_EQ(column(order), (QStringList{"Нагрузки на перекрытие", ""}));
    // The last table is made current so that acLoadTableMoveUp swaps it with the one before it.
    tables.last();
    execute(editor->LoadsPage(), "acLoadTableMoveUp");
    EXPECT_EQ(column(order), (QStringList{"", "Нагрузки на перекрытие"}));
}

TEST_F(LoadsTest, AReaderIsRefusedHereAndOnTheServer)
{
    // The reader signs in before the rows are added. The administer calls still insert fragment
    // 901 with table 9 and load 9 on issue 5.
    signInAs(QStringLiteral("IVANOV"));
    administer(QStringLiteral("insert into RISSUED_MEMO (PK_MEMO_ID, FK_ISSUED_ID, N_ORDERNUM, CH_MEMOHEADER) "
                              "values (901, 5, 0, 'Нагрузки')"));
    administer(QStringLiteral("insert into RLOADTABLE (PK_LOADTABLE_ID, CH_CAPTION) values (9, 'Т')"));
    administer(QStringLiteral("insert into RLOADTABLE_MEMO (PK_LTMEMO_ID, FK_MEMO_ID, FK_LOADTABLE_ID) values "
                              "(9, 901, 9)"));
    administer(QStringLiteral("insert into RLOADS (PK_LOAD_ID, FK_LOADTABLE_ID, CH_NAME) values (9, 9, 'Н')"));
    auto editor = openLoads(5, 901);
    // The client disables all four editing actions for the reader.
    for (const char* name : {"acAddLoadTable", "acNewLoad", "acEditLoad", "acDelLoad"})
        EXPECT_FALSE(on(named<QAction>(*editor, QString::fromLatin1(name)))) << name;
    // Each procedure call is sent straight to the server, bypassing the disabled actions, and must
    // throw db::Error.
    for (const QString& sql : {
             QStringLiteral("execute procedure RSP0201_LOADSTABLE_IUD(null, 901, null, 'X', null, null, null, null, "
                            "null, 0)"),
             QStringLiteral(
                 "execute procedure RSP0201_LOADSTABLE_IUD(9, 901, 9, 'X', null, null, null, null, null, 1)"),
             QStringLiteral("execute procedure RSP0201_LOAD_IUD(null, 9, 'X', 1, 1, 0, 1.1, 0, 1, null, 0)"),
             QStringLiteral("execute procedure RSP0201_LOAD_IUD(9, 9, 'X', 1, 1, 0, 1.1, 0, 1, null, 1)"),
             QStringLiteral("execute procedure RSP0201_LOAD_ORDER(9, 0)"),
             QStringLiteral("execute procedure RSP0201_LINK_COPYLOADTABLE(901, 9)"),
             // Table 1 belongs to another building: it may not be shared even by its reader.
             QStringLiteral("execute procedure RSP0201_LINK_LOADTABLE(901, 1)"),
         }) {
        // Every call runs on the components' transaction, which is rolled back after each failure
        // so that the next call starts clean.
        db::Statement call(components.pFIBTransaction);
        call.prepare(sql);
        EXPECT_THROW(call.execute(), db::Error) << sql.toStdString();
        components.pFIBTransaction.rollback();
    }
    // Load 9 still reads "1:0:Н", so none of the refused calls changed it.
    EXPECT_EQ(loads(9), QStringList{"1:0:Н"});
}

} // namespace
