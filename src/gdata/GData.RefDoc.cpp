/*
 * Implements the reference-document dialog and its entry point. ShowRefDocForm checks the current
 * document row and then either deletes it after a question or opens the standards, puts the
 * document into append or edit state and runs the dialog modally. The dialog's editors are bound
 * to the document's fields, and typing in them filters the data module's shared Standart dataset.
 * m_filterEnabled keeps filtering off until the first show and during one step of CopyStandart.
 * The filter is reset on that first show and cleared when the dialog is destroyed.
 */
#include "gdata/GData.RefDoc.h"

#include "db/DataSet.h"
#include "gdata/GData.DM.h"
#include "ui/ActionBoundary.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"
#include "ui/FieldBinder.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace gdata {

namespace {

// Shown for a current row that has no PK_REFDOC_ID; ShowRefDocForm neither edits nor deletes such
// a row.
const QString kServerRowText = QStringLiteral("Документ взят из спецификации выпуска и изменяется только в ней");

} // namespace

TGData_RefDoc::TGData_RefDoc(TGDataModule& module, QWidget* parent)
    : TGDataRecordDialog(module.DM().DataSets().RefDoc, parent)
    , m_module(module)
{
    setObjectName(QStringLiteral("GData_RefDoc"));
    m_designationEdit = new QLineEdit(this);
    m_designationEdit->setObjectName(QStringLiteral("edShift"));
    m_designationEdit->setMinimumWidth(520);
    m_nameEdit = new QPlainTextEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("mmName"));
    m_nameEdit->setFixedHeight(60);
    m_attachedCheck = new QCheckBox(QStringLiteral("Включать в пакет документации"), this);
    m_attachedCheck->setObjectName(QStringLiteral("chkAttached"));
    Form()->addRow(QStringLiteral("Обозначение документа"), m_designationEdit);
    Form()->addRow(QStringLiteral("Наименование документа"), m_nameEdit);
    Form()->addRow(m_attachedCheck);

    auto* header = new QHBoxLayout;
    m_standardsLabel = new QLabel(QStringLiteral("Все имеющиеся стандарты"), this);
    m_standardsLabel->setObjectName(QStringLiteral("lblStandarts"));
    header->addWidget(m_standardsLabel, 1);
    // Each call creates a tool button with a standard style icon and appends it to the header row,
    // after the label and in call order.
    const auto smallButton = [this, header](const QString& name, const QString& hint, QStyle::StandardPixmap icon) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        button->setToolTip(hint);
        button->setIcon(style()->standardIcon(icon));
        header->addWidget(button);
        return button;
    };
    m_saveStandardButton =
        smallButton(QStringLiteral("SpeedButton1"), QStringLiteral("Сохранить документ в списке стандартов"),
                    QStyle::SP_DialogSaveButton);
    m_copyStandardButton = smallButton(QStringLiteral("btnCopyStandart"),
                                       QStringLiteral("Загрузить документ из списка стандартов"), QStyle::SP_ArrowUp);
    m_resetFilterButton =
        smallButton(QStringLiteral("btnResetFilter"), QStringLiteral("Сбросить фильтр"), QStyle::SP_DialogResetButton);
    Form()->addRow(header);

    db::DataSet& standards = m_module.DM().DataSets().Standart;
    // The grid shows the shared Standart dataset, so the filter and current row set here are the
    // dataset's own.
    m_standardsGrid = new ui::DbGrid(&standards, this);
    m_standardsGrid->setObjectName(QStringLiteral("grdStandarts"));
    m_standardsGrid->setColumns(
        {ui::GridColumn::text(QStringLiteral("CH_STDRT_SNAME"), QStringLiteral("Обозначение стандарта"), 180),
         ui::GridColumn::text(QStringLiteral("CH_STDRT_FNAME"), QStringLiteral("Наименование стандарта"), 360)});
    m_standardsGrid->setFixedHeight(220);
    Form()->addRow(m_standardsGrid);
    // Called after the last row, so the OK and Cancel buttons end up below the standards grid.
    finishLayout();

    Binder().bind(m_designationEdit, QStringLiteral("CH_REFDOC_SHIFT"));
    Binder().bind(m_nameEdit, QStringLiteral("CH_REFDOC_NAME"));
    Binder().bind(m_attachedCheck, QStringLiteral("N_ATTACHED"), 1, 0);

    // The document is appended or edited only after this constructor has run. Editor updates
    // caused by loading the record reach ApplyFilter while m_filterEnabled is still false, so they
    // do not filter.
    connect(m_designationEdit, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
    connect(m_nameEdit, &QPlainTextEdit::textChanged, this, [this] { ApplyFilter(); });
    connect(m_resetFilterButton, &QToolButton::clicked, this, [this] { ResetFilter(); });
    // The standards actions run through ui::runAction because the dataset calls inside them can
    // fail.
    connect(m_copyStandardButton, &QToolButton::clicked, this,
            [this] { ui::runAction(this, [this] { CopyStandart(); }); });
    connect(m_standardsGrid, &ui::DbGrid::doubleClicked, this,
            [this] { ui::runAction(this, [this] { CopyStandart(); }); });
    connect(m_saveStandardButton, &QToolButton::clicked, this,
            [this] { ui::runAction(this, [this] { SaveAsStandart(); }); });
    m_designationEdit->setFocus();
}

