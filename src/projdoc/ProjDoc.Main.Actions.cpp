// The register module's actions: what each one is, which grids show it, and what it runs.

#include "common/Common.Datasets.h"
#include "common/DataUtils.h"
#include "common/Utils.h"
#include "db/DataSet.h"
#include "projdoc/ProjDoc.DM.h"
#include "projdoc/ProjDoc.EditAlbum.h"
#include "projdoc/ProjDoc.EditAssignment.h"
#include "projdoc/ProjDoc.EditBranche.h"
#include "projdoc/ProjDoc.EditBuilding.h"
#include "projdoc/ProjDoc.EditObject.h"
#include "projdoc/ProjDoc.Images.h"
#include "projdoc/ProjDoc.Main.h"
#include "projdoc/ProjDoc.Services.h"
#include "ui/ActionList.h"
#include "ui/ActionUtils.h"
#include "ui/DbGrid.h"
#include "ui/DbGridView.h"
#include "ui/Desktop.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QToolBar>

#include <stdexcept>

namespace projdoc {

namespace {

// The category of each action is the object name of the grid it belongs to. An action used from
// several grids gets the names joined by '|', as the folder and group album actions do.
const QString kObjectGrid = QStringLiteral("dbgdEhObject");
const QString kBrancheGrid = QStringLiteral("dbgdEhBranche");
const QString kBuildingGrid = QStringLiteral("dbgdEhBuilding");
const QString kIssueGrid = QStringLiteral("dbgdIssues");
const QString kAssignmentGrid = QStringLiteral("dbgdEhAssignment");

// moveToArchive binds two values in order: the current row's ID, then the kind, either "OBJECT" or
// "ISSUED". Each pair of actions shares these two statements.
const QString kMoveToArchive = QStringLiteral("EXECUTE PROCEDURE RSP_MOVE2ARCHIVE(:OBJECT_ID,:ARC_TYPE)");
const QString kBackFromArchive = QStringLiteral("EXECUTE PROCEDURE RSP_BACKFROMARCHIVE(:OBJECT_ID,:ARC_TYPE)");

// Returns null when the list is closed or has no rows, so callers can test the result instead of
// reading a field off an empty list. Callers that convert with toInt64 pass on whatever null
// converts to.
db::Value currentId(const db::DataSet& dataSet)
{
    if (!dataSet.isOpen() || dataSet.isEmpty())
        return db::Value::null();
    return dataSet.fieldValue(u"ID");
}

} // namespace

// Every action of the module is made here. The caption doubles as the tooltip until a caller sets
// another one, and the tag starts at 0. A null handler leaves the action without an execute
// handler, so the caller installs its own, as acNewError does. The handler is a member pointer,
// bound to this through a lambda that m_actions keeps.
QAction* TProjDoc::newAction(const QString& name, const QString& caption, const QString& category,
                             const QString& picture, void (TProjDoc::*handler)())
{
    QAction* created = m_actions->addAction(name, caption);
    created->setToolTip(caption);
    created->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    if (!picture.isEmpty())
        created->setIcon(ProjDocIcon(picture));
    ui::SetActionCategory(created, category);
    ui::SetActionTag(created, 0);
    if (handler)
        m_actions->setExecuteHandler(created, [this, handler] { (this->*handler)(); });
    // A Qt shortcut only works on an action held by a widget. Without this line, F2, Insert and
    // Delete would do nothing.
    QWidget::addAction(created);
    return created;
}

// The toolbar entries and the context menu find actions by name, so every group must be created
// before these lookups run.
void TProjDoc::createActions()
{
    createObjectActions();
    createBrancheBuildingActions();
    createIssueActions();
    createAssignmentActions();
    createFreeActions();
    m_toolBar->addSeparator();
    m_toolBar->addAction(action(QStringLiteral("acShowGroupAlbumInsert")));
    m_toolBar->addAction(action(QStringLiteral("acIssues")));
}

void TProjDoc::createObjectActions()
{
    // The tooltip is replaced right after creation, which drops the "..." that newAction copied
    // from the caption.
    QAction* create = newAction(QStringLiteral("acCreateObject"), QStringLiteral("Создать объект..."), kObjectGrid,
                                QStringLiteral("object"), &TProjDoc::acCreateObjectExecute);
    create->setToolTip(QStringLiteral("Создать объект"));
    create->setShortcut(Qt::Key_Insert);
    newAction(QStringLiteral("acEditObject"), QStringLiteral("Редактировать..."), kObjectGrid, QStringLiteral("edit"),
              &TProjDoc::acEditObjectExecute)
        ->setShortcut(Qt::Key_F2);
    newAction(QStringLiteral("actFreeObject"), QStringLiteral("Освободить"), kObjectGrid, QStringLiteral("free"),
              &TProjDoc::actFreeObjectExecute)
        ->setShortcut(Qt::Key_Delete);
    newAction(QStringLiteral("acMoveObjectToArchive"), QStringLiteral("Переместить обьект в архив"), kObjectGrid,
              QStringLiteral("archive"), &TProjDoc::acMoveObjectToArchiveExecute);
    newAction(QStringLiteral("acBackObjectFromArchive"), QStringLiteral("Вернуть обьект из архива"), kObjectGrid,
              QStringLiteral("unarchive"), &TProjDoc::acBackObjectFromArchiveExecute);
    newAction(QStringLiteral("acGetObjectCopies"), QStringLiteral("Получить копии по обьекту..."), kObjectGrid,
              QStringLiteral("copies"), &TProjDoc::acGetCopiesExecute);
    // The category lists all three grids, because the action is offered on the object, branch and
    // building grids alike.
    QAction* open = newAction(QStringLiteral("actOpenObjectDirectory"), QStringLiteral("Открыть папку обьекта ..."),
                              kObjectGrid + u'|' + kBrancheGrid + u'|' + kBuildingGrid, QStringLiteral("folder"),
                              &TProjDoc::actOpenDirectoryExecute);
    open->setShortcut(Qt::Key_Return);
    // Enter opens the folder from these grids only: in any other box of the frame (the filters' name box) it is
    // that box's own key.
    open->setShortcutContext(Qt::WidgetShortcut);
    // With WidgetShortcut, only a widget that holds the action reacts to the key, so each of the
    // three grid views gets the action itself.
    for (TProjdocGridTag tag : {gObject, gBranche, gBuilding})
        m_grids[tag]->view()->addAction(open);
}

void TProjDoc::createBrancheBuildingActions()
{
    // Insert, F2 and Delete are set again on each grid's create, edit and delete actions. The
    // category is what keeps each action with its own grid.
    newAction(QStringLiteral("acCreateBranche"), QStringLiteral("Создать очередь..."), kBrancheGrid,
              QStringLiteral("branche"), &TProjDoc::acCreateBrancheExecute)
        ->setShortcut(Qt::Key_Insert);
    newAction(QStringLiteral("acEditBranche"), QStringLiteral("Редактировать..."), kBrancheGrid, QStringLiteral("edit"),
              &TProjDoc::acEditBrancheExecute)
        ->setShortcut(Qt::Key_F2);
    newAction(QStringLiteral("acDeleteBranche"), QStringLiteral("Удалить..."), kBrancheGrid, QStringLiteral("delete"),
              &TProjDoc::acDeleteBrancheExecute)
        ->setShortcut(Qt::Key_Delete);
    newAction(QStringLiteral("acCreateBuilding"), QStringLiteral("Создать здание..."), kBuildingGrid,
              QStringLiteral("building"), &TProjDoc::acCreateBuildingExecute)
        ->setShortcut(Qt::Key_Insert);
    newAction(QStringLiteral("acEditBuilding"), QStringLiteral("Редактировать..."), kBuildingGrid,
              QStringLiteral("edit"), &TProjDoc::acEditBuildingExecute)
        ->setShortcut(Qt::Key_F2);
    newAction(QStringLiteral("acDeleteBuilding"), QStringLiteral("Удалить..."), kBuildingGrid, QStringLiteral("delete"),
              &TProjDoc::acDeleteBuildingExecute)
        ->setShortcut(Qt::Key_Delete);
    // The action belongs to both the building and the issue grid, and it also sits on the toolbar
    // through createActions. Its tooltip replaces the shorter caption.
    newAction(QStringLiteral("acShowGroupAlbumInsert"), QStringLiteral("Добавить альбомы"),
              kBuildingGrid + u'|' + kIssueGrid, QStringLiteral("groupAlbums"),
              &TProjDoc::acShowGroupAlbumInsertExecute)
        ->setToolTip(QStringLiteral("Групповое добавление альбомов"));
}

void TProjDoc::createIssueActions()
{
    // The issue grid's actions all edit albums or issues of the data module's dsetIssued, or hand
    // work to services of the main window.
    newAction(QStringLiteral("acCreateAlbum"), QStringLiteral("Создать альбом..."), kIssueGrid, QStringLiteral("album"),
              &TProjDoc::acCreateAlbumExecute)
        ->setShortcut(Qt::Key_Insert);
    newAction(QStringLiteral("acEditAlbum"), QStringLiteral("Редактировать альбом..."), kIssueGrid,
              QStringLiteral("edit"), &TProjDoc::acEditAlbumExecute)
        ->setShortcut(Qt::Key_F2);
    newAction(QStringLiteral("acDeleteIssued"), QStringLiteral("Удалить выпуск..."), kIssueGrid,
              QStringLiteral("delete"), &TProjDoc::acDeleteIssuedExecute)
        ->setShortcut(Qt::Key_Delete);
    newAction(QStringLiteral("acCreateNextIssued"), QStringLiteral("Создать следующий выпуск"), kIssueGrid,
              QStringLiteral("nextIssue"), &TProjDoc::acCreateNextIssuedExecute);
    newAction(QStringLiteral("acCommentIssue"), QStringLiteral("Комментарий к выпуску"), kIssueGrid,
              QStringLiteral("comment"), &TProjDoc::acCommentIssueExecute);
    newAction(QStringLiteral("acSetIssued2Work"), QStringLiteral("Перевести выпуск в работу"), kIssueGrid,
              QStringLiteral("toWork"), &TProjDoc::acSetIssued2WorkExecute);
    newAction(QStringLiteral("acMoveIssueToArchive"), QStringLiteral("Переместить в архив"), kIssueGrid,
              QStringLiteral("archive"), &TProjDoc::acMoveIssueToArchiveExecute);
    newAction(QStringLiteral("acBackIssueFromArchive"), QStringLiteral("Вернуть из архива"), kIssueGrid,
              QStringLiteral("unarchive"), &TProjDoc::acBackIssueFromArchiveExecute);
    newAction(QStringLiteral("acGetIssueCopies"), QStringLiteral("Получить копии..."), kIssueGrid,
              QStringLiteral("copies"), &TProjDoc::acGetCopiesExecute);
    newAction(QStringLiteral("acSync"), QStringLiteral("Синхронизировать..."), kIssueGrid, QStringLiteral("sync"),
              &TProjDoc::acSyncExecute);
    // Unlike the object folder action, this Return shortcut keeps the WidgetWithChildrenShortcut
    // context that newAction gives it.
    newAction(QStringLiteral("acOpenIssueDirectory"), QStringLiteral("Открыть папку выпуска ..."), kIssueGrid,
              QStringLiteral("folder"), &TProjDoc::actOpenDirectoryExecute)
        ->setShortcut(Qt::Key_Return);
    newAction(QStringLiteral("acShowGeneralDataForm"), QStringLiteral("Общие данные"), kIssueGrid,
              QStringLiteral("generalData"), &TProjDoc::acShowGeneralDataFormExecute);
    // A new documentation error against the current issue, in the errors module's dialog.
    QAction* newError =
        newAction(QStringLiteral("acNewError"), QStringLiteral("Новая ошибка"), kIssueGrid, QString(), nullptr);
    // The handler is installed apart from newAction because it is a lambda rather than a member
    // function.
    newError->setToolTip(QStringLiteral("Создать новую ошибку"));
    // The service is looked up on each trigger, not at creation. If there is no service, the user
    // gets the not-available box. If there is no current issue, nothing happens and no message is
    // shown.
    m_actions->setExecuteHandler(newError, [this] {
        const auto& show = dm().Services().showNewError;
        const db::Value issue = currentId(dm().dsetIssued);
        if (!show)
            common::InfoBox(NotAvailableText());
        else if (!issue.isNullOrUnassigned())
            show(issue.toInt64());
    });
    // The print bill, work time and spec actions only open other modules' forms. None of them
    // reads the current issue.
    newAction(QStringLiteral("acNewPrintBill"), QStringLiteral("Создать заявку на печать"), kIssueGrid,
              QStringLiteral("printBill"), &TProjDoc::acNewPrintBillExecute);
    newAction(QStringLiteral("acShowWorkTime"), QStringLiteral("Рабочее время"), kIssueGrid, QStringLiteral("workTime"),
              &TProjDoc::acShowWorkTimeExecute);
    newAction(QStringLiteral("acShowSpec"), QStringLiteral("Спецификация"), kIssueGrid, QStringLiteral("spec"),
              &TProjDoc::acShowSpecExecute);
}

void TProjDoc::createAssignmentActions()
{
    // acCreateOrder and acCreateAssignment share a caption but take different routes. Orders go
    // through the "ORD" handbook and assignments through EditAssignment. Only the first has the
    // Insert key.
    newAction(QStringLiteral("acCreateOrder"), QStringLiteral("Создать задание..."), kAssignmentGrid,
              QStringLiteral("assignment"), &TProjDoc::acCreateOrderExecute)
        ->setShortcut(Qt::Key_Insert);
    newAction(QStringLiteral("acEditOrder"), QStringLiteral("Редактировать..."), kAssignmentGrid,
              QStringLiteral("edit"), &TProjDoc::acEditOrderExecute)
        ->setShortcut(Qt::Key_F2);
    newAction(QStringLiteral("acCreateAssignment"), QStringLiteral("Создать задание..."), kAssignmentGrid,
              QStringLiteral("assignment"), &TProjDoc::acCreateAssignmentExecute);
    newAction(QStringLiteral("acEditAssignment"), QStringLiteral("Редактировать..."), kAssignmentGrid,
              QStringLiteral("edit"), &TProjDoc::acEditAssignmentExecute);
    newAction(QStringLiteral("acOpenAssigmentDirectory"), QStringLiteral("Открыть папку задания ..."), kAssignmentGrid,
              QStringLiteral("folder"), &TProjDoc::actOpenDirectoryExecute)
        ->setShortcut(Qt::Key_Return);
    // The caption is the action's own name, and it has no picture. The group list's
    // currentIndexChanged also runs this same handler.
    newAction(QStringLiteral("acFilterOrder"), QStringLiteral("acFilterOrder"), kAssignmentGrid, QString(),
              &TProjDoc::acFilterOrderExecute);
}

void TProjDoc::createFreeActions()
{
    // An empty category ties these actions to no grid.
    newAction(QStringLiteral("acIssues"), QStringLiteral("Журнал регистрации изменений"), QString(),
              QStringLiteral("journal"), &TProjDoc::acIssuesExecute);
    newAction(QStringLiteral("acReFreshAll"), QStringLiteral("Обновить"), QString(), QString(),
              &TProjDoc::acReFreshAllExecute);
    // acNothing is created both hidden and disabled, and it has no handler. It is still listed in
    // the context menu's second group.
    ui::SetActionVisibleEnabled(
        newAction(QStringLiteral("acNothing"), QStringLiteral("acNothing"), QString(), QString(), nullptr), false,
        false);
}

// The menu is put together from action names, so it needs createActions to have run first. The
// issue folder action is the default, which Qt draws in bold.
void TProjDoc::createContextMenu()
{
    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("ppmProjDoc"));
    const auto add = [this](std::initializer_list<const char*> names) {
        for (const char* name : names)
            m_contextMenu->addAction(action(QString::fromLatin1(name)));
    };
    add({"actOpenObjectDirectory", "acOpenIssueDirectory", "acOpenAssigmentDirectory"});
    m_contextMenu->setDefaultAction(action(QStringLiteral("acOpenIssueDirectory")));
    m_contextMenu->addSeparator();
    add({"acCreateObject", "acEditObject", "actFreeObject", "acCreateBranche", "acEditBranche", "acDeleteBranche",
         "acCreateBuilding", "acEditBuilding", "acDeleteBuilding", "acCreateAlbum", "acShowGroupAlbumInsert",
         "acEditAlbum", "acDeleteIssued", "acCreateOrder", "acEditOrder", "acNothing"});
    m_contextMenu->addSeparator();
    add({"acCreateNextIssued", "acCommentIssue", "acSetIssued2Work", "acMoveObjectToArchive", "acBackObjectFromArchive",
         "acGetObjectCopies", "acMoveIssueToArchive", "acBackIssueFromArchive", "acGetIssueCopies", "acSync"});
    m_contextMenu->addSeparator();
    add({"acShowGeneralDataForm", "acNewError", "acNewPrintBill", "acShowWorkTime", "acShowSpec"});
}

