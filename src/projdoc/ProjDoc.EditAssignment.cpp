/*
 * Edits a customer assignment row of dsetAssignment in a dialog, and EditAssignment carries out
 * add, edit and delete for it. The constructor builds the main page and opens the lookup lists.
 * FormShow must run only after the row is in append or edit state, because SetVisibility,
 * fillStructure and fillContractors all read the edited row. Picking in a lookup or pressing a
 * clear button nulls the row's lower levels and fills the lookups again. On save the customer text
 * becomes a contractor ID (found or added), the row is posted, a new assignment gets its work
 * folder and the module is asked to show it.
 */
#include "projdoc/ProjDoc.EditAssignment.h"

#include "common/DataUtils.h"
#include "common/Utils.h"
#include "db/DataSet.h"
#include "projdoc/ProjDoc.DM.h"
#include "projdoc/ProjDoc.EditorSession.h"
#include "projdoc/ProjDoc.Images.h"
#include "projdoc/ProjDoc.Lookups.h"
#include "projdoc/ProjDoc.Services.h"
#include "projdoc/ProjDoc.Utils.h"
#include "ui/ActionBoundary.h"
#include "ui/FieldBinder.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

#include <stdexcept>

namespace projdoc {

// The permission page goes to setPermitionPage, but EditAssignment calls CreatePermition only when
// an existing assignment is edited, not when one is added.
TfrmEditAssignment::TfrmEditAssignment(TProjDoc2_DM& dm, QWidget* parent)
    : TRecordEditor(dm, dm.dsetAssignment, parent)
{
    setObjectName(QStringLiteral("frmEditAssignment"));
    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->addTab(createMainPage(), QStringLiteral("Основное"));
    auto* rights = new QWidget;
    rights->setObjectName(QStringLiteral("tshPermission"));
    pages->addTab(rights, QStringLiteral("Полномочия"));
    // The assignment's rights page has no tab of its own.
    setPermitionPage(pages, rights, false);
    placeBody(pages);
    // The lists are opened here so that FormShow can fill the lookups from them; the destructor
    // closes them again.
    OpenCloseDataSets(true);
}

TfrmEditAssignment::~TfrmEditAssignment()
{
    // Any error from closing is swallowed so that no exception leaves the destructor.
    try {
        OpenCloseDataSets(false);
    } catch (...) {
    }
}

// Each lookup is bound to its field through Binder. When the user picks an item, it calls Clear
// with itself as sender, so the levels below the chosen one are emptied. A rows value of 0 keeps
// the default drop-down height.
QComboBox* TfrmEditAssignment::lookup(const QString& field, int rows)
{
    auto* box = new QComboBox(this);
    box->setObjectName(QStringLiteral("dblkcb") + field);
    box->setMinimumWidth(260);
    if (rows > 0)
        box->setMaxVisibleItems(rows);
    Binder().bind(box, field);
    connect(box, &QComboBox::activated, this, [this, box] { Clear(box); });
    return box;
}

// A click passes the button itself to Clear, which uses the sender's identity to decide which
// fields to null.
QToolButton* TfrmEditAssignment::clearButton(const QString& name, const QString& hint)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(ProjDocIcon(QStringLiteral("delete")));
    button->setIconSize(QSize(12, 12));
    button->setAutoRaise(true);
    connect(button, &QToolButton::clicked, this, [this, button] { Clear(button); });
    return button;
}

