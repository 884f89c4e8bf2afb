// The module "Ошибки документации" of two users side by side.
#include "ErrorsFixture.h"
#include "ui/ActionUtils.h"
#include "ui/DbGrid.h"
#include "ui/DbGridModel.h"
#include "ui/DbGridView.h"
#include "workflow/ErrorsAndTasks.CellLook.h"
#include "workflow/ErrorsAndTasks.History.h"
#include "workflow/ErrorsAndTasks.Main.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>

#include <algorithm>

namespace {

using workflow::TErrorsAndTasksFrame;

// Helpers that show a user's frame and read back what its data module lists, which workflow
// actions it offers and what the database stored. Each TEST_F gets a fresh fixture with both users
// signed in.
class ErrorsFrameTest : public ErrorsFixture {
protected:
    // Uses a 20 ms read dwell so that a row the cursor rests on is stamped read well within the 5
    // s qWaitFor limits. showingChanged(true) is called by hand, as the main window would; the
    // tests below rely on it to open the list, pick the tab and reset the filters.
    std::unique_ptr<TErrorsAndTasksFrame> show(ErrorsUser& user)
    {
        auto frame = std::make_unique<TErrorsAndTasksFrame>(*user.dm);
        frame->SetReadDwell(20);
        frame->resize(1200, 700);
        frame->show();
        frame->showingChanged(true);
        return frame;
    }
    // The administrator's frame as the main window holds it at 1366x768.
    std::unique_ptr<TErrorsAndTasksFrame> showAt1366()
    {
        // Unlike show, this leaves the read dwell at its default and waits until the window is
        // exposed, so the width tests read the column widths of a frame actually on screen.
        auto frame = std::make_unique<TErrorsAndTasksFrame>(*admin->dm);
        frame->resize(1270, 690);
        frame->show();
        frame->showingChanged(true);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        return frame;
    }
    // Sorted, so comparisons with a QList do not depend on the grid's row order; an empty dataset
    // gives an empty list.
    static QList<qint64> keys(const ErrorsUser& user)
    {
        QList<qint64> found;
        const db::DataSet& errors = user.dm->dsetErrors;
        const int field = errors.fieldIndex(u"PK_ERROR_ID");
        for (int row = 0; row < errors.recordCount(); ++row)
            found << errors.value(row, field).toInt64();
        std::sort(found.begin(), found.end());
        return found;
    }
    // Which of the reopen, solve and close actions are visible, and whether they may run.
    static QString workflowActions(const ErrorsUser& user)
    {
        // Builds e.g. "acReOpenError(off) acCloseError(off)". Hidden actions are left out, visible
        // but disabled ones get "(off)", and the order is always reopen, solve, close. With none
        // visible the result is an empty string.
        QStringList shown;
        for (QAction* action : {user.dm->acReOpenError, user.dm->acSolutionError, user.dm->acCloseError}) {
            if (action->isVisible())
                shown << action->objectName() + (ui::GetActionEnabled(action) ? QString() : QStringLiteral("(off)"));
        }
        return shown.join(u' ');
    }
    static bool ToolBarHas(TErrorsAndTasksFrame& frame, const QString& name)
    {
        // Matches by objectName, so the toolbar must carry the data module's action objects or
        // ones with the same names.
        for (QAction* action : frame.ToolBar().actions()) {
            if (action->objectName() == name)
                return true;
        }
        return false;
    }
    bool read(qint64 error) const { return field(QStringLiteral("D_I_READ"), error) != QString(); }
    // Clicks the clear buttons of both status filters. Afterwards the error status filter has
    // index -1 and the list holds errors in any state, as the tests below check.
    static void clearFilters(TErrorsAndTasksFrame& frame)
    {
        for (const char* name : {"cbeErrorStatusClear", "cbeSolutionStatusClear"})
            frame.findChild<QAbstractButton*>(QString::fromLatin1(name))->click();
    }
};

TEST_F(ErrorsFrameTest, FirstShowingListsTheUsersOwnErrorsInWork)
{
    // The admin raises one open error and one he then closes, and IVANOV raises one assigned to
    // the admin. Only the first is the admin's own error in work: the closed one fails the status
    // filter and IVANOV's belongs on the other tab.
    const qint64 open = admin->raise(kIssue, kIvanov);
    admin->close(admin->raise(kIssue, kIvanov));
    ivanov->raise(kIssue, kAdmin);
    auto frame = show(*admin);
    EXPECT_EQ(frame->Tabs().currentIndex(), TErrorsAndTasksFrame::kTabByMe);
    EXPECT_EQ(frame->ErrorStatusFilter().currentText(), QStringLiteral("В работе"));
    // The solution filter is shown only on the "assigned to me" tab.
    EXPECT_TRUE(frame->SolutionFilterBox().isHidden());
    // The filters are folded away until their tab is opened.
    EXPECT_FALSE(frame->ErrorStatusFilter().isVisible());
    // Opening the dock's tab unfolds the filters.
    frame->findChild<QAbstractButton*>(QStringLiteral("dockErrors"))->click();
    EXPECT_TRUE(frame->ErrorStatusFilter().isVisible());
    EXPECT_EQ(keys(*admin), QList<qint64>{open});
    // On the "by me" tab the assignee column is shown and the raiser column hidden; the "to me"
    // test checks the reverse.
    EXPECT_TRUE(frame->Grid().isColumnVisible(u"ANS_USER_FULL_NAME"));
    EXPECT_FALSE(frame->Grid().isColumnVisible(u"QUS_USER_FULL_NAME"));
    // The open-directory action carries the issue of the current row as its tag, kIssue here since
    // the only row is on issue 1.
    EXPECT_EQ(ui::GetActionTag(admin->common->acOpenDirectory), kIssue);
}

// After a sign-in that found errors waiting ("Имеются ошибки"), the module opens on the tab that lists them: errors to
// answer under "Назначено мне", answers to the user's own errors under "Назначено мной"; a later showing keeps the
// tab the user is on.
TEST_F(ErrorsFrameTest, AfterTheSignInTheModuleOpensOnTheTabOfTheWaitingErrors)
{
    // toAnswer waits for IVANOV's answer; answered is IVANOV's own error, answered by the admin.
    const qint64 toAnswer = admin->raise(kIssue, kIvanov);
    const qint64 answered = ivanov->raise(kIssue, kAdmin);
    admin->answer(answered);
    const struct {
        const char* name;
        ErrorsUser* user;
        int tab;
        qint64 listed;
    } cases[] = {
        {"to answer", ivanov.get(), TErrorsAndTasksFrame::kTabToMe, toAnswer},
        {"answered", ivanov.get(), TErrorsAndTasksFrame::kTabByMe, answered},
    };
    // The cases run in order on one database. Before the second, IVANOV answers toAnswer, so the
    // only thing still waiting for him is the answer to his own error.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.tab == TErrorsAndTasksFrame::kTabByMe)
            ivanov->answer(toAnswer);
        // A positive sign-in count is the condition for choosing the tab, so both cases assert it
        // first.
        ASSERT_GT(c.user->dm->SignInErrorCount(), 0);
        auto frame = show(*c.user);
        EXPECT_EQ(frame->Tabs().currentIndex(), c.tab);
        EXPECT_TRUE(keys(*c.user).contains(c.listed));
        // Switching to the other tab and showing the module again checks that the tab is chosen on
        // the first showing only.
        frame->Tabs().setCurrentIndex(1 - c.tab);
        frame->showingChanged(false);
        frame->showingChanged(true);
        EXPECT_EQ(frame->Tabs().currentIndex(), 1 - c.tab);
    }
}

