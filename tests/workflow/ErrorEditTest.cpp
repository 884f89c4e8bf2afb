// The error dialog in its four modes, against the database.
#include "ErrorsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>

#include <optional>
#include <vector>

namespace {

// Finds a dialog child by type and object name. When nothing matches, it records a failure that
// names the object.
template <class Widget> Widget* part(QWidget& dialog, const char* name)
{
    auto* found = dialog.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// QPushButton::click emits clicked synchronously, so the dialog has reacted by the time this
// returns.
void click(QWidget& dialog, const char* button)
{
    part<QPushButton>(dialog, button)->click();
}

void write(QWidget& dialog, const QString& header, const QString& text)
{
    part<QLineEdit>(dialog, "leHeader")->setText(header);
    part<QPlainTextEdit>(dialog, "mmMessageText")->setPlainText(text);
}

// findText returns -1 for a name not in the list, and setting index -1 clears the selection.
void chooseAssignee(QWidget& dialog, const QString& name)
{
    auto* box = part<QComboBox>(dialog, "cbAnswer");
    box->setCurrentIndex(box->findText(name));
}

// The display text the assignee combo shows for the kIvanov user.
const QString kIvanovName = QStringLiteral("Иванов Иван Иванович");

class ErrorEditTest : public ErrorsFixture {
protected:
    QString errorsOf(qint64 issue) const
    {
        // Headers of the issue's errors, comma-joined in key order. For example, three raises give
        // "Первая,Вторая,Третья".
        return column(QStringLiteral("select list(CH_HEADER, ',') from (select CH_HEADER from RERROR "
                                     "where FK_ISSUED_ID = :ISSUE order by PK_ERROR_ID)"),
                      {issue})
            .value(0);
    }
};

TEST_F(ErrorEditTest, ANewErrorIsAssignedToTheIssuesResponsibleUserByDefault)
{
    // onNextDialog takes the lambda that works the dialog ShowErrorEdit opens below. Its checks
    // run while that dialog is shown, and the checks after ShowErrorEdit run once it has closed.
    onNextDialog(*admin, [](workflow::TfrmErrorEdit& dialog) {
        EXPECT_EQ(part<QComboBox>(dialog, "cbAnswer")->currentText(), kIvanovName);
        EXPECT_TRUE(part<QWidget>(dialog, "bbNext")->isVisible());
        EXPECT_FALSE(part<QWidget>(dialog, "bbSolve")->isVisible());
        EXPECT_FALSE(part<QWidget>(dialog, "gbSolutionStatus")->isVisible());
        EXPECT_FALSE(part<QCheckBox>(dialog, "chkbDeadLine")->isChecked());
        write(dialog, QStringLiteral("Нет отметок"), QStringLiteral("Проверить отметки"));
        click(dialog, "bbOpen");
        EXPECT_FALSE(dialog.isVisible());
    });
    admin->actions().ShowErrorEdit(workflow::atNewError, kIssue);
    EXPECT_EQ(dialogTitles, QStringList{QStringLiteral("Назначить ошибку")});
    EXPECT_EQ(errorsOf(kIssue), QStringLiteral("Нет отметок"));
    // Without a deadline checked the error has none and is not overdue.
    const QStringList row = column(QStringLiteral("select coalesce(D_DEADLINE, 'none') || ' ' || N_OVERDEAD || ' ' || "
                                                  "FK_ANS_USER_ID || ' ' || N_PRIORITY from RV_ERROR"));
    // No deadline, N_OVERDEAD 0, the assignee with ID 2, and priority 5, which the slider holds
    // when nobody touches it.
    EXPECT_EQ(row, QStringList{QStringLiteral("none 0 2 5")});
    EXPECT_EQ(admin->dm->dsetErrors.fieldValue(u"N_ORDER_NUM").toInt64(), 1);
}

TEST_F(ErrorEditTest, SavingWithoutAnAssigneeSaysSoAndKeepsTheDialogOpen)
{
    // The responsible user of issue 5 may no longer sign in, so he is not in the list.
    administer(
        QStringLiteral("insert into RUSERS (ID, NAME, CH_FAMILY_NAME, N_STATUS) values (50, 'GONE', 'Ушедший', 0)"));
    // User 50 has N_STATUS 0, so the issue's responsible user is missing from the assignee list.
    administer(QStringLiteral("update RISSUED set FK_REP_USER_ID = 50 where ID = 5"));
    // One expected error box per refused save: first with nothing chosen, then with free text. Any
    // other message would fail the test.
    dialogs.expectError(workflow::TfrmErrorEdit::kNoAssigneeText).expectError(workflow::TfrmErrorEdit::kNoAssigneeText);
    onNextDialog(*admin, [](workflow::TfrmErrorEdit& dialog) {
        auto* assignee = part<QComboBox>(dialog, "cbAnswer");
        // The default assignee is not offered, so the combo starts empty instead of naming another
        // user.
        EXPECT_EQ(assignee->currentText(), QString());
        write(dialog, QStringLiteral("Без исполнителя"), QStringLiteral("Текст"));
        click(dialog, "bbOpen");
        EXPECT_TRUE(dialog.isVisible());
        // Typed text that matches no list entry still counts as no assignee.
        assignee->setEditText(QStringLiteral("Иван"));
        click(dialog, "bbOpen");
        EXPECT_TRUE(dialog.isVisible());
        chooseAssignee(dialog, kIvanovName);
        click(dialog, "bbOpen");
        EXPECT_FALSE(dialog.isVisible());
    });
    admin->actions().ShowErrorEdit(workflow::atNewError, 5);
    EXPECT_EQ(errorsOf(5), QStringLiteral("Без исполнителя"));
}

TEST_F(ErrorEditTest, NextRaisesFurtherErrorsAgainstTheSameIssue)
{
    onNextDialog(*admin, [](workflow::TfrmErrorEdit& dialog) {
        // Set once before the loop; each Next must keep priority and deadline while clearing
        // header and text.
        part<QSlider>(dialog, "tbPriority")->setValue(8);
        part<QCheckBox>(dialog, "chkbDeadLine")->setChecked(true);
        for (const char* header : {"Первая", "Вторая"}) {
            write(dialog, QString::fromUtf8(header), QStringLiteral("Текст"));
            click(dialog, "bbNext");
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(part<QLineEdit>(dialog, "leHeader")->text(), QString());
            EXPECT_EQ(part<QPlainTextEdit>(dialog, "mmMessageText")->toPlainText(), QString());
            EXPECT_EQ(part<QSlider>(dialog, "tbPriority")->value(), 8);
            EXPECT_TRUE(part<QCheckBox>(dialog, "chkbDeadLine")->isChecked());
        }
        write(dialog, QStringLiteral("Третья"), QStringLiteral("Текст"));
        click(dialog, "bbOpen");
    });
    admin->actions().ShowErrorEdit(workflow::atNewError, kIssue);
    EXPECT_EQ(errorsOf(kIssue), QStringLiteral("Первая,Вторая,Третья"));
    // All three errors are stored with priority 8. A deadline that was checked with no days
    // entered is stored as today.
    EXPECT_EQ(column(QStringLiteral("select count(*) from RERROR where N_PRIORITY = 8 and D_DEADLINE = :TODAY"),
                     {admin->clock.today()})
                  .value(0),
              QStringLiteral("3"));
    // RLOE gains one row for each of the three errors.
    EXPECT_EQ(column(QStringLiteral("select count(*) from RLOE")).value(0), QStringLiteral("3"));
}

TEST_F(ErrorEditTest, PriorityEditAndSliderFollowEachOther)
{
    workflow::TfrmErrorEdit dialog(*admin->dm, workflow::atNewError, kIssue);
    auto* edit = part<QLineEdit>(dialog, "lePriority");
    auto* slider = part<QSlider>(dialog, "tbPriority");
    struct Case {
        const char* typed;
        const char* shown;
        int position;
    };
    // The edit is clamped to 1..10: "0" shows 1 and "25" shows 10. An empty edit stays empty while
    // the slider falls to 1.
    for (const Case& c : {Case{"0", "1", 1}, Case{"25", "10", 10}, Case{"7", "7", 7}, Case{"", "", 1}}) {
        edit->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(slider->value(), c.position) << c.typed;
    }
    // The reverse direction: moving the slider rewrites the edit.
    slider->setValue(3);
    EXPECT_EQ(edit->text(), QStringLiteral("3"));
}

TEST_F(ErrorEditTest, DaysAndDatePickerFollowEachOther)
{
    // A fixed clock makes the dates exact, with today being 2016-03-10.
    admin->clock.set(QDateTime(QDate(2016, 3, 10), QTime(9, 0)));
    workflow::TfrmErrorEdit dialog(*admin->dm, workflow::atNewError, kIssue);
    ASSERT_TRUE(dialog.FormShow());
    auto* check = part<QCheckBox>(dialog, "chkbDeadLine");
    auto* days = part<QLineEdit>(dialog, "edCountDays");
    auto* picker = part<QDateEdit>(dialog, "dtDeadLine");
    // The dialog must be shown, since children of a hidden window never report isVisible.
    dialog.show();
    EXPECT_FALSE(picker->isVisible());
    check->setChecked(true);
    EXPECT_TRUE(picker->isVisible() && days->isVisible());
    days->setText(QStringLiteral("3"));
    // Three days from 2016-03-10 gives 2016-03-13.
    EXPECT_EQ(picker->date(), QDate(2016, 3, 13));
    picker->setDate(QDate(2016, 3, 20));
    // Picking 2016-03-20 writes back 20 − 10 = 10 days.
    EXPECT_EQ(days->text(), QStringLiteral("10"));
    days->setText(QString());
    // Clearing the days leaves the picked date unchanged.
    EXPECT_EQ(picker->date(), QDate(2016, 3, 20));
    // The picker cannot go earlier than today.
    EXPECT_EQ(picker->minimumDate(), QDate(2016, 3, 10));
    check->setChecked(false);
    EXPECT_FALSE(picker->isVisible());
}

class ErrorReopenTest : public ErrorEditTest {
protected:
    // An error of the administrator's to IVANOV, answered, with the deadline given (null: none).
    qint64 answeredError(const db::Value& deadline)
    {
        // Raised by the admin to kIvanov, given the deadline (null clears it) and answered by the
        // ivanov session. The admin's list is then read again and positioned, so acReOpenError
        // starts from this error.
        const qint64 id = admin->raise(kIssue, kIvanov, QStringLiteral("Старый заголовок"));
        administer(QStringLiteral("update RERROR set D_DEADLINE = :D where PK_ERROR_ID = :ID"), {deadline, id});
        ivanov->answer(id);
        admin->dm->OpenErrors();
        EXPECT_TRUE(admin->dm->LocateError(id));
        return id;
    }
    void reopen(qint64 id, std::function<void(workflow::TfrmErrorEdit&)> work)
    {
        onNextDialog(*admin, std::move(work));
        // The action opens the reopen dialog and the lambda works it. Afterwards the list must
        // still be on the same error.
        ASSERT_TRUE(admin->run(admin->dm->acReOpenError));
        EXPECT_EQ(dialogTitles.value(0), QStringLiteral("Возобновить ошибку"));
        EXPECT_EQ(admin->dm->CurrentErrorId(), id);
    }
};

TEST_F(ErrorReopenTest, ReopeningKeepsTheIssueAndAsksForASolutionAgain)
{
    // A deadline ten days ahead must reach the dialog as a checked box showing that date.
    const qint64 id = answeredError(admin->clock.today().addDays(10));
    reopen(id, [today = admin->clock.today()](workflow::TfrmErrorEdit& dialog) {
        EXPECT_EQ(part<QPushButton>(dialog, "bbOpen")->text(), QStringLiteral("Возобновить"));
        EXPECT_FALSE(part<QWidget>(dialog, "bbNext")->isVisible());
        EXPECT_EQ(part<QLineEdit>(dialog, "leHeader")->text(), QStringLiteral("Старый заголовок"));
        EXPECT_EQ(part<QComboBox>(dialog, "cbAnswer")->currentText(), kIvanovName);
        EXPECT_TRUE(part<QCheckBox>(dialog, "chkbDeadLine")->isChecked());
        EXPECT_EQ(part<QDateEdit>(dialog, "dtDeadLine")->date(), today.addDays(10));
        part<QPlainTextEdit>(dialog, "mmMessageText")->setPlainText(QStringLiteral("Не исправлено"));
        click(dialog, "bbOpen");
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(column(QStringLiteral("select FK_ISSUED_ID || ' ' || FK_ERROR_STATUS_ID || ' ' || FK_SOLUTION_STATUS_ID "
                                    "|| ' ' || coalesce(D_I_SOLVE, 'unsolved') from RERROR where PK_ERROR_ID = :ID"),
                     {id}),
              QStringList{QStringLiteral("1 1 7 unsolved")});
    EXPECT_EQ(admin->dm->dsetErrors.fieldValue(u"FK_SOLUTION_STATUS_ID").toInt64(), 7);
    // The open list and its history are refreshed without a manual reread; the history holds three
    // rows.
    EXPECT_EQ(admin->dm->dsetLoe.recordCount(), 3);
}

TEST_F(ErrorReopenTest, UncheckingTheDeadlineKeepsTheOldOne)
{
    const QDate old = admin->clock.today().addDays(-3);
    const qint64 id = answeredError(old);
    reopen(id, [](workflow::TfrmErrorEdit& dialog) {
        // With the box unchecked, the deadline from three days ago stays stored as it was.
        part<QCheckBox>(dialog, "chkbDeadLine")->setChecked(false);
        click(dialog, "bbOpen");
    });
    EXPECT_EQ(field(QStringLiteral("D_DEADLINE"), id), old.toString(Qt::ISODate));
    EXPECT_EQ(field(QStringLiteral("FK_SOLUTION_STATUS_ID"), id), QStringLiteral("7"));
}

TEST_F(ErrorReopenTest, APassedDeadlineIsNotReplacedByTodayWithoutAsking)
{
    const qint64 id = answeredError(admin->clock.today().addDays(-3));
    // Two questions are expected: No to the first Open, which keeps the dialog, and Yes to the
    // second, which saves.
    dialogs.expectWarning(ui::Answer::No, workflow::TfrmErrorEdit::kDeadlinePassedQuestion)
        .expectWarning(ui::Answer::Yes, workflow::TfrmErrorEdit::kDeadlinePassedQuestion);
    reopen(id, [today = admin->clock.today()](workflow::TfrmErrorEdit& dialog) {
        EXPECT_TRUE(part<QCheckBox>(dialog, "chkbDeadLine")->isChecked());
        // A passed deadline is shown as today's date, yet is not taken silently.
        EXPECT_EQ(part<QDateEdit>(dialog, "dtDeadLine")->date(), today);
        click(dialog, "bbOpen");
        EXPECT_TRUE(dialog.isVisible());
        click(dialog, "bbOpen");
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(field(QStringLiteral("D_DEADLINE"), id), admin->clock.today().toString(Qt::ISODate));
}

TEST_F(ErrorReopenTest, AChosenDeadlineIsTakenWithoutQuestion)
{
    const qint64 id = answeredError(admin->clock.today().addDays(-3));
    reopen(id, [](workflow::TfrmErrorEdit& dialog) {
        // Typing days sets a fresh deadline, so no question comes even though the old one has
        // passed.
        part<QLineEdit>(dialog, "edCountDays")->setText(QStringLiteral("4"));
        click(dialog, "bbOpen");
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(field(QStringLiteral("D_DEADLINE"), id), admin->clock.today().addDays(4).toString(Qt::ISODate));
}

TEST_F(ErrorReopenTest, TheDialogActsOnItsOwnErrorWhateverTheListShowsMeanwhile)
{
    const qint64 other = admin->raise(kIssue, kIvanov, QStringLiteral("Другая"));
    ivanov->answer(other);
    const qint64 id = answeredError(db::Value::null());
    reopen(id, [this, other](workflow::TfrmErrorEdit& dialog) {
        // The periodic check reads the list again while the dialog is open.
        admin->dm->dsetErrors.reopen();
        ASSERT_TRUE(admin->dm->dsetErrors.locate(u"PK_ERROR_ID", other));
        click(dialog, "bbOpen");
    });
    EXPECT_EQ(field(QStringLiteral("FK_SOLUTION_STATUS_ID"), id), QStringLiteral("7"));
    // The other error keeps solution status 4 and its header, so it was not touched.
    EXPECT_EQ(field(QStringLiteral("FK_SOLUTION_STATUS_ID"), other), QStringLiteral("4"));
    EXPECT_EQ(field(QStringLiteral("CH_HEADER"), other), QStringLiteral("Другая"));
}

TEST_F(ErrorEditTest, AnAnswerAndACloseActOnTheErrorTheDialogWasOpenedFor)
{
    const qint64 first = admin->raise(kIssue, kIvanov, QStringLiteral("Первая"));
    const qint64 second = admin->raise(kIssue, kIvanov, QStringLiteral("Вторая"));
    ivanov->dm->OpenErrors();
    ASSERT_TRUE(ivanov->dm->LocateError(first));
    // An assignee's dialog offers Solve instead of Open, with a read-only header. The list is
    // moved to the second error mid-dialog to show that the answer still goes to the first.
    onNextDialog(*ivanov, [this, second](workflow::TfrmErrorEdit& dialog) {
        EXPECT_TRUE(part<QWidget>(dialog, "bbSolve")->isVisible());
        EXPECT_FALSE(part<QWidget>(dialog, "bbOpen")->isVisible());
        EXPECT_TRUE(part<QLineEdit>(dialog, "leHeader")->isReadOnly());
        ASSERT_TRUE(ivanov->dm->dsetErrors.locate(u"PK_ERROR_ID", second));
        auto* solution = part<QComboBox>(dialog, "cbSolutionStatus");
        // Index -1: no solution is preselected, so the user must choose one.
        EXPECT_EQ(solution->currentIndex(), -1);
        solution->setCurrentIndex(solution->findText(QStringLiteral("Исправлено")));
        part<QPlainTextEdit>(dialog, "mmMessageText")->setPlainText(QStringLiteral("Готово"));
        click(dialog, "bbSolve");
        EXPECT_FALSE(dialog.isVisible());
    });
    ASSERT_TRUE(ivanov->run(ivanov->dm->acSolutionError));
    EXPECT_EQ(dialogTitles, QStringList{QStringLiteral("Решить ошибку")});
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
    EXPECT_EQ(field(QStringLiteral("FK_SOLUTION_STATUS_ID"), first), QStringLiteral("4"));
    EXPECT_EQ(field(QStringLiteral("FK_SOLUTION_STATUS_ID"), second), QStringLiteral("7"));
    // The list and the history show the answer at once.
    EXPECT_EQ(ivanov->dm->CurrentErrorId(), first);
    EXPECT_EQ(ivanov->dm->dsetErrors.fieldValue(u"FK_SOLUTION_STATUS_ID").toInt64(), 4);
    // The list returns to the answered error, and its history shows two rows.
    EXPECT_EQ(ivanov->dm->dsetLoe.recordCount(), 2);

    admin->dm->OpenErrors();
    ASSERT_TRUE(admin->dm->LocateError(second));
    // Closing is given the first error by ID while the admin's list sits on the second. Only the
    // first becomes status 3.
    admin->actions().ShowErrorEdit(workflow::atCloseError, first);
    EXPECT_EQ(field(QStringLiteral("FK_ERROR_STATUS_ID"), first), QStringLiteral("3"));
    EXPECT_EQ(field(QStringLiteral("FK_ERROR_STATUS_ID"), second), QStringLiteral("1"));
}

TEST_F(ErrorEditTest, ARefusedAnswerLeavesTheDialogOpenAndNothingStored)
{
    const qint64 id = admin->raise(kIssue, kIvanov);
    ivanov->dm->OpenErrors();
    ASSERT_TRUE(ivanov->dm->LocateError(id));
    onNextDialog(*ivanov, [](workflow::TfrmErrorEdit& dialog) {
        // No solution is chosen, so the answer is refused and the dialog stays open.
        click(dialog, "bbSolve");
        EXPECT_TRUE(dialog.isVisible());
    });
    ASSERT_TRUE(ivanov->run(ivanov->dm->acSolutionError));
    ASSERT_EQ(shownErrors().size(), 1);
    EXPECT_TRUE(shownErrors().first().contains(QStringLiteral("Не выбран вариант ответа")));
    // The history dataset is left in Browse, not in an unposted insert or edit, and the stored
    // status is unchanged.
    EXPECT_EQ(ivanov->dm->dsetLoe.state(), db::DataSet::State::Browse);
    EXPECT_EQ(field(QStringLiteral("FK_SOLUTION_STATUS_ID"), id), QStringLiteral("7"));
}

// Each step names the error's version its dialog read: a reopen while the assignee answered, an answer to an error
// its raiser changed meanwhile and a close of an error answered since the list was read are refused with the
// concurrent-change text; the dialog stays open with what was typed and the other user's change stays.
TEST_F(ErrorReopenTest, AStepAfterAnotherUsersChangeIsRefusedAndKeepsTheDialog)
{
    const QString concurrent = QStringLiteral("одновременно изменена другим пользователем");
    const qint64 id = admin->raise(kIssue, kIvanov, QStringLiteral("Замечание"));
    admin->dm->OpenErrors();
    ASSERT_TRUE(admin->dm->LocateError(id));
    QString kept;
    reopen(id, [&](workflow::TfrmErrorEdit& dialog) {
        // The assignee answers inside the reopen dialog, so the reopen names a version that is no
        // longer current.
        ivanov->answer(id);
        write(dialog, QStringLiteral("Моя правка"), QStringLiteral("Не исправлено"));
        click(dialog, "bbOpen");
        EXPECT_TRUE(dialog.isVisible());
        kept = part<QLineEdit>(dialog, "leHeader")->text() + u'|' +
               part<QPlainTextEdit>(dialog, "mmMessageText")->toPlainText();
    });
    ASSERT_EQ(shownErrors().size(), 1);
    EXPECT_TRUE(shownErrors().first().contains(concurrent)) << shownErrors().first().toStdString();
    EXPECT_EQ(kept, QStringLiteral("Моя правка|Не исправлено"));
    // The admin's typed header was not stored, and the answer's status 4 stays.
    EXPECT_EQ(field(QStringLiteral("CH_HEADER || ' ' || FK_SOLUTION_STATUS_ID"), id), QStringLiteral("Замечание 4"));
    // Opened again, the dialog reads the answered error and reopens it.
    reopen(id, [](workflow::TfrmErrorEdit& dialog) {
        click(dialog, "bbOpen");
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(field(QStringLiteral("FK_SOLUTION_STATUS_ID"), id), QStringLiteral("7"));

    ivanov->dm->OpenErrors();
    ASSERT_TRUE(ivanov->dm->LocateError(id));
    onNextDialog(*ivanov, [&](workflow::TfrmErrorEdit& dialog) {
        // The admin changes the error through RSP_INS_ERROR while the answer dialog is open, so
        // the answer names an old version.
        administer(QStringLiteral("execute procedure RSP_INS_ERROR(:ID, 1, 5, 1, 2, 'Уточнено', 7, 'Лист 2', null)"),
                   {id});
        auto* solution = part<QComboBox>(dialog, "cbSolutionStatus");
        solution->setCurrentIndex(solution->findText(QStringLiteral("Исправлено")));
        part<QPlainTextEdit>(dialog, "mmMessageText")->setPlainText(QStringLiteral("Готово"));
        click(dialog, "bbSolve");
        EXPECT_TRUE(dialog.isVisible());
        kept = part<QPlainTextEdit>(dialog, "mmMessageText")->toPlainText();
    });
    ASSERT_TRUE(ivanov->run(ivanov->dm->acSolutionError));
    ASSERT_EQ(shownErrors().size(), 2);
    EXPECT_TRUE(shownErrors().last().contains(concurrent)) << shownErrors().last().toStdString();
    EXPECT_EQ(kept, QStringLiteral("Готово"));
    // The admin's header and status 7 stay; the refused answer changed nothing.
    EXPECT_EQ(field(QStringLiteral("CH_HEADER || ' ' || FK_SOLUTION_STATUS_ID"), id), QStringLiteral("Уточнено 7"));

    admin->dm->OpenErrors();
    ASSERT_TRUE(admin->dm->LocateError(id));
    // The answer comes after the admin's list was read, so closing from that list names an old
    // version.
    ivanov->answer(id, 6, QStringLiteral("Какой лист?"));
    // From here on, the close question goes to the scripted dialogs, which answer Yes, so the
    // close is attempted and refused.
    admin->showPrompts();
    dialogs.expectWarning(ui::Answer::Yes, workflow::TdmErrorsAndTasks::kCloseQuestion);
    admin->run(admin->dm->acCloseError);
    ASSERT_EQ(shownErrors().size(), 3);
    EXPECT_TRUE(shownErrors().last().contains(concurrent)) << shownErrors().last().toStdString();
    EXPECT_EQ(field(QStringLiteral("FK_ERROR_STATUS_ID || ' ' || FK_SOLUTION_STATUS_ID"), id), QStringLiteral("1 6"));
}

// The data module hands the question out (it opens no box); the program asks it, and only a yes opens the closing
// dialog.
TEST_F(ErrorEditTest, ClosingAsksFirst)
{
    const qint64 id = admin->raise(kIssue, kIvanov);
    admin->dm->OpenErrors();
    ASSERT_TRUE(admin->dm->LocateError(id));
    // The request carries the error ID, the row version the list holds and the question text, so
    // the program can ask before anything is stored.
    const std::optional<workflow::TCloseErrorRequest> request = admin->dm->CloseErrorRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->errorId, id);
    EXPECT_EQ(request->rowVersion, admin->dm->CurrentRowVersion());
    EXPECT_EQ(request->question, workflow::TdmErrorsAndTasks::kCloseQuestion);
    std::vector<qint64> asked;
    // Before showPrompts, running the action only emits closeErrorAsked once with the error's ID.
    // The error stays at status 1.
    QObject::connect(admin->dm.get(), &workflow::TdmErrorsAndTasks::closeErrorAsked,
                     [&asked](const workflow::TCloseErrorRequest& r) { asked.push_back(r.errorId); });
    ASSERT_TRUE(admin->run(admin->dm->acCloseError));
    EXPECT_EQ(asked, std::vector<qint64>{id});
    EXPECT_EQ(field(QStringLiteral("FK_ERROR_STATUS_ID"), id), QStringLiteral("1"));

    admin->showPrompts();
    // After showPrompts the question is put to the user: No leaves status 1 and Yes closes it to
    // 3.
    dialogs.expectWarning(ui::Answer::No, workflow::TdmErrorsAndTasks::kCloseQuestion);
    ASSERT_TRUE(admin->run(admin->dm->acCloseError));
    EXPECT_EQ(field(QStringLiteral("FK_ERROR_STATUS_ID"), id), QStringLiteral("1"));
    dialogs.expectWarning(ui::Answer::Yes, workflow::TdmErrorsAndTasks::kCloseQuestion);
    ASSERT_TRUE(admin->run(admin->dm->acCloseError));
    EXPECT_EQ(field(QStringLiteral("FK_ERROR_STATUS_ID"), id), QStringLiteral("3"));
    EXPECT_TRUE(dialogTitles.isEmpty());
    // The open list shows the new status at once.
    EXPECT_EQ(admin->dm->dsetErrors.fieldValue(u"FK_ERROR_STATUS_ID").toInt64(), 3);
}

} // namespace

TEST_F(ErrorReopenTest, TheDataModuleSavesADraftAndSaysWhenTheErrorIsGone)
{
    workflow::TErrorDraft raised;
    raised.issueId = kIssue;
    raised.priority = 3;
    raised.assigneeId = kIvanov;
    raised.header = QStringLiteral("Из черновика");
    raised.messageText = QStringLiteral("Текст");
    raised.deadline = admin->clock.today().addDays(2);
    // Saving a draft whose errorId is unset raises a new error, and the list moves to it.
    ASSERT_TRUE(admin->dm->SaveError(raised).ok());
    const qint64 id = admin->dm->CurrentErrorId();
    EXPECT_EQ(column(QStringLiteral("select N_PRIORITY || ' ' || FK_ANS_USER_ID || ' ' || CH_HEADER || ' ' || "
                                    "D_DEADLINE from RERROR where PK_ERROR_ID = :ID"),
                     {id}),
              QStringList{QStringLiteral("3 2 Из черновика %1").arg(raised.deadline->toString(Qt::ISODate))});

    ivanov->answer(id);
    // The draft is of the error as it is now: the answer came after the list was read.
    ASSERT_TRUE(admin->dm->ReadError(id));
    workflow::TErrorDraft reopened = admin->dm->CurrentErrorDraft();
    EXPECT_EQ(reopened.header, raised.header);
    EXPECT_EQ(reopened.deadline, raised.deadline);
    // A draft without a deadline keeps the stored one, as the check below shows.
    reopened.deadline.reset();
    reopened.priority = 9;
    ASSERT_TRUE(admin->dm->SaveError(reopened).ok());
    EXPECT_EQ(field(QStringLiteral("N_PRIORITY"), id), QStringLiteral("9"));
    EXPECT_EQ(field(QStringLiteral("D_DEADLINE"), id), raised.deadline->toString(Qt::ISODate)) << "no deadline keeps it";

    // No error has this ID, so the save returns kErrorGoneText and leaves the list in Browse.
    reopened.errorId = id + 1000;
    const vn::Status gone = admin->dm->SaveError(reopened);
    EXPECT_EQ(gone.error(), workflow::TdmErrorsAndTasks::kErrorGoneText);
    EXPECT_EQ(admin->dm->dsetErrors.state(), db::DataSet::State::Browse);
}
