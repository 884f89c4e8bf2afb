/*
 * Builds and runs the modal print-request dialog for one issue and sends the request through a
 * stored procedure. ShowEditPrintBill takes the current issue from the context, creates
 * TEditPrintBill, presets it with FormShow and runs it. OK triggers aclCreatePrintBill, whose
 * handler first checks the typed numbers (numbersTyped), then reads the form into a
 * TPrintBillDraft (Draft) and passes it to CreatePrintBill. CreatePrintBill checks the issue id
 * and the text lengths before it calls the procedure, and the dialog is accepted only on success,
 * so after a refusal the form still holds what was typed.
 */
#include "workflow/WayBill.EditPrintBill.h"

#include "common/Common.Datasets.h"
#include "common/Utils.h"
#include "ui/ActionBoundary.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

#include <QCoreApplication>
#include <QtMath>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace workflow {

// Used both as the form row label and in the numbersTyped message, so the message names the box as
// the user sees it.
const QString TEditPrintBill::kCopiesCaption = QStringLiteral("Количество экземпляров");

namespace {

// The five named parameters line up, in the same order, with the five values CreatePrintBill
// passes: issue id, copies, note, wait minutes, group.
const QString kInsertSql =
    QStringLiteral("execute procedure rsp_ins_printbill (:ISSUED_ID, :ISSUED_QUANT, :PB_TEXT, :PB_SOLVE_TIME, :PB_GROUP)");

// A spin box that keeps what was typed: a sign, a letter or an emptied box stay in it (the OK check refuses them
// with a message) instead of being dropped or quietly turned back into the last number. Digits beyond the range
// are still not taken.
class TTypedSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    // The base validator decides first. Only text it calls Invalid that is not digits alone is
    // lowered to Intermediate, which keeps it in the editor. With range 0..100, "-3" or "abc" are
    // not digits only, so they stay. "250" is digits only, so whatever the base returned stands
    // and an over-range number is still refused.
    QValidator::State validate(QString& text, int& pos) const override
    {
        const QValidator::State state = QSpinBox::validate(text, pos);
        if (state != QValidator::Invalid || onlyDigits(text.trimmed()))
            return state;
        return QValidator::Intermediate;
    }
    // When the text parses as an int, the normal spin box handling runs. Otherwise QSpinBox's
    // handling, which would turn the text back into a number, is skipped: the event goes to the
    // line edit and to QWidget directly.
    void focusOutEvent(QFocusEvent* event) override
    {
        bool number = false;
        cleanText().toInt(&number);
        if (number) {
            QSpinBox::focusOutEvent(event);
            return;
        }
        // The line edit still gets the focus-out so its own editing ends, even though the spin box
        // level is bypassed.
        QCoreApplication::sendEvent(lineEdit(), event);
        QWidget::focusOutEvent(event);
    }

private:
    // Empty text counts as not digits-only, so an emptied box is also kept as Intermediate by
    // validate.
    static bool onlyDigits(const QString& text)
    {
        return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    }
};

// A copies or minutes text that is no whole number of the box's range: the message naming the box, else none.
QString typedNumberError(const QSpinBox& box, const QString& caption)
{
    // The clean text is trimmed first, so " 7 " is read as 7. Empty text gets the fill-in message.
    // With range 0..100, "7" returns no message. "-3" parses but is below 0, and "abc" fails
    // toInt; both get the range message quoting the text.
    const QString text = box.cleanText().trimmed();
    if (text.isEmpty())
        return QStringLiteral("Поле «%1» должно быть заполнено.").arg(caption);
    bool number = false;
    const int value = text.toInt(&number);
    if (number && value >= box.minimum() && value <= box.maximum())
        return {};
    return QStringLiteral("В поле «%1» должно быть целое число от %2 до %3, а не «%4».")
        .arg(caption)
        .arg(box.minimum())
        .arg(box.maximum())
        .arg(text);
}

// Every box made here has range 0..100 and step 1. validate and typedNumberError both check
// against this range.
QSpinBox* newSpinBox(QWidget* parent, const char* name)
{
    auto* box = new TTypedSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(0, 100);
    box->setSingleStep(1);
    return box;
}

} // namespace

// The list always starts with the object and ends with the album and the issue line. Branch and
// building are put in between only when their flags are set, so the result has three to five
// lines.
QStringList PrintBillNameLines(const TPrintBillNames& names)
{
    QStringList lines{names.object};
    if (names.branchShown)
        lines << names.branch;
    if (names.buildingShown)
        lines << names.building;
    lines << names.album << QStringLiteral("Выпуск ") + names.issueNumber;
    return lines;
}

