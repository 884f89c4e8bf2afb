/*
 * Defines the record dialog for one row of dsetLayout. It builds the form, fills the paper-form
 * list and binds each edit to its column. On first show it builds the change-kind and reason radio
 * groups from the shared status lists, and it closes those lists once the dialog finishes.
 * ShowLayoutForm confirms and deletes the current sheet without a dialog. Otherwise it appends,
 * copies or edits a row and runs the dialog modally.
 */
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
    m_numberEdit = new QLineEdit(this);
    m_numberEdit->setObjectName(QStringLiteral("edNumber"));
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("edName"));
    m_nameEdit->setMinimumWidth(420);
    m_suffixEdit = new QLineEdit(this);
    m_suffixEdit->setObjectName(QStringLiteral("edSuffix"));
    m_paperFormBox = new QComboBox(this);
    m_paperFormBox->setObjectName(QStringLiteral("cbPaperForm"));
    m_paperFormBox->setMaxVisibleItems(10);
    m_multiplicityEdit = new QLineEdit(this);
    m_multiplicityEdit->setObjectName(QStringLiteral("edMultiplicity"));
    m_changesEdit = new QPlainTextEdit(this);
    m_changesEdit->setObjectName(QStringLiteral("mmChanges"));
    m_changesEdit->setFixedHeight(60);
    m_commentEdit = new QPlainTextEdit(this);
    m_commentEdit->setObjectName(QStringLiteral("mmComment"));
    m_commentEdit->setFixedHeight(60);
    Form()->addRow(QStringLiteral("Номер листа"), m_numberEdit);
    Form()->addRow(QStringLiteral("Наименование листа"), m_nameEdit);
    Form()->addRow(QStringLiteral("Суффикс номера листа"), m_suffixEdit);
    Form()->addRow(QStringLiteral("Формат листов (*)"), m_paperFormBox);
    Form()->addRow(QStringLiteral("Кратность (*)"), m_multiplicityEdit);
    Form()->addRow(QStringLiteral("Содержание изменения"), m_changesEdit);
    Form()->addRow(QStringLiteral("Примечания"), m_commentEdit);
    auto* groups = new QHBoxLayout;
    m_changeKindBox = new QGroupBox(QStringLiteral(" Вид изменения (*) "), this);
    m_changeKindBox->setObjectName(QStringLiteral("rgChangeStatus"));
    m_reasonBox = new QGroupBox(QStringLiteral(" Код причины изменения (*) "), this);
    m_reasonBox->setObjectName(QStringLiteral("rgReasonStatus"));
    m_changeKinds = new QButtonGroup(this);
    m_reasons = new QButtonGroup(this);
    groups->addWidget(m_changeKindBox);
    groups->addWidget(m_reasonBox);
    Form()->addRow(groups);
    finishLayout();

    // The combo gets its items before it is bound to FK_PAPERFORM_ID, the same fill-then-bind
    // order that FormShow keeps for the radio groups.
    fillPaperForms();
    Binder().bind(m_numberEdit, QStringLiteral("N_LAYOUT_NUMBER"));
    Binder().bind(m_nameEdit, QStringLiteral("CH_LAYOUT_F_NAME"));
    Binder().bind(m_suffixEdit, QStringLiteral("CH_LAYOUT_SUFFIX"));
    Binder().bind(m_paperFormBox, QStringLiteral("FK_PAPERFORM_ID"));
    Binder().bind(m_multiplicityEdit, QStringLiteral("N_MULTIPLICITY"));
    Binder().bind(m_changesEdit, QStringLiteral("CH_LAYOUT_CHNGS"));
    Binder().bind(m_commentEdit, QStringLiteral("CH_COMMENT"));
    m_numberEdit->setFocus();
    // Both status lists are closed when the dialog finishes, so the next dialog's FormShow opens
    // them again.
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
    // paperForms is called only when set. A null result, like an unset callback, falls back to
    // reading RV_PAPERFORM through the shared query's transaction.
    db::DataSet* forms = m_module.Context().paperForms ? m_module.Context().paperForms() : nullptr;
    if (forms) {
        if (!forms->isOpen())
            forms->open();
        common::FillComboBoxEx(*m_paperFormBox, *forms, QStringLiteral("PAPERFORM_NAME"),
                               QStringLiteral("PK_PAPERFORM_ID"), 0);
    } else {
        common::FillComboBoxExBySQL(*m_paperFormBox, m_module.Context().common->qry.transaction(),
                                    QStringLiteral("select PK_PAPERFORM_ID, PAPERFORM_NAME from RV_PAPERFORM"),
                                    QStringLiteral("PAPERFORM_NAME"), QStringLiteral("PK_PAPERFORM_ID"), 0);
    }
}

