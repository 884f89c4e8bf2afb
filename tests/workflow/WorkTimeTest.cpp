// The module "Рабочее время" and its summary, offscreen against a fresh demo database, signed in as the demo users.
// The register's issue tree is handed in by the shell; here a stand-in opens "down to" an issue by choosing it.
#include "common/Common.Datasets.h"
#include "db/ErrorHandler.h"
#include "pivot/PivotView.h"
#include "session/ClientManager.h"
#include "support/app/RecordedErrors.h"
#include "support/app/SignIn.h"
#include "support/db/TestDatabase.h"
#include "support/ui/ScriptedDialogs.h"
#include "ui/ActionList.h"
#include "ui/DbGrid.h"
#include "ui/DbGridView.h"
#include "workflow/WorkTime.DM.h"
#include "workflow/WorkTime.Main.h"
#include "workflow/WorkTime.SummaryCube.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

namespace {

class WorkTimeTest : public ::testing::Test {
protected:
    // The Russian locale is set before anything is built, so the frame parses and shows numbers
    // with a decimal comma; the hours test types "2,5" under it and expects 2.5.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    void TearDown() override
    {
        // The frame is freed first, then the data module, then the common datasets, then the
        // manager. Each is built over a reference or pointer to the one freed after it, so any
        // other order would leave one of them pointing at freed memory.
        frame.reset();
        workTime.reset();
        common.reset();
        manager.reset();
        // The C locale is restored so that a later test in the same process does not inherit
        // Russian number formats.
        QLocale::setDefault(QLocale::c());
    }

    // Signs in as the account and makes the module over a stand-in issue tree.
    void signIn(const QString& account)
    {
        // Connect must succeed before the common datasets are built over the manager's components.
        // In a void helper, ASSERT_TRUE leaves only signIn, not the test.
        manager = vntest::newClientManager();
        ASSERT_TRUE(manager->Connect(vntest::signInTo(database, account)));
        common = std::make_unique<common::TdmCommonDatasets>(manager->Components());
        workflow::TWorkTimeContext context;
        context.manager = manager.get();
        context.common = common.get();
        // The module reads the register's issue through this lambda when it needs it, so a test
        // sets currentIssue before signIn or before showingChanged(true) to have it opened.
        context.currentIssueId = [this] { return currentIssue; };
        // The module calls this to get its tree. The node callback it passes is kept in chooseNode
        // so the test can replay selections, and chooseIssue is that callback fixed to the issue
        // level.
        context.issueTree = [this](QWidget* parent, workflow::TTreeNodeSelected onNode) {
            chooseNode = onNode;
            chooseIssue = [this](qint64 issue) { chooseNode(workflow::kTreeLevelIssue, issue); };
            workflow::TIssueTreeHandle handle;
            // The widget is parented to the parent the module gives, so Qt frees it along with
            // that parent.
            handle.widget = new QWidget(parent);
            // A rebuild request only counts, and expanding to an issue records it and then chooses
            // it the way a click on that node would. Tests read both to see what showing asked of
            // the tree.
            handle.rebuild = [this] { ++treeRebuilds; };
            handle.expandToIssue = [this](qint64 issue) {
                expandedTo << issue;
                chooseIssue(issue);
            };
            return handle;
        };
        workTime = std::make_unique<workflow::TdmWorkTime>(context);
        frame = std::make_unique<workflow::TfrmWorkTime>(*workTime);
        // A fixed size gives layout-dependent checks a known start; the screen-size test resizes
        // again.
        frame->resize(1000, 700);
        frame->show();
    }

