/*
 * Supplies the common frame of the general-data record dialogs. The constructor makes a form
 * layout and a field binder over the dataset; the subclass fills the form and calls finishLayout
 * to add the buttons. accept and reject then end the record's edit, by posting or cancelling,
 * before the dialog closes.
 */
#include "gdata/GData.RecordDialog.h"

#include "db/DataSet.h"
#include "ui/ActionBoundary.h"
#include "ui/FieldBinder.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace gdata {

TGDataRecordDialog::TGDataRecordDialog(db::DataSet& dataSet, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_dataSet(dataSet)
{
    // The binder is a child of the dialog and reaches subclasses through Binder(), which ties
    // their editors to the dataset's fields.
    m_binder = new ui::FieldBinder(dataSet, this);
    auto* layout = new QVBoxLayout(this);
    m_form = new QFormLayout;
    layout->addLayout(m_form);
}

TGDataRecordDialog::~TGDataRecordDialog() = default;

void TGDataRecordDialog::finishLayout()
{
    m_buttons = new QDialogButtonBox(this);
    QPushButton* ok = m_buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    m_buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btnCancel"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout()->addWidget(m_buttons);
    // SetFixedSize holds the dialog at its layout's size hint, so the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TGDataRecordDialog::accept()
{
    // The dialog closes only if runAction reports success and the post really left edit state;
    // otherwise the record stays in edit and the dialog stays open.
    const bool posted = ui::runAction(this, [this] {
        if (m_dataSet.isEditing())
            m_dataSet.post();
    });
    if (posted && !m_dataSet.isEditing())
        QDialog::accept();
}

void TGDataRecordDialog::reject()
{
    ui::runAction(this, [this] {
        if (m_dataSet.isEditing())
            m_dataSet.cancel();
    });
    // The dialog closes even when the cancel inside runAction failed.
    QDialog::reject();
}

} // namespace gdata