// --- Objects ---------------------------------------------------------------------------------------------------------

void TProjDoc::acCreateObjectExecute()
{
    // The add, edit and delete actions of objects, branches, buildings and albums differ only in
    // the mode they pass to their dialog function.
    EditObject(dm(), eaAddRecord);
}

void TProjDoc::acEditObjectExecute()
{
    EditObject(dm(), eaEditsRecord);
}

// The data module says why an object may not be freed or what to ask; a refusal of the server goes on to the action.
void TProjDoc::actFreeObjectExecute()
{
    // A failed result with empty error text means the object is refused without a message. Failed
    // with text, the text is shown as an error. On success, the result holds the question, and the
    // object is freed only when the user answers Yes.
    const vn::Result<QString> question = dm().FreeObjectQuestion();
    if (!question) {
        if (!question.error().isEmpty())
            common::ErrorBox(question.error());
        return;
    }
    if (common::WarningBox(*question) == common::IDYES)
        dm().FreeObject();
}

// A null current ID means nothing is run. After the procedure, the object list is filtered again
// through FilterObject. Any other list is refreshed and moved back to the same row. For example,
// an issue with ID 42 ends with RefreshAndLocate(dsetIssued, "ID", 42).
void TProjDoc::moveToArchive(const QString& procedure, const QString& kind, db::DataSet& dataSet)
{
    const db::Value id = currentId(dataSet);
    if (id.isNull())
        return;
    // The values are bound in the order the statements name their parameters: OBJECT_ID, then
    // ARC_TYPE.
    dm().Context().common->ExecDBProc(procedure, {id, kind});
    if (&dataSet == &dm().dsetObject)
        FilterObject();
    else
        common::RefreshAndLocate(dataSet, QStringLiteral("ID"), id);
}

