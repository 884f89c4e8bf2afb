/*
 * Builds the modal editor for one row of the loads data set and keeps the row consistent with its
 * kind of load. ShowLoadEditor either appends a row with default values or puts the current row
 * into edit mode, builds the dialog and calls ApplyLoadType before exec(), so fields and enabled
 * states match the kind from the start. The widgets are bound to fields through the base dialog's
 * Binder(), and every rule reads and writes through DataSet(), the same loads data set. Clicking a
 * kind applies its rules again, and typing a full value copies it into the reduced value for kinds
 * 0 and 1.
 */
#include "gdata/GData.Loads.Edit.h"

#include "db/DataSet.h"
#include "gdata/GData.DM.h"
#include "ui/FieldBinder.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace gdata {

namespace {

// Each button's id is its index in items, so the group's id is the same number as the bound
// field's value. Buttons fill the grid row by row: with 4 items and 2 columns, index 2 goes to row
// 1, column 0.
QButtonGroup* radioGroup(QWidget* owner, QGroupBox* box, const QStringList& items, int columns)
{
    auto* group = new QButtonGroup(owner);
    auto* layout = new QGridLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], box);
        group->addButton(button, i);
        layout->addWidget(button, i / columns, i % columns);
    }
    return group;
}

} // namespace

TfrmLoadsEdit::TfrmLoadsEdit(TGDataModule& module, QWidget* parent)
    : TGDataRecordDialog(module.DM().DataSets().dsetLoads, parent)
{
    setObjectName(QStringLiteral("frmLoadsEdit"));
    setWindowTitle(QStringLiteral("Нагрузка"));
    m_nameEdit = new QPlainTextEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("mmName"));
    m_nameEdit->setFixedSize(420, 60);
    Form()->addRow(QStringLiteral("Наименование нагрузки"), m_nameEdit);

    auto* values = new QGroupBox(QStringLiteral("Величина, кПа"), this);
    auto* valuesLayout = new QFormLayout(values);
    m_fullValueEdit = new QLineEdit(values);
    m_fullValueEdit->setObjectName(QStringLiteral("edFullValue"));
    m_lowValueEdit = new QLineEdit(values);
    m_lowValueEdit->setObjectName(QStringLiteral("edLowValue"));
    m_lowValueLabel = new QLabel(QStringLiteral("Пониженное значение"), values);
    m_lowValueLabel->setObjectName(QStringLiteral("lblLowValue"));
    valuesLayout->addRow(QStringLiteral("Полное значение"), m_fullValueEdit);
    valuesLayout->addRow(m_lowValueLabel, m_lowValueEdit);
    Form()->addRow(values);

    auto* koef = new QGroupBox(QStringLiteral("Коэффициент надежности"), this);
    m_factorEdit = new QLineEdit(koef);
    m_factorEdit->setObjectName(QStringLiteral("edKoef"));
    (new QVBoxLayout(koef))->addWidget(m_factorEdit);
    Form()->addRow(koef);

    auto* valueType = new QGroupBox(QStringLiteral("Вид указанного значения"), this);
    m_valueKinds = radioGroup(this, valueType, {QStringLiteral("Нормативное"), QStringLiteral("Расчетное")}, 2);
    Form()->addRow(valueType);
    auto* loadTypes = new QGroupBox(QStringLiteral("Вид нагрузки"), this);
    loadTypes->setObjectName(QStringLiteral("dbrgLoadType"));
    m_loadKinds = radioGroup(this, loadTypes,
                             {QStringLiteral("Постоянная"), QStringLiteral("Временная длительная"),
                              QStringLiteral("Временная кратковременная"), QStringLiteral("Особая")},
                             2);
    Form()->addRow(loadTypes);
    auto* accKoef = new QGroupBox(QStringLiteral("Коэф. в особых сочетаниях"), this);
    m_specialFactorEdit = new QLineEdit(accKoef);
    m_specialFactorEdit->setObjectName(QStringLiteral("edAccKoef"));
    (new QVBoxLayout(accKoef))->addWidget(m_specialFactorEdit);
    Form()->addRow(accKoef);
    // The loop below runs after finishLayout() because it walks the buttons of m_buttons and
    // renames the accept button.
    finishLayout();
    for (QAbstractButton* button : m_buttons->buttons()) {
        if (m_buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            button->setText(QStringLiteral("Ок"));
    }

    Binder().bind(m_nameEdit, QStringLiteral("CH_NAME"));
    Binder().bind(m_fullValueEdit, QStringLiteral("F_FULLVALUE"));
    Binder().bind(m_lowValueEdit, QStringLiteral("F_LOW_VALUE"));
    Binder().bind(m_factorEdit, QStringLiteral("F_KOEF"));
    Binder().bind(m_specialFactorEdit, QStringLiteral("F_ACC_KOEF"));
    Binder().bind(m_valueKinds, QStringLiteral("N_VALUE_TYPE"));
    Binder().bind(m_loadKinds, QStringLiteral("N_LOADTYPE"));

    // ApplyLoadType reads the kind back from N_LOADTYPE rather than from the clicked id.
    connect(m_loadKinds, &QButtonGroup::idClicked, this, [this] { ApplyLoadType(); });
    // While the kind is permanent or long-term the reduced value is the full value.
    connect(m_fullValueEdit, &QLineEdit::textEdited, this, [this] {
        const int kind = loadType();
        // Fields are written only while the row is being edited; otherwise typing changes nothing
        // in the data set.
        if ((kind == 0 || kind == 1) && DataSet().isEditing())
            DataSet().setFieldValue(u"F_LOW_VALUE", DataSet().fieldValue(u"F_FULLVALUE"));
    });
}

