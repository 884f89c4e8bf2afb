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
#include <QApplication>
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

const QString kUsersSql = QStringLiteral("select u.PK_USER_ID, u.FULL_NAME from rv11_users u order by FULL_NAME");
const QString kResponsibleSql = QStringLiteral("select FK_REP_USER_ID from RV_RISSUED where ID = :ID");
constexpr int kDefaultPriority = 5;

QValidator* digitsOnly(QObject* parent)
{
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
    , ID(id)
    , m_dm(dm)
    , m_actionType(actionType)
{
    setObjectName(QStringLiteral("frmErrorEdit"));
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

    lb1 = new QLabel(QStringLiteral("Кому назначить"), this);
    lb1->setObjectName(QStringLiteral("lb1"));
    cbAnswer = new QComboBox(this);
    cbAnswer->setObjectName(QStringLiteral("cbAnswer"));
    cbAnswer->setEditable(true);
    cbAnswer->setInsertPolicy(QComboBox::NoInsert);
    cbAnswer->completer()->setCompletionMode(QCompleter::PopupCompletion);
    cbAnswer->completer()->setFilterMode(Qt::MatchStartsWith);
    cbAnswer->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    auto* answerRow = new QHBoxLayout;
    answerRow->addWidget(lb1);
    answerRow->addWidget(cbAnswer, 1);
    layout->addLayout(answerRow);

    leHeader = new QLineEdit(this);
    leHeader->setObjectName(QStringLiteral("leHeader"));
    leHeader->setMaxLength(255);
    auto* headerLabel = new QLabel(QStringLiteral("Заголовок (необязательно)"), this);
    headerLabel->setBuddy(leHeader);
    layout->addWidget(headerLabel);
    layout->addWidget(leHeader);

    auto* textLabel = new QLabel(QStringLiteral("Текст сообщения"), this);
    textLabel->setObjectName(QStringLiteral("Label1"));
    mmMessageText = new QPlainTextEdit(this);
    mmMessageText->setObjectName(QStringLiteral("mmMessageText"));
    textLabel->setBuddy(mmMessageText);
    layout->addWidget(textLabel);
    layout->addWidget(mmMessageText, 1);

    gbSolutionStatus = new QGroupBox(QStringLiteral(" Решение "), this);
    gbSolutionStatus->setObjectName(QStringLiteral("gbSolutionStatus"));
    cbSolutionStatus = new QComboBox(gbSolutionStatus);
    cbSolutionStatus->setObjectName(QStringLiteral("cbSolutionStatus"));
    (new QHBoxLayout(gbSolutionStatus))->addWidget(cbSolutionStatus);

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(createPriorityBox());
    boxes->addWidget(gbSolutionStatus);
    boxes->addWidget(createDeadlineBox(), 1);
    layout->addLayout(boxes);
    layout->addWidget(createButtons());
}

QGroupBox* TfrmErrorEdit::createPriorityBox()
{
    gbPriority = new QGroupBox(QStringLiteral(" Приоритет "), this);
    gbPriority->setObjectName(QStringLiteral("gbPriority"));
    lePriority = new QLineEdit(QString::number(kDefaultPriority), gbPriority);
    lePriority->setObjectName(QStringLiteral("lePriority"));
    lePriority->setValidator(digitsOnly(lePriority));
    lePriority->setMaximumWidth(40);
    tbPriority = new QSlider(Qt::Horizontal, gbPriority);
    tbPriority->setObjectName(QStringLiteral("tbPriority"));
    tbPriority->setRange(1, 10);
    tbPriority->setValue(kDefaultPriority);
    tbPriority->setTickPosition(QSlider::TicksBelow);
    auto* row = new QHBoxLayout(gbPriority);
    row->addWidget(lePriority);
    row->addWidget(new QLabel(QStringLiteral("-"), gbPriority));
    row->addWidget(tbPriority, 1);
    return gbPriority;
}

QGroupBox* TfrmErrorEdit::createDeadlineBox()
{
    gbDeadLine = new QGroupBox(QStringLiteral(" Контрольный срок "), this);
    gbDeadLine->setObjectName(QStringLiteral("gbDeadLine"));
    chkbDeadLine = new QCheckBox(gbDeadLine);
    chkbDeadLine->setObjectName(QStringLiteral("chkbDeadLine"));
    edCountDays = new QLineEdit(gbDeadLine);
    edCountDays->setObjectName(QStringLiteral("edCountDays"));
    edCountDays->setValidator(digitsOnly(edCountDays));
    edCountDays->setMaximumWidth(50);
    lbDeadline = new QLabel(QStringLiteral("дней или до"), gbDeadLine);
    lbDeadline->setObjectName(QStringLiteral("lbDeadline"));
    dtDeadLine = new QDateEdit(gbDeadLine);
    dtDeadLine->setObjectName(QStringLiteral("dtDeadLine"));
    dtDeadLine->setCalendarPopup(true);
    auto* row = new QHBoxLayout(gbDeadLine);
    for (QWidget* part : std::initializer_list<QWidget*>{chkbDeadLine, edCountDays, lbDeadline, dtDeadLine})
        row->addWidget(part);
    row->addStretch(1);
    for (QWidget* part : std::initializer_list<QWidget*>{edCountDays, lbDeadline, dtDeadLine})
        part->setVisible(false);
    return gbDeadLine;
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
        pushButton->setAutoDefault(false);
        connect(pushButton, &QPushButton::clicked, this, [this, action] { aclErrorActions->execute(action); });
        row->addWidget(pushButton);
        return pushButton;
    };
    bbOpen = button("bbOpen", acOpen);
    bbNext = button("bbNext", acNext);
    bbSolve = button("bbSolve", acSolve);
    bbCancel = button("bbCancel", acCancel);
    return panel;
}

