// The request dialog "Заявка на печать" and the sorting form "Заявки на печать".
#include "WayBillFixture.h"
#include "ui/DbGrid.h"
#include "ui/DbGridView.h"
#include "workflow/WayBill.EditPrintBill.h"
#include "workflow/WayBill.ProcessPrintBills.h"

#include <QAction>
#include <QHeaderView>
#include <QTableView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtMath>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>

namespace {

using workflow::TEditPrintBill;
using workflow::TProcessPrintBills;

class PrintBillTest : public WayBillFixture {
protected:
    // Shows the request dialog for the user's issue; work runs while it is shown. Answers the dialog's result.
    int raise(WayBillUser& user, const std::function<void(TEditPrintBill&)>& work)
    {
        int result = -1;
        workflow::ShowEditPrintBill(user.context, [&](QDialog& dialog) {
            auto* editor = dynamic_cast<TEditPrintBill*>(&dialog);
            EXPECT_NE(editor, nullptr);
            dialog.show();
            if (editor)
                work(*editor);
            if (dialog.isVisible())
                dialog.reject();
            result = dialog.result();
            return result;
        });
        return result;
    }
    // The newest request as "issue/copies/[note]/[group]/wait minutes/status".
    QString newestRequest() const
    {
        return column(QStringLiteral(
                          "select FK_ISSUED_ID || '/' || ISSUED_QUANT || '/[' || coalesce(PB_TEXT, '') || ']/[' || "
                          "PB_GROUP || ']/' || datediff(minute from PB_TIME to PB_SOLVE_TIME) || '/' || PB_STATUS "
                          "from RPRINTBILL where PB_ID = (select max(PB_ID) from RPRINTBILL)"))
            .value(0);
    }
    static QStringList fieldTexts(const db::DataSet& dataSet, const QString& field)
    {
        return vntest::fieldTexts(dataSet, field);
    }
};

// With the issue's defaults left as they are, the request gets 4 copies, no note and no group.
// Because "no wait" is preset, the stored wait is 0 minutes, not the 30 shown in the minutes box.
// Status 1 is expected for a request just raised, and the stored user name is the signed-in
// account's full name.
TEST_F(PrintBillTest, OkWithoutChangesRaisesFourCopiesWithoutNoteGroupOrWait)
{
    ivanov->issue = {2, {QStringLiteral("Жилой комплекс «Северный»"), QStringLiteral("КЖ1 Фундаменты")}};
    const int result = raise(*ivanov, [](TEditPrintBill& editor) {
        EXPECT_EQ(editor.Copies().value(), 4);
        EXPECT_EQ(editor.Minutes().value(), 30);
        EXPECT_TRUE(editor.NoWait().isChecked());
        EXPECT_TRUE(editor.Group().text().isEmpty());
        EXPECT_TRUE(editor.Note().toPlainText().isEmpty());
        // The name box shows each line of the issue's name list on a line of its own, joined by a
        // newline in the order given.
        EXPECT_EQ(editor.NameBox().toPlainText(), QStringLiteral("Жилой комплекс «Северный»\nКЖ1 Фундаменты"));
        EXPECT_TRUE(editor.OkButton().isDefault());
        QTest::mouseClick(&editor.OkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(newestRequest(), QStringLiteral("2/4/[]/[]/0/1"));
    EXPECT_EQ(column(QStringLiteral("select USER_NAME from RPRINTBILL where PB_ID = (select max(PB_ID) from "
                                    "RPRINTBILL)")),
              QStringList{QStringLiteral("Иванов Иван Иванович")});
}

TEST_F(PrintBillTest, WhatIsTypedIsSentAsTyped)
{
    // One way of filling the dialog. "what" labels the trace, "fill" runs while the dialog is
    // shown, and "stored" is the expected result of newestRequest after OK.
    struct Case {
        const char* what;
        std::function<void(TEditPrintBill&)> fill;
        const char* stored;
    };
    // Each case opens a fresh dialog, so every fill starts from the defaults. The third case sets
    // 80 minutes but leaves "no wait" checked, so 0 is stored. In the fourth case, "2" then "5"
    // give 25; the following "0" would make 250, which is past the upper bound of 100, so the box
    // refuses that digit and 25 is stored.
    const std::vector<Case> cases = {
        {"waiting with the preset minutes",
         [](TEditPrintBill& editor) { editor.Wait().setChecked(true); },
         "2/4/[]/[]/30/1"},
        {"numbers typed but not yet confirmed, a note and a group",
         [](TEditPrintBill& editor) {
             editor.Wait().setChecked(true);
             editor.Copies().clear();
             // Only keys are typed; there is no Enter and no focus change. OK must therefore take
             // the number from the box's text as it stands.
             QTest::keyClicks(&editor.Copies(), QStringLiteral("7"));
             editor.Minutes().clear();
             QTest::keyClicks(&editor.Minutes(), QStringLiteral("15"));
             editor.Note().setPlainText(QStringLiteral("Срочно, к понедельнику"));
             editor.Group().setText(QStringLiteral("Корпус 1"));
         },
         "2/7/[Срочно, к понедельнику]/[Корпус 1]/15/1"},
        {"the minutes count only while waiting is chosen",
         [](TEditPrintBill& editor) { editor.Minutes().setValue(80); },
         "2/4/[]/[]/0/1"},
        {"a digit that would leave the range is not taken",
         [](TEditPrintBill& editor) {
             editor.Copies().clear();
             QTest::keyClicks(&editor.Copies(), QStringLiteral("250"));
         },
         "2/25/[]/[]/0/1"},
    };
    // All cases raise against the same issue. Each OK adds a new row, so newestRequest always
    // reads the request that case just made.
    ivanov->issue = {2, {QStringLiteral("КЖ1 Фундаменты")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int result = raise(*ivanov, [&c](TEditPrintBill& editor) {
            c.fill(editor);
            QTest::mouseClick(&editor.OkButton(), Qt::LeftButton);
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(newestRequest(), QString::fromUtf8(c.stored));
    }
}

TEST_F(PrintBillTest, ARefusedRequestKeepsTheDialogOpenWithWhatWasTyped)
{
    // This snapshot of every request proves at the end that neither refusal created or changed a
    // row.
    const QString before = requests();
    // A note longer than the server keeps is refused before anything is sent.
    ivanov->issue = {2, {QStringLiteral("КЖ1 Фундаменты")}};
    // The expected error is scripted before raise because the message appears during the OK click
    // inside the dialog.
    dialogs.expectError(QStringLiteral("длиннее 4000 знаков"));
    int result = raise(*ivanov, [](TEditPrintBill& editor) {
        // This note is 4001 characters, one more than the limit named in the message.
        editor.Note().setPlainText(QString(4001, QLatin1Char('x')));
        QTest::mouseClick(&editor.OkButton(), Qt::LeftButton);
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.Note().toPlainText().size(), 4001);
    });
    // The dialog stayed open, so raise rejected it itself and reports Rejected.
    EXPECT_EQ(result, QDialog::Rejected);
    // An issue the user may not read is refused by the server; the dialog stays open.
    ivanov->issue = {3, {QStringLiteral("КМ1 Каркас")}};
    result = raise(*ivanov, [](TEditPrintBill& editor) {
        editor.Note().setPlainText(QStringLiteral("Пояснение"));
        QTest::mouseClick(&editor.OkButton(), Qt::LeftButton);
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.Note().toPlainText(), QStringLiteral("Пояснение"));
    });
    EXPECT_EQ(result, QDialog::Rejected);
    // The server's refusal reaches the recorded errors, while the earlier length refusal went
    // through the scripted dialogs. That is why exactly one recorded error is expected.
    ASSERT_EQ(shownErrors().size(), 1);
    EXPECT_TRUE(shownErrors().front().contains(QStringLiteral("Нет доступа")));
    EXPECT_EQ(requests(), before);
    // Without a current issue there is no dialog at all.
    ivanov->issue = {};
    // With an empty issue the callback is never called, so raise keeps its -1. ADD_FAILURE marks
    // any dialog that opens anyway.
    EXPECT_EQ(raise(*ivanov, [](TEditPrintBill&) { ADD_FAILURE() << "a dialog without an issue"; }), -1);
}

// A copies or minutes text that does not convert is refused with a message naming the box, the dialog stays open
// with the text as typed and nothing is created; mended, the request goes.
TEST_F(PrintBillTest, NumbersThatDoNotConvertAreRefusedWithAMessageAndNothingIsCreated)
{
    struct Case {
        const char* what;
        bool minutes;
        const char* typed;
        const char* message;
    };
    // Each case checks "wait" first, so the minutes box is validated too. The typed text, the box
    // and the exact message differ per case.
    const Case cases[] = {
        {"copies emptied", false, "", "Поле «Количество экземпляров» должно быть заполнено."},
        {"copies below zero", false, "-5",
         "В поле «Количество экземпляров» должно быть целое число от 0 до 100, а не «-5»."},
        {"minutes with a letter", true, "-5x",
         "В поле «Ждать не более, мин» должно быть целое число от 0 до 100, а не «-5x»."},
    };
    ivanov->issue = {2, {QStringLiteral("КЖ1 Фундаменты")}};
    const QString before = requests();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.expectError(QString::fromUtf8(c.message));
        const int result = raise(*ivanov, [&c](TEditPrintBill& editor) {
            editor.Wait().setChecked(true);
            // The case picks which spin box gets the bad text; the other box keeps its default.
            QSpinBox& box = c.minutes ? editor.Minutes() : editor.Copies();
            box.setFocus();
            box.clear();
            QTest::keyClicks(&box, QString::fromUtf8(c.typed));
            QTest::mouseClick(&editor.OkButton(), Qt::LeftButton);
            EXPECT_TRUE(editor.isVisible());
            // The refused text must stay in the box exactly as typed, not be reverted to the last
            // valid value.
            EXPECT_EQ(box.text(), QString::fromUtf8(c.typed));
        });
        EXPECT_EQ(result, QDialog::Rejected);
        // Checks that the scripted error really appeared before the next case scripts its own.
        dialogs.verify();
        EXPECT_EQ(requests(), before);
    }
    // Mended, the request goes.
    const int result = raise(*ivanov, [](TEditPrintBill& editor) {
        // A lone "-" is typed and then cleared, so the half-typed sign must not stick. The final 3
        // goes through, and the fresh dialog's "no wait" stores 0 minutes.
        editor.Copies().clear();
        QTest::keyClicks(&editor.Copies(), QStringLiteral("-"));
        editor.Copies().clear();
        QTest::keyClicks(&editor.Copies(), QStringLiteral("3"));
        QTest::mouseClick(&editor.OkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(newestRequest(), QStringLiteral("2/3/[]/[]/0/1"));
}

// The name box shows all five lines of an issue whose object shows branches and buildings, without scrolling.
TEST_F(PrintBillTest, TheNameBoxShowsFiveLinesWhole)
{
    ivanov->issue = {2, {QStringLiteral("Объект"), QStringLiteral("Очередь"), QStringLiteral("Корпус"),
                         QStringLiteral("КЖ1 Фундаменты"), QStringLiteral("Выпуск 2")}};
    raise(*ivanov, [](TEditPrintBill& editor) {
        QTextEdit& box = editor.NameBox();
        // The events are let through so the dialog's layout settles before the box is measured.
        QCoreApplication::processEvents();
        // A scroll maximum of 0 together with a document height, rounded up, within the viewport
        // means all five lines fit.
        EXPECT_EQ(box.verticalScrollBar()->maximum(), 0);
        EXPECT_LE(qCeil(box.document()->size().height()), box.viewport()->height());
    });
}

// Calls PrintBillNameLines directly, without a dialog. The two flags decide whether the branch and
// building lines appear, and the last value "2" comes out as the line "Выпуск 2".
TEST_F(PrintBillTest, TheNameBoxShowsBranchAndBuildingOnlyWhereTheObjectShowsThem)
{
    struct Case {
        const char* what;
        bool branch;
        bool building;
        QStringList lines;
    };
    const Case cases[] = {
        {"both levels", true, true,
         {"Объект", "Очередь", "Корпус", "КЖ1", "Выпуск 2"}},
        {"no branches and no buildings", false, false, {"Объект", "КЖ1", "Выпуск 2"}},
        {"branches only", true, false, {"Объект", "Очередь", "КЖ1", "Выпуск 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        workflow::TPrintBillNames names{QStringLiteral("Объект"), c.branch, QStringLiteral("Очередь"), c.building,
                                        QStringLiteral("Корпус"), QStringLiteral("КЖ1"), QStringLiteral("2")};
        EXPECT_EQ(workflow::PrintBillNameLines(names), c.lines);
    }
}

// Gives each user a data module of its own, built from that user's context, for the sorting form.
class SortingFormTest : public PrintBillTest {
protected:
    void SetUp() override
    {
        PrintBillTest::SetUp();
        // The modules are built after the base SetUp because the users and their contexts only
        // exist from then on.
        adminDm = std::make_unique<workflow::TdmWayBill>(admin->context);
        ivanovDm = std::make_unique<workflow::TdmWayBill>(ivanov->context);
    }
    void TearDown() override
    {
        // The modules are dropped before the base TearDown destroys the users whose managers and
        // contexts they were built over.
        ivanovDm.reset();
        adminDm.reset();
        PrintBillTest::TearDown();
    }
    std::unique_ptr<TProcessPrintBills> show(workflow::TdmWayBill& dm)
    {
        auto form = std::make_unique<TProcessPrintBills>(dm);
        form->show();
        return form;
    }
    // An action counts as offered only if the toolbar is visible, the action is visible and the
    // action sits on that toolbar; any one of these failing means it is not offered.
    static bool onToolBar(TProcessPrintBills& form, QAction* action)
    {
        return form.ToolBar().isVisible() && action->isVisible() && form.ToolBar().actions().contains(action);
    }

    std::unique_ptr<workflow::TdmWayBill> adminDm;
    std::unique_ptr<workflow::TdmWayBill> ivanovDm;
};

// The waiting requests show every column whole, the times with their date and hour, without scrolling sideways.
TEST_F(SortingFormTest, TheRequestColumnsAreAllInViewWithTheTimesWhole)
{
    // Waits for the window to be exposed so the widths measured below are real geometry.
    auto form = show(*adminDm);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_TRUE(adminDm->dsetPrintBillsObject.locate(u"OBJECT_ID", 1));
    ui::DbGrid& requests = form->Requests();
    QCoreApplication::processEvents();
    const QTableView* view = requests.view();
    // If the header is no longer than the viewport is wide, there is no sideways scrolling.
    EXPECT_LE(view->horizontalHeader()->length(), view->viewport()->width()) << "the request columns are cut";
    ASSERT_FALSE(adminDm->dsetPrintBill4Solve.isEmpty());
    const QFontMetrics metrics = view->fontMetrics();
    for (const char16_t* field : {u"PB_TIME", u"PB_SOLVE_TIME"}) {
        SCOPED_TRACE(QString::fromUtf16(field).toStdString());
        const int column = requests.columnOfField(QStringView(field));
        const QString shown = view->model()->index(0, column).data().toString();
        EXPECT_FALSE(shown.isEmpty());
        // An 8-pixel margin beyond the shown text is required so the date and hour are not elided.
        EXPECT_GE(requests.columnWidth(QStringView(field)), metrics.horizontalAdvance(shown) + 8) << shown.toStdString();
    }
    // The form must fit a screen 1366 pixels wide.
    EXPECT_LE(form->width(), 1366);
}

TEST_F(SortingFormTest, GroupsDifferingInCaseListTheSameRequestsAndAnEmptyGroupIsListed)
{
    auto form = show(*adminDm);
    db::DataSet& objects = adminDm->dsetPrintBillsObject;
    db::DataSet& groups = adminDm->dsetPrintBillsGroup;
    db::DataSet& waiting = adminDm->dsetPrintBill4Solve;
    ASSERT_TRUE(objects.locate(u"OBJECT_ID", 1));
    // Object 1 lists two groups whose names differ only in case; selecting either one lists both
    // requests 3 and 4.
    ASSERT_EQ(groups.recordCount(), 2);
    for (const char* group : {"Корпус 1", "КОРПУС 1"}) {
        SCOPED_TRACE(group);
        ASSERT_TRUE(groups.locate(u"PB_GROUP", QString::fromUtf8(group)));
        EXPECT_EQ(fieldTexts(waiting, QStringLiteral("PB_ID")), (QStringList{"3", "4"}));
    }
    ASSERT_TRUE(objects.locate(u"OBJECT_ID", 2));
    // Object 2's only request has no group; it is listed as a single group with an empty name.
    EXPECT_EQ(fieldTexts(groups, QStringLiteral("PB_GROUP")), QStringList{QString()});
    EXPECT_EQ(fieldTexts(waiting, QStringLiteral("PB_ID")), QStringList{"5"});
    // The lists close with the form.
    form->reject();
    // Rejecting the form must close its lists.
    EXPECT_FALSE(objects.isOpen());
    EXPECT_FALSE(waiting.isOpen());
}

TEST_F(SortingFormTest, ByGroupSortsOnlyTheCurrentGroupAndTheInformationFollowsTheRefresh)
{
    // Adds a waiting request in a second group, "Другая", so sorting one group can be seen to
    // leave another group alone. ExecProc answers with one row.
    ASSERT_TRUE(admin->manager->Components()
                    .ExecProc(QStringLiteral("execute procedure RSP_INS_PRINTBILL(4, 1, null, 0, 'Другая')"))
                    .size() == 1);
    auto form = show(*adminDm);
    ASSERT_TRUE(adminDm->dsetPrintBillsObject.locate(u"OBJECT_ID", 1));
    ASSERT_TRUE(adminDm->dsetPrintBillsGroup.locate(u"PB_GROUP", QStringLiteral("Корпус 1")));
    ASSERT_TRUE(onToolBar(*form, form->aclSolveGroup));
    QStringList waitingWhenTold;
    // The information is scripted before the trigger because it is shown during the action.
    dialogs.expectInfo(TProcessPrintBills::kSolvedText);
    form->aclSolveGroup->trigger();
    dialogs.verify();
    // The lists were read again before the information: only the other group of the object waits.
    ASSERT_TRUE(adminDm->dsetPrintBillsObject.locate(u"OBJECT_ID", 1));
    EXPECT_EQ(fieldTexts(adminDm->dsetPrintBillsGroup, QStringLiteral("PB_GROUP")),
              QStringList{QStringLiteral("Другая")});
    const QStringList waybills =
        column(QStringLiteral("select distinct WB_ID from RPRINTBILL where PB_ID in (3, 4) and PB_STATUS = 2"));
    EXPECT_EQ(waybills.size(), 1);
    EXPECT_EQ(column(QStringLiteral("select count(*) from RPRINTBILL where PB_GROUP = 'Другая' and PB_STATUS = 1")),
              QStringList{QStringLiteral("1")});

    // The request without a group is sorted like the others.
    ASSERT_TRUE(adminDm->dsetPrintBillsObject.locate(u"OBJECT_ID", 2));
    dialogs.expectInfo(TProcessPrintBills::kSolvedText);
    form->aclSolveGroup->trigger();
    EXPECT_EQ(column(QStringLiteral("select PB_STATUS from RPRINTBILL where PB_ID = 5")),
              QStringList{QStringLiteral("2")});
    // After request 5 is sorted, nothing waits for object 2, so it is no longer in the object
    // list.
    EXPECT_FALSE(adminDm->dsetPrintBillsObject.locate(u"OBJECT_ID", 2));
}

TEST_F(SortingFormTest, SortingTheObjectAndTheWholeOrganisationTheLatterAskedFirst)
{
    auto form = show(*adminDm);
    ASSERT_TRUE(adminDm->dsetPrintBillsObject.locate(u"OBJECT_ID", 2));
    dialogs.expectInfo(TProcessPrintBills::kSolvedText);
    form->aclSolveObject->trigger();
    // Only object 2 was sorted. Request 5 now has status 2 and a new waybill, while requests 3 and
    // 4 of object 1 still wait with no waybill.
    EXPECT_EQ(requests(), QStringLiteral("1:2:1 2:2:1 3:1:- 4:1:- 5:2:%1")
                              .arg(column(QStringLiteral("select WB_ID from RPRINTBILL where PB_ID = 5")).value(0)));

    // Answering No to the question leaves both of object 1's requests waiting.
    dialogs.expectWarning(ui::Answer::No, TProcessPrintBills::kSolveAllQuestion);
    form->aclSolveAll->trigger();
    EXPECT_EQ(column(QStringLiteral("select count(*) from RPRINTBILL where PB_STATUS = 1")),
              QStringList{QStringLiteral("2")});

    // Yes sorts every waiting request, and the information follows. Both lists then come back
    // empty.
    dialogs.expectWarning(ui::Answer::Yes, TProcessPrintBills::kSolveAllQuestion).expectInfo(
        TProcessPrintBills::kSolvedText);
    form->aclSolveAll->trigger();
    EXPECT_EQ(column(QStringLiteral("select count(*) from RPRINTBILL where PB_STATUS = 1")),
              QStringList{QStringLiteral("0")});
    EXPECT_TRUE(adminDm->dsetPrintBillsObject.isEmpty());
    EXPECT_TRUE(adminDm->dsetPrintBill4Solve.isEmpty());
}

TEST_F(SortingFormTest, AUserWithoutTheOperationSeesTheListsButNoSorting)
{
    auto form = show(*ivanovDm);
    for (QAction* action : {form->aclSolveAll, form->aclSolveObject, form->aclSolveGroup})
        EXPECT_FALSE(onToolBar(*form, action)) << action->objectName().toStdString();
    // He sees his own waiting requests, not the one on the album denied to him.
    ASSERT_TRUE(ivanovDm->dsetPrintBillsObject.locate(u"OBJECT_ID", 1));
    // IVANOV sees request 3 but not request 4, whose album is denied to him.
    EXPECT_EQ(fieldTexts(ivanovDm->dsetPrintBill4Solve, QStringLiteral("PB_ID")), QStringList{"3"});
    // Bypassing the form, the server refuses him.
    const QString before = requests();
    // runAction returns false when the action fails; the server's refusal is recorded as the
    // single error.
    EXPECT_FALSE(ui::runAction(nullptr, [this] { ivanovDm->SolveObject(); }));
    ASSERT_EQ(shownErrors().size(), 1);
    EXPECT_TRUE(shownErrors().front().contains(QStringLiteral("Разбор заявок на печать")));
    EXPECT_EQ(requests(), before);

    // Once his role holds it, the form offers the sorting.
    administer(QStringLiteral("insert into ROPERATION_INROLE (FK_OPER_ID, FK_ROLE_ID, FK_ACCESSTYPE) "
                              "values (51, 2, 'W')"));
    // A form built after the role change shows the group sorting on its toolbar.
    auto again = show(*ivanovDm);
    EXPECT_TRUE(onToolBar(*again, again->aclSolveGroup));
}

} // namespace