    // The data module is reached through the frame, so this needs signIn to have built one.
    workflow::TdmWorkTime& dm() { return frame->DataModule(); }
    // The action list's result is false both for a disabled action and for a refused post. An
    // input error shown in a dialog still gives true.
    bool run(QAction* toRun) { return frame->Actions().execute(toRun); }
    // An action of the frame by its object name, as its action list holds it.
    QAction* action(const char* name)
    {
        QAction* found = frame->Actions().findAction(QString::fromLatin1(name));
        // This is EXPECT, not ASSERT, so a wrong name is reported with the name and the null still
        // goes back to the caller.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Names come in the dataset's row order, so comparing with a list also checks the order.
    QStringList taskNames()
    {
        QStringList names;
        const db::DataSet& tasks = dm().dsetTask;
        for (int row = 0; row < tasks.recordCount(); ++row)
            names << tasks.value(row, tasks.fieldIndex(u"CH_TASK_NAME")).toString();
        return names;
    }
    // This moves the current record to the task with that key and gives false when no row has it.
    bool locateTask(qint64 id) { return dm().dsetTask.locate(u"PK_TASK_ID", id); }
    // This reads the current record, so locateTask has to come first to read a given task.
    double taskField(const char16_t* field) { return dm().dsetTask.fieldValue(QStringView(field)).toDouble(); }

    vntest::TestDatabase database;
    vntest::ScriptedDialogs dialogs;
    vntest::RecordedErrors errors;
    std::unique_ptr<session::TClientManager> manager;
    std::unique_ptr<common::TdmCommonDatasets> common;
    std::unique_ptr<workflow::TdmWorkTime> workTime;
    std::unique_ptr<workflow::TfrmWorkTime> frame;
    // This is empty until the module has asked for its tree.
    workflow::TTreeNodeSelected chooseNode;
    std::function<void(qint64)> chooseIssue;
    // Tests that choose no issue up front leave this at 0, and the module then lists no tasks.
    qint64 currentIssue = 0;
    int treeRebuilds = 0;
    QList<qint64> expandedTo;
};

TEST_F(WorkTimeTest, ShowingOpensTheTreeToTheRegistersIssueAndListsItsTasks)
{
    currentIssue = 2;
    signIn(QStringLiteral("IVANOV"));
    frame->showingChanged(true);
    // Showing rebuilds the tree once and expands it to issue 2, and the expansion's choice of that
    // issue loads its two tasks.
    EXPECT_EQ(treeRebuilds, 1);
    EXPECT_EQ(expandedTo, QList<qint64>{2});
    EXPECT_EQ(dm().IssueId(), 2);
    EXPECT_EQ(taskNames(), QStringList({"Разработка чертежей", "Исправление замечаний"}));
    EXPECT_EQ(frame->Hours().text(), QStringLiteral("0"));
    EXPECT_TRUE(frame->CurrentDate().isChecked());
    EXPECT_FALSE(frame->QuantDate().isEnabled());
    EXPECT_FALSE(frame->TaskName().isEnabled());
    EXPECT_GE(frame->TaskName().count(), 5);

    // An object, branche, building or album chosen leaves the list as it is (their keys 1 are no issue 1 either).
    for (int level = 0; level < workflow::kTreeLevelIssue; ++level) {
        // Every level below kTreeLevelIssue is a non-issue node. Key 1 shows that the level, not
        // the key, decides whether the task list is reloaded.
        chooseNode(level, 1);
        EXPECT_EQ(dm().IssueId(), 2) << level;
        EXPECT_EQ(taskNames().size(), 2) << level;
    }
    // Another issue chosen in the tree lists its tasks; hiding closes every list.
    chooseIssue(4);
    EXPECT_EQ(taskNames(), QStringList({"Оформление"}));
    frame->showingChanged(false);
    EXPECT_FALSE(dm().dsetTask.isOpen());
    EXPECT_FALSE(dm().dsetTaskName.isOpen());
}

TEST_F(WorkTimeTest, ANewTaskSavedUnchangedIsListedWithItsKeyAndDefaults)
{
    currentIssue = 2;
    signIn(QStringLiteral("IVANOV"));
    frame->showingChanged(true);
    // Ins starts an insert, enables the name combo and puts the default name in its edit text.
    ASSERT_TRUE(run(action("acInsTask")));
    EXPECT_TRUE(frame->TaskName().isEnabled());
    EXPECT_EQ(frame->TaskName().currentText(), QStringLiteral("Наименование новой задачи"));
    // While a task is edited only "Сохранить" and "Отмена" work: Ins does nothing.
    EXPECT_FALSE(action("acInsTask")->isEnabled());
    EXPECT_FALSE(action("acAddTaskDate")->isEnabled());
    // With the action disabled, run returns false, so a second Ins cannot begin another insert
    // over the open one.
    EXPECT_FALSE(run(action("acInsTask")));
    EXPECT_TRUE(action("acApplyTaskChange")->isEnabled());

    ASSERT_TRUE(run(action("acApplyTaskChange")));
    EXPECT_EQ(dm().dsetTask.state(), db::DataSet::State::Browse);
    EXPECT_EQ(dm().dsetTask.fieldValue(u"CH_TASK_NAME").toString(), QStringLiteral("Наименование новой задачи"));
    // Saving unchanged keeps the defaults the insert filled in: priority 5 and estimate 8.
    EXPECT_EQ(dm().dsetTask.fieldValue(u"N_PRIORITY").toInt64(), 5);
    EXPECT_DOUBLE_EQ(taskField(u"F_CUR_EST"), 8.0);
    // The key is only bounded from below, because its exact value depends on what the database
    // hands out.
    EXPECT_GE(dm().CurrentTaskId(), 10000000);
    EXPECT_EQ(taskNames().size(), 3);
    EXPECT_TRUE(action("acInsTask")->isEnabled());
    EXPECT_FALSE(frame->TaskName().isEnabled());
    // The typed name is offered at once.
    EXPECT_GE(frame->TaskName().findText(QStringLiteral("Наименование новой задачи")), 0);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
}

TEST_F(WorkTimeTest, ARefusedPostKeepsTheEditsAndTheEditStateWithTheErrorShown)
{
    struct Case {
        const char* what;
        qint64 issue;
        QString name;
        const char* error;
    };
    // The cases fail on different checks: the first on a blank name under issue 2, the second on
    // rights under issue 5, which IVANOV only reads.
    const Case cases[] = {
        {"a task without a name", 2, QStringLiteral(" "), "Не указано наименование задачи"},
        {"a task on an issue the user only reads", 5, QStringLiteral("Проверка чертежей"),
         "Недостаточно полномочий для изменения"},
    };
    signIn(QStringLiteral("IVANOV"));
    frame->showingChanged(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Errors are cleared for each case so that the size-1 check counts only this case's error.
        errors.messages.clear();
        chooseIssue(c.issue);
        // The count is taken before the insert, so after the cancel the list must be back to it,
        // the unsaved row dropped.
        const int before = dm().dsetTask.recordCount();
        ASSERT_TRUE(run(action("acInsTask")));
        frame->TaskName().setEditText(c.name);
        EXPECT_FALSE(run(action("acApplyTaskChange")));
        ASSERT_EQ(errors.messages.size(), 1);
        EXPECT_TRUE(errors.messages.first().contains(QString::fromUtf8(c.error)));
        // A refused post leaves the row in Insert with the typed name still in the combo, so the
        // user corrects it instead of retyping.
        EXPECT_EQ(dm().dsetTask.state(), db::DataSet::State::Insert);
        EXPECT_EQ(frame->TaskName().currentText(), c.name);
        EXPECT_TRUE(frame->TaskName().isEnabled());
        EXPECT_TRUE(action("acApplyTaskChange")->isEnabled());
        ASSERT_TRUE(run(action("acCancelTaskChange")));
        EXPECT_EQ(dm().dsetTask.recordCount(), before);
    }
}

TEST_F(WorkTimeTest, HoursWithACommaAreBookedAndRaiseTheTaskAndThePersonsTotal)
{
    currentIssue = 2;
    signIn(QStringLiteral("IVANOV"));
    frame->showingChanged(true);
    // Task 2 has no hours yet; VNADMIN books some first, so that IVANOV's total is told apart from the task's.
    database.administer(QStringLiteral("insert into RTASKDATE (PK_TASKDATE_ID, FK_TASK_ID, FK_USER_ID, D_QUANT_DATE, "
                                       "F_TASK_QUANT) values (20000001, 2, 1, date '2015-07-01', 1)"));
    database.administer(QStringLiteral("insert into RTASKDATE (PK_TASKDATE_ID, FK_TASK_ID, FK_USER_ID, D_QUANT_DATE, "
                                       "F_TASK_QUANT) values (20000002, 2, 2, date '2015-07-01', 3)"));
    // The task list is reselected so the rows written straight into the database show up in the
    // module.
    dm().SelectTaskByIssueId(2);
    ASSERT_TRUE(locateTask(2));
    const double passed = taskField(u"F_PASSED");
    // The two bookings on task 2 add up: 1 by user 1 plus 3 by user 2 gives 4.
    EXPECT_DOUBLE_EQ(passed, 4.0);
    ASSERT_EQ(dm().dsetTaskDate.recordCount(), 2);
    // The date set holds one row per user, here 2 for 2 users. QUANT_SUM is that user's total and
    // QUANT_COUNT the number of bookings.
    ASSERT_TRUE(dm().dsetTaskDate.locate(u"FK_USER_ID", 2));
    const double total = dm().dsetTaskDate.fieldValue(u"QUANT_SUM").toDouble();

    frame->Hours().setText(QStringLiteral("2,5"));
    // Unchecking "current date" enables the date editor, so the booking goes to 3 July 2015 rather
    // than today.
    frame->CurrentDate().setChecked(false);
    EXPECT_TRUE(frame->QuantDate().isEnabled());
    frame->QuantDate().setDate(QDate(2015, 7, 3));
    ASSERT_TRUE(run(action("acAddTaskDate")));
    EXPECT_DOUBLE_EQ(taskField(u"F_PASSED"), passed + 2.5);
    ASSERT_TRUE(dm().dsetTaskDate.locate(u"FK_USER_ID", 2));
    // IVANOV's row grows from 3 to 5.5 and from one booking to two, while the task's F_PASSED goes
    // from 4 to 6.5.
    EXPECT_DOUBLE_EQ(dm().dsetTaskDate.fieldValue(u"QUANT_SUM").toDouble(), total + 2.5);
    EXPECT_EQ(dm().dsetTaskDate.fieldValue(u"QUANT_COUNT").toInt64(), 2);
    // The stored quantity reads back as "2.50", the database's own text with two decimals,
    // independent of the Russian locale.
    EXPECT_EQ(database.column(QStringLiteral("select F_TASK_QUANT from RTASKDATE where FK_TASK_ID = 2 "
                                             "and D_QUANT_DATE = date '2015-07-03' and FK_USER_ID = 2")),
              QStringList{QStringLiteral("2.50")});

    // A text that is no number books nothing and says so.
    dialogs.expectError(QStringLiteral("не является числом"));
    frame->Hours().setText(QStringLiteral("два"));
    // Bad input is answered with an error dialog and still counts as a run action, and F_PASSED
    // stays where the previous booking left it.
    EXPECT_TRUE(run(action("acAddTaskDate")));
    dialogs.verify();
    EXPECT_DOUBLE_EQ(taskField(u"F_PASSED"), passed + 2.5);
}

TEST_F(WorkTimeTest, WithoutACurrentTaskNothingCanBeBookedEditedOrDeleted)
{
    signIn(QStringLiteral("IVANOV"));
    frame->showingChanged(true);
    // No issue chosen yet: an empty list, and no task to act on.
    EXPECT_EQ(dm().dsetTask.recordCount(), 0);
    // With no issue chosen, even Ins is disabled, not only the actions that need a current task.
    for (const char* name : {"acInsTask", "acUpdTask", "delTask", "acAddTaskDate"})
        EXPECT_FALSE(action(name)->isEnabled()) << name;
    // Choosing issue 2 loads tasks and makes a current one, which enables all four actions.
    chooseIssue(2);
    for (const char* name : {"acInsTask", "acUpdTask", "delTask", "acAddTaskDate"})
        EXPECT_TRUE(action(name)->isEnabled()) << name;
}

TEST_F(WorkTimeTest, DeletingAsksOnceAndNoKeepsTheTask)
{
    currentIssue = 2;
    signIn(QStringLiteral("IVANOV"));
    frame->showingChanged(true);
    ASSERT_TRUE(locateTask(2));
    // Answering No still returns true from run, and both tasks stay.
    dialogs.expectWarning(ui::Answer::No, QStringLiteral("Удалить задачу?"));
    EXPECT_TRUE(run(action("delTask")));
    dialogs.verify();
    EXPECT_EQ(taskNames().size(), 2);

    // Yes on a task with hours: the server keeps it and says why.
    database.administer(QStringLiteral("insert into RTASKDATE (PK_TASKDATE_ID, FK_TASK_ID, FK_USER_ID, D_QUANT_DATE, "
                                       "F_TASK_QUANT) values (20000001, 2, 1, date '2015-07-01', 1)"));
    dialogs.expectWarning(ui::Answer::Yes, QStringLiteral("Удалить задачу?"));
    // After Yes the server refuses the delete. The refusal goes through the recorded error handler
    // and run returns false.
    EXPECT_FALSE(run(action("delTask")));
    dialogs.verify();
    EXPECT_EQ(taskNames().size(), 2);
    ASSERT_EQ(errors.messages.size(), 1);
    EXPECT_TRUE(errors.messages.first().contains(QStringLiteral("трудозатраты")));

    // A task without hours goes, after one question.
    ASSERT_TRUE(run(action("acInsTask")));
    frame->TaskName().setEditText(QStringLiteral("Лишняя"));
    ASSERT_TRUE(run(action("acApplyTaskChange")));
    dialogs.expectWarning(ui::Answer::Yes, QStringLiteral("Удалить задачу?"));
    EXPECT_TRUE(run(action("delTask")));
    dialogs.verify();
    EXPECT_FALSE(taskNames().contains(QStringLiteral("Лишняя")));
}

TEST_F(WorkTimeTest, TasksWithHoursLeftAreRed)
{
    currentIssue = 2;
    signIn(QStringLiteral("IVANOV"));
    frame->showingChanged(true);
    // Task 1: 40 estimated, nothing done; task 2 brought to 0 left: 3 estimated, 3 done.
    database.administer(QStringLiteral("update RTASK set F_CUR_EST = 3 where PK_TASK_ID = 2"));
    database.administer(QStringLiteral("insert into RTASKDATE (PK_TASKDATE_ID, FK_TASK_ID, FK_USER_ID, D_QUANT_DATE, "
                                       "F_TASK_QUANT) values (20000001, 2, 2, date '2015-07-01', 3)"));
    dm().SelectTaskByIssueId(2);
    const QPalette palette;
    const db::DataSet& tasks = dm().dsetTask;
    // Each row is checked against the rule: red while F_ELAPSED is above 0, the palette's window
    // text otherwise. Tasks 1 and 2 are then checked by key.
    for (int row = 0; row < tasks.recordCount(); ++row) {
        const double left = tasks.value(row, tasks.fieldIndex(u"F_ELAPSED")).toDouble();
        const QColor expected = left > 0 ? QColor(255, 0, 0) : palette.color(QPalette::WindowText);
        EXPECT_EQ(workflow::TaskTextColor(tasks, row, palette, false), expected) << row;
    }
    const int first = dm().dsetTask.findRow({QStringLiteral("PK_TASK_ID")}, {1});
    const int second = dm().dsetTask.findRow({QStringLiteral("PK_TASK_ID")}, {2});
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_EQ(workflow::TaskTextColor(tasks, first, palette, false), QColor(255, 0, 0));
    EXPECT_EQ(workflow::TaskTextColor(tasks, second, palette, false), palette.color(QPalette::WindowText));
    // A selected row takes the palette's highlighted-text colour; that is checked here only for
    // task 2, which has nothing left.
    EXPECT_EQ(workflow::TaskTextColor(tasks, second, palette, true), palette.color(QPalette::HighlightedText));
}

TEST_F(WorkTimeTest, TheGridColumnWidthsAreKeptForTheNextFrame)
{
    signIn(QStringLiteral("IVANOV"));
    frame->TaskGrid().setColumnWidth(u"CH_TASK_NAME", 321);
    frame->TaskDateGrid().setColumnWidth(u"FULL_NAME", 123);
    // The frame goes before the module it refers to. The new pair is built over the same manager
    // and common datasets.
    frame.reset();
    workTime.reset();

    // This context sets only the manager and common datasets, with no tree or current-issue
    // callbacks, and the new frame is never shown.
    workflow::TWorkTimeContext context;
    context.manager = manager.get();
    context.common = common.get();
    workTime = std::make_unique<workflow::TdmWorkTime>(context);
    frame = std::make_unique<workflow::TfrmWorkTime>(*workTime);
    EXPECT_EQ(frame->TaskGrid().columnWidth(u"CH_TASK_NAME"), 321);
    EXPECT_EQ(frame->TaskDateGrid().columnWidth(u"FULL_NAME"), 123);
}

// The issue tree starts wide enough for its names, and the task grid keeps all its columns in view beside it, at
// both screen sizes.
TEST_F(WorkTimeTest, TheIssueTreeIsWideEnoughForItsNamesAtBothScreenSizes)
{
    signIn(QStringLiteral("IVANOV"));
    // For 1366×768 the frame becomes 1246×618 after the 120 and 150 taken off for the module bar
    // and the window's bars.
    for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(screen.width());
        // The frame beside the module bar, under the main window's bars.
        frame->resize(screen.width() - 120, screen.height() - 150);
        // Processing events lets the layout apply the new size before any width is read.
        QCoreApplication::processEvents();
        auto* tree = frame->findChild<QWidget*>(QStringLiteral("pnlTree"));
        ASSERT_NE(tree, nullptr);
        EXPECT_GE(tree->width(), 300);
        QHeaderView* header = frame->TaskGrid().view()->horizontalHeader();
        // The header's length is the sum of the column widths; if it exceeds the viewport's width,
        // the last columns are cut off.
        EXPECT_LE(header->length(), frame->TaskGrid().view()->viewport()->width()) << "the task columns are cut";
    }
}

// --- The summary ---------------------------------------------------------------------------------------------------

// Types the text key by key into the editor, as a user does (QTest's key clicks know Latin letters only).
void typeText(QWidget& editor, const QString& text)
{
    // Each character goes as a press and a release whose event text is that character. sendEvent
    // delivers them at once to the editor without needing focus.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&editor, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&editor, &release);
    }
}

