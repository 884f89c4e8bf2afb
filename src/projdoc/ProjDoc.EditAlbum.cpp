/*
 * Edits one album row of the register through a dialog bound to the album list, and holds the
 * entry routine that adds, edits or deletes from the issue list. The dialog builds a main page
 * (names, stage and section lookups, number with arrows, sheet format, branche and building), an
 * extra page and a permission page, and opens the pick lists for as long as it lives. FormShow
 * shows the structure widgets the current object allows and fills the lookups. Choosing a stage or
 * branche while editing makes the dependent field follow, reloads the section list, refills every
 * lookup and asks the data module for a fresh album number. EditAlbum saves the current issue,
 * deletes or runs the dialog, and returns the issue list to that issue, or to the new album's
 * first issue.
 */
#include "projdoc/ProjDoc.EditAlbum.h"

#include "common/Common.Datasets.h"
#include "common/DataUtils.h"
#include "common/Utils.h"
#include "db/DataSet.h"
#include "projdoc/ProjDoc.DM.h"
#include "projdoc/ProjDoc.EditorSession.h"
#include "projdoc/ProjDoc.Lookups.h"
#include "projdoc/ProjDoc.NumberUpDown.h"
#include "projdoc/ProjDoc.Services.h"
#include "projdoc/ProjDoc.Utils.h"
#include "ui/ActionBoundary.h"
#include "ui/FieldBinder.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace projdoc {

namespace {

// The number of a field of the current row as text, for messages.
QString numberText(const db::DataSet& dataSet, QStringView field)
{
    return QString::number(dataSet.fieldValue(field).toInt64());
}

} // namespace

TfrmEditAlbum::TfrmEditAlbum(TProjDoc2_DM& dm, QWidget* parent)
    : TRecordEditor(dm, dm.dsetAlbum, parent)
{
    setObjectName(QStringLiteral("frmEditAlbum"));
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(createMainPage(), QStringLiteral("Основное"));
    m_pages->addTab(createExtraPage(), QStringLiteral("Дополнительно"));
    m_permissionPage = new QWidget;
    m_permissionPage->setObjectName(QStringLiteral("tshPermission"));
    m_pages->addTab(m_permissionPage, QStringLiteral("Полномочия"));
    setPermitionPage(m_pages, m_permissionPage);
    placeBody(m_pages);
    // The pick lists are opened once, for the dialog's whole life; the destructor calls this again
    // with false to close them.
    OpenCloseDataSets(true);
}

TfrmEditAlbum::~TfrmEditAlbum()
{
    // Closing must not throw out of a destructor; a lost connection leaves nothing to close.
    try {
        OpenCloseDataSets(false);
    } catch (...) {
    }
}

// Each lookup is named after its album field and bound to it through the binder. Picking an item
// runs dblkcbCloseUp. QComboBox::activated fires only on a user's choice, not when the code sets
// the index. A rows value of 0 or less keeps the combo's default count of visible items.
QComboBox* TfrmEditAlbum::lookup(const QString& field, int rows)
{
    auto* box = new QComboBox(this);
    box->setObjectName(QStringLiteral("dblkcb") + field);
    if (rows > 0)
        box->setMaxVisibleItems(rows);
    Binder().bind(box, field);
    connect(box, &QComboBox::activated, this, [this, box] { dblkcbCloseUp(box); });
    return box;
}

