// The text fragments of the general-data editor: the numbered tree, its four moves and the saving of the order,
// new, changed and deleted fragments, the rich-text body read and written as RTF, loading and exporting bodies,
// and a user who may only read.
#include "FrameFixture.h"
#include "gdata/GData.DBTreeView.h"
#include "gdata/GData.Edit.Memo.h"
#include "gdata/GData.Edit.h"
#include "gdata/GData.RichEdit.h"
#include "rtf/RtfReader.h"
#include "ui/ActionUtils.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextTable>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

namespace {

// Helpers shared by the fragment tests. Rows are seeded straight into RISSUED_MEMO for issue 5,
// and the editor is built over the fixture's data module. Both the tree and the stored rows are
// read back as lists of strings, so a whole state compares in one expectation.
class MemoTest : public FrameFixture {
protected:
    // Fragments of issue 5 (which has none): key, parent key (0: top), order, typed number, header.
    struct Row {
        qint64 id;
        // Zero goes into PARENT_MEMO_ID as SQL null rather than as a key, and that null is what
        // makes a row a top node.
        qint64 parent;
        int order;
        // An empty string is stored as null in CH_USERNUM, so the node shows its computed number;
        // a non-empty one replaces it, as "5а" does in the first test.
        QString userNum;
        QString header;
    };

    // Issues one insert per row, in vector order, through administer. Issue 5 is fixed in the
    // statement, so rows seeded here never land in another issue.
    void insertFragments(const std::vector<Row>& rows)
    {
        for (const Row& row : rows)
            administer(QStringLiteral("insert into RISSUED_MEMO (PK_MEMO_ID, FK_ISSUED_ID, PARENT_MEMO_ID, N_ORDERNUM, "
                                      "CH_USERNUM, CH_MEMOHEADER) values (?, 5, ?, ?, ?, ?)"),
                       {row.id, row.parent ? db::Value(row.parent) : db::Value::null(), row.order,
                        row.userNum.isEmpty() ? db::Value::null() : db::Value(row.userNum), row.header});
    }

    // The module's datasets are opened for the issue before the editor is built, and then page 0
    // is activated; the failed-save test expects the tab to return to that page. Each call builds
    // a new editor over the same module and opens the datasets again.
    std::unique_ptr<gdata::TGData_Edit> openEditor(qint64 issue)
    {
        dm->OpenDataSets(issue);
        auto editor = std::make_unique<gdata::TGData_Edit>(*module);
        editor->ActivatePage(0);
        return editor;
    }

    // Takes column 0 of every node in the order gdata::NodesInDisplayOrder returns. The tests rely
    // on that order putting each child after its parent and including children of collapsed nodes.
    // Each text is the number, a space and the header, such as "2.1 В".
    static QStringList texts(const QTreeWidget& tree)
    {
        QStringList result;
        for (QTreeWidgetItem* node : gdata::NodesInDisplayOrder(tree))
            result << node->text(0);
        return result;
    }

    static QTreeWidget& tree(const gdata::TGData_Edit& editor)
    {
        return *named<QTreeWidget>(editor, QStringLiteral("twMemoTree"));
    }

    static gdata::TRichBodyEditor& body(const gdata::TGData_Edit& editor)
    {
        return *named<gdata::TRichBodyEditor>(editor, QStringLiteral("RichViewEdit"));
    }

    // Sets the tree's current item to the node with this key; moves, deletes and the body shown in
    // the editor then follow that node.
    static void select(gdata::TGData_Edit& editor, qint64 id)
    {
        QTreeWidget* tree = named<QTreeWidget>(editor, QStringLiteral("twMemoTree"));
        tree->setCurrentItem(gdata::FindNodeByID(*tree, id));
    }

