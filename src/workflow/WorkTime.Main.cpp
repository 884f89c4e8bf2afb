/*
 * Builds and drives the work-time frame: a tool bar, the issue tree beside the task grid, and
 * below them the task editor and the hours reported per person. All data lives in the shell's
 * TdmWorkTime; the frame listens to dsetTask's state, record and scroll signals to refill the
 * editors and to choose which action group is enabled. A change starts with append or edit; Save
 * copies the editors into the row through StoreEditors and posts it, while Cancel drops it.
 * Showing the frame rereads the task names, opens the lists and resets the hours entry, and hiding
 * it closes every dataset. Grid columns and tree width are restored from and kept in the client
 * manager when the context has one.
 */
#include "workflow/WorkTime.Main.h"

#include "common/Utils.h"
#include "session/ClientManager.h"
#include "ui/ActionBoundary.h"
#include "ui/ActionList.h"
#include "ui/ActionUtils.h"
#include "ui/DbGrid.h"
#include "ui/DbGridView.h"
#include "ui/GridColumn.h"
#include "ui/RowLook.h"
#include "workflow/WorkTime.DM.h"
#include "workflow/WorkTime.Images.h"
#include "workflow/WorkTime.SummaryCube.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace workflow {

namespace {

// True only when F_ELAPSED exists, the row lies in 0..recordCount-1 and its value is above 0, so
// the delegate and TaskTextColor may pass any row number: 1.5 hours left gives true, 0, a null
// value or row -1 gives false.
bool hasHoursLeft(const db::DataSet& tasks, int row)
{
    const int field = tasks.fieldIndex(u"F_ELAPSED");
    return field >= 0 && row >= 0 && row < tasks.recordCount() && tasks.value(row, field).toDouble() > 0;
}

// A null or unassigned field becomes an empty text rather than "0"; any other value is written in
// the current locale with up to 12 significant digits, so 2.5 shows as "2,5" under a Russian
// locale.
QString numberText(const db::Value& value)
{
    return value.isNullOrUnassigned() ? QString() : QLocale().toString(value.toDouble(), 'g', 12);
}

} // namespace

// Uses the same test as the grid's delegate, so both agree on which rows are marked.
QColor TaskTextColor(const db::DataSet& tasks, int row, const QPalette& palette, bool selected)
{
    if (hasHoursLeft(tasks, row))
        return ui::RowLook::markColor();
    return palette.color(selected ? QPalette::HighlightedText : QPalette::WindowText);
}

// The order matters: actions first, because setupUi hangs them on the tool bar and buttons; the
// tree after setupUi, because it needs m_treePanel; signals last, so no dataset signal reaches
// widgets not yet built; UpdateState then sets the first enabled state.
TfrmWorkTime::TfrmWorkTime(TdmWorkTime& dm, QWidget* parent)
    : session::TModuleFrame(parent)
    , m_dm(&dm)
    , m_actions(this)
{
    setObjectName(QStringLiteral("frmWorkTime"));
    setUpActions();
    setupUi();
    // The tree factory in the context is optional; without it m_tree stays empty and the frame has
    // no tree. Its callback routes node choices to OnNodeSelected.
    if (const TIssueTreeFactory& issueTree = m_dm->Context().issueTree)
        m_tree = issueTree(m_treePanel, [this](int level, qint64 recordId) { OnNodeSelected(level, recordId); });
    // The factory may already have put its widget into the panel's layout; it is added only when
    // absent, so it never appears twice.
    if (m_tree.widget && m_treePanel->layout()->indexOf(m_tree.widget) < 0)
        m_treePanel->layout()->addWidget(m_tree.widget);
    connectSignals();
    LoadSettings();
    UpdateState();
}

// The data module is the shell's: it tells this frame nothing more once the frame goes.
TfrmWorkTime::~TfrmWorkTime()
{
    // Runs first, while the grids and the tree panel still exist.
    SaveSettings();
    // Drops every dsetTask connection to this frame now, in the derived destructor, so no state,
    // record or scroll signal reaches UpdateState or ShowCurrentTask while the frame's widgets are
    // being torn down.
    disconnect(&m_dm->dsetTask, nullptr, this, nullptr);
}