void TProjDoc::acMoveObjectToArchiveExecute()
{
    moveToArchive(kMoveToArchive, QStringLiteral("OBJECT"), dm().dsetObject);
}

void TProjDoc::acBackObjectFromArchiveExecute()
{
    moveToArchive(kBackFromArchive, QStringLiteral("OBJECT"), dm().dsetObject);
}

// Shared by the object's and the issue's copies: the active grid decides whose folder.
void TProjDoc::acGetCopiesExecute()
{
    // When the active grid is neither the object grid nor the issue grid, the folder stays empty
    // and the action stops. An empty folder field stops it the same way.
    QString folder;
    if (m_activeGridTag == gObject)
        folder = currentFolder(dm().dsetObject, u"OBJECT_FOLDER");
    else if (m_activeGridTag == gIsuies)
        folder = currentFolder(dm().dsetIssued, u"ISSUED_FOLDER");
    if (folder.isEmpty())
        return;
    // Copies run the sync form in the download direction. acSync runs the same form as an upload.
    if (const auto& show = dm().Services().showSyncForm)
        show(folder, TSyncDirection::dDownload);
    else
        common::InfoBox(NotAvailableText());
}

// --- Branches and buildings ----------------------------------------------------------------------------------------

void TProjDoc::acCreateBrancheExecute()
{
    EditBranche(dm(), eaAddRecord);
}