    // Rows of the issue sorted by N_ORDERNUM, each joined as order:parent:level:number:header,
    // with a null parent shown as 0 and a null CH_AUTONUM as empty. For example, "3:202:1:2.1:Г"
    // reads order 3, under 202, level 1, number 2.1.
    QStringList stored(qint64 issue)
    {
        return column(QStringLiteral("select N_ORDERNUM || ':' || coalesce(PARENT_MEMO_ID, 0) || ':' || N_LEVELNUM || "
                                     "':' || coalesce(CH_AUTONUM, '') || ':' || CH_MEMOHEADER from RISSUED_MEMO where "
                                     "FK_ISSUED_ID = ? order by N_ORDERNUM"),
                      {issue});
    }
};

// The tree is built from parent keys, not from the order of the records or their N_ORDERNUM
// values.
TEST_F(MemoTest, TheTreeFollowsParentsWhateverTheOrderOfTheRecords)
{
    // C (parent B) and B (parent A) come before A; D's parent belongs to another issue; E has a typed number.
    insertFragments({{103, 0, 2, {}, "Г"},
                     {101, 0, 0, {}, "А"},
                     {102, 101, 1, {}, "Б"},
                     {105, 0, 3, QStringLiteral("5а"), "Д"},
                     {106, 105, 4, {}, "Е"}});
    // Г was inserted as a top node and is only now put under Б, so the grandchild's record was
    // written before the records of both its ancestors.
    administer(QStringLiteral("update RISSUED_MEMO set PARENT_MEMO_ID = 102 where PK_MEMO_ID = 103"));
    administer(QStringLiteral("insert into RISSUED_MEMO (PK_MEMO_ID, FK_ISSUED_ID, N_ORDERNUM, CH_MEMOHEADER) "
                              "values (104, 5, 5, 'Ж')"));
    // Key 1 is a fragment of issue 2, so Ж's parent is not among this issue's nodes.
    administer(QStringLiteral("update RISSUED_MEMO set PARENT_MEMO_ID = 1 where PK_MEMO_ID = 104"));
    auto editor = openEditor(5);
    // Top nodes are А, Д and Ж in that order. Д's typed 5а takes the place of its computed 2 and
    // prefixes its child as 5а.1, and Г sits two levels down as 1.1.1. Ж, whose parent is outside
    // the issue, shows at top level as the third node, 3.
    EXPECT_EQ(texts(tree(*editor)), (QStringList{"1 А", "1.1 Б", "1.1.1 Г", "5а Д", "5а.1 Е", "3 Ж"}));
}

TEST_F(MemoTest, MovesRenumberAndSavingWritesEveryNodeInOneGo)
{
    // The start is two top nodes, А and Б, with В and Г under Б.
    insertFragments({{201, 0, 0, {}, "А"}, {202, 0, 1, {}, "Б"}, {203, 202, 2, {}, "В"}, {204, 202, 3, {}, "Г"}});
    auto editor = openEditor(5);
    ASSERT_EQ(texts(tree(*editor)), (QStringList{"1 А", "2 Б", "2.1 В", "2.2 Г"}));
    // The cases run one after another on the same editor, each starting from the tree the previous
    // move left. A move with nowhere to go leaves the tree untouched. Up and down swap a node with
    // its neighbour on the same level. In makes a node a child of the node above it on its level,
    // as 201 becomes 1.1 under В.
    const struct {
        qint64 node;
        int move;
        QStringList expected;
    } cases[] = {
        // Nothing to move past: up from the first node, in from a first child.
        {201, gdata::mmUp, {"1 А", "2 Б", "2.1 В", "2.2 Г"}},
        {203, gdata::mmRight, {"1 А", "2 Б", "2.1 В", "2.2 Г"}},
        {201, gdata::mmLeft, {"1 А", "2 Б", "2.1 В", "2.2 Г"}},
        // The first child of the last top node goes out: it becomes the last top node.
        {203, gdata::mmLeft, {"1 А", "2 Б", "2.1 Г", "3 В"}},
        {203, gdata::mmUp, {"1 А", "2 В", "3 Б", "3.1 Г"}},
        {202, gdata::mmDown, {"1 А", "2 В", "3 Б", "3.1 Г"}},
        {201, gdata::mmDown, {"1 В", "2 А", "3 Б", "3.1 Г"}},
        {201, gdata::mmRight, {"1 В", "1.1 А", "2 Б", "2.1 Г"}},
    };
    // The failure message carries the node key and the move code, so the failing step can be
    // identified.
    for (const auto& c : cases) {
        select(*editor, c.node);
        editor->MemoPage().MoveMemo(c.move);
        EXPECT_EQ(texts(tree(*editor)), c.expected) << c.node << " " << c.move;
    }
    // The moves leave the order marked unsaved until SaveMemoOrder runs.
    EXPECT_TRUE(editor->MemoPage().MemoTreeModified());
    editor->MemoPage().SaveMemoOrder();
    EXPECT_FALSE(editor->MemoPage().MemoTreeModified());
    // Each node is written with its display position as N_ORDERNUM, its parent key, its depth and
    // its computed number. А, now under В, is stored as order 1, parent 203, level 1, number 1.1;
    // the top nodes keep a 0 parent and level 0.
    EXPECT_EQ(stored(5), (QStringList{"0:0:0:1:В", "1:203:1:1.1:А", "2:0:0:2:Б", "3:202:1:2.1:Г"}));
    // Built again from what was stored, the tree is the same.
    EXPECT_EQ(texts(tree(*openEditor(5))), (QStringList{"1 В", "1.1 А", "2 Б", "2.1 Г"}));
}

TEST_F(MemoTest, AFailedOrderSaveKeepsTheOldOrderAndTheEditorOpen)
{
    insertFragments({{301, 0, 0, {}, "А"}, {302, 0, 1, {}, "Б"}, {303, 0, 2, {}, "В"}});
    auto editor = openEditor(5);
    select(*editor, 303);
    // Moving В above Б marks the order unsaved, so leaving the page or closing the editor will try
    // to store it.
    editor->MemoPage().MoveMemo(gdata::mmUp);
    // Another user deletes a fragment meanwhile: the save fails part-way and nothing of it stays.
    administer(QStringLiteral("delete from RISSUED_MEMO where PK_MEMO_ID = 302"));
    // Snapshot of the stored rows, taken after the deletion; every failed save must leave them as
    // they are.
    const QStringList before = stored(5);
    dialogs.expectError();
    // Switching to tab 2 makes the editor save the pending order first. The save fails, one error
    // is shown, and the editor puts the current tab back to 0.
    named<QTabWidget>(*editor, QStringLiteral("PageControl"))->setCurrentIndex(2);
    dialogs.verify();
    EXPECT_EQ(named<QTabWidget>(*editor, QStringLiteral("PageControl"))->currentIndex(), 0);
    // The failed save keeps the new order pending and writes none of it.
    EXPECT_TRUE(editor->MemoPage().MemoTreeModified());
    EXPECT_EQ(stored(5), before);
    // The editor is shown so that the outcome of reject can be read from isVisible.
    editor->show();
    dialogs.expectError();
    // After the error the user is warned that the order was not saved; answering No keeps the
    // editor open with the order still pending.
    dialogs.expectWarning(ui::Answer::No, QStringLiteral("Порядок фрагментов не сохранён"));
    editor->reject();
    dialogs.verify();
    EXPECT_TRUE(editor->isVisible());

    // The server goes on refusing: the user gives the order up and the editor closes, the stored order as it was.
    const struct {
        const char* name;
        std::function<void()> close;
    } closings[] = {{"closed", [&editor] { editor->reject(); }},
                    {"Закрыть", [&editor] { named<QPushButton>(*editor, QStringLiteral("btnClose"))->click(); }}};
    for (const auto& closing : closings) {
        SCOPED_TRACE(closing.name);
        // Shown again on each pass, since the pass before closed it.
        editor->show();
        dialogs.expectError();
        dialogs.expectWarning(ui::Answer::Yes, QStringLiteral("отказавшись от нового порядка"));
        closing.close();
        dialogs.verify();
        EXPECT_FALSE(editor->isVisible());
        // Giving up stores nothing, so the rows still match the snapshot.
        EXPECT_EQ(stored(5), before);
    }
}

TEST_F(MemoTest, ANewFragmentBelongsToTheIssueAndComesLast)
{
    // The only existing fragment has N_ORDERNUM 7, so a new one should be stored with 8.
    insertFragments({{401, 0, 7, {}, "А"}});
    auto editor = openEditor(5);
    // The editor edits the module's own RISSUED_MEMO dataset, so the tests set fields on it
    // directly.
    db::DataSet& memos = dm->DataSets().dsetRISSUEDMEMO;

    // Cancelled: no node, nothing stored.
    dialogs.expectQuestion(ui::Answer::Yes, QStringLiteral("Новый фрагмент?"));
    // Confirming the question puts the dataset into insert. Saving becomes possible, and a second
    // add is blocked until this one is saved or cancelled.
    ASSERT_TRUE(execute(editor->MemoPage(), "acAddMemo"));
    EXPECT_TRUE(ui::GetActionEnabled(named<QAction>(*editor, "acSaveMemo")));
    EXPECT_FALSE(ui::GetActionEnabled(named<QAction>(*editor, "acAddMemo")));
    execute(editor->MemoPage(), "acCancelMemo");
    // The cancelled insert leaves the tree with its single top node.
    EXPECT_EQ(tree(*editor).topLevelItemCount(), 1);

    dialogs.expectQuestion(ui::Answer::Yes, QStringLiteral("Новый фрагмент?"));
    execute(editor->MemoPage(), "acAddMemo");
    memos.setFieldValue(u"CH_MEMOHEADER", QStringLiteral("Новый"));
    execute(editor->MemoPage(), "acSaveMemo");
    dialogs.verify();
    EXPECT_EQ(texts(tree(*editor)), (QStringList{"1 А", "2 Новый"}));
    // The new row is stored under issue 5 with order 8, one past the highest existing 7, and with
    // B_PRINTHEADER set to 1.
    EXPECT_EQ(column(QStringLiteral("select FK_ISSUED_ID || ':' || N_ORDERNUM || ':' || B_PRINTHEADER from "
                                    "RISSUED_MEMO where CH_MEMOHEADER = 'Новый'")),
              QStringList{"5:8:1"});
    // Saving ends the insert and makes adding available again.
    EXPECT_FALSE(memos.isEditing());
    EXPECT_TRUE(ui::GetActionEnabled(named<QAction>(*editor, "acAddMemo")));

    // A changed typed number shows at once.
    memos.edit();
    memos.setFieldValue(u"CH_USERNUM", QStringLiteral("7б"));
    execute(editor->MemoPage(), "acSaveMemo");
    EXPECT_EQ(texts(tree(*editor)), (QStringList{"1 А", "7б Новый"}));
}

// The prints number a fragment by what the server holds: a new one has its number there as soon as it is stored.
TEST_F(MemoTest, ANewFragmentsNumberIsStoredWithIt)
{
    // Each of two accounts adds a fragment to issue 2 with a header naming the account, so the
    // rows of the two passes can be told apart.
    for (const QString& user : {QStringLiteral("VNADMIN"), QStringLiteral("IVANOV")}) {
        SCOPED_TRACE(user.toStdString());
        signInAs(user);
        auto editor = openEditor(2);
        const QString header = QStringLiteral("Новый от ") + user;
        dialogs.expectQuestion(ui::Answer::Yes, QStringLiteral("Новый фрагмент?"));
        execute(editor->MemoPage(), "acAddMemo");
        dm->DataSets().dsetRISSUEDMEMO.setFieldValue(u"CH_MEMOHEADER", header);
        execute(editor->MemoPage(), "acSaveMemo");
        dialogs.verify();
        // The new node is expected last in display order, its text being the number, a space and
        // the header.
        const QString shown = texts(tree(*editor)).constLast();
        ASSERT_TRUE(shown.endsWith(header)) << shown.toStdString();
        // The part before the first space is the number the tree shows.
        const QString number = shown.section(u' ', 0, 0);
        // The server's CH_AUTONUM for the new row already holds that number, with no order save in
        // between.
        EXPECT_EQ(column(QStringLiteral("select CH_AUTONUM from RISSUED_MEMO where CH_MEMOHEADER = ?"), {header}),
                  QStringList{number});
        // As the user's own view reads it.
        EXPECT_EQ(dm->DataSets().dsetRISSUEDMEMO.fieldValue(u"CH_FULLNUM").toString(), number);
        // Adding a fragment does not leave an unsaved order behind.
        EXPECT_FALSE(editor->MemoPage().MemoTreeModified());
    }
}

TEST_F(MemoTest, AFragmentWithChildrenIsNotDeleted)
{
    insertFragments({{501, 0, 0, {}, "А"}, {502, 501, 1, {}, "Б"}});
    auto editor = openEditor(5);
    // With the tree collapsed, 502 is hidden, yet it still stops 501 from being deleted.
    tree(*editor).collapseAll();
    select(*editor, 501);
    dialogs.expectInfo(QStringLiteral("Нельзя удалять фрагмент у которого есть потомки"));
    // Only an information message is shown; the fragment and its child stay.
    execute(editor->MemoPage(), "acDeleteMemo");
    select(*editor, 502);
    dialogs.expectQuestion(ui::Answer::No, QStringLiteral("Удалить фрагмент?"));
    // Declining the question deletes nothing, so both nodes are still listed.
    execute(editor->MemoPage(), "acDeleteMemo");
    EXPECT_EQ(texts(tree(*editor)).size(), 2);
    dialogs.expectQuestion(ui::Answer::Yes, QStringLiteral("Удалить фрагмент?"));
    execute(editor->MemoPage(), "acDeleteMemo");
    dialogs.verify();
    EXPECT_EQ(texts(tree(*editor)), QStringList{"1 А"});
    // The child's row is gone from the table as well as from the tree.
    EXPECT_EQ(column(QStringLiteral("select count(*) from RISSUED_MEMO where FK_ISSUED_ID = 5")), QStringList{"1"});
    // The server refuses it too (fragment 1 of issue 2 has a child).
    db::Statement call(components.pFIBTransaction);
    call.prepare(QStringLiteral("execute procedure RSP_RISSUED_MEMO_DEL(1)"));
    EXPECT_THROW(call.execute(), db::Error);
    // The rollback clears the failed call from the transaction, so the next statements start
    // clean.
    components.pFIBTransaction.rollback();
}

// A body with Cyrillic, a table and a picture survives the editor, the database and the editor again.
TEST_F(MemoTest, ABodyRoundTripsThroughTheEditorAndTheDatabase)
{
    // Fragment 2 of issue 2 already has a body, whose text is expected to include "Ростверки".
    auto editor = openEditor(2);
    db::DataSet& memos = dm->DataSets().dsetRISSUEDMEMO;
    ASSERT_TRUE(memos.locate(u"PK_MEMO_ID", db::Value(qint64{2})));
    QTextEdit* text = body(*editor).Editor();
    ASSERT_TRUE(text->toPlainText().contains(QStringLiteral("Ростверки")));
    // Showing the stored body does not put the dataset into edit mode.
    EXPECT_FALSE(memos.isEditing());

    // A 24 by 16 picture in one colour is saved under a Cyrillic file name and then inserted from
    // that file.
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString pictureFile = folder.filePath(QStringLiteral("рисунок.png"));
    ASSERT_TRUE(picture.save(pictureFile));
    // The cursor is moved to the end first, so the new sentence and the picture follow the
    // existing body instead of landing wherever the cursor was.
    QTextCursor end = text->textCursor();
    end.movePosition(QTextCursor::End);
    text->setTextCursor(end);
    text->insertPlainText(QStringLiteral("Арматура класса А500С по ГОСТ 34028-2016."));
    body(*editor).InsertPicture(pictureFile);
    // Changing the body puts the dataset into edit mode, which the save action stores.
    EXPECT_TRUE(memos.isEditing());
    execute(editor->MemoPage(), "acSaveMemo");
    ASSERT_FALSE(memos.isEditing());

    // M_MEMOBODY holds the body as RTF bytes, which are parsed here without the editor.
    const QByteArray body =
        scalar(QStringLiteral("select M_MEMOBODY from RISSUED_MEMO where PK_MEMO_ID = 2")).toBytes();
    QTextDocument read;
    ASSERT_TRUE(rtf::readRtf(body, &read).ok());
    EXPECT_TRUE(read.toPlainText().contains(QStringLiteral("Арматура класса А500С по ГОСТ 34028-2016.")));
    EXPECT_TRUE(read.toPlainText().contains(QStringLiteral("Колонны")));
    // Only tables that are direct child frames of the root frame are counted; a table nested in a
    // cell would not be.
    int tables = 0;
    int images = 0;
    for (QTextFrame* frame : read.rootFrame()->childFrames())
        tables += qobject_cast<QTextTable*>(frame) ? 1 : 0;
    // Every fragment of every block is checked, and each one with an image format counts once.
    for (QTextBlock block = read.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            images += it.fragment().charFormat().isImageFormat() ? 1 : 0;
    }
    // The body keeps its one table and gains exactly the one inserted picture; the raw RTF is
    // printed if the table count is off.
    EXPECT_EQ(tables, 1) << body.toStdString();
    EXPECT_EQ(images, 1);

    // Another fragment and back: the editor shows what was stored.
    memos.locate(u"PK_MEMO_ID", db::Value(qint64{1}));
    EXPECT_FALSE(text->toPlainText().contains(QStringLiteral("Колонны")));
    // Coming back through the tree reloads fragment 2 from what was stored, new sentence included.
    select(*editor, 2);
    EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("А500С по ГОСТ")));
}

