/*
 * Shows a handbook's rows in a searchable grid with four actions: select, edit, insert and delete,
 * reached by double click, shortcut or context menu. Select is passed to the owner window's OK
 * action. Edit and insert open a nested call of the same handbook through ExecuteHandBook and,
 * after OK, refresh the current row or locate the saved key. Showing the frame enables the actions
 * by the owner's rights and applies the grid layout kept under the handbook code; hiding the frame
 * keeps that layout.
 */
#include "handbook/HandBook.List.h"

#include "common/DataUtils.h"
#include "common/Utils.h"
#include "db/DataSet.h"
#include "handbook/HandBook.HBData.h"
#include "handbook/HandBook.HBMain.h"
#include "handbook/HandBook.Main.h"
#include "session/ClientManager.h"
#include "ui/CellText.h"
#include "ui/DbGrid.h"
#include "ui/DbGridView.h"

#include <QAction>
#include <QMenu>
#include <QVBoxLayout>

namespace handbook {

TFRList::TFRList(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet)
    : THandBookFrame(owner, parentControl, dataSet)
    , aclPublicListActions(this)
{
    setObjectName(QStringLiteral("TFRList"));
    setupUi();
    // Runs after setupUi, because the context menu is attached to the grid's view, which must
    // exist by then.
    setUpActions();
}

void TFRList::setupUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    ehgdList = new ui::DbGrid(&DataSet(), this);
    ehgdList->setObjectName(QStringLiteral("ehgdList"));
    ehgdList->setSearchPanelVisible(true);
    layout->addWidget(ehgdList);
    connect(ehgdList, &ui::DbGrid::doubleClicked, this, [this] { aclPublicListActions.execute(acGridSelectRecord); });
}

void TFRList::setUpActions()
{
    acGridSelectRecord =
        aclPublicListActions.addAction(QStringLiteral("acGridSelectRecord"), QStringLiteral("Выбрать"));
    acPublicEditRecord =
        aclPublicListActions.addAction(QStringLiteral("acPublicEditRecord"), QStringLiteral("Редактировать"));
    acPublicInsertRecord =
        aclPublicListActions.addAction(QStringLiteral("acPublicInsertRecord"), QStringLiteral("Добавить"));
    acPublicDeleteRecord =
        aclPublicListActions.addAction(QStringLiteral("acPublicDeleteRecord"), QStringLiteral("Удалить"));
    acPublicEditRecord->setShortcut(Qt::Key_F2);
    acPublicInsertRecord->setShortcut(Qt::Key_Insert);
    acPublicDeleteRecord->setShortcut(Qt::Key_Delete);
    for (QAction* action : aclPublicListActions.actions()) {
        // F2, Ins and Del fire only while focus is inside this frame, and adding the action to the
        // frame is what makes its shortcut live.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
    aclPublicListActions.setExecuteHandler(acGridSelectRecord, [this] { acGridSelectRecordExecute(); });
    aclPublicListActions.setExecuteHandler(acPublicEditRecord, [this] { acPublicEditRecordExecute(); });
    aclPublicListActions.setExecuteHandler(acPublicInsertRecord, [this] { acPublicInsertRecordExecute(); });
    aclPublicListActions.setExecuteHandler(acPublicDeleteRecord, [this] { acPublicDeleteRecordExecute(); });

    ppMenu = new QMenu(this);
    ppMenu->setObjectName(QStringLiteral("ppMenu"));
    ppMenu->addAction(acGridSelectRecord);
    ppMenu->setDefaultAction(acGridSelectRecord);
    ppMenu->addSeparator();
    ppMenu->addAction(acPublicInsertRecord);
    ppMenu->addAction(acPublicEditRecord);
    ppMenu->addAction(acPublicDeleteRecord);
    ehgdList->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ehgdList->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ppMenu->popup(ehgdList->view()->viewport()->mapToGlobal(at)); });
}

QString TFRList::layoutName() const
{
    return QStringLiteral("ehgdList") + HBData().HandBookID();
}

void TFRList::OnShowFrame()
{
    // The nested window would only say that it may not: what the server refuses is not offered.
    const bool mayInsert = !OwnerForm() || OwnerForm()->MayInsert();
    const bool mayChange = !OwnerForm() || OwnerForm()->MayChange();
    // Without an owner window both flags stay true and all three actions are on; delete needs the
    // same right as edit.
    acPublicInsertRecord->setEnabled(mayInsert);
    acPublicEditRecord->setEnabled(mayChange);
    acPublicDeleteRecord->setEnabled(mayChange);
    // The layout is kept again in OnHideFrame, so a layout the user changed comes back on the next
    // opening of the same handbook.
    Context().session.Layouts().Apply(*ehgdList, layoutName());
}

void TFRList::OnHideFrame()
{
    Context().session.Layouts().Keep(*ehgdList, layoutName());
}

void TFRList::SetColumns(std::vector<ui::GridColumn> columns)
{
    ehgdList->setColumns(std::move(columns));
}

QString TFRList::keyFieldName() const
{
    // Falls back to the dataset's first column, and to an empty name when the dataset has no
    // columns.
    const QString named = HBData().KeyFieldName();
    if (!named.isEmpty())
        return named;
    return DataSet().fieldCount() > 0 ? DataSet().columns().at(0).name : QString();
}

void TFRList::acGridSelectRecordExecute()
{
    // The owner's OK does the choosing and hands the key back; without an owner nothing happens.
    if (OwnerForm())
        OwnerForm()->ActionList.execute(OwnerForm()->acPostSelectRecord);
}

void TFRList::acPublicEditRecordExecute()
{
    if (DataSet().isEmpty())
        return;
    const QString keyField = keyFieldName();
    THandBookData data(HBData().HandBookID(), haEditRecord, DataSet().fieldValue(keyField));
    // The current row is refreshed only when the nested window closed with OK, so a cancelled edit
    // leaves the grid as it was.
    if (ExecuteHandBook(Context(), data))
        DataSet().refreshRecord();
}

void TFRList::acPublicInsertRecordExecute()
{
    const QString keyField = keyFieldName();
    THandBookData data(HBData().HandBookID(), haInsertRecord, db::Value::null());
    // A null key asks for a new row; after OK the data holds the saved row's key, which is then
    // located by the key field.
    if (ExecuteHandBook(Context(), data))
        common::RefreshAndLocate(DataSet(), keyField, data.RecordID());
}

QString TFRList::DeleteQuestion() const
{
    QString title;
    QString field;
    // The first visible column in display order names the row; its title comes from the matching
    // grid column, the last one when several match.
    for (const QString& shown : ehgdList->visualOrder()) {
        if (!ehgdList->isColumnVisible(shown))
            continue;
        field = shown;
        for (const ui::GridColumn& column : ehgdList->columns()) {
            if (column.field == shown)
                title = column.title();
        }
        break;
    }
    // With no visible column, the dataset's first field is used, titled by its own name.
    if (field.isEmpty() && DataSet().fieldCount() > 0) {
        field = DataSet().columns().at(0).name;
        title = field;
    }
    const QString text = field.isEmpty() ? QString() : ui::CellText().display(DataSet().fieldValue(field));
    // Example: a visible column NAME titled Наименование, with current value Болт, puts
    // "Наименование=Болт" in the question.
    return QStringLiteral("Элемент справочника \"%1=%2\" будет удален. Удалить?").arg(title, text);
}

void TFRList::acPublicDeleteRecordExecute()
{
    if (DataSet().isEmpty())
        return;
    common::ConfirmDelete([this] { DataSet().deleteRecord(); }, DeleteQuestion());
}

} // namespace handbook