void TProjDoc::acEditBrancheExecute()
{
    EditBranche(dm(), eaEditsRecord);
}

void TProjDoc::acDeleteBrancheExecute()
{
    EditBranche(dm(), eaDeleteRecord);
}

void TProjDoc::acCreateBuildingExecute()
{
    EditBuilding(dm(), eaAddRecord);
}

void TProjDoc::acEditBuildingExecute()
{
    EditBuilding(dm(), eaEditsRecord);
}

void TProjDoc::acDeleteBuildingExecute()
{
    EditBuilding(dm(), eaDeleteRecord);
}

void TProjDoc::acShowGroupAlbumInsertExecute()
{
    const auto& show = dm().Services().showGroupAlbumInsert;
    if (!show) {
        common::InfoBox(NotAvailableText());
        return;
    }
    // The building's ID is taken as it stands. A closed or empty building list gives a null ID.
    show(currentId(dm().dsetBuilding).toInt64());
    // Both lists are closed and opened again, so that any albums added by the dialog appear in
    // them.
    for (db::DataSet* list : {&dm().dsetIssued, &dm().dsetAlbum}) {
        list->close();
        common::OpenDataSetStdCompare(*list);
    }
}

// --- Issues ----------------------------------------------------------------------------------------------------------

// In the by-type view the new album's stage and type become current, so that the issue list shows it.
void TProjDoc::relocateStagesAndTypes(const db::Value& stage, const db::Value& type)
{
    // The stage list is reopened so that it holds a stage the new album may have brought. The
    // stage is made current before the type, and the issue list is reopened last, after both are
    // set.
    TProjDoc2_DM& data = dm();
    data.dsetObjectStady.close();
    common::OpenDataSetAnsiCompare(data.dsetObjectStady);
    data.dsetObjectStady.locate(u"PK_ALBSTADY_ID", stage);
    data.dsetObjectTypes.locate(u"FK_ALBTYPE_ID", type);
    data.ReOpenIssuedByTypes();
}