TEST_F(MemoTest, LoadingAndExportingBodies)
{
    auto editor = openEditor(2);
    db::DataSet& memos = dm->DataSets().dsetRISSUEDMEMO;
    // Fragment 3 of issue 2 receives the loaded bodies; its stored text is expected back after the
    // cancel.
    ASSERT_TRUE(memos.locate(u"PK_MEMO_ID", db::Value(qint64{3})));
    const QString missing = folder.filePath(QStringLiteral("нет.rtf"));
    const QString upper = folder.filePath(QStringLiteral("ТЕКСТ.RTF"));
    const QString rtfFile = folder.filePath(QStringLiteral("текст.rtf"));
    // Both files get the same small RTF body, so the upper-case one is refused only for its
    // extension, not for being absent or unreadable.
    for (const QString& name : {upper, rtfFile}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\\rtf1\\ansi\\ansicpg1251 \\'c7\\'e0\\'e3\\'f0\\'f3\\'e6\\'e5\\'ed\\'ee\\par}");
    }
    const struct {
        QString file;
        QString message;
    } refused[] = {{missing, QStringLiteral("не существует.")},
                   {upper, QStringLiteral("Выберие файл с одним из расширений: doc, docx, rtf.")}};
    // Each refusal shows its error and leaves the dataset out of edit mode, so no change is
    // pending.
    for (const auto& c : refused) {
        dialogs.expectError(c.message);
        editor->MemoPage().OpenBodyFile(c.file);
        dialogs.verify();
        EXPECT_FALSE(memos.isEditing());
    }
    // The lower-case .rtf is accepted: its text replaces the body and the dataset enters edit
    // mode, not yet saved.
    editor->MemoPage().OpenBodyFile(rtfFile);
    EXPECT_TRUE(memos.isEditing());
    EXPECT_EQ(body(*editor).Editor()->toPlainText().trimmed(), QStringLiteral("Загружено"));
    // The user's file stays.
    EXPECT_TRUE(QFile::exists(rtfFile));

    // Export writes what the editor shows, the unsaved load included, and asks before overwriting.
    const QString exported = folder.filePath(QStringLiteral("выгрузка.rtf"));
    // Export writes the body as the editor now shows it, so the loaded but unsaved text is what
    // the file must hold.
    editor->MemoPage().ExportBody(exported);
    QFile written(exported);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    QTextDocument read;
    ASSERT_TRUE(rtf::readRtf(written.readAll(), &read).ok());
    EXPECT_EQ(read.toPlainText().trimmed(), QStringLiteral("Загружено"));
    written.close();
    // A second export to the same path asks first, and the answer given is No.
    dialogs.expectQuestion(ui::Answer::No, QStringLiteral("уже существует. Перезаписать?"));
    editor->MemoPage().ExportBody(exported);
    dialogs.verify();

    // Cancelling drops the loaded text, and the stored body of fragment 3 is shown again.
    execute(editor->MemoPage(), "acCancelMemo");
    EXPECT_TRUE(body(*editor).Editor()->toPlainText().contains(QStringLiteral("СП 20.13330")));
}

