/*
 * Tests TfmHBMain as opened by ExecuteHandBook and ShowHandBook. It checks how a select starts and
 * what key and caption it returns, and how call parameters and an SQLCond condition choose rows.
 * It also checks when OK is disabled or refused, and what is kept per handbook between openings.
 * Each test queues its actions with onNextWindow before the call that shows the window, and look
 * wraps the common case of checking a window and then cancelling it.
 */
#include "HandBookFixture.h"
#include "HandBookTestSupport.h"
#include "handbook/HandBook.List.h"
#include "ui/ActionUtils.h"
#include "ui/DbGrid.h"

#include <QApplication>
#include <QPushButton>

#include <stdexcept>

using namespace handbook;

class HBMainTest : public HandBookFixture {
protected:
    // Opens the call's window and hands it to check; the window is then cancelled.
    bool look(THandBookData& data, const std::function<void(TfmHBMain&)>& check)
    {
        // The callback runs inside ExecuteHandBook below, so capturing check by reference stays
        // valid.
        onNextWindow([&](TfmHBMain& window) {
            check(window);
            return pressCancel(window);
        });
        // Returns false whenever the window was cancelled, as it is here.
        return ExecuteHandBook(handBooks(), data);
    }
};

TEST_F(HBMainTest, SelectStartsOnTheGivenKeyAndReturnsTheChosenRowsKeyAndCaption)
{
    THandBookData data(QStringLiteral("FRM"), haSelectRecord, 3);
    onNextWindow([](TfmHBMain& window) {
        EXPECT_EQ(window.dsetData.fieldValue(u"PK_PAPERFORM_ID").toInt64(), 3);
        // Moves off the starting row; the row after key 3 is key 4, and OK returns its key and
        // caption.
        window.dsetData.next();
        return pressOk(window);
    });
    ASSERT_TRUE(ExecuteHandBook(handBooks(), data));
    EXPECT_EQ(data.RecordID().toInt64(), 4);
    EXPECT_EQ(data.Caption().toString(), QStringLiteral("А1"));
}

TEST_F(HBMainTest, SelectWithAKeyNoRowHasStartsOnTheFirstRow)
{
    THandBookData data(QStringLiteral("FRM"), haSelectRecord, 99);
    onNextWindow([](TfmHBMain& window) { return pressOk(window); });
    ASSERT_TRUE(ExecuteHandBook(handBooks(), data));
    // No row has key 99, so the window starts on the first row and OK returns key 1.
    EXPECT_EQ(data.RecordID().toInt64(), 1);
    EXPECT_EQ(data.Caption().toString(), QStringLiteral("А4"));
}

TEST_F(HBMainTest, KeyAndCaptionFieldsNamedByTheCallerWinOverTheCatalogues)
{
    struct Case {
        QString keyField;
        QString captionField;
        QString caption;
    };
    // Empty names fall back to the catalogue's key field ID and its caption field; the named
    // fields give the short name instead.
    for (const Case& c :
         {Case{{}, {}, QStringLiteral("Рабочая документация")},
          Case{QStringLiteral("PK_ALBSTADY_ID"), QStringLiteral("CH_ALBSTADY_S_NAME"), QStringLiteral("Р")}}) {
        THandBookData data(QStringLiteral("STD"), haSelectRecord, 2, c.keyField, c.captionField);
        onNextWindow([](TfmHBMain& window) { return pressOk(window); });
        ASSERT_TRUE(ExecuteHandBook(handBooks(), data));
        EXPECT_EQ(data.RecordID().toInt64(), 2);
        EXPECT_EQ(data.Caption().toString(), c.caption);
        EXPECT_EQ(data.KeyFieldName(), c.keyField.isEmpty() ? QStringLiteral("ID") : c.keyField);
    }
}

TEST_F(HBMainTest, ShowHandBookWithoutDataUsesTheDefaultDataAndKeepsItsResultUntilTheNextCall)
{
    onNextWindow([](TfmHBMain& window) { return pressOk(window); });
    // Two names but one value: only KeyFieldValue is set, and UNUSED is dropped.
    ASSERT_TRUE(ShowHandBook(handBooks(), QStringLiteral("FRM"), haSelectRecord, {"KeyFieldValue", "UNUSED"}, {2}));
    EXPECT_EQ(DefaultHandBookData().RecordID().toInt64(), 2);
    EXPECT_EQ(DefaultHandBookData().Caption().toString(), QStringLiteral("А3"));
    EXPECT_FALSE(DefaultHandBookData().HasParam(QStringLiteral("UNUSED")));

    onNextWindow([](TfmHBMain& window) { return pressCancel(window); });
    // A call without lists rebuilds the default data, so the earlier key is gone and the new
    // action is stored.
    EXPECT_FALSE(ShowHandBook(handBooks(), QStringLiteral("FRM"), haBrowseHandBook));
    EXPECT_FALSE(DefaultHandBookData().HasParam(QStringLiteral("KeyFieldValue")));
    EXPECT_EQ(DefaultHandBookData().RequiredAction(), haBrowseHandBook);
}