// At 1366x768 the title, the deadline and whom it is assigned to get the width of a usual text before "Альбом"
// takes the rest, with the list still empty as well as with rows.
TEST_F(ErrorsFrameTest, TitleDeadlineAndAssigneeGetTheirWidthBeforeTheAlbum)
{
    auto frame = showAt1366();
    const ui::DbGrid& grid = frame->Grid();
    const struct {
        const char* field;
        const char* usual;
    } columns[] = {{"CH_HEADER", "Неверная марка бетона в узле 3"},
                   {"D_DEADLINE", "31.12.2026"},
                   {"ANS_USER_FULL_NAME", "Иванов Иван Иванович"}};
    for (const auto& c : columns) {
        const QString field = QString::fromLatin1(c.field);
        // Each column must be at least the text's advance plus 8 pixels. The list is empty here,
        // since no error was raised.
        EXPECT_GE(grid.columnWidth(field), grid.fontMetrics().horizontalAdvance(QString::fromUtf8(c.usual)) + 8)
            << c.field << " is cut";
    }
}

// At 1366x768 the times an error was read and solved show whole, with their titles.
TEST_F(ErrorsFrameTest, TheReadAndSolvedTimesAreWholeAt1366)
{
    auto frame = showAt1366();
    const ui::DbGrid& grid = frame->Grid();
    const QFontMetrics metrics = grid.fontMetrics();
    // A sample date and time in the grid font, plus 8 pixels. Each time column must reach this and
    // also its title's width.
    const int stamp = metrics.horizontalAdvance(QStringLiteral("31.12.2026 23:59")) + 8;
    const struct {
        const char16_t* field;
        const char* title;
    } columns[] = {{u"D_I_READ", "Прочитано"}, {u"D_I_SOLVE", "Решено"}};
    for (const auto& c : columns) {
        SCOPED_TRACE(c.title);
        EXPECT_GE(grid.columnWidth(QStringView(c.field)), stamp);
        EXPECT_GE(grid.columnWidth(QStringView(c.field)), metrics.horizontalAdvance(QString::fromUtf8(c.title)) + 8);
    }
}

