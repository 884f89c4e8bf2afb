/*
 * Shows the bill-of-materials name dialog over the Spec dataset and adds, edits or deletes a name
 * there. ShowSpecForm puts the dataset into append or edit mode before running the dialog, whose
 * single edit is bound to CH_SPEC_F_NAME.
 */
#include "gdata/GData.BomName.h"

#include "db/DataSet.h"
#include "gdata/GData.DM.h"
#include "ui/Dialogs.h"
#include "ui/FieldBinder.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QStyle>

namespace gdata {

TGData_Spec::TGData_Spec(TGDataModule& module, QWidget* parent)
    : TGDataRecordDialog(module.DM().DataSets().Spec, parent)
{
    setObjectName(QStringLiteral("GData_Spec"));
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("edName"));
    m_nameEdit->setMinimumWidth(420);
    Form()->addRow(QStringLiteral("Наименование спецификации"), m_nameEdit);
    finishLayout();
    Binder().bind(m_nameEdit, QStringLiteral("CH_SPEC_F_NAME"));
    m_nameEdit->setFocus();
}

void ShowSpecForm(TGDataModule& module, int mode, QWidget* parent)
{
    TGDataSets& data = module.DM().DataSets();
    db::DataSet& specs = data.Spec;
    // Deleting first asks a question naming the current spec, and builds no dialog.
    if (mode == dmDelete) {
        if (!specs.hasCurrentRow())
            return;
        ui::currentDialogs().ConfirmDelete(QStringLiteral("Спецификация \"%1\" будет удалена из списка. Удалить?")
                                               .arg(specs.fieldValue(u"CH_SPEC_F_NAME").toString()),
                                           [&specs] { specs.deleteRecord(); });
        return;
    }
    TGData_Spec dialog(module, parent);
    if (mode == dmAdd) {
        // A new name needs a current sheet row in dsetLayout.
        if (!data.dsetLayout.hasCurrentRow())
            return;
        dialog.setWindowTitle(QStringLiteral("Добавить спецификацию"));
        dialog.setWindowIcon(dialog.style()->standardIcon(QStyle::SP_FileIcon));
        // The record is appended only after the check has passed.
        specs.append();
    } else if (mode == dmEdit) {
        if (!specs.hasCurrentRow())
            return;
        dialog.setWindowTitle(QStringLiteral("Изменить спецификацию"));
        dialog.setWindowIcon(dialog.style()->standardIcon(QStyle::SP_FileDialogContentsView));
        specs.edit();
    } else {
        // Any other mode shows nothing and leaves the dataset as it was.
        return;
    }
    dialog.exec();
}

} // namespace gdata