QWidget* TfrmEditAlbum::createMainPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tshMain"));
    page->setMinimumWidth(480);
    auto* form = new QFormLayout(page);
    // WrapAllRows puts every label above its field, so the long Russian captions don't squeeze the
    // editors.
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);

    auto* shortRow = new QHBoxLayout;
    QPlainTextEdit* shortName = boundMemo(QStringLiteral("CH_ALBUM_S_NAME"), 2);
    requireName(shortName, QStringLiteral("Укажите краткое наименование"),
                QStringLiteral("Укажите краткое наименование альбома."));
    shortRow->addWidget(shortName);
    shortRow->addWidget(copyButton(QStringLiteral("btn4"), QStringLiteral("Скопировать в полное наименование"),
                                   QStringLiteral("CH_ALBUM_S_NAME"), QStringLiteral("NAME")));
    form->addRow(QStringLiteral("Краткое наименование"), shortRow);
    auto* fullRow = new QHBoxLayout;
    QPlainTextEdit* fullName = boundMemo(QStringLiteral("NAME"), 3);
    fullName->setPlaceholderText(QStringLiteral("Укажите полное наименование (для печати)"));
    fullRow->addWidget(fullName);
    fullRow->addWidget(copyButton(QStringLiteral("btn3"), QStringLiteral("Скопировать в краткое наименование"),
                                  QStringLiteral("NAME"), QStringLiteral("CH_ALBUM_S_NAME")));
    form->addRow(QStringLiteral("Полное наименование"), fullRow);

    // The section lookup shows up to ten rows. Its items come from dsetAlbType_L, which
    // dblkcbCloseUp reloads after a stage is chosen.
    m_stageLookup = lookup(QStringLiteral("FK_ALBSTADY_ID"));
    m_typeLookup = lookup(QStringLiteral("FK_ALBTYPE_ID"), 10);
    auto* stageRow = new QHBoxLayout;
    stageRow->addWidget(new QLabel(QStringLiteral("Стадия")));
    stageRow->addWidget(m_stageLookup, 1);
    stageRow->addWidget(new QLabel(QStringLiteral("Раздел")));
    stageRow->addWidget(m_typeLookup, 2);
    form->addRow(stageRow);

    auto* numberRow = new QHBoxLayout;
    QLineEdit* number = boundEdit(QStringLiteral("N_ALBUM_NUMBER"));
    number->setMaximumWidth(70);
    // The arrows change N_ALBUM_NUMBER through ud1ChangingEx, not through the line edit's binding.
    m_numberArrows = new TNumberUpDown(page);
    connect(m_numberArrows, &TNumberUpDown::changingEx, this, &TfrmEditAlbum::ud1ChangingEx);
    m_paperFormLookup = lookup(QStringLiteral("FK_PAPERFORM_ID"), 10);
    auto* numberLabel = new QLabel(QStringLiteral("Номер альбома"));
    numberLabel->setBuddy(number);
    numberRow->addWidget(numberLabel);
    numberRow->addWidget(number);
    numberRow->addWidget(m_numberArrows);
    numberRow->addSpacing(16);
    numberRow->addWidget(new QLabel(QStringLiteral("Формат листов")));
    numberRow->addWidget(m_paperFormLookup, 1);
    form->addRow(numberRow);

    // The structure group is shown or hidden per object in FormShow, not here.
    form->addRow(createStructureGroup());
    form->addRow(QStringLiteral("Комментарий"), boundMemo(QStringLiteral("CH_COMMENT"), 3));
    return page;
}

QWidget* TfrmEditAlbum::createStructureGroup()
{
    m_structureBox = new QGroupBox(QStringLiteral(" Структура "));
    m_structureBox->setObjectName(QStringLiteral("grpStructure"));
    auto* form = new QFormLayout(m_structureBox);
    m_brancheLookup = lookup(QStringLiteral("FK_BRANCHE_ID"));
    m_buildingLookup = lookup(QStringLiteral("FK_BUILDING_ID"));
    m_brancheLabel = new QLabel(QStringLiteral("Очередь "));
    m_buildingLabel = new QLabel(QStringLiteral("Здание"));
    form->addRow(m_brancheLabel, m_brancheLookup);
    form->addRow(m_buildingLabel, m_buildingLookup);
    return m_structureBox;
}

QWidget* TfrmEditAlbum::createExtraPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tshExtra"));
    auto* form = new QFormLayout(page);
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    form->addRow(QStringLiteral("Шифр альбома"), boundEdit(QStringLiteral("CH_OWN_ALBUMSHIFR")));
    form->addRow(QStringLiteral("Базовый шифр альбома"), boundEdit(QStringLiteral("CH_OWN_BASESHIFR")));
    form->addRow(QStringLiteral("Краткое наименование организации"), boundEdit(QStringLiteral("CH_OWN_ORG_SNAME")));
    form->addRow(QStringLiteral("Полное наименование организации"), boundMemo(QStringLiteral("CH_OWN_ORG_FNAME"), 2));
    form->addRow(QStringLiteral("Должность руководителя"), boundEdit(QStringLiteral("CH_OWN_ORGHEADPOSITION")));
    form->addRow(QStringLiteral("ФИО руководителя"), boundEdit(QStringLiteral("CH_OWN_ORGHEADFIO")));
    auto* note = new QLabel(QStringLiteral("Если аттрибут не заполнен, то используется общий аттрибут организации"));
    note->setStyleSheet(QStringLiteral("color: #555;"));
    form->addRow(note);
    form->addRow(QStringLiteral("Заказчик (если пусто то из используется поле обьекта)"),
                 boundEdit(QStringLiteral("CH_CONTRACTORNAME")));
    form->addRow(QStringLiteral("СРО (если пусто то копируется из организации)"), boundEdit(QStringLiteral("CH_SRO")));
    return page;
}

