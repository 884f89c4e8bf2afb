/*
 * Lets the user add albums of many album types to one building in one step. On show, the stage
 * combo picks a stage and acFillListExecute reopens the album-type list for that stage and
 * building. It makes one checkable row per type, and each row owns a TGroupAlbumInsertParam.
 * Selecting a row loads its parameters into the detail widgets, and edits there write back to that
 * row while m_loading is false. Adding runs the group insert procedure once per checked row with a
 * count above zero, unchecks each finished row and then reads the existing counts again.
 */
#include "projdoc/ProjDoc.GroupAlbumInsert.h"

#include "common/Common.Datasets.h"
#include "common/DataUtils.h"
#include "common/Utils.h"
#include "db/DataSet.h"
#include "projdoc/ProjDoc.DM.h"
#include "projdoc/ProjDoc.Lookups.h"
#include "projdoc/ProjDoc.NumberUpDown.h"
#include "projdoc/ProjDoc.Services.h"
#include "ui/ActionBoundary.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>

namespace projdoc {

namespace {

// A row of the type list: it owns its parameters and knows how many albums of its type the building has.
class TAlbTypeRow : public QTreeWidgetItem {
public:
    // A tree item type of its own, so asRow can tell these rows from plain items before casting.
    static constexpr int kType = QTreeWidgetItem::UserType + 2;

    // existing may be null; showCount and the Существует column use whatever this value converts
    // to.
    TAlbTypeRow(qint64 albumTypeId, const db::Value& existing)
        : QTreeWidgetItem(kType)
        , param(albumTypeId)
        , existingCount(existing)
    {
    }