// open signs in and builds the summary over the frame's data module, then prepares it. TearDown
// frees the summary before the base frees that module.
class SummaryTest : public WorkTimeTest {
protected:
    void open(const QString& account)
    {
        signIn(account);
        summary = std::make_unique<workflow::TSummaryCube>(dm());
        summary->Prepare();
    }
    void TearDown() override
    {
        summary.reset();
        WorkTimeTest::TearDown();
    }
    double grandTotal()
    {
        pivot::PivotModel& model = summary->Model();
        // The grand total is the model's bottom-right cell. value_or turns an empty cell into 0,
        // while the empty-period test reads the optional directly.
        return model.number(model.rowCount() - 1, model.columnCount() - 1).value_or(0.0);
    }
    QStringList persons()
    {
        QStringList names;
        pivot::Slice& slice = summary->Slice();
        // Rows lie two deep under root 0, with groups first and persons below them. Only the
        // person captions are collected, in the slice's order.
        for (int group : slice.children(pivot::Axis::Rows, 0)) {
            for (int person : slice.children(pivot::Axis::Rows, group))
                names << slice.caption(pivot::Axis::Rows, person);
        }
        return names;
    }

    std::unique_ptr<workflow::TSummaryCube> summary;
};

TEST_F(SummaryTest, OpeningShowsEveryReportFromTheFirstToTodayAndTheTotalOfTheServer)
{
    open(QStringLiteral("VNADMIN"));
    // The period starts at the first report in the demo data, 10 March 2015, and ends today.
    EXPECT_EQ(summary->DateFrom().date(), QDate(2015, 3, 10));
    EXPECT_EQ(summary->DateTo().date(), QDate::currentDate());
    EXPECT_TRUE(summary->AutoRebuild().isChecked());
    // While auto rebuild is on, the rebuild button stays disabled.
    EXPECT_FALSE(summary->RebuildButton().isEnabled());
    const QStringList sum = database.column(QStringLiteral("select sum(F_TASK_QUANT) from RTASKDATE"));
    ASSERT_EQ(sum.size(), 1);
    // The administrator sees every user's hours, so the grand total equals the server's sum over
    // all of RTASKDATE.
    EXPECT_DOUBLE_EQ(grandTotal(), sum.first().toDouble());
    EXPECT_EQ(summary->Cube().rowCount(), 7u);
    // Years 2015 and 2016 and the total; the months of 2015 once expanded.
    pivot::Slice& slice = summary->Slice();
    ASSERT_EQ(slice.visibleColumns().size(), 3u);
    const int year2015 = slice.children(pivot::Axis::Columns, 0).front();
    // Row 0 is the root row, so this is the whole 2015 column: 23.5 hours.
    EXPECT_DOUBLE_EQ(slice.value(0, year2015), 23.5);
    slice.setExpanded(pivot::Axis::Columns, year2015, true);
    // Under the Russian locale the first month of 2015 is captioned "Март", the month of the first
    // report.
    EXPECT_EQ(slice.caption(pivot::Axis::Columns, slice.children(pivot::Axis::Columns, year2015).front()),
              QStringLiteral("Март"));
}