TEST_F(HBMainTest, BrowseIgnoresOkAndClosesWithCancel)
{
    onNextWindow([](TfmHBMain& window) {
        pressOk(window);
        // Neither the helper nor Space on the OK button closes a browse window, but Escape does.
        QTest::keyClick(window.BitBtnOk, Qt::Key_Space);
        EXPECT_TRUE(window.isVisible());
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible());
        // The window is already closed, so its result is returned instead of pressing a button.
        return window.result();
    });
    EXPECT_FALSE(ShowHandBook(handBooks(), QStringLiteral("PKT"), haBrowseHandBook));
}

TEST_F(HBMainTest, ParametersOfTheCallBindTheSelectsParametersByName)
{
    struct Case {
        QString code;
        QString param;
        db::Value value;
        int rows;
    };
    for (const Case& c : {Case{"ELM", "FK_ISSUE_ID", 2, 4}, Case{"ELM", "FK_ISSUE_ID", 5, 0},
                          Case{"ORD", "FK_OBJECT_ID", 1, 1}, Case{"ORD", "FK_OBJECT_ID", 2, 0}}) {
        SCOPED_TRACE((c.code + QLatin1Char(' ') + c.value.toString()).toStdString());
        THandBookData data(c.code, haBrowseHandBook, db::Value::null());
        // The parameter name matches a parameter of the handbook's select, which filters the rows:
        // issue 2 has four elements and issue 5 none.
        data.AddParam(c.param, c.value);
        look(data, [&](TfmHBMain& window) { EXPECT_EQ(window.dsetData.recordCount(), c.rows); });
    }
}

TEST_F(HBMainTest, EditReadsTheRowOfTheKeyOrOfTheCallersCondition)
{
    struct Case {
        const char* what;
        db::Value key;
        QString condition; // "-" for an explicit null
        db::Value param;
        int rows;
        qint64 editedId;
    };
    // With a condition the key is ignored and PARAM_ID picks row 2; an explicit null condition
    // reads both rows and edits the first.
    for (const Case& c : {Case{"key", 2, {}, {}, 1, 2}, Case{"condition", 1, "ID=:PARAM_ID", 2, 1, 2},
                          Case{"explicit null", 2, "-", {}, 2, 1}}) {
        SCOPED_TRACE(c.what);
        THandBookData data(QStringLiteral("STD"), haEditRecord, c.key);
        if (c.condition == QStringLiteral("-"))
            data.AddParam(QStringLiteral("SQLCond"), db::Value::null());
        else if (!c.condition.isEmpty())
            data.AddParam(QStringLiteral("SQLCond"), c.condition);
        if (c.param.hasValue())
            data.AddParam(QStringLiteral("PARAM_ID"), c.param);
        look(data, [&](TfmHBMain& window) {
            EXPECT_EQ(window.dsetData.recordCount(), c.rows);
            EXPECT_EQ(window.dsetData.state(), db::DataSet::State::Edit);
            EXPECT_EQ(window.dsetData.fieldValue(u"ID").toInt64(), c.editedId);
        });
    }
}

// A save the server refuses (a short name longer than the column) rolls back the window's own work only: a change
// pending in the program's update transaction survives and can still be committed.
TEST_F(HBMainTest, AFailedSaveLeavesOtherPendingChangesAlone)
{
    // A change made through the program's update transaction before the window opens, and not yet
    // committed.
    db::Statement pending(manager->Components().pFIBUpdateTransaction);
    pending.prepare(QStringLiteral("update RORGANIZATION set CH_SRO = 'pending' where ID = 1"));
    pending.execute();
    THandBookData data(QStringLiteral("STD"), haEditRecord, 1);
    onNextWindow([this](TfmHBMain& window) {
        window.dsetData.setFieldValue(u"CH_ALBSTADY_S_NAME", QString(40, u'Ш'));
        // OK returns Rejected and one error is shown, so the window still needs cancelling.
        EXPECT_EQ(pressOk(window), QDialog::Rejected) << "the refused save keeps the window open";
        EXPECT_EQ(shownErrors().size(), 1);
        return pressCancel(window);
    });
    EXPECT_FALSE(ExecuteHandBook(handBooks(), data));
    // Committing after the refused save writes the pending change, which shows the window's
    // rollback did not touch it.
    manager->Components().pFIBUpdateTransaction.commit();
    EXPECT_EQ(scalar(QStringLiteral("select CH_SRO from RORGANIZATION where ID = 1")), QStringLiteral("pending"));
}