// Closing touches only the object, branche and building lists, and only after an open that went
// all the way. A repeated close does nothing, since the flag is cleared first.
void TfrmEditAlbum::OpenCloseDataSets(bool open)
{
    TProjDoc2_DM& dm = DataModule();
    if (!open) {
        if (!m_listsOpen)
            return;
        m_listsOpen = false;
        dm.dsetBuilding_L.close();
        dm.dsetBranche_L.close();
        dm.dsetObject_L.close();
        return;
    }
    common::OpenDataSetAnsiCompare(dm.dsetObject_L);
    // The object list is opened and put on the current object before the branche and building
    // lists are opened.
    LocateLookup(dm.dsetObject_L, QStringLiteral("ID"), dm.dsetObject.fieldValue(u"ID"));
    common::OpenDataSetAnsiCompare(dm.dsetBranche_L);
    common::OpenDataSetAnsiCompare(dm.dsetBuilding_L);
    for (db::DataSet* list : {&dm.dsetAlbStady_L, &dm.dsetAlbType_L, &dm.dsetPaperForm_L})
        common::OpenDataSetAnsiCompare(*list);
    // The flag is set only after every list opened. If an open throws partway, it stays false and
    // the destructor's close does nothing.
    m_listsOpen = true;
}

// Puts the lists on the row's stage and branche (so that the section and building lists are theirs) and fills the
// lookups from them.
void TfrmEditAlbum::fillLookups()
{
    TProjDoc2_DM& dm = DataModule();
    db::DataSet& album = EditedDataSet();
    LocateLookup(dm.dsetAlbStady_L, QStringLiteral("ID"), album.fieldValue(u"FK_ALBSTADY_ID"));
    LocateLookup(dm.dsetBranche_L, QStringLiteral("ID"), album.fieldValue(u"FK_BRANCHE_ID"));
    FillLookupCombo(*m_stageLookup, dm.dsetAlbStady_L, QStringLiteral("ID"), QStringLiteral("CH_ALBSTADY_S_NAME"));
    FillLookupCombo(*m_typeLookup, dm.dsetAlbType_L, QStringLiteral("PK_ALBTYPE_ID"),
                    QStringLiteral("CH_ALBTYPE_S_NAME"));
    FillLookupCombo(*m_paperFormLookup, dm.dsetPaperForm_L, QStringLiteral("PK_PAPERFORM_ID"),
                    QStringLiteral("PAPERFORM_NAME"));
    FillLookupCombo(*m_brancheLookup, dm.dsetBranche_L, QStringLiteral("ID"), QStringLiteral("CH_VIEW_NAME"));
    FillLookupCombo(*m_buildingLookup, dm.dsetBuilding_L, QStringLiteral("ID"), QStringLiteral("CH_VIEW_NAME"));
    // The binder is refreshed after the combos are refilled, so each one shows the row's current
    // value among its new items.
    Binder().refresh();
}

void TfrmEditAlbum::FormShow()
{
    const db::DataSet& objects = DataModule().dsetObject;
    // The flags count only when they equal 1; null, 0 or any other value hides that lookup and its
    // label.
    const bool branches = objects.fieldValue(u"F_BRANCHE_AVAILBLE").toInt64() == 1;
    const bool buildings = objects.fieldValue(u"F_BUILDING_AVAILBLE").toInt64() == 1;
    // The whole group hides only when the object has neither branches nor buildings.
    m_structureBox->setVisible(branches || buildings);
    m_brancheLabel->setVisible(branches);
    m_brancheLookup->setVisible(branches);
    m_buildingLabel->setVisible(buildings);
    m_buildingLookup->setVisible(buildings);
    fillLookups();
    m_pages->setCurrentIndex(0);
}