// What a damaged file loses is said; what could be read is loaded for the user to keep or cancel.
TEST_F(MemoTest, ADamagedFileSaysWhatCouldNotBeRead)
{
    auto editor = openEditor(2);
    db::DataSet& memos = dm->DataSets().dsetRISSUEDMEMO;
    ASSERT_TRUE(memos.locate(u"PK_MEMO_ID", db::Value(qint64{3})));
    // Both files open with the same one-word paragraph followed by a picture that cannot be read.
    // In one the file stops inside the picture; in the other the picture data are not an image.
    const struct {
        const char* name;
        QByteArray rtf;
        QString problem;
    } cases[] = {
        {"cut short in its picture",
         "{\\rtf1\\ansi\\ansicpg1251 \\'d1\\'eb\\'ee\\'e2\\'ee\\par {\\pict\\pngblip 89504e470d0a1a0a0000",
         QStringLiteral("документ обрывается, не закончившись")},
        {"a picture that is no picture",
         "{\\rtf1\\ansi\\ansicpg1251 \\'d1\\'eb\\'ee\\'e2\\'ee\\par {\\pict\\pngblip 0102030405}\\par}",
         QStringLiteral("рисунок повреждён")},
    };
    // Each pass writes the same file name again, replacing the previous case's content.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = folder.filePath(QStringLiteral("повреждён.rtf"));
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write(c.rtf);
        written.close();
        // The error names what was lost. The word read before the picture is still loaded, and the
        // dataset is in edit mode for the user to save or cancel.
        dialogs.expectError(c.problem);
        editor->MemoPage().OpenBodyFile(file);
        dialogs.verify();
        EXPECT_TRUE(memos.isEditing());
        EXPECT_EQ(body(*editor).Editor()->toPlainText().trimmed(), QStringLiteral("Слово"));
        // Cancel puts back the stored body, so the next case starts from the same state.
        execute(editor->MemoPage(), "acCancelMemo");
        EXPECT_TRUE(body(*editor).Editor()->toPlainText().contains(QStringLiteral("СП 20.13330")));
    }
}