void TfrmErrorEdit::setupActions()
{
    aclErrorActions = new ui::ActionList(this);
    aclErrorActions->setObjectName(QStringLiteral("aclErrorActions"));
    const auto add = [this](const char* name, const QString& text, std::function<void()> handler) {
        QAction* action = aclErrorActions->addAction(QString::fromLatin1(name), text);
        aclErrorActions->setExecuteHandler(action, std::move(handler));
        return action;
    };
    acOpen = add("acOpen", QStringLiteral("Назначить"), [this] { acOpenExecute(); });
    acNext = add("acNext", QStringLiteral("+ Следующая"), [this] { acNextExecute(); });
    acClose = add("acClose", QStringLiteral("acClose"), [this] { CloseError(); });
    acCancel = add("acCancel", QStringLiteral("Отмена"), [this] { reject(); });
    acSolve = add("acSolve", QStringLiteral("Решить"), [this] { acSolveExecute(); });
}

void TfrmErrorEdit::connectSignals()
{
    connect(tbPriority, &QSlider::valueChanged, this,
            [this](int position) { lePriority->setText(QString::number(position)); });
    connect(lePriority, &QLineEdit::textChanged, this, &TfrmErrorEdit::lePriorityChange);
    connect(chkbDeadLine, &QCheckBox::toggled, this, &TfrmErrorEdit::chkbDeadLineClick);
    connect(edCountDays, &QLineEdit::textChanged, this, &TfrmErrorEdit::edCountDaysChange);
    connect(dtDeadLine, &QDateEdit::dateChanged, this, &TfrmErrorEdit::dtDeadLineChange);
}

// --- Preparing -------------------------------------------------------------------------------------------------------

QDate TfrmErrorEdit::today() const
{
    return m_dm.Context().clock->today();
}

bool TfrmErrorEdit::FormShow()
{
    m_dm.OpenErrors();
    {
        const QSignalBlocker quiet(dtDeadLine);
        dtDeadLine->setMinimumDate(today());
    }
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
    acOpen->setText(QStringLiteral("Назначить"));
    leHeader->clear();
    mmMessageText->clear();
    fillAssignees(responsibleUser());
    dtDeadLine->setDate(today());
}