TGData_RefDoc::~TGData_RefDoc()
{
    // Standart belongs to the data module and outlives this dialog, so the filter typed here must
    // not stay on it.
    m_module.DM().DataSets().Standart.clearFilter();
}

void TGData_RefDoc::showEvent(QShowEvent* event)
{
    TGDataRecordDialog::showEvent(event);
    // showEvent runs on every show; m_shown limits FormShow to the first one.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TGData_RefDoc::FormShow()
{
    // Later typing filters. The reset still shows the full list at first, even when an edited
    // document already has text.
    m_filterEnabled = true;
    ResetFilter();
}

void TGData_RefDoc::ResetFilter()
{
    db::DataSet& standards = m_module.DM().DataSets().Standart;
    standards.clearFilter();
    // The dataset may be closed, since ShowRefDocForm opens it only through OpenIfAvailable.
    if (standards.isOpen())
        standards.first();
    m_standardsLabel->setText(QStringLiteral("Все имеющиеся стандарты"));
}

void TGData_RefDoc::ApplyFilter()
{
    if (!m_filterEnabled)
        return;
    const QString shift = m_designationEdit->text();
    const QString name = m_nameEdit->toPlainText();
    // Both editors empty, for example after deleting the last character, shows the whole list
    // again rather than a filter that matches everything.
    if (shift.isEmpty() && name.isEmpty()) {
        ResetFilter();
        return;
    }
    db::DataSet& standards = m_module.DM().DataSets().Standart;
    // A closed dataset is left as it is, and the label keeps its caption.
    if (!standards.isOpen())
        return;
    // A missing field gives a negative index. The predicate then fails every row unless that part
    // is empty. Example: designation "iso 9" and an empty name keeps "ISO 9001" whatever its name,
    // since matching ignores case.
    const int shiftField = standards.fieldIndex(u"CH_STDRT_SNAME");
    const int nameField = standards.fieldIndex(u"CH_STDRT_FNAME");
    // The typed text is matched as text, never read as a pattern.
    standards.setFilter([shift, name, shiftField, nameField](const db::RecordValues& row) {
        const auto contains = [&row](int field, const QString& part) {
            return part.isEmpty() ||
                   (field >= 0 && row[static_cast<size_t>(field)].toString().contains(part, Qt::CaseInsensitive));
        };
        return contains(shiftField, shift) && contains(nameField, name);
    });
    m_standardsLabel->setText(QStringLiteral("Похожие стандарты"));
}

void TGData_RefDoc::CopyStandart()
{
    db::DataSet& standards = m_module.DM().DataSets().Standart;
    // Nothing happens without a chosen standard or when the editors are read only.
    if (!standards.hasCurrentRow() || Binder().isReadOnly())
        return;
    const QString shift = standards.fieldValue(u"CH_STDRT_SNAME").toString();
    const QString name = standards.fieldValue(u"CH_STDRT_FNAME").toString();
    db::DataSet& doc = DataSet();
    // In add mode the record is already being appended, so edit() is called only when it is not
    // already in edit.
    if (!doc.isEditing())
        doc.edit();
    // Filtering is suspended while the designation is stored, so any editor update this causes
    // does not filter on the new designation with the old name. The final ApplyFilter uses both
    // new values.
    m_filterEnabled = false;
    doc.setFieldValue(u"CH_REFDOC_SHIFT", shift);
    m_filterEnabled = true;
    doc.setFieldValue(u"CH_REFDOC_NAME", name);
    ApplyFilter();
}

void TGData_RefDoc::SaveAsStandart()
{
    db::DataSet& standards = m_module.DM().DataSets().Standart;
    const QString shift = m_designationEdit->text();
    const QString name = m_nameEdit->toPlainText();
    // Both fields must match exactly, case included, unlike the filter. The same designation with
    // another name is added as a new standard.
    for (int row = 0; row < standards.recordCount(); ++row) {
        if (standards.value(row, standards.fieldIndex(u"CH_STDRT_SNAME")).toString() == shift &&
            standards.value(row, standards.fieldIndex(u"CH_STDRT_FNAME")).toString() == name) {
            ui::currentDialogs().ErrorBox(
                QStringLiteral("Стандарт \"%1 %2\" уже имеется в списке стандартов.").arg(shift, name));
            return;
        }
    }
    // A failing append or post propagates to the runAction that wraps this call.
    standards.append();
    standards.setFieldValue(u"CH_STDRT_SNAME", shift);
    standards.setFieldValue(u"CH_STDRT_FNAME", name);
    standards.post();
}

void ShowRefDocForm(TGDataModule& module, int mode, QWidget* parent)
{
    db::DataSet& docs = module.DM().DataSets().RefDoc;
    // Edit and delete need a current row with a PK_REFDOC_ID. A row without one only gets the info
    // box, and with no current row nothing is shown.
    if ((mode == dmEdit || mode == dmDelete) && (!docs.hasCurrentRow() || docs.fieldValue(u"PK_REFDOC_ID").isNull())) {
        if (docs.hasCurrentRow())
            ui::currentDialogs().InfoBox(kServerRowText);
        return;
    }
    if (mode == dmDelete) {
        // deleteRecord is handed to ConfirmDelete as the action for the answer to the question; no
        // dialog is built for deletes.
        ui::currentDialogs().ConfirmDelete(QStringLiteral("Документ \"%1\" будет удален из списка. Удалить?")
                                               .arg(docs.fieldValue(u"CH_REFDOC_SHIFT").toString()),
                                           [&docs] { docs.deleteRecord(); });
        return;
    }
    TGDataSets& data = module.DM().DataSets();
    // Standart is opened before the dialog is built, so its grid has the list to show.
    data.OpenIfAvailable(data.Standart);
    TGData_RefDoc dialog(module, parent);
    if (mode == dmAdd) {
        dialog.setWindowTitle(QStringLiteral("Добавить документ"));
        dialog.setWindowIcon(dialog.style()->standardIcon(QStyle::SP_FileIcon));
        // A new document starts with N_ATTACHED set to 1.
        docs.append();
        docs.setFieldValue(u"N_ATTACHED", 1);
    } else if (mode == dmEdit) {
        dialog.setWindowTitle(QStringLiteral("Изменить документ"));
        dialog.setWindowIcon(dialog.style()->standardIcon(QStyle::SP_FileDialogContentsView));
        docs.edit();
    } else {
        // Any other mode, dmCopy included, opens nothing; the dialog built above is destroyed
        // without being shown.
        return;
    }
    // Runs modally. The base class's accept posts the document and its reject cancels it.
    dialog.exec();
}

} // namespace gdata
