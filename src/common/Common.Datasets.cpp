/*
 * Builds the shared data module. The constructor's initialiser list makes the statements,
 * datasets, grant lists and actions on the client manager's two transactions, then setUpLists,
 * setUpUsers, setUpOrganisations and setUpActions give them their SQL texts and handlers. The
 * grant lists belong to one TPermissionLists owned by the module, its two datasets exposed under
 * the module's own names, and the grant actions forward to it. ExecDBProc and ExecProcResult share
 * runProc, which reuses spCommonProc's prepared text when it repeats and commits retaining after
 * each call. SetObjectMaster keeps at most one connection that rereads the other-users list when
 * an object list scrolls.
 */
#include "common/Common.Datasets.h"

#include "common/FolderPaths.h"
#include "db/Row.h"
#include "db/Transaction.h"
#include "session/ClientManager.h"
#include "ui/ActionBoundary.h"
#include "ui/ActionUtils.h"

#include <QAction>

#include <algorithm>

namespace common {

namespace {

// Each "--" comment ends at its line end, so the lines keep their breaks.
const QString kPrintKitBodySelect = QStringLiteral(
    "SELECT *\n"
    "FROM RV05_PRINTKITBODY b\n"
    "where\n"
    "b.FK_PRINTKIT_ID=:FK_PRINTKIT_ID  -- печатный комплект\n"
    "and\n"
    "b.PK_ALBSTADY_ID=:PK_ALBSTADY_ID -- раздел (стадия) альбома\n"
    "AND\n"
    "( COALESCE( b.PK_PAPERFORM_ID, COALESCE(:FK_PAPERFORM_ID,0) ) = COALESCE(:FK_PAPERFORM_ID,0) ) -- формат бумаги "
    "альбома\n"
    "AND\n"
    "( b.DATE_BEG<= CURRENT_DATE )  AND  ( CURRENT_DATE <= COALESCE(b.DATE_END, CURRENT_DATE) )  -- печатная форма "
    "на дату\n"
    "order by b.N_ORDERNUM");

// Left without its closing bracket so the insert and update texts below can end the argument list
// differently.
const QString kUsersModify = QStringLiteral(
    "EXECUTE PROCEDURE RSP_USERS_IU (:ID, :NAME, :D_BIRTHDAY, :D_DBEG, :D_DEND, :N_STATUS, :CH_FAMILY_NAME, "
    ":CH_FIRST_NAME, :CH_LAST_NAME, :F_OFF_RATE, :F_NOFF_RATE, :CH_EMAIL, :FK_ROLE_ID, :FK_ORG_ID");
// Inserts send no version; a change names the row's version as read, so a stale one is refused.
const QString kUsersInsert = kUsersModify + u')';
const QString kUsersUpdate = kUsersModify + QStringLiteral(", :OLD_N_ROW_VERSION)");
// By key: a row whose account name was just changed is still found (and a new row has no old name at all).
const QString kUsersRefresh = QStringLiteral("SELECT u.* FROM RV_RUSERS u WHERE u.ID = :ID");

// Built like the users' text: open at the end, closed by the insert form or extended with the
// version by the update form.
const QString kOrganisationModify = QStringLiteral(
    "EXECUTE PROCEDURE RSP_RORGANIZATION_IU (:ID, :CH_ORG_S_NAME, :NAME, :CH_ORG_PREF, :CH_ORG_HEAD, "
    ":CH_ORG_HEAD_NAME, :N_I_OBJECT_NEXT_INUMBER, :N_ISSUED_NEXT_INUMBER, :CH_ORG_DIR_NAME, :F_PERM_NEWOBJECT, "
    ":FK_NEWOBJECT_ACCESSTYPE, :F_PERM_NEWUSER, :FK_NEWUSER_ACCESSTYPE, :CH_SHIFRTEMPLATE_BASE, "
    ":CH_SHIFRTEMPLATE_END, :CH_SRO");
const QString kOrganisationInsert = kOrganisationModify + u')';
const QString kOrganisationUpdate = kOrganisationModify + QStringLiteral(", :OLD_N_ROW_VERSION)");

} // namespace

// Members initialise in declaration order, so Permissions exists before dsetGrantPermission and
// dsetNotGrantedUsers bind to its datasets. The work folder source answers an empty string until
// SetWorkFolderSource replaces it.
TdmCommonDatasets::TdmCommonDatasets(session::TClientManagerComponents& components, QObject* parent)
    : QObject(parent)
    , qry(components.pFIBTransaction, QStringLiteral("qry"))
    , spCommonProc(components.pFIBUpdateTransaction, QStringLiteral("spCommonProc"))
    , Permissions(*new TPermissionLists(components.pFIBTransaction, components.pFIBUpdateTransaction, this))
    , dsetGrantPermission(Permissions.dsetGrantPermission)
    , dsetNotGrantedUsers(Permissions.dsetNotGrantedUsers)
    , dsetUsersControl(components.pFIBTransaction, QStringLiteral("dsetUsersControl"), this)
    , dsetRoles(components.pFIBTransaction, QStringLiteral("dsetRoles"), this)
    , dsetOrganisation(components.pFIBTransaction, QStringLiteral("dsetOrganisation"), this)
    , dsetAccessType(components.pFIBTransaction, QStringLiteral("dsetAccessType"), this)
    , dsetAllAlbType(components.pFIBTransaction, QStringLiteral("dsetAllAlbType"), this)
    , dsetPrintKit(components.pFIBTransaction, QStringLiteral("dsetPrintKit"), this)
    , dsetPrintKitBody(components.pFIBTransaction, QStringLiteral("dsetPrintKitBody"), this)
    , dsetCHANGESTATUS_L(components.pFIBTransaction, QStringLiteral("dsetCHANGESTATUS_L"), this)
    , dsetREASONSTATUS_L(components.pFIBTransaction, QStringLiteral("dsetREASONSTATUS_L"), this)
    , aclCommonAList(this)
    , acOpenDirectory(aclCommonAList.addAction(QStringLiteral("acOpenDirectory"), QStringLiteral("Открыть папку")))
    , acCommPermissionChange(aclCommonAList.addAction(QStringLiteral("acCommPermissionChange"), QString()))
    , acCommGrantPermission(aclCommonAList.addAction(QStringLiteral("acCommGrantPermission"), QString()))
    , acCommRevokePermission(aclCommonAList.addAction(QStringLiteral("acCommRevokePermission"), QString()))
    , m_components(components)
    , m_workFolder([] { return QString(); })
{
    setObjectName(QStringLiteral("dmCommonDatasets"));
    setUpLists();
    setUpUsers();
    setUpOrganisations();
    setUpActions();
}

TdmCommonDatasets::~TdmCommonDatasets()
{
    // Ends any call still open on the procedure statement before the members are destroyed.
    spCommonProc.close();
}

void TdmCommonDatasets::setUpLists()
{
    dsetRoles.setSelectSql(QStringLiteral("SELECT * FROM RV_ROLE"));
    dsetAccessType.setSelectSql(QStringLiteral("SELECT * FROM RV11_ACCESSTYPE"));
    dsetAllAlbType.setSelectSql(
        QStringLiteral("SELECT PK_ALBTYPE_ID, CH_ALBTYPE_S_NAME, N_ALBTYPE_PRIOR, "
                       "CH_ALBTYPE_F_NAME FROM RV_ALBUM_STADY_TYPE a order by N_ALBTYPE_PRIOR"));
    dsetPrintKit.setSelectSql(QStringLiteral("SELECT * from RV05_PRINTKIT"));
    dsetPrintKitBody.setSelectSql(kPrintKitBodySelect);
    dsetCHANGESTATUS_L.setSelectSql(
        QStringLiteral("SELECT PK_STATUS_ID, CH_STATUS_NAME FROM RV02_LAYOUTCHANGE_STATUS"));
    dsetREASONSTATUS_L.setSelectSql(
        QStringLiteral("SELECT PK_STATUS_ID, CH_STATUS_NAME FROM RV02_CHANGEREASON_STATUS"));
}

void TdmCommonDatasets::setUpUsers()
{
    dsetUsersControl.setSelectSql(QStringLiteral("SELECT u.* FROM RV_RUSERS u"));
    dsetUsersControl.setInsertSql(kUsersInsert);
    dsetUsersControl.setUpdateSql(kUsersUpdate);
    dsetUsersControl.setRefreshSql(kUsersRefresh);
    dsetUsersControl.setUpdateTransaction(&m_components.pFIBUpdateTransaction);
    // Selects read through the read transaction given at construction; inserts and updates go
    // through the update transaction and, with auto-commit on, are committed one by one.
    dsetUsersControl.setAutoCommit(true);
}

void TdmCommonDatasets::setUpOrganisations()
{
    dsetOrganisation.setSelectSql(QStringLiteral("SELECT o.* FROM RV_ORGANIZATION o"));
    dsetOrganisation.setInsertSql(kOrganisationInsert);
    dsetOrganisation.setUpdateSql(kOrganisationUpdate);
    dsetOrganisation.setRefreshSql(QStringLiteral("SELECT o.* FROM RV_ORGANIZATION o where ID = :ID"));
    dsetOrganisation.setRefreshAfterDelete(true);
    dsetOrganisation.setUpdateTransaction(&m_components.pFIBUpdateTransaction);
    dsetOrganisation.setAutoCommit(true);
}

void TdmCommonDatasets::setUpActions()
{
    acOpenDirectory->setToolTip(QStringLiteral("Открыть в Проводнике папку выпуска"));
    acCommGrantPermission->setToolTip(QStringLiteral("Включить пользователя в список доступа"));
    acCommRevokePermission->setToolTip(QStringLiteral("Исключить пользователя"));

    aclCommonAList.setExecuteHandler(acOpenDirectory, [this] { openDirectory(); });
    aclCommonAList.setExecuteHandler(acCommPermissionChange, [this] {
        Permissions.ChangePermission(ui::GetActionHelpKeyword(acCommPermissionChange));
    });
    aclCommonAList.setExecuteHandler(acCommGrantPermission, [this] { Permissions.GrantPermission(); });
    aclCommonAList.setExecuteHandler(acCommRevokePermission, [this] { Permissions.ConfirmRevokePermission(); });
}

void TdmCommonDatasets::openDirectory()
{
    // A tag of 0 or below opens nothing; the folder comes from the work folder source at each
    // call.
    const qint64 issueId = ui::GetActionTag(acOpenDirectory);
    if (issueId > 0)
        OpenTargetFolder(spCommonProc, m_workFolder(), TargetType::Issue, issueId);
}

void TdmCommonDatasets::ExecDBProc(const QString& sql, const Values& values)
{
    runProc(sql, values);
}

db::Value TdmCommonDatasets::ExecProcResult(const QString& sql, const Values& values)
{
    const db::Row outputs = runProc(sql, values);
    return outputs.isEmpty() ? db::Value::null() : outputs.value(0);
}

db::Row TdmCommonDatasets::runProc(const QString& sql, const Values& values)
{
    // Closing first ends a call an earlier error left open, since the close at the end is then
    // skipped.
    spCommonProc.close();
    // The same text keeps its prepared form; clearing the parameters stops values of the previous
    // call reaching those this call leaves without a value.
    if (spCommonProc.sql() != sql)
        spCommonProc.prepare(sql);
    else
        spCommonProc.clearParams();
    // Values pair with parameters by position up to the shorter count: three parameters and five
    // values bind three, while three parameters and one value bind only the first.
    const int count = std::min(spCommonProc.paramCount(), static_cast<int>(values.size()));
    for (int i = 0; i < count; ++i)
        spCommonProc.setParam(i, BindableValue(values[static_cast<size_t>(i)]));
    spCommonProc.execute();
    db::Row outputs;
    // Only the first output row is kept; a call that returns none leaves outputs empty, which
    // ExecProcResult answers as null.
    if (spCommonProc.fetch())
        outputs = spCommonProc.row();
    spCommonProc.close();
    db::Transaction& transaction = spCommonProc.transaction();
    // commitRetaining commits the call's changes while keeping the transaction open for the next
    // caller; an inactive transaction is left alone.
    if (transaction.isActive())
        transaction.commitRetaining();
    return outputs;
}

TPermissionLists* TdmCommonDatasets::CreatePermissionLists(QObject* parent)
{
    // Each call makes a separate pair on the same two transactions, so frames do not share cursors
    // with Permissions.
    return new TPermissionLists(m_components.pFIBTransaction, m_components.pFIBUpdateTransaction, parent);
}

void TdmCommonDatasets::SetObjectMaster(db::DataSet* objects)
{
    // The previous master's connection goes first, so at most one object list is followed; a null
    // list just stops following.
    disconnect(m_objectFollow);
    if (!objects)
        return;
    // A slot must not throw: a failed reopen ends here, shown once.
    m_objectFollow = connect(objects, &db::DataSet::afterScroll, this, [this] {
        // A closed list is not opened by scrolling.
        if (dsetNotGrantedUsers.isOpen())
            ui::runAction(nullptr, [this] { dsetNotGrantedUsers.reopen(); });
    });
}

} // namespace common