bool TfrmErrorEdit::prepareReOpenError()
{
    setWindowTitle(QStringLiteral("Возобновить ошибку"));
    acOpen->setText(QStringLiteral("Возобновить"));
    if (!m_dm.LocateError(ID)) {
        common::ErrorBox(TdmErrorsAndTasks::kErrorGoneText);
        return false;
    }
    const db::DataSet& errors = m_dm.dsetErrors;
    leHeader->setText(errors.fieldValue(u"CH_HEADER").toString());
    tbPriority->setValue(static_cast<int>(errors.fieldValue(u"N_PRIORITY").toInt64()));
    fillAssignees(errors.fieldValue(u"FK_ANS_USER_ID").toInt64());
    const db::Value deadline = errors.fieldValue(u"D_DEADLINE");
    chkbDeadLine->setChecked(!deadline.isNullOrUnassigned());
    if (!deadline.isNullOrUnassigned()) {
        dtDeadLine->setDate(deadline.toDate() > today() ? deadline.toDate() : today());
        m_deadlineToChoose = deadline.toDate() < today();
    }
    return true;
}

bool TfrmErrorEdit::prepareSolutionError()
{
    setWindowTitle(QStringLiteral("Решить ошибку"));
    if (!m_dm.LocateError(ID)) {
        common::ErrorBox(TdmErrorsAndTasks::kErrorGoneText);
        return false;
    }
    leHeader->setText(m_dm.dsetErrors.fieldValue(u"CH_HEADER").toString());
    common::FillComboBoxEx(*cbSolutionStatus, m_dm.dsetSolutionStatus, QStringLiteral("NAME"), QStringLiteral("ID"), 0);
    // Opening an error to answer it is looking at it.
    if (m_dm.dsetErrors.fieldValue(u"D_I_READ").isNullOrUnassigned())
        m_dm.MarkErrorRead(ID);
    return true;
}

void TfrmErrorEdit::applyVisibility()
{
    const bool assigning = m_actionType == atNewError || m_actionType == atReOpenError;
    for (QWidget* part : std::initializer_list<QWidget*>{lb1, cbAnswer, gbPriority, gbDeadLine, bbOpen})
        part->setVisible(assigning);
    bbOpen->setText(acOpen->text());
    bbNext->setVisible(m_actionType == atNewError);
    bbSolve->setVisible(m_actionType == atSolutionError);
    gbSolutionStatus->setVisible(m_actionType == atSolutionError);
    leHeader->setReadOnly(m_actionType == atSolutionError);
}

void TfrmErrorEdit::fillAssignees(qint64 selected)
{
    common::QueryLease users = common::OpenCommonQuery(m_dm.Context().common->qry, kUsersSql);
    const QSignalBlocker quiet(cbAnswer);
    cbAnswer->clear();
    int current = -1;
    while (users->fetch()) {
        const qint64 key = users->value(0).toInt64();
        cbAnswer->addItem(users->value(1).toString(), key);
        if (key == selected)
            current = cbAnswer->count() - 1;
    }
    cbAnswer->setCurrentIndex(current);
    if (current < 0)
        cbAnswer->setEditText(QString());
}

qint64 TfrmErrorEdit::responsibleUser() const
{
    common::QueryLease issue = common::OpenCommonQuery(m_dm.Context().common->qry, kResponsibleSql, {ID});
    return issue->fetch() ? issue->value(0).toInt64() : 0;
}

// Only a name of the list counts: typed text that matches none is no assignee.
qint64 TfrmErrorEdit::selectedAssignee() const
{
    const int index = cbAnswer->findText(cbAnswer->currentText(), Qt::MatchExactly);
    return index < 0 ? 0 : cbAnswer->itemData(index, common::kComboKeyRole).toLongLong();
}

// --- Saving ----------------------------------------------------------------------------------------------------------

bool TfrmErrorEdit::checkInput()
{
    if (selectedAssignee() == 0) {
        common::ErrorBox(kNoAssigneeText);
        cbAnswer->setFocus();
        return false;
    }
    if (mmMessageText->toPlainText().size() > kMaxMessageLength) {
        common::ErrorBox(kTextTooLongText);
        mmMessageText->setFocus();
        return false;
    }
    if (chkbDeadLine->isChecked() && m_deadlineToChoose) {
        if (common::WarningBox(kDeadlinePassedQuestion) != common::IDYES) {
            dtDeadLine->setFocus();
            return false;
        }
        m_deadlineToChoose = false;
    }
    return true;
}