TEST_F(SummaryTest, AnOrdinaryUserSeesOnlyTheOwnHours)
{
    open(QStringLiteral("IVANOV"));
    const QStringList own =
        database.column(QStringLiteral("select sum(F_TASK_QUANT) from RTASKDATE where FK_USER_ID = 2"));
    EXPECT_DOUBLE_EQ(grandTotal(), own.first().toDouble());
    // Only IVANOV's own row appears, and the total matches the sum of user 2's bookings alone.
    EXPECT_EQ(persons(), QStringList{QStringLiteral("Иванов")});
}

TEST_F(SummaryTest, AGroupTakesTheHoursOfItsSubgroups)
{
    open(QStringLiteral("VNADMIN"));
    // IVANOV's group КО-1 lies below КО; the administrator belongs to no group.
    const int item = summary->Group().findText(QStringLiteral("КО"), Qt::MatchFixedString);
    ASSERT_GE(item, 0);
    // The count is read before the change, so the +1 shows that one group change with auto rebuild
    // makes exactly one query.
    const int queries = dm().CubeQueryCount();
    summary->Group().setCurrentIndex(item);
    EXPECT_EQ(dm().CubeQueryCount(), queries + 1);
    EXPECT_EQ(persons(), QStringList{QStringLiteral("Иванов")});
    const QStringList own =
        database.column(QStringLiteral("select sum(F_TASK_QUANT) from RTASKDATE where FK_USER_ID = 2"));
    EXPECT_DOUBLE_EQ(grandTotal(), own.first().toDouble());
}