void TProjDoc::acCreateAlbumExecute()
{
    // Nothing more happens if the dialog returns false or the issue list is not in the
    // by-stage-and-type view.
    if (!EditAlbum(dm(), eaAddRecord) || dm().IssueView() != isByStadyTypes)
        return;
    const db::DataSet& album = dm().dsetAlbum;
    // The album ID and the current issue are read before the relocation, because relocating
    // reopens the lists and moves their rows.
    const db::Value albumId = album.fieldValue(u"ID");
    const db::Value issue = currentId(dm().dsetIssued);
    relocateStagesAndTypes(album.fieldValue(u"FK_ALBSTADY_ID"), album.fieldValue(u"FK_ALBTYPE_ID"));
    // If the new album's issue is not in the reopened list, the row that was current before is
    // looked up by its ID. If that ID was null, the list stays where reopening left it.
    if (!dm().dsetIssued.locate(u"FK_ALBUM_ID", albumId) && !issue.isNull())
        dm().dsetIssued.locate(u"ID", issue);
}

void TProjDoc::acEditAlbumExecute()
{
    EditAlbum(dm(), eaEditsRecord);
}

void TProjDoc::acDeleteIssuedExecute()
{
    EditAlbum(dm(), eaDeleteRecord);
}

void TProjDoc::acCreateNextIssuedExecute()
{
    // An incomplete result means no next issue was made, and its message is shown as an error.
    const TNextIssueResult result = dm().rCreateNextIssued(true);
    if (!result.complete())
        common::ErrorBox(result.message());
}

