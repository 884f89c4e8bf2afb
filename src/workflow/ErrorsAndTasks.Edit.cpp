/*
 * Builds and runs the error dialog in one of its modes. The constructor builds the actions, layout
 * and signal links; FormShow prepares the form for m_actionType; the buttons run actions that hand
 * the form's draft to the data module. Assigning (new or reopen) shows assignee, priority and
 * deadline; answering shows the solution list and a read-only header; closing only calls
 * CloseError. m_rowVersion holds the version read while preparing, so a save names it.
 * m_deadlineToChoose marks a reopened error's past deadline until the user sets one or accepts
 * today.
 */
#include "workflow/ErrorsAndTasks.Edit.h"

#include "base/Clock.h"
#include "common/ComboUtils.h"
#include "common/Common.Datasets.h"
#include "common/DataUtils.h"
#include "common/Utils.h"
#include "db/DataSet.h"
#include "ui/ActionList.h"
#include "workflow/ErrorsAndTasks.DM.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <memory>

namespace workflow {

namespace {

// The names are listed in the order of the query, with each user's key as the item data.
const QString kUsersSql = QStringLiteral("select u.PK_USER_ID, u.FULL_NAME from rv11_users u order by FULL_NAME");
// The issue's responsible user is the assignee first suggested for a new error.
const QString kResponsibleSql = QStringLiteral("select FK_REP_USER_ID from RV_RISSUED where ID = :ID");
constexpr int kDefaultPriority = 5;

QValidator* digitsOnly(QObject* parent)
{
    // Up to four digits, and empty text is allowed, so the handlers also receive an empty string.
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), parent);
}

} // namespace

const QString TfrmErrorEdit::kNoAssigneeText = QStringLiteral("Выберите из списка, кому назначить ошибку");
const QString TfrmErrorEdit::kDeadlinePassedQuestion =
    QStringLiteral("Контрольный срок ошибки истек. Назначить новым сроком сегодняшний день?");
const QString TfrmErrorEdit::kTextTooLongText =
    QStringLiteral("Текст сообщения длиннее %1 знаков").arg(TfrmErrorEdit::kMaxMessageLength);