// Checks run in order and the first failure is returned with its message. Only when all three pass
// is the procedure executed, and success is returned once ExecDBProc returns.
vn::Status CreatePrintBill(common::TdmCommonDatasets& common, const TPrintBillDraft& draft)
{
    if (draft.issueId <= 0)
        return vn::Status::fail(QStringLiteral("Не выбран выпуск для печати"));
    // The note is measured as typed, so a 4000-character note passes and a 4001-character one is
    // refused. The group is measured after trimming.
    if (draft.note.size() > TEditPrintBill::kMaxNoteLength)
        return vn::Status::fail(QStringLiteral("Пояснение к печати длиннее %1 знаков").arg(TEditPrintBill::kMaxNoteLength));
    if (draft.group.trimmed().size() > TEditPrintBill::kMaxGroupLength)
        return vn::Status::fail(QStringLiteral("Группа длиннее %1 знаков").arg(TEditPrintBill::kMaxGroupLength));
    common.ExecDBProc(kInsertSql, {draft.issueId, draft.copies, draft.note, draft.waitMinutes, draft.group});
    return vn::Status::success();
}

// Holds a reference to the datasets, so they must outlive the dialog. The issue is moved in and
// the whole UI is built here.
TEditPrintBill::TEditPrintBill(common::TdmCommonDatasets& common, TPrintBillIssue issue, QWidget* parent)
    : QDialog(parent)
    , m_common(common)
    , m_issue(std::move(issue))
{
    setObjectName(QStringLiteral("EditPrintBill"));
    setupUi();
}

TEditPrintBill::~TEditPrintBill() = default;