// Group 0 works while browsing, group 1 while a task is edited; the shortcuts work anywhere in the frame.
void TfrmWorkTime::setUpActions()
{
    m_newTaskAction = m_actions.add({.name = "acInsTask",
                                     .text = QStringLiteral("Новая"),
                                     .hint = QStringLiteral("Новая задача"),
                                     .shortcut = QKeySequence(Qt::Key_Insert),
                                     .group = 0,
                                     .handler = [this] { InsTask(); }});
    m_editTaskAction = m_actions.add({.name = "acUpdTask",
                                      .text = QStringLiteral("Редактировать"),
                                      .hint = QStringLiteral("Редактировать задачу"),
                                      .shortcut = QKeySequence(Qt::Key_F2),
                                      .group = 0,
                                      .handler = [this] { UpdTask(); }});
    m_deleteTaskAction = m_actions.add({.name = "delTask",
                                        .text = QStringLiteral("Удалить"),
                                        .hint = QStringLiteral("Удалить задачу"),
                                        .shortcut = QKeySequence(Qt::Key_Delete),
                                        .group = 0,
                                        .handler = [this] { DeleteTask(); }});
    m_summaryAction = m_actions.add({.name = "aclShowSummary",
                                     .text = QStringLiteral("Свод"),
                                     .hint = QStringLiteral("Показать сводные результаты"),
                                     .shortcut = QKeySequence(Qt::Key_F10),
                                     .group = 0,
                                     .handler = [this] {
                                         // A handler set through SetShowSummary replaces the real
                                         // summary dialog.
                                         if (m_showSummary)
                                             m_showSummary(*m_dm, this);
                                         else
                                             ShowSummaryCube(*m_dm, this);
                                     }});
    m_addHoursAction = m_actions.add({.name = "acAddTaskDate",
                                      .text = QStringLiteral("Внести"),
                                      .hint = QStringLiteral("Внести трудозатраты"),
                                      .group = 0,
                                      .handler = [this] { AddTaskDate(); }});
    m_saveTaskAction = m_actions.add({.name = "acApplyTaskChange",
                                      .text = QStringLiteral("Сохранить"),
                                      .hint = QStringLiteral("Сохранить изменения"),
                                      .group = 1,
                                      .handler = [this] { ApplyTaskChange(); }});
    m_cancelTaskAction = m_actions.add({.name = "acCancelTaskChange",
                                        .text = QStringLiteral("Отмена"),
                                        .hint = QStringLiteral("Отменить изменения"),
                                        .shortcut = QKeySequence(Qt::Key_Escape),
                                        .group = 1,
                                        .handler = [this] {
                                            // cancel leaves edit state first; ShowCurrentTask does
                                            // nothing while editing, so only in this order does it
                                            // refill the editors from the stored row.
                                            m_dm->dsetTask.cancel();
                                            ShowCurrentTask();
                                        }});
    // Actions on no tool bar, such as Cancel with Escape, fire their shortcuts only because they
    // belong to the frame widget.
    QWidget::addActions(m_actions.actions());
}

void TfrmWorkTime::setupUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(createToolBar());
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splWorkTime"));
    splitter->addWidget(createUpperPart());
    splitter->addWidget(createLowerPart());
    // The tasks get three shares of extra height and the editors one; with collapsing off, neither
    // part can be dragged out of sight.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter, 1);
}

QToolBar* TfrmWorkTime::createToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(32, 32));
    m_newTaskAction->setIcon(WorkTimeIcon(QStringLiteral("newTask")));
    m_editTaskAction->setIcon(WorkTimeIcon(QStringLiteral("editTask")));
    m_deleteTaskAction->setIcon(WorkTimeIcon(QStringLiteral("deleteTask")));
    m_summaryAction->setIcon(WorkTimeIcon(QStringLiteral("summary")));
    // Save, Cancel and the hours action stay off the tool bar; they appear as text buttons in the
    // boxes below.
    for (QAction* action : {m_newTaskAction, m_editTaskAction, m_deleteTaskAction})
        m_toolBar->addAction(action);
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_summaryAction);
    return m_toolBar;
}

