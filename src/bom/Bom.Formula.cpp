/*
 * Edits a formula text field and its value field on the level's current row. The dialog shows both
 * fields. Compute asks the server for the value through TdmSpec. accept checks the length, puts
 * the row into edit and writes both fields. The free ComputeExpression adds an error box when the
 * server gives no value. ShowFormulaEditor builds the dialog on the stack and runs it modally, or
 * through an exec the caller supplies.
 */
#include "bom/Bom.Formula.h"

#include "common/Utils.h"
#include "bom/Bom.DM.h"
#include "ui/ActionBoundary.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace bom {

namespace {

QString localNumber(const db::Value& value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // A missing value gives an empty field.
    return value.hasValue() ? locale.toString(value.toDouble(), 'g', 15) : QString();
}

} // namespace

// A null result shows the error box and still returns nullopt; database errors pass through.
std::optional<db::Decimal> ComputeExpression(TdmSpec& dm, const QString& text)
{
    std::optional<db::Decimal> value = dm.ComputeExpression(text);
    if (!value)
        common::ErrorBox(QStringLiteral("Значение по формуле неопределено"));
    return value;
}

// FFieldText and FFieldValue name the level fields the dialog reads and writes.
TfrmFormula::TfrmFormula(TdmSpec& dm, QString fieldText, QString fieldValue, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
    , FFieldText(std::move(fieldText))
    , FFieldValue(std::move(fieldValue))
{
    setObjectName(QStringLiteral("frmFormula"));
    setWindowTitle(QStringLiteral("Формула"));
    setupUi();
    const db::DataSet& level = m_dm.dsetLevelSpec;
    if (level.hasCurrentRow()) {
        mmText->setPlainText(level.fieldValue(FFieldText).toString());
        edResult->setText(localNumber(level.fieldValue(FFieldValue)));
    }
    QTextCursor caret = mmText->textCursor();
    // The caret goes to the end of the text, but no further than character 200.
    caret.setPosition(std::min<int>(200, static_cast<int>(mmText->toPlainText().size())));
    mmText->setTextCursor(caret);
}

void TfrmFormula::setupUi()
{
    auto* layout = new QVBoxLayout(this);
    auto* example = new QPlainTextEdit(this);
    example->setObjectName(QStringLiteral("mmExample"));
    example->setReadOnly(true);
    example->setPlainText(QStringLiteral("Пример формул:\n56.6/2    (результат 28.3)\n=41*2.115 (результат 86.72)"));
    example->setMaximumHeight(70);
    layout->addWidget(example);
    mmText = new QPlainTextEdit(this);
    mmText->setObjectName(QStringLiteral("mmText"));
    mmText->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmText->setMaximumHeight(60);
    layout->addWidget(mmText);
    auto* resultRow = new QHBoxLayout;
    resultRow->addWidget(new QLabel(QStringLiteral("Результат"), this));
    edResult = new QLineEdit(this);
    edResult->setObjectName(QStringLiteral("edResult"));
    edResult->setReadOnly(true);
    resultRow->addWidget(edResult, 1);
    layout->addLayout(resultRow);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* compute = buttons->addButton(QStringLiteral("Вычислить"), QDialogButtonBox::ActionRole);
    compute->setObjectName(QStringLiteral("btnCompute"));
    // Compute is the default button and the others are not auto-default, so Enter computes instead
    // of accepting.
    compute->setDefault(true);
    QPushButton* ok = buttons->addButton(QStringLiteral("Ок"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setAutoDefault(false);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setAutoDefault(false);
    // The computation runs inside ui::runAction, the same wrapper accept uses.
    connect(compute, &QPushButton::clicked, this, [this] { ui::runAction(this, [this] { Compute(); }); });
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmFormula::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmFormula::reject);
    layout->addWidget(buttons);
    resize(420, 240);
}

void TfrmFormula::Compute()
{
    const std::optional<db::Decimal> value = ComputeExpression(m_dm, mmText->toPlainText());
    edResult->setText(value ? localNumber(db::Value(*value)) : QString());
}

void TfrmFormula::accept()
{
    // A longer text would be refused by the server only at the save, with the row left in edit.
    if (!CheckFormulaLength(mmText->toPlainText())) {
        mmText->setFocus();
        return;
    }
    // The dialog closes only when runAction reports the action done.
    const bool done = ui::runAction(this, [this] {
        db::DataSet& level = m_dm.dsetLevelSpec;
        if (!level.hasCurrentRow())
            return;
        // A row already in insert or edit is left in that state.
        if (!level.isEditing())
            level.edit();
        const std::optional<db::Decimal> value = ComputeExpression(m_dm, mmText->toPlainText());
        // A formula without a value stores null in the value field and still writes its text.
        level.setFieldValue(FFieldValue, value ? db::Value(*value) : db::Value::null());
        level.setFieldValue(FFieldText, mmText->toPlainText());
    });
    if (done)
        QDialog::accept();
}

// Exactly kMaxFormulaLength characters still pass.
bool CheckFormulaLength(const QString& text)
{
    if (text.size() <= kMaxFormulaLength)
        return true;
    common::ErrorBox(QStringLiteral("Формула длиннее %1 знаков.").arg(kMaxFormulaLength));
    return false;
}

// exec lets the caller run the dialog its own way. The dialog lives only for this call, and its
// result is not used.
void ShowFormulaEditor(TdmSpec& dm, const QString& fieldText, const QString& fieldValue, QWidget* parent,
                       const std::function<int(QDialog&)>& exec)
{
    TfrmFormula dialog(dm, fieldText, fieldValue, parent);
    if (exec)
        exec(dialog);
    else
        dialog.exec();
}

} // namespace bom