    TGroupAlbumInsertParam param;
    db::Value existingCount;
};

TAlbTypeRow* asRow(QTreeWidgetItem* item)
{
    // Null or a foreign item gives nullptr, so callers that may have no selection only need to
    // check the result.
    return item && item->type() == TAlbTypeRow::kType ? static_cast<TAlbTypeRow*>(item) : nullptr;
}

// The values passed in insertAlbums follow these placeholders in the same order, with the literal
// null in the sixth argument taking no value.
const QString kGroupInsertSql = QStringLiteral(
    "execute procedure RSP01_ALBUM_GROUP_INS (:BUILDING_ID, :ALBTYPE_ID, :CH_ALBUM_S_NAME, :CH_ALBUM_F_NAME,"
    ":PAPERFORM_ID, null, :CH_OWN_BASESHIFR, :CH_OWN_ORG_SNAME,:CH_OWN_ORG_FNAME, :CH_OWN_ORGHEADFIO, "
    ":CH_OWN_ORGHEADPOSITION,:CH_CONTRACTORNAME, :CH_SRO, :COUNT2ADD)");

// The count a text stands for: 0 when it is no number, at most the highest count allowed.
int countOf(const QString& text)
{
    // Examples: "42" gives 42, "250" gives 100 (kMaxCount2Add), and "" or "abc" give 0.
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::clamp(value, 0, TGroupAlbumInsertParam::kMaxCount2Add) : 0;
}

} // namespace

TfrmGroupAlbumInsert::TfrmGroupAlbumInsert(TProjDoc2_DM& dm, qint64 BuildingID, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
    , FBuildingID(BuildingID)
    , m_previousBuilding(dm.dsetAlbType_L.param(u"BUILDING_ID"))
{
    setupUi();
    connectSignals();
    // Only lists that are closed are opened; lists that are already open keep their rows and
    // position.
    for (db::DataSet* list : {&m_dm.dsetAlbStady_L, &m_dm.dsetAlbType_L, &m_dm.dsetPaperForm_L})
        if (!list->isOpen())
            common::OpenDataSetAnsiCompare(*list);
    // The paper-format combo is filled once here, while the stage combo is filled in FormShow.
    FillLookupCombo(*dblcbPAPERFORM, m_dm.dsetPaperForm_L, QStringLiteral("PK_PAPERFORM_ID"),
                    QStringLiteral("PAPERFORM_NAME"));
}

TfrmGroupAlbumInsert::~TfrmGroupAlbumInsert()
{
    // The type list serves the album editor as well, which reads no counts: its building goes back.
    m_dm.dsetAlbType_L.setParam(u"BUILDING_ID", m_previousBuilding);
}

// --- Wiring ----------------------------------------------------------------------------------------------------------

void TfrmGroupAlbumInsert::connectSignals()
{
    // Wraps a member handler so it runs inside ui::runAction with this dialog. Only the stage
    // change and the adding go through this wrapper, since those two touch the database.
    const auto run = [this](void (TfrmGroupAlbumInsert::*handler)()) {
        return [this, handler] { ui::runAction(this, [this, handler] { (this->*handler)(); }); };
    };
    connect(dblcbAlbStady, &QComboBox::activated, this, run(&TfrmGroupAlbumInsert::dblcbAlbStadyCloseUp));
    connect(acCheckAll, &QAction::triggered, this,
            [this] { setAllChecks([](Qt::CheckState) { return Qt::Checked; }); });
    connect(acUncheckAll, &QAction::triggered, this,
            [this] { setAllChecks([](Qt::CheckState) { return Qt::Unchecked; }); });
    connect(acInvertChecking, &QAction::triggered, this, [this] {
        setAllChecks([](Qt::CheckState state) { return state == Qt::Checked ? Qt::Unchecked : Qt::Checked; });
    });
    connect(acHideUnchecked, &QAction::triggered, this, [this] { acHideUncheckedExecute(); });
    connect(acAddAlbums, &QAction::triggered, this, run(&TfrmGroupAlbumInsert::acAddAlbumsExecute));
    connect(acCloseForm, &QAction::triggered, this, &QDialog::reject);
    connect(lvAlbType, &QTreeWidget::itemSelectionChanged, this, [this] { lvAlbTypeSelectItem(); });
    connect(edCount2Add, &QLineEdit::textChanged, this, [this] { edCount2AddChange(); });
    connect(edCount2Add, &QLineEdit::editingFinished, this, [this] {
        // Leaving an empty count puts "0" back; that text change then passes through
        // edCount2AddChange and stores 0 for the selected row.
        if (edCount2Add->text().isEmpty())
            edCount2Add->setText(QStringLiteral("0"));
    });
    connect(UpDown1, &TNumberUpDown::changingEx, this, [this](bool up) { UpDown1Changing(up); });
    connect(dblcbPAPERFORM, &QComboBox::activated, this, [this] { dblcbPAPERFORMCloseUp(); });
    connectText(mmSName, &TGroupAlbumInsertParam::Album_s_name);
    connectText(mmFName, &TGroupAlbumInsertParam::Album_f_name);
    connectText(ledBASESHIFR, &TGroupAlbumInsertParam::OWN_BASESHIFR);
    connectText(ledORG_SNAME, &TGroupAlbumInsertParam::OWN_ORG_SNAME);
    connectText(mmORG_FNAME, &TGroupAlbumInsertParam::OWN_ORG_FNAME);
    connectText(ledORGHEADFIO, &TGroupAlbumInsertParam::OWN_ORGHEADFIO);
    connectText(ledORGHEADPOSITION, &TGroupAlbumInsertParam::OWN_ORGHEADPOSITION);
    connectText(ledCONTRACTORNAME, &TGroupAlbumInsertParam::CONTRACTORNAME);
    connectText(ledSRO, &TGroupAlbumInsertParam::SRO);
}

// Every change of a detail goes into the parameters of the selected row (nothing happens without one).
void TfrmGroupAlbumInsert::connectText(QLineEdit* edit, QString TGroupAlbumInsertParam::*field)
{
    connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& text) {
        // While lvAlbTypeSelectItem fills the widgets, m_loading stops them from writing their new
        // text back into the row.
        if (TGroupAlbumInsertParam* param = m_loading ? nullptr : RowParam(selectedRow()))
            param->*field = text;
    });
}

void TfrmGroupAlbumInsert::connectText(QPlainTextEdit* memo, QString TGroupAlbumInsertParam::*field)
{
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo, field] {
        QTreeWidgetItem* row = m_loading ? nullptr : selectedRow();
        if (!row)
            return;
        RowParam(row)->*field = memo->toPlainText();
        // The short name is also shown in the list's short-name column as it is typed.
        if (field == &TGroupAlbumInsertParam::Album_s_name)
            row->setText(colShortName, memo->toPlainText());
    });
}

// --- Rows ------------------------------------------------------------------------------------------------------------

TGroupAlbumInsertParam* TfrmGroupAlbumInsert::RowParam(QTreeWidgetItem* row)
{
    TAlbTypeRow* typeRow = asRow(row);
    return typeRow ? &typeRow->param : nullptr;
}

