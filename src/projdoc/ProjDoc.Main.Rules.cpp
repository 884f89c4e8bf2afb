// Which of the register module's actions the current rows allow: by the row's status and the user's access letter
// on it (D < R < W < C < F), each time a current row changes and each time a grid is entered.

#include "common/DataUtils.h"
#include "common/Utils.h"
#include "db/DataSet.h"
#include "projdoc/ProjDoc.DM.h"
#include "projdoc/ProjDoc.Main.h"
#include "session/ClientManager.h"
#include "session/SettingsCatalogue.h"
#include "ui/ActionBoundary.h"
#include "ui/ActionList.h"
#include "ui/ActionUtils.h"

#include <QAction>

namespace projdoc {

namespace {

constexpr qint64 kArchivedObject = 2;
constexpr qint64 kIssueReleased = 2;
constexpr qint64 kArchivedIssue = 3;

bool inBrowse(const db::DataSet& dataSet)
{
    return dataSet.state() == db::DataSet::State::Browse || dataSet.state() == db::DataSet::State::Inactive;
}

// The field of the current row; null when the list is closed or empty.
db::Value current(const db::DataSet& dataSet, QStringView field)
{
    if (!dataSet.hasCurrentRow())
        return db::Value::null();
    return dataSet.fieldValue(field);
}

QString letterOf(const db::DataSet& dataSet)
{
    return common::GetFieldValueDef(dataSet, QStringLiteral("FK_ACCESSTYPE"), QString());
}

} // namespace

QString TProjDoc::objectLetter() const
{
    return letterOf(dm().dsetObject);
}

// Visible only while it was visible (the active grid's category showed it) and p holds.
void TProjDoc::setKeptIfVisible(const QString& name, bool p, bool enabled)
{
    QAction* item = action(name);
    ui::SetActionVisibleEnabled(item, item->isVisible() && p, enabled);
}

void TProjDoc::setEnabled(const QString& name, bool enabled)
{
    ui::SetActionEnabled(action(name), enabled);
}

// --- Data changes ----------------------------------------------------------------------------------------------------

void TProjDoc::connectDataChanges()
{
    TProjDoc2_DM& data = dm();
    const std::pair<db::DataSet*, void (TProjDoc::*)()> reactions[] = {
        {&data.dsetObject, &TProjDoc::dsrcObjectDataChange},
        {&data.dsetBranche, &TProjDoc::dsrcBrancheDataChange},
        {&data.dsetBuilding, &TProjDoc::dsrcBuildingDataChange},
        {&data.dsetIssued, &TProjDoc::dsrcIssuedDataChange},
        {&data.dsetAssignment, &TProjDoc::dsrcAssignmentDataChange},
        {&data.dsetObjectTypes, &TProjDoc::dsrcObjectTypesDataChange},
    };
    for (const auto& [dataSet, reaction] : reactions) {
        const auto run = [this, reaction] { ui::runAction(this, [this, reaction] { (this->*reaction)(); }); };
        connect(dataSet, &db::DataSet::afterScroll, this, run);
        connect(dataSet, &db::DataSet::recordChanged, this, run);
    }
}

void TProjDoc::dsrcObjectDataChange()
{
    if (!inBrowse(dm().dsetObject))
        return;
    OnScrollObject();
    applyObjectRules();
    // The album, assignment, branche and building actions hang on the object's letter too.
    applyIssueRules();
    applyAssignmentRules();
    applyLevelRules();
}

void TProjDoc::dsrcBrancheDataChange()
{
    if (!inBrowse(dm().dsetBranche))
        return;
    OnScrollBranche();
    applyLevelRules();
}

void TProjDoc::dsrcBuildingDataChange()
{
    if (!inBrowse(dm().dsetBuilding))
        return;
    OnScrollBuilding();
    applyLevelRules();
}

void TProjDoc::dsrcIssuedDataChange()
{
    if (!inBrowse(dm().dsetIssued))
        return;
    ShowIssuedFolder();
    applyIssueRules();
    keepCurrentIssue();
}

void TProjDoc::dsrcAssignmentDataChange()
{
    if (!inBrowse(dm().dsetAssignment))
        return;
    ShowAssignmentFolder();
    applyAssignmentRules();
    applyLevelRules();
}

void TProjDoc::dsrcObjectTypesDataChange()
{
    if (dm().IssueView() == isByStadyTypes && isVisible())
        dm().ReOpenIssuedByTypes();
}

// The bill-of-materials module and its reports open the issue kept here.
void TProjDoc::keepCurrentIssue()
{
    if (session::TClientManager* session = dm().Context().session)
        session->Settings().SetLocalSetting(session::settings::IssueId.Name(), dm().dsetIssued, QStringLiteral("ID"));
}

// --- Rules -----------------------------------------------------------------------------------------------------------

void TProjDoc::applyRowRules()
{
    applyObjectRules();
    applyIssueRules();
    applyAssignmentRules();
    applyLevelRules();
}

void TProjDoc::applyObjectRules()
{
    const db::DataSet& objects = dm().dsetObject;
    const bool p = !current(objects, u"ID").isNullOrUnassigned();
    const bool archived = current(objects, u"FK_STATUS_ID").toInt64() == kArchivedObject;
    const QString letter = letterOf(objects);
    const bool write = common::AccessAtLeast(letter, QStringLiteral("W"));
    setEnabled(QStringLiteral("acCreateObject"), true);
    setKeptIfVisible(QStringLiteral("acEditObject"), p, p && !archived && write);
    // Freeing deletes the object: the server asks for C there, so the action does too.
    setKeptIfVisible(QStringLiteral("actFreeObject"), p,
                     p && !archived && common::AccessAtLeast(letter, QStringLiteral("C")));
    setKeptIfVisible(QStringLiteral("acMoveObjectToArchive"), p, p && !archived && write);
    setKeptIfVisible(QStringLiteral("acBackObjectFromArchive"), p, p && archived && write);
    setKeptIfVisible(QStringLiteral("actOpenObjectDirectory"), p, p);
    setKeptIfVisible(QStringLiteral("acGetObjectCopies"), p, p);
}

// An account without a register user (SYSDBA) is nobody's: the rules ask, they do not complain.
bool TProjDoc::isCurrentUser(qint64 userId) const
{
    try {
        return userId == dm().Context().currentUserId();
    } catch (const std::exception&) {
        return false;
    }
}

void TProjDoc::applyIssueRules()
{
    const db::DataSet& issues = dm().dsetIssued;
    // A row without a responsible user counts as no row.
    const bool p = !current(issues, u"fk_rep_user_id").isNullOrUnassigned();
    const qint64 status = current(issues, u"FK_STATUS_ID").toInt64();
    const QString letter = letterOf(issues);
    const bool write = p && common::AccessAtLeast(letter, QStringLiteral("W"));
    const bool open = status != kArchivedIssue;

    setKeptIfVisible(QStringLiteral("acOpenIssueDirectory"), p, p);
    setEnabled(QStringLiteral("acCreateAlbum"), common::AccessAtLeast(objectLetter(), QStringLiteral("W")));
    for (const char* name : {"acEditAlbum", "acDeleteIssued", "acMoveIssueToArchive"})
        setKeptIfVisible(QString::fromLatin1(name), p, write && open);
    setKeptIfVisible(QStringLiteral("acCreateNextIssued"), p, write);
    ui::SetActionVisibleEnabled(action(QStringLiteral("acCommentIssue")), p, write && open);
    setKeptIfVisible(QStringLiteral("acSetIssued2Work"), p, write && status == kIssueReleased);
    setKeptIfVisible(QStringLiteral("acBackIssueFromArchive"), p, write && status == kArchivedIssue);
    const bool responsible = p && isCurrentUser(current(issues, u"fk_rep_user_id").toInt64());
    setKeptIfVisible(QStringLiteral("acSync"), p,
                     p && open && common::AccessAtLeast(letter, QStringLiteral("F")) && responsible);
    for (const char* name : {"acGetIssueCopies", "acNewPrintBill", "acShowWorkTime", "acShowSpec"})
        setKeptIfVisible(QString::fromLatin1(name), p, p);
}

void TProjDoc::applyAssignmentRules()
{
    const bool p = !current(dm().dsetAssignment, u"ID").isNullOrUnassigned();
    const bool write = common::AccessAtLeast(objectLetter(), QStringLiteral("W"));
    setKeptIfVisible(QStringLiteral("acOpenAssigmentDirectory"), p, p);
    setEnabled(QStringLiteral("acCreateAssignment"), write);
    setKeptIfVisible(QStringLiteral("acEditAssignment"), p, p && write);
}

// The branche, building, group-insertion and handbook assignment actions change the object as much as their
// neighbours do: enabled only in their own grid and with at least W on the object (editing and deleting also need
// a current row).
void TProjDoc::applyLevelRules()
{
    const QString activeGrid = GridName(m_activeGridTag);
    const bool write = common::AccessAtLeast(objectLetter(), QStringLiteral("W"));
    const bool object = !current(dm().dsetObject, u"ID").isNullOrUnassigned();
    const bool branche = !current(dm().dsetBranche, u"ID").isNullOrUnassigned();
    const bool building = !current(dm().dsetBuilding, u"ID").isNullOrUnassigned();
    const bool assignment = !current(dm().dsetAssignment, u"ID").isNullOrUnassigned();
    const std::pair<const char*, bool> rules[] = {
        {"acCreateBranche", object},          {"acEditBranche", branche},   {"acDeleteBranche", branche},
        {"acCreateBuilding", branche},        {"acEditBuilding", building}, {"acDeleteBuilding", building},
        {"acShowGroupAlbumInsert", building}, {"acCreateOrder", object},    {"acEditOrder", assignment},
    };
    for (const auto& [name, row] : rules) {
        QAction* item = action(QString::fromLatin1(name));
        ui::SetActionEnabled(item, ui::categoryNames(ui::GetActionCategory(item), activeGrid) && write && row);
    }
}

} // namespace projdoc
