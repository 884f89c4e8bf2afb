// The general-data editor's calls that store the fragments' order and change the loads: a call the server refuses
// is shown, rolls back, and leaves no transaction open for the next action, whoever is signed in.
#include "FrameFixture.h"
#include "gdata/GData.AddLoadsTable.h"
#include "gdata/GData.DBTreeView.h"
#include "gdata/GData.Edit.Loads.h"
#include "gdata/GData.Edit.Memo.h"
#include "gdata/GData.Edit.h"

#include <QAction>
#include <QTabWidget>
#include <QTreeWidget>

#include <functional>

namespace {

class EditorCallsTest : public FrameFixture {
protected:
    // A fragment of issue 2 of its own (after the demo ones), with one table of one load, all keyed `id`.
    void insertFragmentWithLoads(qint64 id)
    {
        administer(QStringLiteral("insert into RISSUED_MEMO (PK_MEMO_ID, FK_ISSUED_ID, N_ORDERNUM, CH_MEMOHEADER) "
                                  "values (?, 2, ?, 'Свой')"),
                   {id, id});
        administer(QStringLiteral("insert into RLOADTABLE (PK_LOADTABLE_ID, CH_CAPTION) values (?, 'Т')"), {id});
        administer(QStringLiteral("insert into RLOADTABLE_MEMO (PK_LTMEMO_ID, FK_MEMO_ID, FK_LOADTABLE_ID) values "
                                  "(?, ?, ?)"),
                   {id, id, id});
        administer(QStringLiteral("insert into RLOADS (PK_LOAD_ID, FK_LOADTABLE_ID, CH_NAME) values (?, ?, 'Н')"),
                   {id, id});
    }

    std::unique_ptr<gdata::TGData_Edit> openOn(qint64 memo, int page)
    {
        dm->OpenDataSets(2);
        auto editor = std::make_unique<gdata::TGData_Edit>(*module);
        editor->ActivatePage(page);
        auto* tree =
            named<QTreeWidget>(*editor, page == 0 ? QStringLiteral("twMemoTree") : QStringLiteral("twMemo2Loads"));
        tree->setCurrentItem(gdata::FindNodeByID(*tree, memo));
        return editor;
    }

    bool transactionOpen() const
    {
        return components.pFIBUpdateTransaction.isActive() || components.pFIBProcTransaction.isActive();
    }
};

TEST_F(EditorCallsTest, ARefusedCallLeavesNoTransactionOpen)
{
    using Editor = gdata::TGData_Edit;
    const auto chooseTable = [](gdata::TAddAction action) {
        return [action](Editor& editor, qint64) {
            editor.LoadsPage().SetLoadTableChooser(
                [action](qint64) { return std::pair<qint64, int>(99999, int(action)); });
            execute(editor.LoadsPage(), "acAddLoadTableFromList");
        };
    };
    const auto loadGone = [this](const char* action) {
        return [this, action](Editor& editor, qint64 id) {
            administer(QStringLiteral("delete from RLOADS where PK_LOAD_ID = ?"), {id});
            execute(editor.LoadsPage(), action);
        };
    };
    // Each case makes the server refuse the call (a key another user removed meanwhile, a table that is not there).
    const struct {
        const char* what;
        int page;
        std::function<void(Editor&, qint64)> refuse;
    } cases[] = {
        {"order of fragments", 0,
         [this](Editor& editor, qint64 id) {
             editor.MemoPage().MoveMemo(gdata::mmUp);
             administer(QStringLiteral("delete from RLOADTABLE_MEMO where FK_MEMO_ID = ?"), {id});
             administer(QStringLiteral("delete from RISSUED_MEMO where PK_MEMO_ID = ?"), {id});
             editor.ActivatePage(2);
         }},
        {"link of a table", 1, chooseTable(gdata::TAddAction::aAddLink)},
        {"copy of a table", 1, chooseTable(gdata::TAddAction::aAddCopy)},
        {"order of tables", 1,
         [this](Editor& editor, qint64 id) {
             administer(QStringLiteral("delete from RLOADTABLE_MEMO where PK_LTMEMO_ID = ?"), {id});
             execute(editor.LoadsPage(), "acLoadTableMoveUp");
         }},
        {"order of loads", 1, loadGone("acLoadMoveUp")},
        {"copy of a load", 1, loadGone("acCopyLoad")},
    };
    qint64 id = 7000;
    for (const QString& user : {QStringLiteral("VNADMIN"), QStringLiteral("IVANOV")}) {
        signInAs(user);
        for (const auto& c : cases) {
            SCOPED_TRACE(user.toStdString() + ": " + c.what);
            insertFragmentWithLoads(++id);
            auto editor = openOn(id, c.page);
            ASSERT_TRUE(editor->IsEditable());
            ASSERT_FALSE(transactionOpen());
            dialogs.expectError();
            c.refuse(*editor, id);
            dialogs.verify();
            EXPECT_FALSE(transactionOpen());
            // The order given up, the editor closes without asking again.
            if (c.page == 0) {
                dialogs.expectError();
                dialogs.expectWarning(ui::Answer::Yes, QStringLiteral("отказавшись от нового порядка"));
            }
            editor->reject();
            dialogs.verify();
        }
    }
}

// A new fragment's number is stored by itself; the editor cannot be made to send a gone fragment, the data module
// can.
TEST_F(EditorCallsTest, ARefusedNumberLeavesNoTransactionOpen)
{
    for (const QString& user : {QStringLiteral("VNADMIN"), QStringLiteral("IVANOV")}) {
        SCOPED_TRACE(user.toStdString());
        signInAs(user);
        dm->OpenDataSets(2);
        gdata::TMemoPlace gone;
        gone.id = 99999;
        gone.number = QStringLiteral("9");
        EXPECT_THROW((void)dm->StoreMemoPlace(gone), db::Error);
        EXPECT_FALSE(transactionOpen());
    }
}

} // namespace