TEST_F(HBMainTest, ConditionValuesAreBoundNeverPastedIntoTheText)
{
    // The first name holds quotes that would change the condition if pasted into its text, but
    // bound as a value it matches no row; the second has quotes and guillemets and matches its
    // row.
    for (const QString& name : {QStringLiteral("x' or '1'='1"), QStringLiteral("ПБ «Варнель»")}) {
        THandBookData data(QStringLiteral("ORG"), haEditRecord, db::Value::null());
        data.AddParam(QStringLiteral("SQLCond"), QStringLiteral("CH_ORG_S_NAME=:NAME_PARAM"));
        data.AddParam(QStringLiteral("NAME_PARAM"), name);
        // Only the name starting with П exists.
        const bool found = name.startsWith(u'П');
        look(data, [&](TfmHBMain& window) {
            EXPECT_EQ(window.dsetData.recordCount(), found ? 1 : 0);
            // Without a row to edit, the caption ends with the edit-unavailable note.
            EXPECT_EQ(endsWithNote(window, QStringLiteral("Редактирование недоступно")), !found);
        });
    }
}

TEST_F(HBMainTest, AKeyFieldNameThatIsNoColumnNameIsRefused)
{
    // The key field name is checked before use, and anything that is not a column name throws.
    THandBookData data(QStringLiteral("STD"), haEditRecord, 1, QStringLiteral("ID=ID or 1"));
    EXPECT_THROW(ExecuteHandBook(handBooks(), data), std::runtime_error);
}

TEST_F(HBMainTest, WhatCannotBeDoneDisablesOkAndSaysSoInTheCaption)
{
    struct Case {
        QString code;
        TExecuteAction action;
        db::Value key;
        QString note;
    };
    // Stage 99 does not exist, and an insert into ISS is not available; in both cases the OK
    // action and button are disabled, and pressing OK keeps the window open.
    for (const Case& c : {Case{"STD", haEditRecord, 99, "Редактирование недоступно"},
                          Case{"ISS", haInsertRecord, db::Value::null(), "Добавление недоступно"}}) {
        SCOPED_TRACE(c.note.toStdString());
        THandBookData data(c.code, c.action, c.key);
        onNextWindow([&](TfmHBMain& window) {
            EXPECT_TRUE(endsWithNote(window, c.note));
            EXPECT_FALSE(ui::GetActionEnabled(window.acPostSelectRecord));
            EXPECT_FALSE(window.BitBtnOk->isEnabled());
            pressOk(window);
            EXPECT_TRUE(window.isVisible());
            return pressCancel(window);
        });
        EXPECT_FALSE(ExecuteHandBook(handBooks(), data));
    }
}

TEST_F(HBMainTest, ACodeWithoutCatalogueRowRaisesBeforeAnyWindowShows)
{
    THandBookData data(QStringLiteral("XYZ"), haBrowseHandBook, db::Value::null());
    EXPECT_THROW(ExecuteHandBook(handBooks(), data), std::runtime_error);
    // The unknown code is rejected before any window is counted.
    EXPECT_EQ(windowsOpened, 0);
}

TEST_F(HBMainTest, OkOnAnEmptyListSaysTheKeyCouldNotBeReadAndStaysOpen)
{
    THandBookData data(QStringLiteral("ORD"), haSelectRecord, db::Value::null());
    // Object 2 has no orders, so the list opens empty.
    data.AddParam(QStringLiteral("FK_OBJECT_ID"), 2);
    dialogs.expectError(QStringLiteral("Ошибка получения идентификатора записи"));
    onNextWindow([](TfmHBMain& window) {
        pressOk(window);
        EXPECT_TRUE(window.isVisible());
        return pressCancel(window);
    });
    EXPECT_FALSE(ExecuteHandBook(handBooks(), data));
    // The failed read leaves the key and caption null.
    EXPECT_TRUE(data.RecordID().isNull());
    EXPECT_TRUE(data.Caption().isNull());
}