QWidget* TfrmEditAssignment::createMainPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tshMain"));
    auto* grid = new QGridLayout(page);
    m_objectLookup = lookup(QStringLiteral("FK_OBJECT_ID"));
    // The object comes from the caller (set on append, or already on the edited row), so this
    // lookup only displays it.
    m_objectLookup->setEnabled(false);
    m_brancheLookup = lookup(QStringLiteral("FK_BRANCHE_ID"));
    m_buildingLookup = lookup(QStringLiteral("FK_BUILDING_ID"));
    m_albumLookup = lookup(QStringLiteral("FK_ALBUM_ID"));
    m_clearBrancheButton = clearButton(QStringLiteral("btnClearBranche"), QStringLiteral("Очистить очередь"));
    m_clearBuildingButton = clearButton(QStringLiteral("btnClearBuilding"), QStringLiteral("Очистить здание"));
    m_clearAlbumButton = clearButton(QStringLiteral("btnClearAlbum"), QStringLiteral("Очистить альбом"));
    m_buildingLabel = new QLabel(QStringLiteral("Здание"));
    m_albumLabel = new QLabel(QStringLiteral("Альбом"));
    // The customer box is editable so that a new name can be typed. NoInsert keeps typed text out
    // of the item list; SaveRecord reads currentText instead.
    m_contractor = new QComboBox(this);
    m_contractor->setObjectName(QStringLiteral("cbbContractor"));
    m_contractor->setEditable(true);
    m_contractor->setInsertPolicy(QComboBox::NoInsert);
    // Up to 10 sections are listed in the drop-down at once.
    m_albumTypeLookup = lookup(QStringLiteral("FK_ALBTYPE_ID"), 10);

    grid->addWidget(new QLabel(QStringLiteral("Объект")), 0, 0);
    grid->addWidget(m_objectLookup, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Очередь")), 1, 0);
    grid->addWidget(m_brancheLookup, 1, 1);
    grid->addWidget(m_clearBrancheButton, 1, 2);
    grid->addWidget(m_buildingLabel, 2, 0);
    grid->addWidget(m_buildingLookup, 2, 1);
    grid->addWidget(m_clearBuildingButton, 2, 2);
    grid->addWidget(m_albumLabel, 3, 0);
    grid->addWidget(m_albumLookup, 3, 1);
    grid->addWidget(m_clearAlbumButton, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("Заказчик")), 4, 0);
    grid->addWidget(m_contractor, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("Раздел альбома")), 5, 0);
    grid->addWidget(m_albumTypeLookup, 5, 1);
    return page;
}

// The flag is set only after every list has opened. So a second close, or a close after an open
// that threw, returns at once and closes nothing.
void TfrmEditAssignment::OpenCloseDataSets(bool open)
{
    TProjDoc2_DM& dm = DataModule();
    if (!open) {
        if (!m_listsOpen)
            return;
        m_listsOpen = false;
        dm.dsetAllAlbType.close();
        dm.dsetObject_L.close();
        return;
    }
    common::OpenDataSetAnsiCompare(dm.dsetObject_L);
    common::OpenDataSetAnsiCompare(dm.dsetAllAlbType);
    // The lookups read the branche, building and album lists, and contractorFor reads the
    // contractor list.
    for (db::DataSet* list : {&dm.dsetBranche_L, &dm.dsetBuilding_L, &dm.dsetAlbum_L, &dm.dsetContractors})
        common::OpenDataSetAnsiCompare(*list);
    m_listsOpen = true;
}

// Each row of widgets follows the level above it. For example, a row with a branche but no
// building shows the building label, lookup and clear button, and hides the album ones. Both null
// and unassigned values count as not chosen.
void TfrmEditAssignment::SetVisibility()
{
    const db::DataSet& row = EditedDataSet();
    const bool branche = !row.fieldValue(u"FK_Branche_ID").isNullOrUnassigned();
    const bool building = !row.fieldValue(u"FK_Building_ID").isNullOrUnassigned();
    for (QWidget* widget : {static_cast<QWidget*>(m_buildingLabel), static_cast<QWidget*>(m_buildingLookup),
                            static_cast<QWidget*>(m_clearBuildingButton)})
        widget->setVisible(branche);
    for (QWidget* widget : {static_cast<QWidget*>(m_albumLabel), static_cast<QWidget*>(m_albumLookup),
                            static_cast<QWidget*>(m_clearAlbumButton)})
        widget->setVisible(building);
}