QWidget* TfrmWorkTime::createUpperPart()
{
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splTree"));
    m_treeSplitter = splitter;
    m_treePanel = new QWidget(splitter);
    m_treePanel->setObjectName(QStringLiteral("pnlTree"));
    auto* treeLayout = new QVBoxLayout(m_treePanel);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    splitter->addWidget(m_treePanel);

    m_taskGrid = new ui::DbGrid(&m_dm->dsetTask, splitter);
    m_taskGrid->setObjectName(QStringLiteral("dbgdTask"));
    using ui::GridColumn;
    m_taskGrid->setColumns({
        GridColumn::text(QStringLiteral("CH_TASK_NAME"), QStringLiteral("Наименование задачи"), 220),
        GridColumn::text(QStringLiteral("N_PRIORITY"), QStringLiteral("Приоритет"), 70),
        GridColumn::text(QStringLiteral("F_CUR_EST"), QStringLiteral("Оценка/план, час"), 110),
        GridColumn::text(QStringLiteral("F_PASSED"), QStringLiteral("Выполнено, час"), 110),
        GridColumn::text(QStringLiteral("F_ELAPSED"), QStringLiteral("Осталось, час"), 100),
        GridColumn::text(QStringLiteral("CH_TASKDESC"), QStringLiteral("Примечание"), 200),
    });
    // Tasks change only through the editors below; the grid deletes nothing of its own (Del is "Удалить").
    m_taskGrid->setReadOnly(true);
    m_taskGrid->setEmptyText(QStringLiteral("Выберите выпуск в дереве слева"));
    // Tasks with hours left are written in red, on the highlight too.
    const db::DataSet& tasks = m_dm->dsetTask;
    // The lambda holds a reference to dsetTask, which belongs to the data module and so lives as
    // long as this delegate.
    m_taskGrid->view()->setItemDelegate(new ui::RowLook([&tasks](int row) { return hasHoursLeft(tasks, row); },
                                                        ui::RowLook::SelectedText::Marked, m_taskGrid));
    splitter->addWidget(m_taskGrid);
    // Wide enough for the tree's names five levels down (185 cut every one); the task grid keeps its columns in
    // view at 1366 pixels.
    splitter->setSizes({kTreeWidth, 600});
    // Only the grid grows when the frame widens; the tree keeps its width.
    splitter->setStretchFactor(1, 1);
    return splitter;
}

QWidget* TfrmWorkTime::createLowerPart()
{
    auto* lower = new QWidget(this);
    lower->setMinimumHeight(100);
    auto* layout = new QHBoxLayout(lower);
    layout->setContentsMargins(4, 4, 4, 4);
    // Of the width, the task box takes three shares and the hours box two.
    layout->addWidget(createTaskBox(lower), 3);
    layout->addWidget(createHoursBox(lower), 2);
    return lower;
}