// The selected row is bold: its deadline and times still read whole at 1366x768.
TEST_F(ErrorsFrameTest, DatesReadWholeInTheBoldOfTheSelectedRow)
{
    auto frame = showAt1366();
    const ui::DbGrid& grid = frame->Grid();
    // The selected row is drawn bold, which widens digits, so widths are measured with a bold copy
    // of the grid font.
    QFont bold = grid.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const struct {
        const char16_t* field;
        const char* text;
    } columns[] = {{u"D_DEADLINE", "20.12.2026"}, {u"D_I_READ", "20.12.2026 23:59"}, {u"D_I_SOLVE", "20.12.2026 23:59"}};
    for (const auto& c : columns) {
        SCOPED_TRACE(c.text);
        EXPECT_GE(grid.columnWidth(QStringView(c.field)), metrics.horizontalAdvance(QString::fromUtf8(c.text)) + 8);
    }
}

TEST_F(ErrorsFrameTest, AssignedToMeShowsWhatWaitsForAnAnswerAndStampsWhatTheUserDwellsOn)
{
    const qint64 waiting = admin->raise(kIssue, kIvanov);
    // Both errors go to IVANOV; answering the second takes it out of the default "Требует решения"
    // solution filter.
    const qint64 answered = admin->raise(kIssue, kIvanov);
    ivanov->answer(answered);
    auto frame = show(*ivanov);
    frame->Tabs().setCurrentIndex(TErrorsAndTasksFrame::kTabToMe);
    EXPECT_FALSE(frame->SolutionFilterBox().isHidden());
    EXPECT_EQ(frame->SolutionStatusFilter().currentText(), QStringLiteral("Требует решения"));
    EXPECT_EQ(keys(*ivanov), QList<qint64>{waiting});
    EXPECT_TRUE(frame->Grid().isColumnVisible(u"QUS_USER_FULL_NAME"));
    EXPECT_FALSE(frame->Grid().isColumnVisible(u"ANS_USER_FULL_NAME"));
    // For the assignee of an open error only the solve action is visible.
    EXPECT_EQ(workflowActions(*ivanov), QStringLiteral("acSolutionError"));
    // The stamp reaches the server, then the loaded row also holds it without a reopen.
    EXPECT_TRUE(QTest::qWaitFor([&] { return read(waiting); }, 5000));
    EXPECT_FALSE(ivanov->dm->dsetErrors.fieldValue(u"D_I_READ").isNullOrUnassigned());

    // Both filters cleared: every error assigned to the user, in any state.
    const qint64 closed = admin->raise(kIssue, kIvanov);
    // The closed error appears only once both filters are cleared.
    admin->close(closed);
    clearFilters(*frame);
    EXPECT_EQ(keys(*ivanov), (QList<qint64>{waiting, answered, closed}));
}