// The branche, building and album lists follow the object, branche and building of the row.
void TfrmEditAssignment::fillStructure()
{
    // The object, branche and building lists are positioned top level down before any combo is
    // filled, so each list is read after its parent has moved. Binder().refresh() then selects the
    // row's values in the newly filled combos.
    TProjDoc2_DM& dm = DataModule();
    const db::DataSet& row = EditedDataSet();
    LocateLookup(dm.dsetObject_L, QStringLiteral("ID"), row.fieldValue(u"FK_OBJECT_ID"));
    LocateLookup(dm.dsetBranche_L, QStringLiteral("ID"), row.fieldValue(u"FK_BRANCHE_ID"));
    LocateLookup(dm.dsetBuilding_L, QStringLiteral("ID"), row.fieldValue(u"FK_BUILDING_ID"));
    FillLookupCombo(*m_objectLookup, dm.dsetObject_L, QStringLiteral("ID"), QStringLiteral("CH_OBJECT_S_NAME"));
    FillLookupCombo(*m_brancheLookup, dm.dsetBranche_L, QStringLiteral("ID"), QStringLiteral("CH_BRANCHE_S_NAME"));
    FillLookupCombo(*m_buildingLookup, dm.dsetBuilding_L, QStringLiteral("ID"), QStringLiteral("CH_BUILDING_S_NAME"));
    FillLookupCombo(*m_albumLookup, dm.dsetAlbum_L, QStringLiteral("ID"), QStringLiteral("CH_ALBUM_S_NAME"));
    FillLookupCombo(*m_albumTypeLookup, dm.dsetAllAlbType, QStringLiteral("PK_ALBTYPE_ID"),
                    QStringLiteral("CH_ALBTYPE_S_NAME"));
    Binder().refresh();
}

// The object's contractors; an assignment being edited shows its own contractor (also one of another object).
void TfrmEditAssignment::fillContractors()
{
    // The box is filled from RV_RCONTRACTORS, limited to the row's object, and then blanked, so a
    // new assignment starts with no customer.
    const db::DataSet& row = EditedDataSet();
    const db::Value object = row.fieldValue(u"FK_OBJECT_ID");
    FillListFromTable(DataModule().qry, QStringLiteral("RV_RCONTRACTORS"), QStringLiteral("ID"),
                      QStringLiteral("CH_CONTRACTOR_SNAME"), *m_contractor, false, true,
                      QStringLiteral("FK_OBJECT_ID=:FK_OBJECT_ID"), {object});
    m_contractor->setCurrentIndex(-1);
    m_contractor->setEditText(QString());
    if (FEA == eaAddRecord)
        return;
    // The row's contractor ID is compared with the item data as a 64-bit integer. If it is not
    // found, for example a contractor of another object, its short name is shown as text, and
    // SaveRecord resolves that name again.
    const int item = m_contractor->findData(row.fieldValue(u"FK_CONTRACTOR_ID").toInt64());
    if (item >= 0)
        m_contractor->setCurrentIndex(item);
    else
        m_contractor->setEditText(row.fieldValue(u"CH_CONTRACTOR_SNAME").toString());
}

// Visibility is set first, then the structure lookups, then the customer box. The row must already
// be appended or in edit.
void TfrmEditAssignment::FormShow()
{
    SetVisibility();
    fillStructure();
    fillContractors();
}

// Each level clears itself and everything below it. The branche button, or a newly picked object,
// nulls album, building and branche. The building button, or a new branche, nulls album and
// building. The album button, or a new building, nulls only the album. Any other sender, such as
// the album or section lookup, nulls nothing but still refreshes visibility and the lookups.
void TfrmEditAssignment::Clear(QObject* sender)
{
    ui::runAction(this, [this, sender] {
        db::DataSet& row = EditedDataSet();
        QStringList cleared;
        if (sender == m_clearBrancheButton || sender == m_objectLookup)
            cleared = {QStringLiteral("FK_ALBUM_ID"), QStringLiteral("FK_BUILDING_ID"),
                       QStringLiteral("FK_BRANCHE_ID")};
        else if (sender == m_clearBuildingButton || sender == m_brancheLookup)
            cleared = {QStringLiteral("FK_ALBUM_ID"), QStringLiteral("FK_BUILDING_ID")};
        else if (sender == m_clearAlbumButton || sender == m_buildingLookup)
            cleared = {QStringLiteral("FK_ALBUM_ID")};
        if (!cleared.isEmpty()) {
            // The row is put into edit only when it is not already in edit; it is normally in
            // append or edit from EditAssignment.
            if (!row.isEditing())
                row.edit();
            for (const QString& field : cleared)
                row.setFieldValue(field, db::Value::null());
        }
        SetVisibility();
        fillStructure();
    });
}