TfrmErrorEdit::TfrmErrorEdit(TdmErrorsAndTasks& dm, TActionType actionType, qint64 id, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_actionType(actionType)
    , m_id(id)
{
    setObjectName(QStringLiteral("frmErrorEdit"));
    // Actions come first: createButtons reads their texts and pointers.
    setupActions();
    setupUi();
    connectSignals();
}

TfrmErrorEdit::~TfrmErrorEdit() = default;

// --- Layout ----------------------------------------------------------------------------------------------------------

void TfrmErrorEdit::setupUi()
{
    resize(575, 313);
    auto* layout = new QVBoxLayout(this);

    m_assigneeLabel = new QLabel(QStringLiteral("Кому назначить"), this);
    m_assigneeLabel->setObjectName(QStringLiteral("lb1"));
    m_assignee = new QComboBox(this);
    m_assignee->setObjectName(QStringLiteral("cbAnswer"));
    // Editable without insertion: the completer finds names as the user types, but typed text
    // never becomes an item. selectedAssignee then counts only exact list names.
    m_assignee->setEditable(true);
    m_assignee->setInsertPolicy(QComboBox::NoInsert);
    m_assignee->completer()->setCompletionMode(QCompleter::PopupCompletion);
    m_assignee->completer()->setFilterMode(Qt::MatchStartsWith);
    m_assignee->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    auto* answerRow = new QHBoxLayout;
    answerRow->addWidget(m_assigneeLabel);
    answerRow->addWidget(m_assignee, 1);
    layout->addLayout(answerRow);

    m_header = new QLineEdit(this);
    m_header->setObjectName(QStringLiteral("leHeader"));
    m_header->setMaxLength(255);
    auto* headerLabel = new QLabel(QStringLiteral("Заголовок (необязательно)"), this);
    headerLabel->setBuddy(m_header);
    layout->addWidget(headerLabel);
    layout->addWidget(m_header);

    auto* textLabel = new QLabel(QStringLiteral("Текст сообщения"), this);
    textLabel->setObjectName(QStringLiteral("Label1"));
    m_message = new QPlainTextEdit(this);
    m_message->setObjectName(QStringLiteral("mmMessageText"));
    textLabel->setBuddy(m_message);
    layout->addWidget(textLabel);
    layout->addWidget(m_message, 1);

    m_solutionBox = new QGroupBox(QStringLiteral(" Решение "), this);
    m_solutionBox->setObjectName(QStringLiteral("gbSolutionStatus"));
    m_solution = new QComboBox(m_solutionBox);
    m_solution->setObjectName(QStringLiteral("cbSolutionStatus"));
    (new QHBoxLayout(m_solutionBox))->addWidget(m_solution);

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(createPriorityBox());
    boxes->addWidget(m_solutionBox);
    boxes->addWidget(createDeadlineBox(), 1);
    layout->addLayout(boxes);
    layout->addWidget(createButtons());
}

QGroupBox* TfrmErrorEdit::createPriorityBox()
{
    m_priorityBox = new QGroupBox(QStringLiteral(" Приоритет "), this);
    m_priorityBox->setObjectName(QStringLiteral("gbPriority"));
    // Starts at 5, the same as the slider below.
    m_priorityEdit = new QLineEdit(QString::number(kDefaultPriority), m_priorityBox);
    m_priorityEdit->setObjectName(QStringLiteral("lePriority"));
    m_priorityEdit->setValidator(digitsOnly(m_priorityEdit));
    m_priorityEdit->setMaximumWidth(40);
    m_prioritySlider = new QSlider(Qt::Horizontal, m_priorityBox);
    m_prioritySlider->setObjectName(QStringLiteral("tbPriority"));
    // The range 1..10 matches the clamping in priorityTyped.
    m_prioritySlider->setRange(1, 10);
    m_prioritySlider->setValue(kDefaultPriority);
    m_prioritySlider->setTickPosition(QSlider::TicksBelow);
    auto* row = new QHBoxLayout(m_priorityBox);
    row->addWidget(m_priorityEdit);
    row->addWidget(new QLabel(QStringLiteral("-"), m_priorityBox));
    row->addWidget(m_prioritySlider, 1);
    return m_priorityBox;
}

QGroupBox* TfrmErrorEdit::createDeadlineBox()
{
    m_deadlineBox = new QGroupBox(QStringLiteral(" Контрольный срок "), this);
    m_deadlineBox->setObjectName(QStringLiteral("gbDeadLine"));
    m_deadlineCheck = new QCheckBox(m_deadlineBox);
    m_deadlineCheck->setObjectName(QStringLiteral("chkbDeadLine"));
    m_days = new QLineEdit(m_deadlineBox);
    m_days->setObjectName(QStringLiteral("edCountDays"));
    m_days->setValidator(digitsOnly(m_days));
    m_days->setMaximumWidth(50);
    m_daysLabel = new QLabel(QStringLiteral("дней или до"), m_deadlineBox);
    m_daysLabel->setObjectName(QStringLiteral("lbDeadline"));
    m_deadline = new QDateEdit(m_deadlineBox);
    m_deadline->setObjectName(QStringLiteral("dtDeadLine"));
    m_deadline->setCalendarPopup(true);
    auto* row = new QHBoxLayout(m_deadlineBox);
    for (QWidget* part : std::initializer_list<QWidget*>{m_deadlineCheck, m_days, m_daysLabel, m_deadline})
        row->addWidget(part);
    row->addStretch(1);
    // These stay hidden until the box is checked; deadlineChecked shows them.
    for (QWidget* part : std::initializer_list<QWidget*>{m_days, m_daysLabel, m_deadline})
        part->setVisible(false);
    return m_deadlineBox;
}

QWidget* TfrmErrorEdit::createButtons()
{
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    const auto button = [&](const char* name, QAction* action) {
        auto* pushButton = new QPushButton(action->text(), panel);
        pushButton->setObjectName(QString::fromLatin1(name));
        // With auto-default off, pressing Enter in a field does not press these buttons.
        pushButton->setAutoDefault(false);
        // The click runs the action through the list, not the handler directly. The button copies
        // the action's text only once, so applyVisibility copies the assign text again.
        connect(pushButton, &QPushButton::clicked, this, [this, action] { m_actions->execute(action); });
        row->addWidget(pushButton);
        return pushButton;
    };
    m_assignButton = button("bbOpen", m_assignAction);
    m_nextButton = button("bbNext", m_nextAction);
    m_solveButton = button("bbSolve", m_solveAction);
    m_cancelButton = button("bbCancel", m_cancelAction);
    return panel;
}

void TfrmErrorEdit::setupActions()
{
    m_actions = new ui::ActionList(this);
    m_actions->setObjectName(QStringLiteral("aclErrorActions"));
    const auto add = [this](const char* name, const QString& text, std::function<void()> handler) {
        return m_actions->add({.name = name, .text = text, .handler = std::move(handler)});
    };
    m_assignAction = add("acOpen", QStringLiteral("Назначить"), [this] { assignExecute(); });
    m_nextAction = add("acNext", QStringLiteral("+ Следующая"), [this] { nextExecute(); });
    // acClose gets no button; ShowErrorEdit calls CloseError directly.
    m_closeAction = add("acClose", QStringLiteral("acClose"), [this] { CloseError(); });
    m_cancelAction = add("acCancel", QStringLiteral("Отмена"), [this] { reject(); });
    m_solveAction = add("acSolve", QStringLiteral("Решить"), [this] { solveExecute(); });
}

void TfrmErrorEdit::connectSignals()
{
    // The slider writes the text, and the text change reaches priorityTyped, which sets the slider
    // with its signals blocked, so the two do not loop.
    connect(m_prioritySlider, &QSlider::valueChanged, this,
            [this](int position) { m_priorityEdit->setText(QString::number(position)); });
    connect(m_priorityEdit, &QLineEdit::textChanged, this, &TfrmErrorEdit::priorityTyped);
    connect(m_deadlineCheck, &QCheckBox::toggled, this, &TfrmErrorEdit::deadlineChecked);
    connect(m_days, &QLineEdit::textChanged, this, &TfrmErrorEdit::daysTyped);
    connect(m_deadline, &QDateEdit::dateChanged, this, &TfrmErrorEdit::deadlineChosen);
}

// --- Preparing -------------------------------------------------------------------------------------------------------

QDate TfrmErrorEdit::today() const
{
    // The context's clock is never null.
    return m_dm.Context().clock->today();
}

bool TfrmErrorEdit::FormShow()
{
    // The lists open first, because the prepare steps read dsetErrors and dsetSolutionStatus.
    m_dm.OpenErrors();
    {
        // Blocked so that a date raised to the new minimum does not run deadlineChosen and rewrite
        // the days field.
        const QSignalBlocker quiet(m_deadline);
        m_deadline->setMinimumDate(today());
    }
    // Cleared on every show; only the reopen step sets it again.
    m_deadlineToChoose = false;
    bool ready = true;
    if (m_actionType == atNewError)
        prepareNewError();
    else if (m_actionType == atReOpenError)
        ready = prepareReOpenError();
    else if (m_actionType == atSolutionError)
        ready = prepareSolutionError();
    applyVisibility();
    return ready;
}

void TfrmErrorEdit::prepareNewError()
{
    setWindowTitle(QStringLiteral("Назначить ошибку"));
    m_assignAction->setText(QStringLiteral("Назначить"));
    // The next error of a series keeps the priority and whether it has a deadline.
    TErrorDraft next = draft();
    next.issueId = m_id;
    // 0 when the issue has no responsible user, and then no name is selected.
    next.assigneeId = responsibleUser();
    next.header.clear();
    next.messageText.clear();
    if (next.deadline)
        next.deadline = today();
    setForm(next);
}

bool TfrmErrorEdit::prepareReOpenError()
{
    setWindowTitle(QStringLiteral("Возобновить ошибку"));
    m_assignAction->setText(QStringLiteral("Возобновить"));
    // The row is read again so the form and the version are current. False means the error is
    // gone, and then no dialog is run.
    if (!m_dm.ReadError(m_id)) {
        common::ErrorBox(TdmErrorsAndTasks::kErrorGoneText);
        return false;
    }
    const TErrorDraft current = m_dm.CurrentErrorDraft();
    m_rowVersion = current.rowVersion;
    TErrorDraft shown = current;
    // Example: a deadline three days past is shown as today, which is the date minimum, and the
    // save then asks kDeadlinePassedQuestion.
    if (shown.deadline && *shown.deadline < today())
        shown.deadline = today();
    setForm(shown);
    // Set after setForm, because setting the date there runs deadlineChosen, and that clears the
    // flag.
    m_deadlineToChoose = current.deadline && *current.deadline < today();
    return true;
}

bool TfrmErrorEdit::prepareSolutionError()
{
    setWindowTitle(QStringLiteral("Решить ошибку"));
    if (!m_dm.ReadError(m_id)) {
        common::ErrorBox(TdmErrorsAndTasks::kErrorGoneText);
        return false;
    }
    m_header->setText(m_dm.dsetErrors.fieldValue(u"CH_HEADER").toString());
    common::FillComboBoxEx(*m_solution, m_dm.dsetSolutionStatus, QStringLiteral("NAME"), QStringLiteral("ID"), 0);
    // Opening an error to answer it is looking at it.
    if (m_dm.dsetErrors.fieldValue(u"D_I_READ").isNullOrUnassigned())
        m_dm.MarkErrorRead(m_id);
    // The answer is to the error as read now (the stamp above counts as a change of its own).
    m_rowVersion = m_dm.CurrentRowVersion();
    return true;
}

void TfrmErrorEdit::applyVisibility()
{
    // Closing mode hides every assigning part and the solve button alike.
    const bool assigning = m_actionType == atNewError || m_actionType == atReOpenError;
    for (QWidget* part :
         std::initializer_list<QWidget*>{m_assigneeLabel, m_assignee, m_priorityBox, m_deadlineBox, m_assignButton})
        part->setVisible(assigning);
    m_assignButton->setText(m_assignAction->text());
    m_nextButton->setVisible(m_actionType == atNewError);
    m_solveButton->setVisible(m_actionType == atSolutionError);
    m_solutionBox->setVisible(m_actionType == atSolutionError);
    m_header->setReadOnly(m_actionType == atSolutionError);
}

void TfrmErrorEdit::fillAssignees(qint64 selected)
{
    common::QueryLease users = common::OpenCommonQuery(m_dm.Context().common->qry, kUsersSql);
    // Blocked so that rebuilding the list sends no change signals.
    const QSignalBlocker quiet(m_assignee);
    m_assignee->clear();
    int current = -1;
    while (users->fetch()) {
        const qint64 key = users->value(0).toInt64();
        m_assignee->addItem(users->value(1).toString(), key);
        if (key == selected)
            current = m_assignee->count() - 1;
    }
    // -1 when the key is not listed (0, for example), and the text is cleared, so selectedAssignee
    // gives 0.
    m_assignee->setCurrentIndex(current);
    if (current < 0)
        m_assignee->setEditText(QString());
}

qint64 TfrmErrorEdit::responsibleUser() const
{
    common::QueryLease issue = common::OpenCommonQuery(m_dm.Context().common->qry, kResponsibleSql, {m_id});
    // No row gives 0, which means no assignee is suggested.
    return issue->fetch() ? issue->value(0).toInt64() : 0;
}

// Only a name of the list counts: typed text that matches none is no assignee.
qint64 TfrmErrorEdit::selectedAssignee() const
{
    // Example: typed text that matches no whole name gives -1, hence 0, and checkInput refuses the
    // save.
    const int index = m_assignee->findText(m_assignee->currentText(), Qt::MatchExactly);
    return index < 0 ? 0 : m_assignee->itemData(index, common::kComboKeyRole).toLongLong();
}

// --- Saving ----------------------------------------------------------------------------------------------------------

bool TfrmErrorEdit::checkInput()
{
    // Checked in order: assignee, length, passed deadline. The first failure focuses its field and
    // stops the save.
    if (selectedAssignee() == 0) {
        common::ErrorBox(kNoAssigneeText);
        m_assignee->setFocus();
        return false;
    }
    if (m_message->toPlainText().size() > kMaxMessageLength) {
        common::ErrorBox(kTextTooLongText);
        m_message->setFocus();
        return false;
    }
    // Asked only while the flag is set. Agreeing clears it, so a retry after a database refusal
    // does not ask again.
    if (m_deadlineCheck->isChecked() && m_deadlineToChoose) {
        if (common::WarningBox(kDeadlinePassedQuestion) != common::IDYES) {
            m_deadline->setFocus();
            return false;
        }
        m_deadlineToChoose = false;
    }
    return true;
}

void TfrmErrorEdit::setForm(const TErrorDraft& draft)
{
    m_header->setText(draft.header);
    m_message->setPlainText(draft.messageText);
    m_prioritySlider->setValue(draft.priority);
    fillAssignees(draft.assigneeId);
    // A change of the check state runs deadlineChecked, which shows or hides the deadline parts.
    m_deadlineCheck->setChecked(draft.deadline.has_value());
    // Without a deadline the date is set to today, so checking the box later starts from today.
    m_deadline->setDate(draft.deadline.value_or(today()));
}

TErrorDraft TfrmErrorEdit::draft() const
{
    TErrorDraft draft;
    // m_id is the issue for a new error and the error in every other mode.
    if (m_actionType == atNewError)
        draft.issueId = m_id;
    else
        draft.errorId = m_id;
    draft.priority = m_prioritySlider->value();
    draft.assigneeId = selectedAssignee();
    draft.header = m_header->text();
    draft.messageText = m_message->toPlainText();
    if (m_deadlineCheck->isChecked())
        draft.deadline = m_deadline->date();
    // A new error carries no version.
    if (m_actionType != atNewError)
        draft.rowVersion = m_rowVersion;
    return draft;
}

// A database refusal goes on to the caller (the error dialog has shown it); the dialog stays open.
bool TfrmErrorEdit::saveError()
{
    if (!checkInput())
        return false;
    // A refused Status (the error has gone) is shown here; a database exception goes on to the
    // caller.
    if (const vn::Status saved = m_dm.SaveError(draft()); !saved) {
        common::ErrorBox(saved.error());
        return false;
    }
    return true;
}

void TfrmErrorEdit::assignExecute()
{
    // The dialog closes only after a successful save.
    if (saveError())
        accept();
}

void TfrmErrorEdit::nextExecute()
{
    if (!saveError())
        return;
    // The "+ Следующая" button is shown only for a new error, so m_id is still the issue. The next
    // error is then prepared for the same issue.
    m_actionType = atNewError;
    FormShow();
}

void TfrmErrorEdit::solveExecute()
{
    // m_rowVersion was taken in prepareSolutionError, after the read stamp.
    const vn::Status solved =
        m_dm.SolveError(m_id, common::GetComboBoxExKey(*m_solution), m_message->toPlainText(), m_rowVersion);
    if (!solved) {
        common::ErrorBox(solved.error());
        return;
    }
    accept();
}

void TfrmErrorEdit::CloseError()
{
    // The version is the one the caller gave; none makes the module use the list's version when
    // the error is current.
    m_dm.CloseError(m_id, m_rowVersion);
}

// --- Priority and deadline -------------------------------------------------------------------------------------------

void TfrmErrorEdit::priorityTyped(const QString& text)
{
    // Blocked so that the slider's change does not write the text back.
    const QSignalBlocker quiet(m_prioritySlider);
    if (text.isEmpty()) {
        // Empty text leaves the field empty but sets the slider, and with it the draft's priority,
        // to 1.
        m_prioritySlider->setValue(1);
        return;
    }
    const int value = text.toInt();
    // Example: "0" is rewritten to "1", and "25" to "10". Each rewrite comes back here and then
    // sets the slider. At most four digits always fit in an int.
    if (value < 1)
        m_priorityEdit->setText(QStringLiteral("1"));
    else if (value > 10)
        m_priorityEdit->setText(QStringLiteral("10"));
    else
        m_prioritySlider->setValue(value);
}

void TfrmErrorEdit::deadlineChecked(bool checked)
{
    for (QWidget* part : std::initializer_list<QWidget*>{m_days, m_daysLabel, m_deadline})
        part->setVisible(checked);
}

void TfrmErrorEdit::daysTyped(const QString& text)
{
    bool ok = false;
    const int days = text.toInt(&ok);
    // Empty text changes nothing.
    if (!ok)
        return;
    // Typing a number of days counts as choosing the deadline.
    m_deadlineToChoose = false;
    const QSignalBlocker quiet(m_deadline);
    // Example: 7 sets the date a week from today; blocked so that deadlineChosen does not rewrite
    // the field.
    m_deadline->setDate(today().addDays(days));
}

void TfrmErrorEdit::deadlineChosen(const QDate& date)
{
    // Picking a date counts as choosing the deadline.
    m_deadlineToChoose = false;
    const QSignalBlocker quiet(m_days);
    // Example: a date five days ahead writes "5"; blocked so that daysTyped does not reset the
    // date.
    m_days->setText(QString::number(today().daysTo(date)));
}

} // namespace workflow
