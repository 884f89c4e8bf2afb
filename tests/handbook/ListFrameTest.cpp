/*
 * Tests the list frame inside handbook windows: the delete question and a refused delete, F2 and
 * Ins opening nested editor windows, handbooks that have no editor, and choosing a row in select
 * mode. browse queues a script that works on the window's list frame and then cancels it, then
 * shows the handbook for browsing. Nested windows opened by list actions are served by scripts the
 * outer script queues just before the action. windowsOpened then counts the outer window and every
 * nested one.
 */
#include "HandBookFixture.h"
#include "HandBookTestSupport.h"
#include "handbook/HandBook.List.h"
#include "ui/DbGrid.h"
#include "ui/DbGridView.h"

using namespace handbook;

class ListFrameTest : public HandBookFixture {
protected:
    // Browses code; script works on its list frame, then the window is cancelled.
    void browse(const QString& code, const std::function<void(TfmHBMain&, TFRList&)>& script)
    {
        // The script is captured by value because the queued lambda runs later, when ShowHandBook
        // opens the window.
        onNextWindow([script](TfmHBMain& window) {
            script(window, *window.HandBookListFrame());
            return pressCancel(window);
        });
        ShowHandBook(handBooks(), code, haBrowseHandBook);
    }
};

TEST_F(ListFrameTest, DelAsksAboutTheRowByItsFirstVisibleColumnAndNoKeepsIt)
{
    browse(QStringLiteral("POS"), [this](TfmHBMain& window, TFRList& list) {
        ASSERT_TRUE(window.dsetData.locate(u"PK_POSITION_ID", 2));
        // The question names the row by its first visible column and that column's value.
        EXPECT_EQ(list.DeleteQuestion(), QStringLiteral("Элемент справочника \"Код=2\" будет удален. Удалить?"));
        // The scripted answer No must keep the row: the list still has 2 rows and the table still
        // has 2.
        dialogs.expectWarning(ui::Answer::No, QStringLiteral("Элемент справочника \"Код=2\" будет удален. Удалить?"));
        list.aclPublicListActions.execute(list.acPublicDeleteRecord);
        EXPECT_EQ(window.dsetData.recordCount(), 2);
    });
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from RPOSITION")), QStringLiteral("2"));
}

TEST_F(ListFrameTest, AFailedDeleteIsReportedOnceAndLeavesTheRow)
{
    // The stage is used by album types, so the server refuses.
    browse(QStringLiteral("STD"), [this](TfmHBMain& window, TFRList& list) {
        ASSERT_TRUE(window.dsetData.locate(u"ID", 1));
        // Yes confirms the delete, so the server is reached and its refusal is what gets reported.
        dialogs.expectWarning(ui::Answer::Yes);
        list.aclPublicListActions.execute(list.acPublicDeleteRecord);
        EXPECT_EQ(window.dsetData.recordCount(), 2);
        // The failure is shown once, with the server's message. The row stays in the list.
        EXPECT_EQ(shownErrors().size(), 1);
        EXPECT_TRUE(shownErrors().value(0).contains(QStringLiteral("Стадия используется")))
            << shownErrors().value(0).toStdString();
    });
}

// The key reaches the list only if the window is active and the grid view has focus, so both are
// set before the F2 click.
TEST_F(ListFrameTest, F2EditsTheCurrentRowInANestedWindowAndShowsTheChange)
{
    browse(QStringLiteral("POS"), [this](TfmHBMain& window, TFRList& list) {
        ASSERT_TRUE(window.dsetData.locate(u"PK_POSITION_ID", 2));
        onNextWindow([](TfmHBMain& nested) {
            EXPECT_EQ(nested.HandBookData().RequiredAction(), haEditRecord);
            EXPECT_EQ(nested.HandBookData().RecordID().toInt64(), 2);
            typeInto(nested.HandBookEditFrame(), QStringLiteral("CH_POSNAME"), QStringLiteral("Ведущий инженер"));
            return pressOk(nested);
        });
        QApplication::setActiveWindow(&window);
        list.ehgdList->view()->setFocus();
        QTest::keyClick(list.ehgdList->view(), Qt::Key_F2);
        EXPECT_EQ(window.dsetData.fieldValue(u"CH_POSNAME").toString(), QStringLiteral("Ведущий инженер"));
    });
    // The count is 2: the browse window and the nested editor.
    EXPECT_EQ(windowsOpened, 2);
}