// The comment is edited in the "ISS" handbook, which is told the key field and its value. The list
// is refreshed and located on the same ID only when the handbook returns true.
void TProjDoc::acCommentIssueExecute()
{
    const db::Value id = currentId(dm().dsetIssued);
    THandBookCall call;
    call.code = QStringLiteral("ISS");
    call.action = THandBookAction::haEditRecord;
    call.addParam(QStringLiteral("KeyFieldName"), QStringLiteral("ID"));
    call.addParam(QStringLiteral("KeyFieldValue"), id);
    if (RunHandBook(dm().Services(), call))
        common::RefreshAndLocate(dm().dsetIssued, QStringLiteral("ID"), id);
}

void TProjDoc::acSetIssued2WorkExecute()
{
    dm().rSetIssued2Work();
}

void TProjDoc::acMoveIssueToArchiveExecute()
{
    moveToArchive(kMoveToArchive, QStringLiteral("ISSUED"), dm().dsetIssued);
}

void TProjDoc::acBackIssueFromArchiveExecute()
{
    moveToArchive(kBackFromArchive, QStringLiteral("ISSUED"), dm().dsetIssued);
}

void TProjDoc::acSyncExecute()
{
    const QString folder = currentFolder(dm().dsetIssued, u"ISSUED_FOLDER");
    if (folder.isEmpty())
        return;
    if (const auto& show = dm().Services().showSyncForm)
        show(folder, TSyncDirection::dUpload);
    else
        common::InfoBox(NotAvailableText());
}