TEST_F(ErrorsFrameTest, RowsTheKeyboardRunsPastAreNotStamped)
{
    const qint64 first = admin->raise(kIssue, kIvanov);
    const qint64 second = admin->raise(kIssue, kIvanov);
    const qint64 third = admin->raise(kIssue, kIvanov);
    auto frame = show(*ivanov);
    // The longer dwell gives the rows passed over time to lose their chance of being stamped.
    frame->SetReadDwell(300);
    frame->Tabs().setCurrentIndex(TErrorsAndTasksFrame::kTabToMe);
    db::DataSet& errors = ivanov->dm->dsetErrors;
    // Moves the cursor over every row in one go; only the row it ends on may be stamped.
    for (int row = 0; row < errors.recordCount(); ++row)
        errors.moveTo(row);
    // Which key ends current depends on the list's order, so it is taken from the data module
    // rather than assumed to be third.
    const qint64 last = ivanov->dm->CurrentErrorId();
    EXPECT_TRUE(QTest::qWaitFor([&] { return read(last); }, 5000));
    int stamped = 0;
    for (qint64 id : {first, second, third})
        stamped += read(id) ? 1 : 0;
    EXPECT_EQ(stamped, 1);
}

TEST_F(ErrorsFrameTest, OpeningTheFolderOfAnErrorStampsItAtOnce)
{
    const qint64 error = admin->raise(kIssue, kIvanov);
    auto frame = show(*ivanov);
    // A one-minute dwell rules out the timer, so the stamp can only come from the double-click. It
    // is checked at once, with no wait.
    frame->SetReadDwell(60000);
    frame->Tabs().setCurrentIndex(TErrorsAndTasksFrame::kTabToMe);
    emit frame->Grid().doubleClicked(0);
    EXPECT_TRUE(read(error));
}

TEST_F(ErrorsFrameTest, TheActionsFollowWhoRaisedTheErrorAndItsState)
{
    const qint64 answered = admin->raise(kIssue, kIvanov);
    ivanov->answer(answered);
    const qint64 closed = admin->raise(kIssue, kIvanov);
    admin->close(closed);
    auto frame = show(*admin);
    // Cleared so the closed error is listed as well.
    clearFilters(*frame);
    ASSERT_TRUE(admin->dm->LocateError(answered));
    // The raiser of an answered error may reopen or close it; solve is not offered, since he is
    // not the assignee.
    EXPECT_EQ(workflowActions(*admin), QStringLiteral("acReOpenError acCloseError"));
    ASSERT_TRUE(admin->dm->LocateError(closed));
    // A closed error offers none of the three, to the raiser here and to the assignee below.
    EXPECT_EQ(workflowActions(*admin), QString());
    EXPECT_TRUE(ToolBarHas(*frame, QStringLiteral("acOpenDirectory")));

    auto other = show(*ivanov);
    other->Tabs().setCurrentIndex(TErrorsAndTasksFrame::kTabToMe);
    clearFilters(*other);
    ASSERT_TRUE(ivanov->dm->LocateError(closed));
    EXPECT_EQ(workflowActions(*ivanov), QString());
}

TEST_F(ErrorsFrameTest, AnEmptyListOffersNothingToRun)
{
    auto frame = show(*admin);
    EXPECT_TRUE(admin->dm->dsetErrors.isEmpty());
    // With no row, reopen and close stay visible but disabled, solve is hidden, running close
    // fails, and the tag falls back to 0.
    EXPECT_EQ(workflowActions(*admin), QStringLiteral("acReOpenError(off) acCloseError(off)"));
    EXPECT_FALSE(admin->run(admin->dm->acCloseError));
    EXPECT_EQ(ui::GetActionTag(admin->common->acOpenDirectory), 0);
}