// The section list belongs to the chosen stage: a section of another stage gives way to the stage's first one.
void TfrmEditAlbum::followStage()
{
    TProjDoc2_DM& dm = DataModule();
    db::DataSet& album = EditedDataSet();
    LocateLookup(dm.dsetAlbStady_L, QStringLiteral("ID"), album.fieldValue(u"FK_ALBSTADY_ID"));
    const db::Value type = album.fieldValue(u"FK_ALBTYPE_ID");
    // When the row's section is not among the rows of the section list, it is replaced by that
    // list's first section, or by null when the list is empty. A section that is found stays as it
    // was.
    if (dm.dsetAlbType_L.findRow({QStringLiteral("PK_ALBTYPE_ID")}, {type}) < 0)
        album.setFieldValue(u"FK_ALBTYPE_ID",
                            dm.dsetAlbType_L.isEmpty()
                                ? db::Value::null()
                                : dm.dsetAlbType_L.value(0, dm.dsetAlbType_L.fieldIndex(u"PK_ALBTYPE_ID")));
}

// Likewise the building list belongs to the chosen branche.
void TfrmEditAlbum::followBranche()
{
    TProjDoc2_DM& dm = DataModule();
    db::DataSet& album = EditedDataSet();
    LocateLookup(dm.dsetBranche_L, QStringLiteral("ID"), album.fieldValue(u"FK_BRANCHE_ID"));
    const db::Value building = album.fieldValue(u"FK_BUILDING_ID");
    // Same rule for the building: one not in the building list becomes the list's first building,
    // or null when the list has none.
    if (dm.dsetBuilding_L.findRow({QStringLiteral("ID")}, {building}) < 0)
        album.setFieldValue(u"FK_BUILDING_ID", dm.dsetBuilding_L.isEmpty()
                                                   ? db::Value::null()
                                                   : dm.dsetBuilding_L.value(0, dm.dsetBuilding_L.fieldIndex(u"ID")));
}

void TfrmEditAlbum::dblkcbCloseUp(QComboBox* box)
{
    // Sheet format is independent of the other fields, so choosing it changes nothing else and
    // keeps the album number.
    if (box == m_paperFormLookup)
        return;
    ui::runAction(this, [this, box] {
        TProjDoc2_DM& dm = DataModule();
        // Outside edit mode a choice must not write to the row, so nothing follows.
        if (!EditedDataSet().isEditing())
            return;
        if (box == m_stageLookup)
            followStage();
        else if (box == m_brancheLookup)
            followBranche();
        // The section list is reopened and fetched completely, so the lookup fill that follows
        // sees every section and not a partly fetched list.
        dm.dsetAlbType_L.close();
        common::OpenDataSetAnsiCompare(dm.dsetAlbType_L);
        dm.dsetAlbType_L.fetchAll();
        fillLookups();
        // Every choice except sheet format ends with a new album number for the row's current
        // building and section, stored in N_ALBUM_NUMBER.
        dm.SetNewAlbumNumer();
    });
}

void TfrmEditAlbum::ud1ChangingEx(bool up)
{
    stepNumber(QStringLiteral("N_ALBUM_NUMBER"), up, kNumberFloor);
}

// --- Entry routine -------------------------------------------------------------------------------------------------