void TEditPrintBill::setupUi()
{
    setWindowTitle(QStringLiteral("Заявка на печать"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(660, 331);
    auto* layout = new QVBoxLayout(this);

    layout->addWidget(new QLabel(QStringLiteral("Наименование альбома"), this));
    reAlbumName = new QTextEdit(this);
    reAlbumName->setObjectName(QStringLiteral("reAlbumName"));
    // The fixed height set next covers five lines plus margin and frame on both sides and 2 spare
    // pixels. With a 16 px line, 4 px margin and 1 px frame: 80 + 8 + 2 + 2 = 92 px.
    reAlbumName->setReadOnly(true);
    // Five lines at most (object, branche, building, album, issue), all in view.
    reAlbumName->setFixedHeight(reAlbumName->fontMetrics().lineSpacing() * 5 +
                                2 * qCeil(reAlbumName->document()->documentMargin()) + 2 * reAlbumName->frameWidth() + 2);
    layout->addWidget(reAlbumName);

    layout->addWidget(new QLabel(QStringLiteral("Пояснение к печати (необязательно)"), this));
    mmPBText = new QPlainTextEdit(this);
    mmPBText->setObjectName(QStringLiteral("mmPBText"));
    // Stretch 1 gives the note all spare vertical space when the dialog grows.
    layout->addWidget(mmPBText, 1);

    auto* row = new QHBoxLayout;
    auto* fields = new QFormLayout;
    seCopies = newSpinBox(this, "seCopies");
    fields->addRow(kCopiesCaption, seCopies);
    edGroup = new QLineEdit(this);
    edGroup->setObjectName(QStringLiteral("edGroup"));
    // Input stops at the same 100 characters CreatePrintBill checks. A trimmed text is never
    // longer than the text itself, so that check cannot fail from this dialog.
    edGroup->setMaxLength(kMaxGroupLength);
    fields->addRow(QStringLiteral("Группа (необязательно)"), edGroup);
    row->addLayout(fields, 1);

    auto* waitBox = new QGroupBox(QStringLiteral("Автоматический разбор"), this);
    waitBox->setObjectName(QStringLiteral("rgSolve"));
    auto* waitLayout = new QVBoxLayout(waitBox);
    rbNoWait = new QRadioButton(QStringLiteral("Не ждать остальные альбомы по объекту"), waitBox);
    rbNoWait->setObjectName(QStringLiteral("rbNoWait"));
    rbWait = new QRadioButton(QStringLiteral("Ждать не более, мин"), waitBox);
    rbWait->setObjectName(QStringLiteral("rbWait"));
    seMinutes = newSpinBox(waitBox, "seMinutes");
    auto* waitRow = new QHBoxLayout;
    waitRow->addWidget(rbWait);
    waitRow->addWidget(seMinutes);
    waitRow->addStretch(1);
    waitLayout->addWidget(rbNoWait);
    waitLayout->addLayout(waitRow);
    row->addWidget(waitBox, 1);
    layout->addLayout(row);

    aclCreatePrintBill = new QAction(QStringLiteral("Создать заявку на печать"), this);
    aclCreatePrintBill->setObjectName(QStringLiteral("aclCreatePrintBill"));
    aclCreatePrintBill->setToolTip(QStringLiteral("Создать новую заявку на печать"));
    // The handler runs through ui::runAction with the dialog as its widget.
    connect(aclCreatePrintBill, &QAction::triggered, this,
            [this] { ui::runAction(this, [this] { aclCreatePrintBillExecute(); }); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bbOk = new QPushButton(QStringLiteral("OK"), this);
    bbOk->setObjectName(QStringLiteral("bbOk"));
    bbOk->setDefault(true);
    bbOk->setToolTip(aclCreatePrintBill->toolTip());
    // OK only triggers the action, so clicking OK and triggering aclCreatePrintBill directly take
    // the same check-and-create path.
    connect(bbOk, &QPushButton::clicked, aclCreatePrintBill, &QAction::trigger);
    bbCancel = new QPushButton(QStringLiteral("Отмена"), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    // Cancel rejects without creating anything.
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(bbOk);
    buttons->addWidget(bbCancel);
    layout->addLayout(buttons);
}

// Resets the inputs to their presets: 4 copies, empty group and note, 30 minutes, no waiting. The
// name box gets one line per entry of nameLines. ShowEditPrintBill calls it before running the
// dialog.
void TEditPrintBill::FormShow()
{
    seCopies->setValue(4);
    edGroup->clear();
    seMinutes->setValue(30);
    mmPBText->clear();
    rbNoWait->setChecked(true);
    reAlbumName->setPlainText(m_issue.nameLines.join(QLatin1Char('\n')));
}

TPrintBillDraft TEditPrintBill::Draft() const
{
    // A number still being typed counts as typed.
    seCopies->interpretText();
    // interpretText commits the typed text into value(); it is called through the member pointers,
    // which a const method allows.
    seMinutes->interpretText();
    TPrintBillDraft draft;
    draft.issueId = m_issue.issueId;
    draft.copies = seCopies->value();
    draft.note = mmPBText->toPlainText();
    // With "do not wait" checked, the minutes box is ignored: a box showing 30 still gives
    // waitMinutes 0.
    draft.waitMinutes = rbNoWait->isChecked() ? 0 : seMinutes->value();
    draft.group = edGroup->text();
    return draft;
}

// Copies are always checked, and the minutes only when waiting is chosen, in that order. The
// minutes message uses the radio button's text as its caption. The first bad box gets the message,
// the focus and a full selection, so it can be retyped at once.
bool TEditPrintBill::numbersTyped() const
{
    std::vector<std::pair<QSpinBox*, QString>> boxes{{seCopies, kCopiesCaption}};
    if (rbWait->isChecked())
        boxes.emplace_back(seMinutes, rbWait->text());
    for (const auto& [box, caption] : boxes) {
        const QString error = typedNumberError(*box, caption);
        if (error.isEmpty())
            continue;
        common::ErrorBox(error);
        box->setFocus();
        box->selectAll();
        return false;
    }
    return true;
}

// Nothing is created while a number box holds bad text. A creation failure shows its error and
// keeps the dialog open; only success accepts it.
void TEditPrintBill::aclCreatePrintBillExecute()
{
    if (!numbersTyped())
        return;
    if (vn::Status created = CreatePrintBill(m_common, Draft()); !created) {
        common::ErrorBox(created.error());
        return;
    }
    accept();
}

// currentIssue may be empty. Without it, with no positive issue id, or with no datasets, nothing
// is shown. The parent falls back to the active window. The unique_ptr frees the dialog when the
// function returns, after whichever runner was used.
void ShowEditPrintBill(const TWayBillContext& context, const std::function<int(QDialog&)>& exec)
{
    const TPrintBillIssue issue = context.currentIssue ? context.currentIssue() : TPrintBillIssue{};
    if (issue.issueId <= 0 || !context.common)
        return;
    QWidget* parent = context.mainWindow ? context.mainWindow : QApplication::activeWindow();
    auto dialog = std::make_unique<TEditPrintBill>(*context.common, issue, parent);
    dialog->FormShow();
    if (exec)
        exec(*dialog);
    else
        dialog->exec();
}

} // namespace workflow