int TfrmLoadsEdit::loadType() const
{
    const db::DataSet& loads = DataSet();
    // Without a current row the kind counts as 0, so the kind 0 rules and enabled states apply.
    return loads.hasCurrentRow() ? static_cast<int>(loads.fieldValue(u"N_LOADTYPE").toInt64()) : 0;
}

void TfrmLoadsEdit::ApplyLoadType()
{
    db::DataSet& loads = DataSet();
    const int kind = loadType();
    if (loads.isEditing()) {
        // Kinds 0 and 1 copy the full value into the reduced value, and kind 3 sets it to 0. Kinds
        // 0 and 3 also reset the special-combination coefficient to 1.0. Kind 2 keeps whatever was
        // typed.
        switch (kind) {
        case 0:
            loads.setFieldValue(u"F_LOW_VALUE", loads.fieldValue(u"F_FULLVALUE"));
            loads.setFieldValue(u"F_ACC_KOEF", 1.0);
            break;
        case 1:
            loads.setFieldValue(u"F_LOW_VALUE", loads.fieldValue(u"F_FULLVALUE"));
            break;
        case 3:
            loads.setFieldValue(u"F_LOW_VALUE", 0.0);
            loads.setFieldValue(u"F_ACC_KOEF", 1.0);
            break;
        default:
            break;
        }
    }
    // Enabled states are set even when the row is not being edited. Only kind 2 may type a reduced
    // value, and only kinds 1 and 2 may type the special-combination coefficient.
    m_lowValueEdit->setEnabled(kind == 2);
    m_lowValueLabel->setEnabled(kind == 2);
    m_specialFactorEdit->setEnabled(kind == 1 || kind == 2);
}

void ShowLoadEditor(TGDataModule& module, int mode, QWidget* parent)
{
    db::DataSet& loads = module.DM().DataSets().dsetLoads;
    TfrmLoadsEdit dialog(module, parent);
    if (mode == 0) {
        // The defaults already meet the kind 0 rules: the reduced value 5.0 equals the full value
        // 5.0, and the coefficient is 1.0.
        loads.append();
        loads.setFieldValue(u"CH_NAME", QStringLiteral("Новая нагрузка"));
        loads.setFieldValue(u"F_FULLVALUE", 5.0);
        loads.setFieldValue(u"F_LOW_VALUE", 5.0);
        loads.setFieldValue(u"N_VALUE_TYPE", 0);
        loads.setFieldValue(u"F_KOEF", 1.1);
        loads.setFieldValue(u"N_LOADTYPE", 0);
        loads.setFieldValue(u"F_ACC_KOEF", 1.0);
    } else if (mode == 2 && loads.hasCurrentRow()) {
        loads.edit();
    } else {
        // Any mode other than 0, or mode 2 without a current row, returns before the dialog is
        // shown.
        return;
    }
    // Applied after the row is positioned, so the enabled states come from the row the dialog will
    // edit.
    dialog.ApplyLoadType();
    dialog.exec();
}

} // namespace gdata