TEST_F(SummaryTest, TypingASurnameRebuildsAfterAPauseIgnoringCase)
{
    open(QStringLiteral("VNADMIN"));
    const int queries = dm().CubeQueryCount();
    // The mixed case "иВа" must still match "Иванов".
    typeText(summary->Family(), QStringLiteral("иВа"));
    // Nothing is read while typing goes on.
    EXPECT_EQ(dm().CubeQueryCount(), queries);
    // An active timer means a rebuild is pending until typing stops.
    EXPECT_TRUE(summary->TypingTimer().isActive());
    // The wait is the pause plus 300 ms of margin, so the timer has surely fired.
    QTest::qWait(workflow::TSummaryCube::kTypingPauseMs + 300);
    EXPECT_EQ(dm().CubeQueryCount(), queries + 1);
    EXPECT_EQ(persons(), QStringList{QStringLiteral("Иванов")});
    // The field takes no more than the statement accepts.
    EXPECT_EQ(summary->Family().maxLength(), workflow::TdmWorkTime::kMaxFamilyFilter);
    EXPECT_EQ(summary->ObjectName().maxLength(), workflow::TdmWorkTime::kMaxTextFilter);
}

TEST_F(SummaryTest, WithoutAutoRebuildSeveralChangesMakeOneQueryOnRebuild)
{
    open(QStringLiteral("VNADMIN"));
    // Turning auto rebuild off enables the button, and only the button rebuilds from then on.
    summary->AutoRebuild().setChecked(false);
    EXPECT_TRUE(summary->RebuildButton().isEnabled());
    const int queries = dm().CubeQueryCount();
    typeText(summary->Family(), QStringLiteral("ИВАНОВ"));
    typeText(summary->AlbumName(), QStringLiteral("пз"));
    summary->DateFrom().setDate(QDate(2015, 6, 1));
    // Even past the typing pause no query is made, because the timer's rebuild does not run with
    // auto rebuild off.
    QTest::qWait(workflow::TSummaryCube::kTypingPauseMs + 100);
    EXPECT_EQ(dm().CubeQueryCount(), queries);
    // One click gives one query for all three changes.
    QTest::mouseClick(&summary->RebuildButton(), Qt::LeftButton);
    EXPECT_EQ(dm().CubeQueryCount(), queries + 1);
    // IVANOV on album ПЗ from 1 June 2015: 3 + 4.5 (his March hours were on КЖ1, VNADMIN's on ПЗ are not his).
    EXPECT_DOUBLE_EQ(grandTotal(), 7.5);
}

TEST_F(SummaryTest, APeriodThatEndsBeforeItStartsIsEmpty)
{
    open(QStringLiteral("VNADMIN"));
    // The end now lies before the start of 10 March 2015.
    summary->DateTo().setDate(QDate(2015, 1, 1));
    EXPECT_EQ(summary->Cube().rowCount(), 0u);
    // With no cube rows, only the root row 0 is visible.
    EXPECT_EQ(summary->Slice().visibleRows(), std::vector<int>{0});
    // The grand-total cell holds no number at all, not 0.
    EXPECT_FALSE(summary->Model().number(summary->Model().rowCount() - 1, summary->Model().columnCount() - 1));
}

TEST_F(SummaryTest, TheVisiblePivotIsExportedToXlsx)
{
    open(QStringLiteral("VNADMIN"));
    QTemporaryDir dir;
    // The Cyrillic file name also covers non-Latin paths; QTemporaryDir removes the folder when
    // the test ends.
    const QString path = dir.filePath(QStringLiteral("свод.xlsx"));
    ASSERT_TRUE(summary->ExportTo(path).ok());
    // Only a non-empty file is checked, not its contents.
    EXPECT_GT(QFileInfo(path).size(), 0);
}

} // namespace