TEST_F(MemoTest, AWordProcessorDocumentIsConvertedWithoutTouchingTheUsersFolder)
{
    // Without the soffice executable on the path there is nothing to make or convert the document
    // with, so the test is skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    // An ODT the office writes for the test, saved again as DOCX.
    const QString html = folder.filePath(QStringLiteral("source.html"));
    {
        // HTML with one paragraph and a two-cell table is the source the DOCX is made from.
        QFile file(html);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<html><body><p>Документ для проверки</p><table border=1><tr><td>Ячейка 1</td>"
                                  "<td>Ячейка 2</td></tr></table></body></html>")
                       .toUtf8());
    }
    // The office run gets its own profile directory inside the test folder through
    // -env:UserInstallation and writes into out. The wait allows up to 180000 ms, three minutes.
    const QString out = folder.filePath(QStringLiteral("out"));
    QProcess office;
    office.start(QStringLiteral("soffice"),
                 {QStringLiteral("--headless"), QStringLiteral("-env:UserInstallation=file://") + folder.filePath("p"),
                  QStringLiteral("--convert-to"), QStringLiteral("docx:MS Word 2007 XML"), QStringLiteral("--outdir"),
                  out, html});
    ASSERT_TRUE(office.waitForFinished(180000));
    // The converter names its output after the source file.
    const QString docx = out + QStringLiteral("/source.docx");
    ASSERT_TRUE(QFile::exists(docx));
    // The files in out before loading, compared below with what is there afterwards.
    const QStringList before = QDir(out).entryList(QDir::Files);

    auto editor = openEditor(2);
    ASSERT_TRUE(dm->DataSets().dsetRISSUEDMEMO.locate(u"PK_MEMO_ID", db::Value(qint64{3})));
    // Loading a DOCX first warns that it will be converted to RTF; answering Yes goes on.
    dialogs.expectWarning(ui::Answer::Yes, QStringLiteral("Будет произведено конвертирование документа Word в RTF."));
    editor->MemoPage().OpenBodyFile(docx);
    dialogs.verify();
    EXPECT_TRUE(body(*editor).Editor()->toPlainText().contains(QStringLiteral("Документ для проверки")));
    // The conversion leaves no file beside the user's document: out lists exactly the files it had
    // before.
    EXPECT_EQ(QDir(out).entryList(QDir::Files), before);
}