// A missing main-action service does nothing at all. The other service actions in this file show
// the not-available box instead.
void TProjDoc::runMainWindowAction(const QString& name)
{
    if (const auto& run = dm().Services().runMainAction)
        run(name);
}

void TProjDoc::acShowGeneralDataFormExecute()
{
    runMainWindowAction(QStringLiteral("acCommonData"));
}

void TProjDoc::acNewPrintBillExecute()
{
    if (const auto& show = dm().Services().showEditPrintBill)
        show();
    else
        common::InfoBox(NotAvailableText());
}

void TProjDoc::acShowWorkTimeExecute()
{
    runMainWindowAction(QStringLiteral("acShowWorkTimeModule"));
}

void TProjDoc::acShowSpecExecute()
{
    runMainWindowAction(QStringLiteral("acShowSpecModule"));
}

// --- Assignments -----------------------------------------------------------------------------------------------------

void TProjDoc::acCreateOrderExecute()
{
    // The new order gets the current object as its FK_OBJECT_ID. After a successful run, the
    // assignment list is moved to the ID left in call.recordId. The group list is then refilled,
    // since the order may carry a new group.
    THandBookCall call;
    call.code = QStringLiteral("ORD");
    call.action = THandBookAction::haInsertRecord;
    call.addParam(QStringLiteral("FK_OBJECT_ID"), currentId(dm().dsetObject));
    if (!RunHandBook(dm().Services(), call))
        return;
    common::RefreshAndLocate(dm().dsetAssignment, QStringLiteral("ID"), call.recordId);
    refillGroupList();
}

// A null current assignment means no call. The SQLCond and PARAM_ID parameters hand the handbook a
// condition that matches only this row's ID.
void TProjDoc::acEditOrderExecute()
{
    const db::DataSet& assignments = dm().dsetAssignment;
    const db::Value id = currentId(assignments);
    if (id.isNull())
        return;
    THandBookCall call;
    call.code = QStringLiteral("ORD");
    call.action = THandBookAction::haEditRecord;
    call.recordId = id;
    call.addParam(QStringLiteral("FK_OBJECT_ID"), assignments.fieldValue(u"FK_OBJECT_ID"));
    call.addParam(QStringLiteral("SQLCond"), QStringLiteral("ID=:PARAM_ID"));
    call.addParam(QStringLiteral("PARAM_ID"), id);
    if (!RunHandBook(dm().Services(), call))
        return;
    // The same ID is located again after the refresh, and then the groups are read anew for the
    // current object.
    common::RefreshAndLocate(dm().dsetAssignment, QStringLiteral("ID"), id);
    refillGroupList();
}

void TProjDoc::acCreateAssignmentExecute()
{
    // Both assignment actions pass the current object's ID, not the assignment's.
    EditAssignment(dm(), eaAddRecord, currentId(dm().dsetObject).toInt64());
}

void TProjDoc::acEditAssignmentExecute()
{
    EditAssignment(dm(), eaEditsRecord, currentId(dm().dsetObject).toInt64());
}

// --- Without a grid --------------------------------------------------------------------------------------------------

void TProjDoc::acIssuesExecute()
{
    // The journal opens in select mode, and its result is not used.
    THandBookCall call;
    call.code = QStringLiteral("ISS");
    call.action = THandBookAction::haSelectRecord;
    RunHandBook(dm().Services(), call);
}

void TProjDoc::acReFreshAllExecute()
{
    dm().rRenewProjectDocForm();
}

} // namespace projdoc
