/*
 * Base of the modal record editors over one data set's current row. Derived constructors build
 * their body from boundMemo, boundEdit and boundCheck (through FieldBinder), then call placeBody,
 * which puts the buttons made here beneath it. The rights page stays hidden until CreatePermition
 * puts a rights frame on it. done decides the close: OK leaves the focused editor, checks the
 * required names and posts through SaveRecord, staying open on any failure, while every other
 * close cancels the edit.
 */
#include "projdoc/ProjDoc.RecordEditor.h"

#include "common/Admin.Permition.h"
#include "projdoc/ProjDoc.DM.h"
#include "common/Utils.h"
#include "db/DataSet.h"
#include "projdoc/ProjDoc.Images.h"
#include "ui/ActionBoundary.h"
#include "ui/FieldBinder.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace projdoc {

// The fixed-size hint goes with placeBody's fixed layout; the dialog takes its size from the body.
TRecordEditor::TRecordEditor(TProjDoc2_DM& dm, db::DataSet& dataSet, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
    , m_dm(dm)
    , m_dataSet(dataSet)
    , m_binder(new ui::FieldBinder(dataSet, this))
{
    setModal(true);
    // The buttons are created here but have no place until the derived constructor calls
    // placeBody.
    m_buttons = createButtons();
}

TRecordEditor::~TRecordEditor() = default;

QWidget* TRecordEditor::createButtons()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlButtons"));
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("OK"), panel);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Отмена"), panel);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(m_ok);
    layout->addWidget(m_cancel);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    return panel;
}

void TRecordEditor::placeBody(QWidget* body)
{
    auto* layout = new QVBoxLayout(this);
    // With SetFixedSize the dialog is held at its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(body);
    layout->addWidget(m_buttons);
}

void TRecordEditor::SetMode(TExecuteAction mode)
{
    FEA = mode;
    setWindowIcon(ProjDocIcon(mode == eaAddRecord ? QStringLiteral("add") : QStringLiteral("edit")));
    // The rights page is shown only once a rights frame exists for it.
    showPermitionPage(m_permition != nullptr);
}

void TRecordEditor::setPermitionPage(QTabWidget* pages, QWidget* page, bool tabShown)
{
    m_pages = pages;
    m_permitionPage = page;
    m_permitionTabShown = tabShown;
    // Hidden until CreatePermition fills the page.
    showPermitionPage(false);
}

void TRecordEditor::showPermitionPage(bool shown)
{
    if (m_pages && m_permitionPage)
        m_pages->setTabVisible(m_pages->indexOf(m_permitionPage), shown && m_permitionTabShown);
}

void TRecordEditor::CreatePermition(const QString& targetType, qint64 targetId)
{
    // Without a rights page, or with a frame already made, a second call does nothing.
    if (!m_permitionPage || m_permition)
        return;
    // The frame is parented to the rights page, so it goes when the page does.
    m_permition = new common::TfrmPermition(*m_dm.Context().common, m_permitionPage, targetType, targetId);
    showPermitionPage(true);
}

QPlainTextEdit* TRecordEditor::boundMemo(const QString& field, int lines)
{
    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName(field);
    memo->setTabChangesFocus(true);
    // The height fits the given lines: with a line spacing of 16 and 3 lines it is 60 pixels.
    memo->setFixedHeight(memo->fontMetrics().lineSpacing() * lines + 12);
    m_binder->bind(memo, field);
    return memo;
}

QLineEdit* TRecordEditor::boundEdit(const QString& field)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(field);
    m_binder->bind(edit, field);
    return edit;
}

QCheckBox* TRecordEditor::boundCheck(const QString& field, const QString& caption)
{
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(field);
    m_binder->bind(box, field, 1, 0);
    return box;
}

void TRecordEditor::requireName(QPlainTextEdit* memo, const QString& prompt, const QString& message)
{
    memo->setPlaceholderText(prompt);
    m_requiredNames.push_back({memo, prompt, message});
}

bool TRecordEditor::requiredNamesGiven()
{
    for (const RequiredName& required : m_requiredNames) {
        // The value comes from the field named after the memo, so the memo must be named after its
        // field, as boundMemo does; a value of only spaces counts as blank.
        const QString name = m_dataSet.fieldValue(required.memo->objectName()).toString().trimmed();
        if (!name.isEmpty() && name != required.prompt)
            continue;
        common::ErrorBox(required.message);
        required.memo->setFocus();
        return false;
    }
    return true;
}

QToolButton* TRecordEditor::copyButton(const QString& name, const QString& hint, const QString& fromField,
                                       const QString& toField)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setToolTip(hint);
    // Only the button named "btn4" points down; every other copy button points up.
    button->setArrowType(name == QStringLiteral("btn4") ? Qt::DownArrow : Qt::UpArrow);
    button->setAutoRaise(true);
    connect(button, &QToolButton::clicked, this, [this, fromField, toField] {
        ui::runAction(this, [&] {
            // The row is put into edit mode only when it is in neither insert nor edit, so a
            // pending insert stays one.
            if (!m_dataSet.isEditing())
                m_dataSet.edit();
            m_dataSet.setFieldValue(toField, m_dataSet.fieldValue(fromField));
        });
    });
    return button;
}

void TRecordEditor::stepNumber(const QString& field, bool up, qint64 floor)
{
    ui::runAction(this, [&] {
        const qint64 number = m_dataSet.fieldValue(field).toInt64();
        // With floor 1, a number of 2 steps down to 1, but a number of 1 stays; upward there is no
        // ceiling.
        if (!up && number <= floor)
            return;
        if (!m_dataSet.isEditing())
            m_dataSet.edit();
        m_dataSet.setFieldValue(field, up ? number + 1 : number - 1);
    });
}

void TRecordEditor::SaveRecord()
{
    // A row that was never edited has nothing to post, so OK just closes.
    if (m_dataSet.isEditing())
        m_dataSet.post();
}

void TRecordEditor::done(int result)
{
    if (result == QDialog::Accepted) {
        // The edit in a line edit is written when it is left: leave it first.
        if (QWidget* focused = focusWidget())
            focused->clearFocus();
        // An untouched row skips the name check.
        if (m_dataSet.isEditing() && !requiredNamesGiven())
            return;
        // If the post fails, the dialog stays open and keeps the user's entries.
        if (!ui::runAction(this, [this] { SaveRecord(); }))
            return;
    } else {
        // Cancel, Esc and the close button all come here; the dialog closes even if cancelling
        // reports an error.
        ui::runAction(this, [this] {
            if (m_dataSet.isEditing())
                m_dataSet.cancel();
        });
    }
    QDialog::done(result);
}

} // namespace projdoc