void TGData_Layout::showEvent(QShowEvent* event)
{
    TGDataRecordDialog::showEvent(event);
    // The radio groups are built once, on the first show. Later shows of the same dialog leave
    // them as they are.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TGData_Layout::FormShow()
{
    common::TdmCommonDatasets* shared = m_module.Context().common;
    // Without the shared datasets, both radio groups stay empty and unbound.
    if (!shared)
        return;
    for (db::DataSet* list : {&shared->dsetCHANGESTATUS_L, &shared->dsetREASONSTATUS_L}) {
        if (!list->isOpen())
            list->open();
    }
    // The groups are unbound before they are refilled and bound again after, so each button comes
    // from the list rows before the field value selects one.
    Binder().unbind(m_changeKinds);
    Binder().unbind(m_reasons);
    common::FillDBRadioGroup(*m_changeKindBox, *m_changeKinds, shared->dsetCHANGESTATUS_L,
                             QStringLiteral("CH_STATUS_NAME"), QStringLiteral("PK_STATUS_ID"));
    common::FillDBRadioGroup(*m_reasonBox, *m_reasons, shared->dsetREASONSTATUS_L, QStringLiteral("CH_STATUS_NAME"),
                             QStringLiteral("PK_STATUS_ID"));
    Binder().bind(m_changeKinds, QStringLiteral("FK_CHANGESTATUS"));
    Binder().bind(m_reasons, QStringLiteral("FK_REASONSTATUS"));
}

void ShowLayoutForm(TGDataModule& module, int mode, QWidget* parent)
{
    db::DataSet& layouts = module.DM().DataSets().dsetLayout;
    // Delete opens no dialog. It asks with the sheet's name, and deleteRecord runs only in the
    // confirm callback. With no current row, nothing happens.
    if (mode == dmDelete) {
        if (!layouts.hasCurrentRow())
            return;
        ui::currentDialogs().ConfirmDelete(QStringLiteral("Лист \"%1\" будет удален из списка. Удалить?")
                                               .arg(layouts.fieldValue(u"CH_LAYOUT_F_NAME").toString()),
                                           [&layouts] { layouts.deleteRecord(); });
        return;
    }
    TGData_Layout dialog(module, parent);
    switch (mode) {
    case dmAdd:
        dialog.setWindowTitle(QStringLiteral("Добавить лист"));
        dialog.setWindowIcon(dialog.style()->standardIcon(QStyle::SP_FileIcon));
        // Add appends a new row, which the dialog then edits.
        layouts.append();
        break;
    case dmCopy:
        if (!layouts.hasCurrentRow())
            return;
        dialog.setWindowTitle(QStringLiteral("Копировать лист"));
        dialog.setWindowIcon(dialog.style()->standardIcon(QStyle::SP_FileLinkIcon));
        // The copy takes every field of the current row except PK_LAYOUT_ID.
        common::CopyCurrentRecord(layouts, {QStringLiteral("PK_LAYOUT_ID")});
        break;
    case dmEdit:
        if (!layouts.hasCurrentRow())
            return;
        dialog.setWindowTitle(QStringLiteral("Изменить лист"));
        dialog.setWindowIcon(dialog.style()->standardIcon(QStyle::SP_FileDialogContentsView));
        layouts.edit();
        break;
    // Any other mode returns without showing the dialog, as do copy and edit with no current row.
    default:
        return;
    }
    dialog.exec();
}

} // namespace gdata
