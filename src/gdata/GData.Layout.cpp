#include "gdata/GData.Layout.h"

#include "common/ComboUtils.h"
#include "common/Common.Datasets.h"
#include "common/DataUtils.h"
#include "db/DataSet.h"
#include "gdata/GData.DM.h"
#include "ui/Dialogs.h"
#include "ui/FieldBinder.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>

namespace gdata {

TGData_Layout::TGData_Layout(TGDataModule& module, QWidget* parent)
    : TGDataRecordDialog(module.DM().DataSets().dsetLayout, parent)
    , m_module(module)
{
    setObjectName(QStringLiteral("GData_Layout"));
    edNumber = new QLineEdit(this);
    edNumber->setObjectName(QStringLiteral("edNumber"));
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMinimumWidth(420);
    edSuffix = new QLineEdit(this);
    edSuffix->setObjectName(QStringLiteral("edSuffix"));
    cbPaperForm = new QComboBox(this);
    cbPaperForm->setObjectName(QStringLiteral("cbPaperForm"));
    cbPaperForm->setMaxVisibleItems(10);
    edMultiplicity = new QLineEdit(this);
    edMultiplicity->setObjectName(QStringLiteral("edMultiplicity"));
    mmChanges = new QPlainTextEdit(this);
    mmChanges->setObjectName(QStringLiteral("mmChanges"));
    mmChanges->setFixedHeight(60);
    mmComment = new QPlainTextEdit(this);
    mmComment->setObjectName(QStringLiteral("mmComment"));
    mmComment->setFixedHeight(60);
    Form()->addRow(QStringLiteral("Номер листа"), edNumber);
    Form()->addRow(QStringLiteral("Наименование листа"), edName);
    Form()->addRow(QStringLiteral("Суффикс номера листа"), edSuffix);
    Form()->addRow(QStringLiteral("Формат листов (*)"), cbPaperForm);
    Form()->addRow(QStringLiteral("Кратность (*)"), edMultiplicity);
    Form()->addRow(QStringLiteral("Содержание изменения"), mmChanges);
    Form()->addRow(QStringLiteral("Примечания"), mmComment);
    auto* groups = new QHBoxLayout;
    rgChangeStatus = new QGroupBox(QStringLiteral(" Вид изменения (*) "), this);
    rgChangeStatus->setObjectName(QStringLiteral("rgChangeStatus"));
    rgReasonStatus = new QGroupBox(QStringLiteral(" Код причины изменения (*) "), this);
    rgReasonStatus->setObjectName(QStringLiteral("rgReasonStatus"));
    grpChangeStatus = new QButtonGroup(this);
    grpReasonStatus = new QButtonGroup(this);
    groups->addWidget(rgChangeStatus);
    groups->addWidget(rgReasonStatus);
    Form()->addRow(groups);
    finishLayout();

    fillPaperForms();
    Binder().bind(edNumber, QStringLiteral("N_LAYOUT_NUMBER"));
    Binder().bind(edName, QStringLiteral("CH_LAYOUT_F_NAME"));
    Binder().bind(edSuffix, QStringLiteral("CH_LAYOUT_SUFFIX"));
    Binder().bind(cbPaperForm, QStringLiteral("FK_PAPERFORM_ID"));
    Binder().bind(edMultiplicity, QStringLiteral("N_MULTIPLICITY"));
    Binder().bind(mmChanges, QStringLiteral("CH_LAYOUT_CHNGS"));
    Binder().bind(mmComment, QStringLiteral("CH_COMMENT"));
    connect(this, &QDialog::finished, this, [this] {
        if (common::TdmCommonDatasets* shared = m_module.Context().common) {
            shared->dsetCHANGESTATUS_L.close();
            shared->dsetREASONSTATUS_L.close();
        }
    });
}

TGData_Layout::~TGData_Layout() = default;

void TGData_Layout::fillPaperForms()
{
    db::DataSet* forms = m_module.Context().paperForms ? m_module.Context().paperForms() : nullptr;
    if (forms) {
        if (!forms->isOpen())
            forms->open();
        common::FillComboBoxEx(*cbPaperForm, *forms, QStringLiteral("PAPERFORM_NAME"),
                               QStringLiteral("PK_PAPERFORM_ID"), 0);
    } else {
        common::FillComboBoxExBySQL(*cbPaperForm, m_module.Context().common->qry.transaction(),
                                    QStringLiteral("select PK_PAPERFORM_ID, PAPERFORM_NAME from RV_PAPERFORM"),
                                    QStringLiteral("PAPERFORM_NAME"), QStringLiteral("PK_PAPERFORM_ID"), 0);
    }
}

void TGData_Layout::showEvent(QShowEvent* event)
{
    TGDataRecordDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TGData_Layout::FormShow()
{
    common::TdmCommonDatasets* shared = m_module.Context().common;
    if (!shared)
        return;
    for (db::DataSet* list : {&shared->dsetCHANGESTATUS_L, &shared->dsetREASONSTATUS_L}) {
        if (!list->isOpen())
            list->open();
    }
    Binder().unbind(grpChangeStatus);
    Binder().unbind(grpReasonStatus);
    common::FillDBRadioGroup(*rgChangeStatus, *grpChangeStatus, shared->dsetCHANGESTATUS_L,
                             QStringLiteral("CH_STATUS_NAME"), QStringLiteral("PK_STATUS_ID"));
    common::FillDBRadioGroup(*rgReasonStatus, *grpReasonStatus, shared->dsetREASONSTATUS_L,
                             QStringLiteral("CH_STATUS_NAME"), QStringLiteral("PK_STATUS_ID"));
    Binder().bind(grpChangeStatus, QStringLiteral("FK_CHANGESTATUS"));
    Binder().bind(grpReasonStatus, QStringLiteral("FK_REASONSTATUS"));
}

void ShowLayoutForm(TGDataModule& module, int mode, QWidget* parent)
{
    db::DataSet& layouts = module.DM().DataSets().dsetLayout;
    if (mode == dmDelete) {
        if (!layouts.hasCurrentRow())
            return;
        ui::currentDialogs().ConfirmDelete(
            QStringLiteral("Лист \"%1\" будет удален из списка. Удалить?")
                .arg(layouts.fieldValue(u"CH_LAYOUT_F_NAME").toString()),
            [&layouts] { layouts.deleteRecord(); });
        return;
    }
    TGData_Layout dialog(module, parent);
    switch (mode) {
    case dmAdd:
        dialog.setWindowTitle(QStringLiteral("Добавить лист"));
        dialog.setWindowIcon(dialog.style()->standardIcon(QStyle::SP_FileIcon));
        layouts.append();
        break;
    case dmCopy:
        if (!layouts.hasCurrentRow())
            return;
        dialog.setWindowTitle(QStringLiteral("Копировать лист"));
        dialog.setWindowIcon(dialog.style()->standardIcon(QStyle::SP_FileLinkIcon));
        common::CopyCurrentRecord(layouts, {QStringLiteral("PK_LAYOUT_ID")});
        break;
    case dmEdit:
        if (!layouts.hasCurrentRow())
            return;
        dialog.setWindowTitle(QStringLiteral("Изменить лист"));
        dialog.setWindowIcon(dialog.style()->standardIcon(QStyle::SP_FileDialogContentsView));
        layouts.edit();
        break;
    default:
        return;
    }
    dialog.edNumber->setFocus();
    dialog.exec();
}

} // namespace gdata