// The contractor whose short name is name, compared without regard to case among all contractors; added when
// there is none (and committed at once, also when the assignment is not saved after all).
db::Value TfrmEditAssignment::contractorFor(const QString& name)
{
    // The search scans all rows in order and the first case-insensitive match wins; for example,
    // "abc" finds "ABC".
    db::DataSet& contractors = DataModule().dsetContractors;
    common::OpenDataSetAnsiCompare(contractors);
    const int nameField = contractors.fieldIndex(u"CH_CONTRACTOR_SNAME");
    for (int row = 0; row < contractors.recordCount(); ++row) {
        if (contractors.value(row, nameField).toString().compare(name, Qt::CaseInsensitive) == 0)
            return contractors.value(row, contractors.fieldIndex(u"ID"));
    }
    contractors.append();
    try {
        contractors.setFieldValue(u"CH_CONTRACTOR_SNAME", name);
        contractors.post();
    } catch (...) {
        // If setting the name or posting fails, the append is cancelled so the contractor list is
        // not left in insert state, and the error is passed on.
        contractors.cancel();
        throw;
    }
    // The ID is read from the current row, which is the one just posted.
    return contractors.fieldValue(u"ID");
}

void TfrmEditAssignment::makeFolder()
{
    // The path comes from the row's ORDER_FOLDER through WorkFolderPath. Both a failed path lookup
    // and a failed mkpath become a runtime_error that reaches the caller of SaveRecord. mkpath
    // also succeeds when the folder already exists.
    const vn::Result<QString> folder =
        DataModule().WorkFolderPath(EditedDataSet().fieldValue(u"ORDER_FOLDER").toString());
    if (!folder)
        throw std::runtime_error(folder.error().toStdString());
    if (!QDir().mkpath(*folder))
        throw std::runtime_error(QStringLiteral("Папку задания \"%1\" не удалось создать.").arg(*folder).toStdString());
}

// The contractor is resolved before the post. The folder is made after the post and only for a new
// assignment, so a folder error leaves the assignment already posted.
void TfrmEditAssignment::SaveRecord()
{
    db::DataSet& row = EditedDataSet();
    // No customer named: the assignment has none (a contractor without a name is no contractor).
    const QString customer = m_contractor->currentText().trimmed();
    // Text that is only whitespace counts as no customer. For example, "  " gives null, and " Abc
    // " searches for "Abc".
    const db::Value contractor = customer.isEmpty() ? db::Value::null() : contractorFor(customer);
    // The row is posted only when it is in edit or append state.
    if (row.isEditing()) {
        row.setFieldValue(u"FK_CONTRACTOR_ID", contractor);
        row.post();
    }
    if (FEA == eaAddRecord)
        makeFolder();
    emit DataModule().showAssignmentFolderRequested();
}

// --- Entry routine -------------------------------------------------------------------------------------------------

bool EditAssignment(TProjDoc2_DM& dm, TExecuteAction Action, qint64 ObjectID)
{
    TEditorSession session(dm.Context(), {}, {});
    db::DataSet& assignments = dm.dsetAssignment;
    // Deleting needs an open, non-empty list. The assignment number is shown in the question, and
    // the result is whatever ConfirmDelete returns.
    if (Action == eaDeleteRecord) {
        if (!assignments.isOpen() || assignments.isEmpty())
            return false;
        const QString number = assignments.fieldValue(u"n_order_inumber").toString();
        return common::ConfirmDelete([&assignments] { assignments.deleteRecord(); },
                                     QStringLiteral("Задание с номером \"%1\" будет удалено. Удалить?").arg(number));
    }
    TfrmEditAssignment dialog(dm, QApplication::activeWindow());
    if (Action == eaAddRecord) {
        dialog.setWindowTitle(QStringLiteral("Создание задания"));
        assignments.append();
        // This field ties the new assignment to ObjectID; the object lookup and fillContractors
        // read it.
        assignments.setFieldValue(u"FK_OBJECT_ID", ObjectID);
    } else {
        dialog.setWindowTitle(QStringLiteral("Редактирование задания"));
        // Rights are set up from the ASG code and the current row's ID, before the row is put into
        // edit.
        dialog.CreatePermition(QStringLiteral("ASG"), assignments.fieldValue(u"ID").toInt64());
        assignments.edit();
    }
    dialog.SetMode(Action);
    // FormShow comes after the row has been appended or put into edit, because it reads the row's
    // fields.
    dialog.FormShow();
    const bool posted = ExecDialog(dm.Services(), dialog) == QDialog::Accepted;
    // A row still in edit or append after the dialog, because it was cancelled or never posted, is
    // cancelled here so the list is not left mid-edit. The result reflects only whether the dialog
    // was accepted.
    if (assignments.isEditing())
        assignments.cancel();
    return posted;
}

} // namespace projdoc