// A database refusal cancels the row and goes on (the error dialog has shown it); the dialog stays open.
bool TfrmErrorEdit::SaveError()
{
    if (!checkInput())
        return false;
    db::DataSet& errors = m_dm.dsetErrors;
    if (m_actionType == atNewError) {
        m_dm.OpenErrors();
        errors.append();
    } else {
        if (!m_dm.LocateError(ID)) {
            common::ErrorBox(TdmErrorsAndTasks::kErrorGoneText);
            return false;
        }
        errors.edit();
    }
    try {
        if (m_actionType == atNewError)
            errors.setFieldValue(u"FK_ISSUED_ID", ID);
        errors.setFieldValue(u"N_PRIORITY", tbPriority->value());
        errors.setFieldValue(u"FK_ERROR_STATUS_ID", TdmErrorsAndTasks::kStatusInWork);
        errors.setFieldValue(u"FK_ANS_USER_ID", selectedAssignee());
        errors.setFieldValue(u"CH_HEADER", leHeader->text());
        errors.setFieldValue(u"FK_SOLUTION_STATUS_ID", TdmErrorsAndTasks::kSolutionRequired);
        errors.setParam(u"CH_MESSAGE_TEXT", mmMessageText->toPlainText());
        if (chkbDeadLine->isChecked())
            errors.setFieldValue(u"D_DEADLINE", dtDeadLine->date());
        errors.post();
    } catch (...) {
        if (errors.isEditing())
            errors.cancel();
        throw;
    }
    m_dm.dsetLoe.close();
    common::OpenDataSetAnsiCompare(m_dm.dsetLoe);
    return true;
}

void TfrmErrorEdit::acOpenExecute()
{
    if (SaveError())
        accept();
}

void TfrmErrorEdit::acNextExecute()
{
    if (!SaveError())
        return;
    m_actionType = atNewError;
    FormShow();
}

void TfrmErrorEdit::acSolveExecute()
{
    m_dm.SolveError(ID, common::GetComboBoxExKey(*cbSolutionStatus), mmMessageText->toPlainText());
    accept();
}

void TfrmErrorEdit::CloseError()
{
    m_dm.CloseError(ID);
}

// --- Priority and deadline -------------------------------------------------------------------------------------------

void TfrmErrorEdit::lePriorityChange(const QString& text)
{
    const QSignalBlocker quiet(tbPriority);
    if (text.isEmpty()) {
        tbPriority->setValue(1);
        return;
    }
    const int value = text.toInt();
    if (value < 1)
        lePriority->setText(QStringLiteral("1"));
    else if (value > 10)
        lePriority->setText(QStringLiteral("10"));
    else
        tbPriority->setValue(value);
}

void TfrmErrorEdit::chkbDeadLineClick(bool checked)
{
    for (QWidget* part : std::initializer_list<QWidget*>{edCountDays, lbDeadline, dtDeadLine})
        part->setVisible(checked);
}

void TfrmErrorEdit::edCountDaysChange(const QString& text)
{
    bool ok = false;
    const int days = text.toInt(&ok);
    if (!ok)
        return;
    m_deadlineToChoose = false;
    const QSignalBlocker quiet(dtDeadLine);
    dtDeadLine->setDate(today().addDays(days));
}

void TfrmErrorEdit::dtDeadLineChange(const QDate& date)
{
    m_deadlineToChoose = false;
    const QSignalBlocker quiet(edCountDays);
    edCountDays->setText(QString::number(today().daysTo(date)));
}

// --- The routine -----------------------------------------------------------------------------------------------------

void ShowErrorEdit(TdmErrorsAndTasks& dm, TActionType actionType, qint64 id)
{
    auto dialog = std::make_unique<TfrmErrorEdit>(dm, actionType, id, QApplication::activeWindow());
    if (actionType == atCloseError) {
        dialog->CloseError();
        return;
    }
    if (dialog->FormShow())
        dm.ExecDialog(*dialog);
}

} // namespace workflow