TEST_F(ListFrameTest, F2InAListOpenedWithTheCallersKeyFieldEditsByThatField)
{
    // The list is opened to select by the caller's key field PK_ALBSTADY_ID, with NAME as caption.
    // F2 must then open an editor whose record id and ID are both 2.
    THandBookData data(QStringLiteral("STD"), haSelectRecord, 2, QStringLiteral("PK_ALBSTADY_ID"),
                       QStringLiteral("NAME"));
    onNextWindow([this](TfmHBMain& window) {
        onNextWindow([](TfmHBMain& nested) {
            EXPECT_EQ(nested.HandBookData().RecordID().toInt64(), 2);
            EXPECT_EQ(nested.dsetData.fieldValue(u"ID").toInt64(), 2);
            return pressCancel(nested);
        });
        TFRList& list = *window.HandBookListFrame();
        list.aclPublicListActions.execute(list.acPublicEditRecord);
        return pressCancel(window);
    });
    EXPECT_FALSE(ExecuteHandBook(handBooks(), data));
}

TEST_F(ListFrameTest, InsAddsARowInANestedWindowAndPositionsTheListOnIt)
{
    browse(QStringLiteral("POS"), [this](TfmHBMain& window, TFRList& list) {
        onNextWindow([](TfmHBMain& nested) {
            EXPECT_EQ(nested.HandBookData().RequiredAction(), haInsertRecord);
            typeInto(nested.HandBookEditFrame(), QStringLiteral("CH_POSNAME"), QStringLiteral("Архитектор"));
            return pressOk(nested);
        });
        list.aclPublicListActions.execute(list.acPublicInsertRecord);
        EXPECT_EQ(window.dsetData.recordCount(), 3);
        EXPECT_EQ(window.dsetData.fieldValue(u"CH_POSNAME").toString(), QStringLiteral("Архитектор"));

        // A cancelled insert leaves 3 rows and keeps the list on the row that was current before.
        onNextWindow([](TfmHBMain& nested) { return pressCancel(nested); });
        ASSERT_TRUE(window.dsetData.locate(u"PK_POSITION_ID", 1));
        list.aclPublicListActions.execute(list.acPublicInsertRecord);
        EXPECT_EQ(window.dsetData.recordCount(), 3);
        EXPECT_EQ(window.dsetData.fieldValue(u"PK_POSITION_ID").toInt64(), 1);
    });
}

TEST_F(ListFrameTest, EditingFromTheListOfAHandBookWithoutEditorSaysSoAndChangesNothing)
{
    browse(QStringLiteral("FRM"), [this](TfmHBMain& window, TFRList& list) {
        // One info message is expected per action, since both Edit and Ins find no editor form.
        dialogs.expectInfo(QStringLiteral("Форма редактирования/добавления недоступна"));
        dialogs.expectInfo(QStringLiteral("Форма редактирования/добавления недоступна"));
        list.aclPublicListActions.execute(list.acPublicEditRecord);
        list.aclPublicListActions.execute(list.acPublicInsertRecord);
        EXPECT_EQ(window.dsetData.recordCount(), 5);
    });
    // Only the browse window opened; neither action created a nested window.
    EXPECT_EQ(windowsOpened, 1);
}

TEST_F(ListFrameTest, ChoosingARowInSelectModeClosesTheWindowWithIt)
{
    THandBookData data(QStringLiteral("POS"), haSelectRecord, db::Value::null());
    onNextWindow([](TfmHBMain& window) {
        TFRList& list = *window.HandBookListFrame();
        EXPECT_TRUE(window.dsetData.locate(u"PK_POSITION_ID", 2));
        // A double click on the current row chooses it and closes the window itself. result() then
        // reports the choice.
        emit list.ehgdList->doubleClicked(window.dsetData.currentRow());
        EXPECT_FALSE(window.isVisible());
        return window.result();
    });
    ASSERT_TRUE(ExecuteHandBook(handBooks(), data));
    // The chosen row's key and caption are handed back through the handbook data.
    EXPECT_EQ(data.RecordID().toInt64(), 2);
    EXPECT_EQ(data.Caption().toString(), QStringLiteral("Инженер-конструктор"));
}