TEST_F(MemoTest, AReaderCannotChangeFragmentsHereNorOnTheServer)
{
    insertFragments({{601, 0, 0, {}, "А"}, {602, 0, 1, {}, "Б"}});
    // The reader account is signed in before the editor is built.
    signInAs(QStringLiteral("IVANOV"));
    auto editor = openEditor(5);
    // The read-only label shows, and every way of changing is blocked: adding, opening a file,
    // typing in the body or the typed number, and moving.
    EXPECT_FALSE(named<QLabel>(*editor, QStringLiteral("lblReadOnly"))->isHidden());
    EXPECT_FALSE(ui::GetActionEnabled(named<QAction>(*editor, "acAddMemo")));
    EXPECT_FALSE(ui::GetActionEnabled(named<QAction>(*editor, "acOpen")));
    EXPECT_TRUE(body(*editor).Editor()->isReadOnly());
    EXPECT_TRUE(named<QLineEdit>(*editor, QStringLiteral("edUserNum"))->isReadOnly());
    EXPECT_FALSE(named<QToolButton>(*editor, QStringLiteral("tbUp"))->isEnabled());

    // The server refuses each fragment procedure for this account as well: an insert with a null
    // key, an update of 601, a delete of 602, and an order change putting 602 under 601.
    for (const QString& sql :
         {QStringLiteral("execute procedure RSP_RISSUED_MEMO_IU(null, 5, null, 'X', null, null, null, 1)"),
          QStringLiteral("execute procedure RSP_RISSUED_MEMO_IU(601, 5, null, 'X', null, null, null, 1)"),
          QStringLiteral("execute procedure RSP_RISSUED_MEMO_DEL(602)"),
          QStringLiteral("execute procedure RSP_RISSUED_SET_MEMOORDER(602, 601, 0, 1, '1.1')")}) {
        db::Statement call(components.pFIBTransaction);
        call.prepare(sql);
        EXPECT_THROW(call.execute(), db::Error) << sql.toStdString();
        // Each failed call is rolled back before the next one is prepared.
        components.pFIBTransaction.rollback();
    }
    // Nothing changed: both rows keep their order, no parent, level 0 and no stored number.
    EXPECT_EQ(stored(5), (QStringList{"0:0:0::А", "1:0:0::Б"}));
}