TEST_F(HBMainTest, CtrlHOpensTheCataloguesOwnRowOfTheHandBookShown)
{
    onNextWindow([this](TfmHBMain& window) {
        // The catalogue window opens in edit mode on the single HND row whose key is the shown
        // code.
        onNextWindow([](TfmHBMain& catalogue) {
            EXPECT_EQ(catalogue.HandBookData().HandBookID(), QStringLiteral("HND"));
            EXPECT_EQ(catalogue.HandBookData().RequiredAction(), haEditRecord);
            EXPECT_EQ(catalogue.dsetData.recordCount(), 1);
            EXPECT_EQ(catalogue.dsetData.fieldValue(u"PK_HANDBOOK_ID").toString(), QStringLiteral("PKT"));
            return pressCancel(catalogue);
        });
        // Makes the window active so the Ctrl+H shortcut reaches it.
        QApplication::setActiveWindow(&window);
        QTest::keyClick(&window, Qt::Key_H, Qt::ControlModifier);
        return pressCancel(window);
    });
    EXPECT_FALSE(ShowHandBook(handBooks(), QStringLiteral("PKT"), haBrowseHandBook));
    // Counts the list window and the catalogue window opened from it.
    EXPECT_EQ(windowsOpened, 2);
}

TEST_F(HBMainTest, WindowBoundsAndGridLayoutAreKeptPerCodeAndKind)
{
    onNextWindow([](TfmHBMain& window) {
        // The settings name joins the code and the window kind, so the list and edit windows of
        // one code keep separate bounds.
        EXPECT_EQ(window.FormName4LocalSetting(), QStringLiteral("PKTList"));
        // Unusual sizes, so restored values cannot come from defaults.
        window.resize(701, 502);
        window.HandBookListFrame()->ehgdList->setColumnWidth(u"CH_NAME", 333);
        return pressCancel(window);
    });
    EXPECT_FALSE(ShowHandBook(handBooks(), QStringLiteral("PKT"), haBrowseHandBook));

    onNextWindow([](TfmHBMain& window) {
        EXPECT_EQ(window.size(), QSize(701, 502));
        EXPECT_EQ(window.HandBookListFrame()->ehgdList->columnWidth(u"CH_NAME"), 333);
        return pressCancel(window);
    });
    EXPECT_FALSE(ShowHandBook(handBooks(), QStringLiteral("PKT"), haBrowseHandBook));

    THandBookData edit(QStringLiteral("PKT"), haEditRecord, 1);
    onNextWindow([](TfmHBMain& window) {
        EXPECT_EQ(window.FormName4LocalSetting(), QStringLiteral("PKTEdit"));
        // The edit window does not take the list window's size.
        EXPECT_NE(window.size(), QSize(701, 502));
        return pressCancel(window);
    });
    EXPECT_FALSE(ExecuteHandBook(handBooks(), edit));
}

TEST_F(HBMainTest, VisibleColumnsFollowTheCataloguesTextInItsOrder)
{
    // A one-row dataset with the four fields A to D, which the catalogue texts are applied to.
    db::DataSet fields(manager->Components().pFIBTransaction, QStringLiteral("fields"));
    fields.setSelectSql(QStringLiteral("select 1 as A, 2 as B, 3 as C, 4 as D from rdb$database"));
    fields.open();
    const auto shown = [&](const QString& text) {
        QStringList result;
        for (const ui::GridColumn& column : ApplySelectColumns(text, fields)) {
            if (column.visible)
                result << column.field + QLatin1Char('=') + column.caption;
        }
        return result;
    };
    struct Case {
        QString text;
        QStringList visible;
    };
    // A second = and what follows it are ignored, and an empty caption hides its field. After an
    // empty entry nothing more is shown. Unknown X is skipped, and lower-case b matches field B,
    // which is shown under the dataset's name. Empty text shows nothing.
    for (const Case& c :
         {Case{"C=Третье;A=Первое=лишнее;B=Второе", {"C=Третье", "A=Первое", "B=Второе"}},
          Case{"A=Первое;B=;C=Третье", {"A=Первое", "C=Третье"}}, Case{"A=Первое;;C=Третье", {"A=Первое"}},
          Case{"X=Нет такого;b=Второе", {"B=Второе"}}, Case{"", {}}}) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(shown(c.text), c.visible);
        // Every field has a column; those not named stay hidden.
        EXPECT_EQ(ApplySelectColumns(c.text, fields).size(), 4u);
    }
}