TEST_F(ErrorsFrameTest, OverdueErrorsAreRedExceptInTheSelectedCells)
{
    // Deadlines are set against the real current date, not the fixture's clock.
    const qint64 late = admin->raise(kIssue, kIvanov, QStringLiteral("Просрочена"), QDate::currentDate().addDays(-2));
    admin->raise(kIssue, kIvanov, QStringLiteral("В срок"), QDate::currentDate().addDays(2));
    auto frame = show(*admin);
    db::DataSet& errors = admin->dm->dsetErrors;
    ASSERT_EQ(errors.recordCount(), 2);
    auto* look = qobject_cast<workflow::TErrorCellLook*>(frame->Grid().view()->itemDelegate());
    ASSERT_NE(look, nullptr);
    // Finds the overdue row by key. With exactly two rows, 1 - lateRow is the other one.
    const int lateRow = errors.findRow({QStringLiteral("PK_ERROR_ID")}, {late});
    QStyleOptionViewItem plain;
    plain.palette = frame->palette();
    QStyleOptionViewItem selected = plain;
    selected.state |= QStyle::State_Selected;
    const QModelIndex lateCell = frame->Grid().model()->index(lateRow, 6);
    const QModelIndex onTimeCell = frame->Grid().model()->index(1 - lateRow, 6);
    // Overdue text is pure red and not bold when unselected; the on-time row is not red; selection
    // makes the cell bold.
    EXPECT_EQ(look->cellOption(lateCell, plain).palette.color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_FALSE(look->cellOption(lateCell, plain).font.bold());
    EXPECT_NE(look->cellOption(onTimeCell, plain).palette.color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_TRUE(look->cellOption(lateCell, selected).font.bold());
}

TEST_F(ErrorsFrameTest, ShowingTheModuleAgainResetsTheFilters)
{
    auto frame = show(*ivanov);
    frame->Tabs().setCurrentIndex(TErrorsAndTasksFrame::kTabToMe);
    clearFilters(*frame);
    // Index -1 shows the filter truly cleared before the module is hidden.
    EXPECT_EQ(frame->ErrorStatusFilter().currentIndex(), -1);
    frame->showingChanged(false);
    // Hiding closes the dataset; showing again reopens it with both filters back at their
    // defaults.
    EXPECT_FALSE(ivanov->dm->dsetErrors.isOpen());
    frame->showingChanged(true);
    EXPECT_EQ(frame->ErrorStatusFilter().currentText(), QStringLiteral("В работе"));
    EXPECT_EQ(frame->SolutionStatusFilter().currentText(), QStringLiteral("Требует решения"));
}

TEST_F(ErrorsFrameTest, OneUserRaisesTheOtherAnswersTheFirstCloses)
{
    // Made before the actions run, so the dialogs open, the close question is asked and the
    // check's news is shown.
    admin->showPrompts();
    ivanov->showPrompts();
    auto raiser = show(*admin);
    auto assignee = show(*ivanov);
    assignee->Tabs().setCurrentIndex(TErrorsAndTasksFrame::kTabToMe);

    // The administrator raises an error against the register's current issue.
    admin->currentIssue = kIssue;
    // bbOpen ends the dialog, and its result is what run reports.
    onNextDialog(*admin, [](workflow::TfrmErrorEdit& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("leHeader"))->setText(QStringLiteral("Нет узла"));
        dialog.findChild<QPlainTextEdit*>(QStringLiteral("mmMessageText"))->setPlainText(QStringLiteral("Добавить"));
        dialog.findChild<QPushButton*>(QStringLiteral("bbOpen"))->click();
    });
    ASSERT_TRUE(admin->run(admin->dm->acNewError));
    ASSERT_EQ(admin->dm->dsetErrors.recordCount(), 1);
    const qint64 error = admin->dm->CurrentErrorId();
    // For the raiser an error in work can only be closed.
    EXPECT_EQ(workflowActions(*admin), QStringLiteral("acCloseError"));

    // IVANOV is told and finds it waiting for his answer.
    dialogs.expectInfo(workflow::TdmErrorsAndTasks::kNewErrorsText);
    ASSERT_TRUE(ivanov->run(ivanov->dm->acCheck4Errors));
    EXPECT_EQ(keys(*ivanov), QList<qint64>{error});
    // The history pane shows each step as status text, a colon and the message.
    EXPECT_TRUE(assignee->History().toPlainText().contains(QStringLiteral("В работе: Добавить")));
    onNextDialog(*ivanov, [](workflow::TfrmErrorEdit& dialog) {
        auto* solution = dialog.findChild<QComboBox*>(QStringLiteral("cbSolutionStatus"));
        // The answer is picked by its text, not by its index in the box.
        solution->setCurrentIndex(solution->findText(QStringLiteral("Исправлено")));
        dialog.findChild<QPlainTextEdit*>(QStringLiteral("mmMessageText"))->setPlainText(QStringLiteral("Добавлен"));
        dialog.findChild<QPushButton*>(QStringLiteral("bbSolve"))->click();
    });
    ASSERT_TRUE(ivanov->run(ivanov->dm->acSolutionError));
    EXPECT_EQ(ivanov->dm->dsetErrors.fieldValue(u"SOLUTION_STATUS").toString(), QStringLiteral("Исправлено"));
    // Once answered, the assignee is offered nothing further.
    EXPECT_EQ(workflowActions(*ivanov), QString());

    // The administrator is told of the answer, sees it and closes the error.
    dialogs.expectInfo(workflow::TdmErrorsAndTasks::kNewErrorsText);
    ASSERT_TRUE(admin->run(admin->dm->acCheck4Errors));
    ASSERT_TRUE(admin->dm->LocateError(error));
    EXPECT_EQ(admin->dm->dsetErrors.fieldValue(u"FK_SOLUTION_STATUS_ID").toInt64(), 4);
    EXPECT_EQ(workflowActions(*admin), QStringLiteral("acReOpenError acCloseError"));
    // The close question is answered Yes; without this script the close would not go through.
    dialogs.expectWarning(ui::Answer::Yes, workflow::TdmErrorsAndTasks::kCloseQuestion);
    ASSERT_TRUE(admin->run(admin->dm->acCloseError));
    // The closed error drops out of the admin's default "В работе" list.
    EXPECT_TRUE(admin->dm->dsetErrors.isEmpty());

    // IVANOV sees the closed error with its whole history.
    clearFilters(*assignee);
    ASSERT_TRUE(ivanov->dm->LocateError(error));
    // Status 3 after the close, the same key the server's history records for the close step.
    EXPECT_EQ(ivanov->dm->dsetErrors.fieldValue(u"FK_ERROR_STATUS_ID").toInt64(), 3);
    const QString history = assignee->History().toPlainText();
    EXPECT_TRUE(history.contains(QStringLiteral("Исправлено: Добавлен"))) << history.toStdString();
    EXPECT_TRUE(history.contains(QStringLiteral("Закрыта: "))) << history.toStdString();
    // Three history rows: raise, answer, close.
    EXPECT_EQ(ivanov->dm->dsetLoe.recordCount(), 3);
    // Nothing is left waiting for either user.
    EXPECT_EQ(admin->dm->GetErrorCount(), 0);
    EXPECT_EQ(ivanov->dm->GetErrorCount(), 0);
}

TEST(ErrorHistoryTest, StatusColours)
{
    struct Case {
        qint64 status;
        QColor colour;
    };
    // Maps a history status key to its text colour; statuses 4 and 7 share the same green.
    for (const Case& c : {Case{1, QColor(255, 0, 0)}, Case{3, QColor(128, 128, 128)}, Case{4, QColor(0, 128, 0)},
                          Case{7, QColor(0, 128, 0)}})
        EXPECT_EQ(workflow::HistoryStatusColour(c.status), c.colour) << c.status;
}

} // namespace