TEST_F(MemoTest, TheServerKeepsTheTreeWhole)
{
    // 701 with its child 702 in issue 5, and 703 in issue 2.
    insertFragments({{701, 0, 0, {}, "А"}, {702, 701, 1, {}, "Б"}});
    administer(QStringLiteral("insert into RISSUED_MEMO (PK_MEMO_ID, FK_ISSUED_ID, N_ORDERNUM, CH_MEMOHEADER) "
                              "values (703, 2, 9, 'чужой')"));
    // Each call would break the tree or cross the issue boundary, and each must throw.
    const QString calls[] = {
        // Under its own child, under itself, under a fragment of another issue, moved to another issue.
        QStringLiteral("execute procedure RSP_RISSUED_SET_MEMOORDER(701, 702, 0, 0, '1')"),
        QStringLiteral("execute procedure RSP_RISSUED_SET_MEMOORDER(701, 701, 0, 0, '1')"),
        QStringLiteral("execute procedure RSP_RISSUED_SET_MEMOORDER(702, 703, 0, 0, '1')"),
        QStringLiteral("execute procedure RSP_RISSUED_MEMO_IU(702, 2, null, 'X', null, null, null, 1)"),
        // A key no generator gave.
        QStringLiteral("execute procedure RSP_RISSUED_MEMO_IU(999999999, 5, null, 'X', null, null, null, 1)"),
    };
    for (const QString& sql : calls) {
        db::Statement call(components.pFIBTransaction);
        call.prepare(sql);
        EXPECT_THROW(call.execute(), db::Error) << sql.toStdString();
        components.pFIBTransaction.rollback();
    }
    // A stale row version is refused.
    const qint64 version =
        column(QStringLiteral("select N_ROW_VERSION from RISSUED_MEMO where PK_MEMO_ID = 701")).value(0).toLongLong();
    // The header is changed through administer, so the version read above no longer matches the
    // row.
    administer(QStringLiteral("execute procedure RSP_RISSUED_MEMO_IU(701, 5, null, 'другой', null, null, null, 1)"));
    db::Statement stale(components.pFIBTransaction);
    // The ninth parameter carries the expected row version; the call with the old value must be
    // refused.
    stale.prepare(QStringLiteral("execute procedure RSP_RISSUED_MEMO_IU(701, 5, null, 'мой', null, null, null, 1, ?)"));
    stale.setParam(0, version);
    EXPECT_THROW(stale.execute(), db::Error);
    components.pFIBTransaction.rollback();
}

} // namespace