namespace {

// Returns false, with no message, when the issue list is closed or empty. Only a folder that is
// neither holding files nor unreachable lets deletion go on. Either refusal shows its message and
// returns false.
bool deleteCurrentIssue(TProjDoc2_DM& dm)
{
    db::DataSet& issues = dm.dsetIssued;
    if (!issues.isOpen() || issues.isEmpty())
        return false;
    const TFolderCheck check = dm.CheckDocumentFolder(issues.fieldValue(u"ISSUED_FOLDER").toString());
    if (check.contents == TFolderContents::HasFiles) {
        common::ErrorBox(QStringLiteral("Невозможно удалить выпуск, так как в папке выпуска имеются файлы."));
        return false;
    }
    if (check.contents == TFolderContents::Unreachable) {
        common::ErrorBox(QStringLiteral("Невозможно удалить выпуск: нельзя проверить, что папка выпуска пуста. %1")
                             .arg(check.problem));
        return false;
    }
    const QString issue = QStringLiteral("Выпуск \"%1\" альбома \"%2\"")
                              .arg(numberText(issues, u"N_Issued_Number"), numberText(issues, u"N_Album_Number"));
    // An album without issues would be shown by no list, yet still hold its number and its building.
    if (dm.AlbumIssueCount(issues.fieldValue(u"FK_ALBUM_ID")) <= 1)
        return common::ConfirmDelete(
            [&dm] { dm.DeleteIssueWithAlbum(); },
            issue + QStringLiteral(" будет удален вместе с альбомом: других выпусков у альбома нет. Удалить?"));
    // The result is ConfirmDelete's, so a declined confirmation returns without deleting.
    return common::ConfirmDelete([&issues] { issues.deleteRecord(); },
                                 issue + QStringLiteral(" будет удален. Удалить?"));
}

// The album of the current issue, for editing: a list read before another user added it is read again. False,
// with a message, when the album is not there even then (deleted, or out of sight meanwhile).
bool locateIssueAlbum(TProjDoc2_DM& dm)
{
    const db::Value album = dm.dsetIssued.fieldValue(u"FK_Album_ID");
    if (dm.dsetAlbum.locate(u"ID", album))
        return true;
    dm.dsetAlbum.fullRefresh();
    if (dm.dsetAlbum.locate(u"ID", album))
        return true;
    common::ErrorBox(QStringLiteral("Альбом выпуска не найден: возможно, он удален другим пользователем. "
                                    "Обновите список."));
    return false;
}

// newAlbum: the key of the album added, null when none was.
bool runAlbumEditor(TProjDoc2_DM& dm, TExecuteAction Action, db::Value& newAlbum)
{
    // The dialog lives on the stack, so its destructor closes the structure lists on every path
    // out of here, including an exception.
    TfrmEditAlbum dialog(dm, QApplication::activeWindow());
    if (Action == eaAddRecord) {
        dialog.setWindowTitle(QStringLiteral("Создание альбома"));
        dm.dsetAlbum.insert();
    } else {
        dialog.setWindowTitle(QStringLiteral("Редактирование альбома"));
        // Permissions are built for the album of the current issue, the one locateIssueAlbum put
        // the album list on.
        dialog.CreatePermition(QStringLiteral("ALB"), dm.dsetIssued.fieldValue(u"FK_Album_ID").toInt64());
        dm.dsetAlbum.edit();
    }
    dialog.SetMode(Action);
    dialog.FormShow();
    const bool posted = ExecDialog(dm.Services(), dialog) == QDialog::Accepted;
    // Whatever the dialog did, the album list leaves edit state. An insert or edit that was not
    // posted is dropped, so no half-edited row stays in the shared list.
    if (dm.dsetAlbum.isEditing())
        dm.dsetAlbum.cancel();
    // The key is read after the post. New albums take their key from the generator before posting,
    // so this is the key the row is stored under.
    if (posted && Action == eaAddRecord)
        newAlbum = dm.dsetAlbum.fieldValue(u"ID");
    return posted;
}

} // namespace

bool EditAlbum(TProjDoc2_DM& dm, TExecuteAction Action)
{
    TEditorSession session(dm.Context(), {}, {});
    // Saved before anything moves, so the issue list can come back to this issue afterwards; null
    // when the list is closed.
    const db::Value issueToLocate = dm.dsetIssued.isOpen() ? dm.dsetIssued.fieldValue(u"ID") : db::Value::null();
    db::Value newAlbum = db::Value::null();
    bool changed = false;
    try {
        common::OpenDataSetAnsiCompare(dm.dsetAlbum);
        const bool issueShown = dm.dsetIssued.isOpen() && !dm.dsetIssued.isEmpty();
        // For add and delete, the album list goes to the current issue's album without a check.
        // Edit uses locateIssueAlbum, which also re-reads the list and reports a missing album.
        if (issueShown && Action != eaEditsRecord)
            dm.dsetAlbum.locate(u"ID", dm.dsetIssued.fieldValue(u"FK_Album_ID"));
        // Edit with no issue shown, or with an album that cannot be found, does nothing and
        // returns false.
        if (Action == eaDeleteRecord)
            changed = deleteCurrentIssue(dm);
        else if (Action == eaAddRecord || (issueShown && locateIssueAlbum(dm)))
            changed = runAlbumEditor(dm, Action, newAlbum);
    } catch (...) {
        // On any failure the issue list is still returned to the saved issue, inside
        // ui::runAction. The original exception then goes on to the caller.
        ui::runAction(nullptr, [&dm, &issueToLocate] {
            common::RefreshAndLocate(dm.dsetIssued, QStringLiteral("ID"), issueToLocate);
        });
        throw;
    }
    // The issue list is refreshed even when nothing changed, so a cancelled dialog still leaves it
    // on the same issue.
    if (dm.dsetIssued.isOpen()) {
        common::RefreshAndLocate(dm.dsetIssued, QStringLiteral("ID"), issueToLocate);
        // A new album is shown by its first issue, when the server gave it one.
        if (!newAlbum.isNullOrUnassigned())
            dm.dsetIssued.locate(u"FK_ALBUM_ID", newAlbum);
    }
    return changed;
}

} // namespace projdoc