QGroupBox* TfrmWorkTime::createTaskBox(QWidget* parent)
{
    auto* box = new QGroupBox(QStringLiteral(" Задача "), parent);
    box->setObjectName(QStringLiteral("gbTask"));
    auto* form = new QFormLayout(box);
    m_taskNameBox = new QComboBox(box);
    m_taskNameBox->setObjectName(QStringLiteral("cbeTaskname"));
    m_taskNameBox->setEditable(true);
    // Typed names are not added to the list; its items come only from dsetTaskName through
    // FillTaskNames.
    m_taskNameBox->setInsertPolicy(QComboBox::NoInsert);
    m_taskNameBox->setMaxVisibleItems(10);
    // Inline completion fills in the rest of a known name, ignoring case, while still letting a
    // new name be typed.
    m_taskNameBox->completer()->setCompletionMode(QCompleter::InlineCompletion);
    m_taskNameBox->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    m_taskNameBox->lineEdit()->setMaxLength(255);
    form->addRow(QStringLiteral("Задача"), m_taskNameBox);
    m_priorityEdit = new QLineEdit(box);
    m_priorityEdit->setObjectName(QStringLiteral("edPriority"));
    form->addRow(QStringLiteral("Приоритет"), m_priorityEdit);
    m_estimateEdit = new QLineEdit(box);
    m_estimateEdit->setObjectName(QStringLiteral("edCurEst"));
    form->addRow(QStringLiteral("Оценка/план"), m_estimateEdit);
    m_noteEdit = new QPlainTextEdit(box);
    m_noteEdit->setObjectName(QStringLiteral("mmTaskDesc"));
    m_noteEdit->setMaximumHeight(60);
    form->addRow(QStringLiteral("Примечание"), m_noteEdit);
    auto* buttons = new QHBoxLayout;
    // The buttons share the actions, so UpdateState enables and disables them with the tool bar.
    for (QAction* action : {m_editTaskAction, m_saveTaskAction, m_cancelTaskAction}) {
        auto* button = new QToolButton(box);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    form->addRow(buttons);
    return box;
}

QGroupBox* TfrmWorkTime::createHoursBox(QWidget* parent)
{
    auto* box = new QGroupBox(QStringLiteral(" Трудозатраты "), parent);
    box->setObjectName(QStringLiteral("gbTaskDate"));
    auto* layout = new QVBoxLayout(box);
    auto* row = new QHBoxLayout;
    m_hoursEdit = new QLineEdit(QStringLiteral("0"), box);
    m_hoursEdit->setObjectName(QStringLiteral("edTaskQuant"));
    m_hoursEdit->setMaximumWidth(70);
    row->addWidget(m_hoursEdit);
    m_currentDateCheck = new QCheckBox(QStringLiteral("Текущей датой"), box);
    m_currentDateCheck->setObjectName(QStringLiteral("chCurrentDate"));
    row->addWidget(m_currentDateCheck);
    m_dateEdit = new QDateEdit(QDate::currentDate(), box);
    m_dateEdit->setObjectName(QStringLiteral("dtpQuantDate"));
    m_dateEdit->setCalendarPopup(true);
    m_dateEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    row->addWidget(m_dateEdit);
    auto* add = new QToolButton(box);
    add->setDefaultAction(m_addHoursAction);
    add->setToolButtonStyle(Qt::ToolButtonTextOnly);
    row->addWidget(add);
    row->addStretch(1);
    layout->addLayout(row);

    // Hours are entered only through the line above; this grid shows the per-person sums and takes
    // no typing.
    m_taskDateGrid = new ui::DbGrid(&m_dm->dsetTaskDate, box);
    m_taskDateGrid->setObjectName(QStringLiteral("dbgdTaskDate"));
    using ui::GridColumn;
    m_taskDateGrid->setColumns({
        GridColumn::text(QStringLiteral("FULL_NAME"), QStringLiteral("Сотрудник"), 160),
        GridColumn::text(QStringLiteral("QUANT_SUM"), QStringLiteral("Выполнено всего"), 100),
        GridColumn::text(QStringLiteral("DATEMOD_LAST"), QStringLiteral("Дата последнего отчета"), 130),
        GridColumn::text(QStringLiteral("QUANT_COUNT"), QStringLiteral("Кол-во отчетов"), 90),
    });
    m_taskDateGrid->setReadOnly(true);
    layout->addWidget(m_taskDateGrid, 1);
    return box;
}

// The column widths of both grids and the width of the tree panel, as the user left them.
void TfrmWorkTime::LoadSettings()
{
    // Without a client manager nothing is restored; SaveSettings skips saving in the same case.
    session::TClientManager* settings = m_dm->Context().manager;
    if (!settings)
        return;
    settings->Layouts().Apply(*m_taskGrid);
    settings->Layouts().Apply(*m_taskDateGrid);
    // The rectangle starts empty: if nothing was kept for pnlTree its width stays 0 and the
    // splitter keeps kTreeWidth.
    session::TControlBounds bounds{QStringLiteral("pnlTree"), QRect(), std::nullopt};
    settings->Layouts().Apply(bounds, QStringLiteral("pnlTree"));
    if (bounds.geometry.width() > 0)
        m_treeSplitter->setSizes({bounds.geometry.width(), qMax(1, width() - bounds.geometry.width())});
}

void TfrmWorkTime::SaveSettings()
{
    session::TClientManager* settings = m_dm->Context().manager;
    if (!settings)
        return;
    settings->Layouts().Keep(*m_taskGrid);
    settings->Layouts().Keep(*m_taskDateGrid);
    // The panel's kept geometry is the one whose width LoadSettings reads back.
    settings->Layouts().Keep(*m_treePanel, QStringLiteral("pnlTree"));
}

void TfrmWorkTime::connectSignals()
{
    db::DataSet& tasks = m_dm->dsetTask;
    // stateChanged covers entering and leaving edit, recordChanged refills the editors when the
    // row's data changes, and afterScroll does both as the current row moves.
    connect(&tasks, &db::DataSet::stateChanged, this, [this] { UpdateState(); });
    connect(&tasks, &db::DataSet::recordChanged, this, [this] { ShowCurrentTask(); });
    connect(&tasks, &db::DataSet::afterScroll, this, [this] {
        ShowCurrentTask();
        UpdateState();
    });
    // Checked pins the date to today and locks the editor; unchecked keeps the last date and lets
    // the user change it.
    connect(m_currentDateCheck, &QCheckBox::toggled, this, [this](bool checked) {
        if (checked)
            m_dateEdit->setDate(QDate::currentDate());
        m_dateEdit->setEnabled(!checked);
    });
}

void TfrmWorkTime::showingChanged(bool showing)
{
    // Hiding closes every dataset, so the next showing reads them again.
    if (!showing) {
        m_dm->CloseDataSets();
        return;
    }
    // Every read runs inside the action boundary, so a database error from any step is shown
    // there; UpdateState runs after it in any case.
    ui::runAction(this, [this] {
        // Close then open rereads the task names on every showing.
        m_dm->dsetTaskName.close();
        m_dm->dsetTaskName.open();
        if (m_tree.rebuild)
            m_tree.rebuild();
        // The context's current-issue function is optional; without it, or with an issue of 0, the
        // tree is not expanded.
        const qint64 issue = m_dm->Context().currentIssueId ? m_dm->Context().currentIssueId() : 0;
        if (issue > 0 && m_tree.expandToIssue)
            m_tree.expandToIssue(issue);
        // Each list is opened only while closed, so one already open is not read again.
        if (!m_dm->dsetTask.isOpen())
            m_dm->dsetTask.open();
        if (!m_dm->dsetTaskDate.isOpen())
            m_dm->dsetTaskDate.open();
        m_hoursEdit->setText(QStringLiteral("0"));
        // setChecked(true) emits toggled only when the box was unchecked, so the date and the
        // locked editor are also set directly.
        m_currentDateCheck->setChecked(true);
        m_dateEdit->setDate(QDate::currentDate());
        m_dateEdit->setEnabled(false);
        // FillTaskNames keeps whatever name text the box held.
        FillTaskNames();
    });
    UpdateState();
}

// Only an issue node lists tasks; the other levels leave the list as it is.
void TfrmWorkTime::OnNodeSelected(int level, qint64 issueId)
{
    if (level != kTreeLevelIssue)
        return;
    ui::runAction(this, [this, issueId] {
        // A pending edit is dropped, not saved, before the list is read for the other issue.
        if (m_dm->dsetTask.isEditing())
            m_dm->dsetTask.cancel();
        m_dm->SelectTaskByIssueId(issueId);
    });
    // From here on, an empty grid means the chosen issue has no tasks; this text is set even when
    // the read above failed.
    m_taskGrid->setEmptyText(QStringLiteral("У выпуска нет задач"));
    UpdateState();
}

void TfrmWorkTime::FillTaskNames()
{
    // clear() also wipes the edit text, so the text is taken first and put back once the list is
    // refilled; index -1 keeps the first name from being picked.
    const QString text = m_taskNameBox->currentText();
    m_taskNameBox->clear();
    db::DataSet& names = m_dm->dsetTaskName;
    if (names.isOpen()) {
        const int name = names.fieldIndex(u"CH_TASKNAME");
        const int key = names.fieldIndex(u"PK_TASKNAME_ID");
        for (int row = 0; row < names.recordCount(); ++row)
            m_taskNameBox->addItem(names.value(row, name).toString(), names.value(row, key).toInt64());
    }
    m_taskNameBox->setCurrentIndex(-1);
    m_taskNameBox->setEditText(text);
}

void TfrmWorkTime::UpdateState()
{
    // dsetTask's edit state decides everything: whether the editors take input and which action
    // group works.
    const bool editing = m_dm->dsetTask.isEditing();
    m_taskNameBox->setEnabled(editing);
    m_priorityEdit->setEnabled(editing);
    m_estimateEdit->setEnabled(editing);
    m_noteEdit->setReadOnly(!editing);
    // Every action is switched off first and then only the group for the state is enabled; in
    // browse mode four of them are narrowed further below.
    for (QAction* action : m_actions.actions())
        ui::SetActionEnabled(action, false);
    ui::EnableActionGroup(m_actions, editing ? 1 : 0);
    if (!editing) {
        // CurrentTaskId 0 means no current task: an issue without tasks leaves only Новая and Свод
        // enabled, and with no issue chosen only Свод.
        const bool hasTask = m_dm->CurrentTaskId() != 0;
        ui::SetActionEnabled(m_newTaskAction, m_dm->IssueId() > 0 && m_dm->dsetTask.isOpen());
        ui::SetActionEnabled(m_editTaskAction, hasTask);
        ui::SetActionEnabled(m_deleteTaskAction, hasTask);
        ui::SetActionEnabled(m_addHoursAction, hasTask);
    }
}

void TfrmWorkTime::ShowCurrentTask()
{
    const db::DataSet& tasks = m_dm->dsetTask;
    // While editing, the editors hold the user's input, which record and scroll signals must not
    // overwrite.
    if (tasks.isEditing())
        return;
    const bool has = tasks.hasCurrentRow();
    m_taskNameBox->setEditText(has ? tasks.fieldValue(u"CH_TASK_NAME").toString() : QString());
    m_priorityEdit->setText(has ? tasks.fieldValue(u"N_PRIORITY").toString() : QString());
    // Through numberText, so a null estimate shows as empty rather than 0.
    m_estimateEdit->setText(has ? numberText(tasks.fieldValue(u"F_CUR_EST")) : QString());
    m_noteEdit->setPlainText(has ? tasks.fieldValue(u"CH_TASKDESC").toString() : QString());
}

void TfrmWorkTime::InsTask()
{
    // append puts dsetTask into edit, so stateChanged lets UpdateState open the editors and switch
    // to Save and Cancel; priority and estimate show whatever the new row starts with.
    m_dm->dsetTask.append();
    m_taskNameBox->setEnabled(true);
    m_taskNameBox->setEditText(TdmWorkTime::kNewTaskName);
    m_priorityEdit->setText(m_dm->dsetTask.fieldValue(u"N_PRIORITY").toString());
    m_estimateEdit->setText(numberText(m_dm->dsetTask.fieldValue(u"F_CUR_EST")));
    m_noteEdit->clear();
    m_taskNameBox->setFocus();
}

void TfrmWorkTime::UpdTask()
{
    // Without a current task there is nothing to edit and the state stays as it is.
    if (m_dm->CurrentTaskId() == 0)
        return;
    m_dm->dsetTask.edit();
    m_taskNameBox->setEnabled(true);
    m_taskNameBox->setFocus();
}

// The editors into the row; a priority or estimate that is no number stops the save with the user's message.
vn::Status TfrmWorkTime::StoreEditors()
{
    bool priorityOk = false;
    // The trimmed priority must be a whole number; an empty field fails too.
    const int priority = m_priorityEdit->text().trimmed().toInt(&priorityOk);
    if (!priorityOk)
        return vn::Status::fail(QStringLiteral("Приоритет должен быть целым числом"));
    const std::optional<double> estimate = TdmWorkTime::ParseHours(m_estimateEdit->text());
    if (!estimate)
        return vn::Status::fail(QStringLiteral("Оценка/план должна быть числом часов"));
    db::DataSet& tasks = m_dm->dsetTask;
    // The row is written only after both checks pass, so a failure leaves it untouched.
    tasks.setFieldValue(u"CH_TASK_NAME", m_taskNameBox->currentText().trimmed());
    tasks.setFieldValue(u"N_PRIORITY", priority);
    tasks.setFieldValue(u"F_CUR_EST", *estimate);
    tasks.setFieldValue(u"CH_TASKDESC", m_noteEdit->toPlainText());
    return vn::Status::success();
}

void TfrmWorkTime::ApplyTaskChange()
{
    db::DataSet& tasks = m_dm->dsetTask;
    // Outside edit there is nothing to save.
    if (!tasks.isEditing())
        return;
    const vn::Status stored = StoreEditors();
    // A bad editor value keeps the task in edit with nothing written, so the user can correct it
    // and save again.
    if (!stored) {
        common::ErrorBox(stored.error());
        return;
    }
    // A refused post leaves the row in edit with these values; the error goes to the action's boundary.
    tasks.post();
    // If the posted row still has no PK_TASK_ID, the issue's task list is read again so the grid
    // shows the stored rows with their keys.
    if (tasks.fieldValue(u"PK_TASK_ID").isNullOrUnassigned())
        m_dm->SelectTaskByIssueId(m_dm->IssueId());
    // After every save the task names are read again and the box refilled, then the editors show
    // the posted row.
    m_dm->dsetTaskName.close();
    m_dm->dsetTaskName.open();
    FillTaskNames();
    ShowCurrentTask();
}

void TfrmWorkTime::DeleteTask()
{
    // Nothing happens without a current task or unless the user answers Yes.
    if (m_dm->CurrentTaskId() == 0 || common::WarningBox(TdmWorkTime::kDeleteQuestion) != common::IDYES)
        return;
    m_dm->dsetTask.deleteRecord();
}

void TfrmWorkTime::AddTaskDate()
{
    // The date comes from the date editor, which holds today while Текущей датой is checked; only
    // a failure returned as a Status is shown here.
    const vn::Status status = m_dm->AddTaskDate(m_hoursEdit->text(), m_dateEdit->date());
    if (!status)
        common::ErrorBox(status.error());
}

} // namespace workflow