QTreeWidgetItem* TfrmGroupAlbumInsert::selectedRow() const
{
    const QList<QTreeWidgetItem*> selected = lvAlbType->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

QList<QTreeWidgetItem*> TfrmGroupAlbumInsert::checkedRows() const
{
    QList<QTreeWidgetItem*> rows;
    // Rows come in list order, which is the order in which acAddAlbumsExecute adds their albums.
    for (int i = 0; i < lvAlbType->topLevelItemCount(); ++i)
        if (lvAlbType->topLevelItem(i)->checkState(colType) == Qt::Checked)
            rows << lvAlbType->topLevelItem(i);
    return rows;
}

void TfrmGroupAlbumInsert::FormShow()
{
    // The dialog always opens on the first details tab.
    m_pages->setCurrentIndex(0);
    db::DataSet& stages = m_dm.dsetAlbStady_L;
    FillLookupCombo(*dblcbAlbStady, stages, QStringLiteral("ID"), QStringLiteral("CH_ALBSTADY_SF_NAME"));
    if (stages.hasCurrentRow())
        dblcbAlbStady->setCurrentIndex(dblcbAlbStady->findData(stages.fieldValue(u"ID").toInt64()));
    dblcbAlbStadyCloseUp();
}

void TfrmGroupAlbumInsert::dblcbAlbStadyCloseUp()
{
    const QVariant stage = dblcbAlbStady->currentData();
    // With no stage chosen, the stage list keeps its current row, and the album types are still
    // read again.
    if (stage.isValid())
        LocateLookup(m_dm.dsetAlbStady_L, QStringLiteral("ID"), db::Value(stage.toLongLong()));
    acFillListExecute();
}

void TfrmGroupAlbumInsert::acFillListExecute()
{
    // Clearing deletes the old rows together with the parameters they own, so details typed for
    // the previous stage are lost.
    lvAlbType->clear();
    const db::DataSet& types = reopenAlbumTypes();
    const int id = types.fieldIndex(u"PK_ALBTYPE_ID");
    const int count = types.fieldIndex(u"N_ALBUM_COUNT");
    const int caption = types.fieldIndex(u"CH_ALBTYPE_SF_NAME");
    for (int i = 0; i < types.recordCount(); ++i) {
        // Each record of the reopened list becomes one row; the field indexes are looked up once
        // before the loop.
        auto* row = new TAlbTypeRow(types.value(i, id).toInt64(), types.value(i, count));
        row->setText(colType, types.value(i, caption).toString());
        InitNewItem(row, row->param);
        lvAlbType->addTopLevelItem(row);
    }
    if (lvAlbType->topLevelItemCount() > 0)
        lvAlbType->setCurrentItem(lvAlbType->topLevelItem(0));
}

void TfrmGroupAlbumInsert::InitNewItem(QTreeWidgetItem* NewItem, const TGroupAlbumInsertParam& Param)
{
    // A user check box is added and in-place editing is removed from the item.
    NewItem->setFlags((NewItem->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    NewItem->setText(colShortName, Param.Album_s_name);
    // NewItem must be a TAlbTypeRow, because asRow is dereferenced without a check.
    NewItem->setText(colExisting, asRow(NewItem)->existingCount.toString());
    NewItem->setCheckState(colType, Qt::Checked);
    showCount(NewItem);
}

// The count to add and the count there will be afterwards (an unknown existing count as 0).
void TfrmGroupAlbumInsert::showCount(QTreeWidgetItem* row)
{
    const int toAdd = RowParam(row)->AlbCount2Add;
    row->setText(colToAdd, QString::number(toAdd));
    // For example, 3 existing and 2 to add show 5.
    row->setText(colAfter, QString::number(asRow(row)->existingCount.toInt64() + toAdd));
}

// state maps each row's current check state to its new one, which lets one loop serve check all,
// uncheck all and invert.
void TfrmGroupAlbumInsert::setAllChecks(Qt::CheckState (*state)(Qt::CheckState current))
{
    for (int i = 0; i < lvAlbType->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lvAlbType->topLevelItem(i);
        row->setCheckState(colType, state(row->checkState(colType)));
    }
}

void TfrmGroupAlbumInsert::acHideUncheckedExecute()
{
    // The loop walks backwards, so taking a row out does not shift the rows still to be visited;
    // delete frees the row and its parameters.
    for (int i = lvAlbType->topLevelItemCount() - 1; i >= 0; --i)
        if (lvAlbType->topLevelItem(i)->checkState(colType) != Qt::Checked)
            delete lvAlbType->takeTopLevelItem(i);
}

// --- Details of the selected row
// ---------------------------------------------------------------------------------------

void TfrmGroupAlbumInsert::lvAlbTypeSelectItem()
{
    const TGroupAlbumInsertParam* param = RowParam(selectedRow());
    if (!param)
        return;
    m_loading = true;
    edCount2Add->setText(QString::number(param->AlbCount2Add));
    mmSName->setPlainText(param->Album_s_name);
    mmFName->setPlainText(param->Album_f_name);
    // A paper form that is not in the combo gives index -1, and the combo then shows nothing.
    dblcbPAPERFORM->setCurrentIndex(dblcbPAPERFORM->findData(param->AlbumPaperFormID));
    ledORG_SNAME->setText(param->OWN_ORG_SNAME);
    mmORG_FNAME->setPlainText(param->OWN_ORG_FNAME);
    ledORGHEADFIO->setText(param->OWN_ORGHEADFIO);
    ledORGHEADPOSITION->setText(param->OWN_ORGHEADPOSITION);
    ledCONTRACTORNAME->setText(param->CONTRACTORNAME);
    ledSRO->setText(param->SRO);
    ledBASESHIFR->setText(param->OWN_BASESHIFR);
    // From here on, edits in the details go to the selected row again.
    m_loading = false;
}

void TfrmGroupAlbumInsert::edCount2AddChange()
{
    const QString text = edCount2Add->text();
    const int value = countOf(text);
    // The edit shows the count that is kept; an empty edit is left for typing and counts as 0.
    if (!text.isEmpty() && text != QString::number(value)) {
        // For example, "250" becomes "100" and "007" becomes "7".
        edCount2Add->setText(QString::number(value));
        return; // the change of the text comes back here
    }
    QTreeWidgetItem* row = m_loading ? nullptr : selectedRow();
    if (!row)
        return;
    RowParam(row)->AlbCount2Add = value;
    showCount(row);
}

namespace {

// A key that types into the edit or deletes from it (not Tab, Enter or a shortcut).
bool isTyping(const QKeyEvent& key)
{
    const QString text = key.text();
    return key.key() == Qt::Key_Backspace || (!text.isEmpty() && text.at(0).isPrint());
}

} // namespace

bool TfrmGroupAlbumInsert::eventFilter(QObject* watched, QEvent* event)
{
    // A count typed while no album type is chosen would belong to nothing.
    if (watched == edCount2Add && event->type() == QEvent::KeyPress && !selectedRow() &&
        isTyping(*static_cast<QKeyEvent*>(event))) {
        common::InfoBox(QStringLiteral("Выберите раздел"));
        // Returning true consumes the key, so the edit never receives it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmGroupAlbumInsert::UpDown1Changing(bool up)
{
    const TGroupAlbumInsertParam* param = RowParam(selectedRow());
    if (!param)
        return;
    const int value = std::clamp(param->AlbCount2Add + (up ? 1 : -1), 0, TGroupAlbumInsertParam::kMaxCount2Add);
    // Setting the text goes through edCount2AddChange, which stores the new count in the row and
    // updates its columns.
    edCount2Add->setText(QString::number(value));
}

void TfrmGroupAlbumInsert::dblcbPAPERFORMCloseUp()
{
    TGroupAlbumInsertParam* param = RowParam(selectedRow());
    const QVariant form = dblcbPAPERFORM->currentData();
    // Without a selected row or a chosen form, the row's paper form stays as it is.
    if (param && form.isValid())
        param->AlbumPaperFormID = form.toLongLong();
}

// --- Adding ----------------------------------------------------------------------------------------------------------

void TfrmGroupAlbumInsert::acAddAlbumsExecute()
{
    const QList<QTreeWidgetItem*> rows = checkedRows();
    if (rows.isEmpty()) {
        common::InfoBox(QStringLiteral("Разделы не отмечены"));
        return;
    }
    int total = 0;
    QStringList added;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const TGroupAlbumInsertParam& param = *RowParam(rows[i]);
        // A checked row with a count of 0 makes no procedure call but is still unchecked.
        if (param.AlbCount2Add <= 0) {
            rows[i]->setCheckState(colType, Qt::Unchecked); // nothing to add, no call: done like the others
            continue;
        }
        try {
            insertAlbums(param);
        } catch (...) {
            QStringList notAdded;
            // Rows from the failing one onward that had something to add are named as not added;
            // earlier rows are already unchecked.
            for (qsizetype j = i; j < rows.size(); ++j)
                if (RowParam(rows[j])->AlbCount2Add > 0)
                    notAdded << rows[j]->text(colType);
            reportUnfinishedAdding(added, notAdded);
            // Rethrowing hands the original error to the runAction boundary that wrapped this
            // handler.
            throw;
        }
        total += param.AlbCount2Add;
        added << QStringLiteral("%1 (%2)").arg(rows[i]->text(colType)).arg(param.AlbCount2Add);
        // An unchecked row is left out of checkedRows, so pressing Добавить again after a failure
        // adds only the rows that remain.
        rows[i]->setCheckState(colType, Qt::Unchecked);
    }
    common::InfoBox(QStringLiteral("Добавлено ") + QString::number(total) + QStringLiteral(" альбомов"));
    // The counts are read again so that Существует and Будет после добавления show the stored
    // numbers.
    ReadAlbumCounts();
}

void TfrmGroupAlbumInsert::insertAlbums(const TGroupAlbumInsertParam& param)
{
    m_dm.Context().common->ExecDBProc(kGroupInsertSql,
                                      {FBuildingID, param.AlbumTypeID, param.Album_s_name, param.Album_f_name,
                                       param.AlbumPaperFormID, param.OWN_BASESHIFR, param.OWN_ORG_SNAME,
                                       param.OWN_ORG_FNAME, param.OWN_ORGHEADFIO, param.OWN_ORGHEADPOSITION,
                                       param.CONTRACTORNAME, param.SRO, param.AlbCount2Add});
}

// Tells which types got their albums before the failing call and which did not; the counts shown are read
// again, so they show what is stored. The error itself reaches the user through the error dialog.
void TfrmGroupAlbumInsert::reportUnfinishedAdding(const QStringList& added, const QStringList& notAdded)
{
    const QString none = QStringLiteral("нет");
    common::ErrorBox(QStringLiteral("Добавление альбомов прервано ошибкой.\nДобавлены альбомы разделов: %1.\n"
                                    "Не добавлены альбомы разделов: %2.")
                         .arg(added.isEmpty() ? none : added.join(QStringLiteral(", ")),
                              notAdded.isEmpty() ? none : notAdded.join(QStringLiteral(", "))));
    try {
        // Any error from reading the counts is swallowed, so the throw in acAddAlbumsExecute
        // passes on the adding error and not this one.
        ReadAlbumCounts();
    } catch (...) {
        // Its own error has been through the error dialog; the error of the adding goes on.
    }
}

// The album types of the chosen stage, each with the number of albums of its type the building has.
db::DataSet& TfrmGroupAlbumInsert::reopenAlbumTypes()
{
    db::DataSet& types = m_dm.dsetAlbType_L;
    // The parameter is set before the list is closed and opened again, so the new query counts
    // albums for this building.
    types.setParam(u"BUILDING_ID", FBuildingID);
    types.close();
    common::OpenDataSetAnsiCompare(types);
    // All records are fetched so that recordCount and findRow cover the whole list.
    types.fetchAll();
    return types;
}

void TfrmGroupAlbumInsert::ReadAlbumCounts()
{
    db::DataSet& types = reopenAlbumTypes();
    const int count = types.fieldIndex(u"N_ALBUM_COUNT");
    for (int i = 0; i < lvAlbType->topLevelItemCount(); ++i) {
        TAlbTypeRow* row = asRow(lvAlbType->topLevelItem(i));
        const int found = types.findRow({QStringLiteral("PK_ALBTYPE_ID")}, {row->param.AlbumTypeID});
        // A row whose type is no longer in the list keeps its old counts.
        if (found < 0)
            continue;
        row->existingCount = types.value(found, count);
        row->setText(colExisting, row->existingCount.toString());
        showCount(row);
    }
}

void ShowGroupAlbumInsert(TProjDoc2_DM& dm, qint64 BuildingID)
{
    // The dialog lives on the stack, so its destructor puts the type list's building back once the
    // dialog is closed.
    TfrmGroupAlbumInsert dialog(dm, BuildingID, QApplication::activeWindow());
    // FormShow fills the stage combo and the type list before the dialog is run.
    dialog.FormShow();
    ExecDialog(dm.Services(), dialog);
}

} // namespace projdoc
