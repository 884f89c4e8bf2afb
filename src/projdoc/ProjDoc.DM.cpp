/*
 * Sets up the register's data module. Each register dataset gets its select, refresh, insert,
 * update and delete SQL, a key generator where the insert passes the key, and a master so details
 * follow the selected parent. The constructor configures every dataset, connects the current-row
 * tracking and opens them all in a fixed order; the destructor closes them in reverse. New-row
 * hooks fill defaults from the context and from server queries. Before-post hooks refuse a branch
 * or building number already used under the same parent. The current issue and object keys are
 * cached and announced only when they change.
 */
#include "projdoc/ProjDoc.DM.h"

#include "common/Common.Datasets.h"
#include "common/DataUtils.h"
#include "common/Utils.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "session/ClientManager.Components.h"
#include "ui/ActionBoundary.h"

#include <QRandomGenerator>
#include <QScopedValueRollback>

#include <cstdlib>

namespace projdoc {

namespace {


// Every dataset and the shared query read through the session's read transaction;
// context.components must be set before the module is built, since it is dereferenced here.
db::Transaction& readTransaction(const TProjDocContext& context)
{
    return context.components->pFIBTransaction;
}

// --- Register lists ------------------------------------------------------------------------------------------------

// I_RESPONSABLE is left out of the column lists: the server works it out per row only where a filter asks for it,
// and working it out for every row costs more than the rest of the list.
const QString kObjectColumns = QStringLiteral(
    "ID, FK_ORG_ID, N_I_OBJECT_INUMBER, F_BRANCHE_AVAILBLE, F_BUILDING_AVAILBLE, CH_NEXT_LEVEL_NAME, FK_STATUS_ID, "
    "STATUS_NAME, CH_OBJECT_S_NAME, CH_OBJECT_F_NAME, CH_CONTRACTORNAME, CH_COMMENT, OBJECT_FOLDER, FK_ACCESSTYPE, "
    "ACCESSTYPE_NAME, D_DATECR, N_ROW_VERSION");
// Ordered by the object's internal number; the refresh statement below re-reads a single row by
// the key bound to :OLD_ID.
const QString kObjectSelect =
    QStringLiteral("select %1 from RV01_OBJECT order by n_i_object_inumber").arg(kObjectColumns);
const QString kObjectRefresh = QStringLiteral("select %1 from RV01_OBJECT where ID = :OLD_ID").arg(kObjectColumns);
// The fifth value is a new object's status.
const QString kObjectInsert = QStringLiteral(
    "select ID from RSP_INS_ROBJECT(:FK_ORG_ID, :F_BRANCHE_AVAILBLE, :F_BUILDING_AVAILBLE, :CH_NEXT_LEVEL_NAME, 1, "
    ":CH_OBJECT_S_NAME, :CH_OBJECT_F_NAME, :CH_CONTRACTORNAME, :CH_COMMENT)");
// The row version read with the row is passed back as :OLD_N_ROW_VERSION, so N_ROW_VERSION must
// stay in kObjectColumns for the update to have it.
const QString kObjectUpdate = QStringLiteral(
    "execute procedure RSP_UPD_ROBJECT(:OLD_ID, :F_BRANCHE_AVAILBLE, :F_BUILDING_AVAILBLE, :CH_NEXT_LEVEL_NAME, "
    ":FK_STATUS_ID, :CH_OBJECT_S_NAME, :CH_OBJECT_F_NAME, :CH_CONTRACTORNAME, :CH_COMMENT, :OLD_N_ROW_VERSION)");
const QString kObjectDelete = QStringLiteral("execute procedure RSP_DEL_ROBJECT(:OLD_ID)");

const QString kBrancheColumns = QStringLiteral(
    "ID, FK_OBJECT_ID, N_BRANCHE_NUMBER, CH_BRANCHE_S_NAME, CH_NEXT_LEVEL_NAME, CH_BRANCHE_F_NAME, CH_VIEW_NAME, "
    "N_ROW_VERSION");
// Lists the branches of one object, bound by :ID; dsetBranche has dsetObject as its master, whose
// key column is ID.
const QString kBrancheSelect =
    QStringLiteral("select %1 from RV01_BRANCHE where FK_OBJECT_ID = :ID order by N_BRANCHE_NUMBER")
        .arg(kBrancheColumns);
const QString kBrancheRefresh = QStringLiteral("select %1 from RV01_BRANCHE where ID = :OLD_ID").arg(kBrancheColumns);
// The last value is the key drawn from GEN_RBRANCHE_ID just before the post.
const QString kBrancheInsert = QStringLiteral(
    "execute procedure RSP_INS_RBRANCHE(:MAS_ID, :CH_NEXT_LEVEL_NAME, :N_BRANCHE_NUMBER, :CH_BRANCHE_S_NAME, "
    ":CH_BRANCHE_F_NAME, :ID)");
const QString kBrancheUpdate =
    QStringLiteral("execute procedure RSP_UPD_RBRANCHE(:OLD_ID, :MAS_ID, :CH_NEXT_LEVEL_NAME, :N_BRANCHE_NUMBER, "
                   ":CH_BRANCHE_S_NAME, :CH_BRANCHE_F_NAME, :OLD_N_ROW_VERSION)");
const QString kBrancheDelete = QStringLiteral("execute procedure RSP_DEL_RBRANCHE(:OLD_ID)");

const QString kBuildingColumns =
    QStringLiteral("ID, FK_BRANCHE_ID, N_BUILDING_NUMBER, CH_BUILDING_S_NAME, CH_BUILDING_F_NAME, CH_NEXT_LEVEL_NAME, "
                   "CH_VIEW_NAME, N_ROW_VERSION");
// Lists the buildings of one branch by :ID; dsetBuilding's master is dsetBranche.
const QString kBuildingSelect =
    QStringLiteral("select %1 from RV01_BUILDING where FK_BRANCHE_ID = :ID order by N_BUILDING_NUMBER")
        .arg(kBuildingColumns);
const QString kBuildingRefresh =
    QStringLiteral("select %1 from RV01_BUILDING where ID = :OLD_ID").arg(kBuildingColumns);
// The key goes last as :ID, drawn from GEN_RBUILDING_ID before the post (see setUpBuildings).
const QString kBuildingInsert = QStringLiteral(
    "execute procedure RSP_INS_RBUILDING(:MAS_ID, :CH_NEXT_LEVEL_NAME, :N_BUILDING_NUMBER, :CH_BUILDING_S_NAME, "
    ":CH_BUILDING_F_NAME, :ID)");
const QString kBuildingUpdate =
    QStringLiteral("execute procedure RSP_UPD_RBUILDING(:OLD_ID, :MAS_ID, :CH_NEXT_LEVEL_NAME, :N_BUILDING_NUMBER, "
                   ":CH_BUILDING_S_NAME, :CH_BUILDING_F_NAME, :OLD_N_ROW_VERSION)");
const QString kBuildingDelete = QStringLiteral("execute procedure RSP_DEL_RBUILDING(:OLD_ID)");

// Also reads FK_BRANCHE_ID, which dsetAlbumNewRecord fills, and FK_ALBSTADY_ID; neither is among
// kAlbumValues, so the insert and update procedures do not take them.
const QString kAlbumColumns = QStringLiteral(
    "ID, FK_BUILDING_ID, FK_ALBSTADY_ID, FK_ALBTYPE_ID, N_ALBUM_NUMBER, CH_ALBUM_S_NAME, NAME, FK_PAPERFORM_ID, "
    "CH_OWN_ALBUMSHIFR, CH_OWN_BASESHIFR, CH_OWN_ORG_SNAME, CH_OWN_ORG_FNAME, CH_OWN_ORGHEADPOSITION, "
    "CH_OWN_ORGHEADFIO, FK_BRANCHE_ID, CH_CONTRACTORNAME, CH_SRO, CH_COMMENT, N_ROW_VERSION");
// Shared by the album insert and update, so both procedures get the same positional parameters;
// the order here is the procedures' order, e.g. CH_OWN_ORGHEADFIO before CH_OWN_ORGHEADPOSITION,
// unlike the column list.
const QString kAlbumValues =
    QStringLiteral(":FK_BUILDING_ID, :FK_ALBTYPE_ID, :N_ALBUM_NUMBER, :CH_ALBUM_S_NAME, :NAME, :FK_PAPERFORM_ID, "
                   ":CH_OWN_ALBUMSHIFR, :CH_OWN_BASESHIFR, :CH_OWN_ORG_SNAME, :CH_OWN_ORG_FNAME, :CH_OWN_ORGHEADFIO, "
                   ":CH_OWN_ORGHEADPOSITION, :CH_CONTRACTORNAME, :CH_SRO, :CH_COMMENT");
// No filter: a row is found in it by locate, as rCreateNextIssued does with the issue's album.
const QString kAlbumSelect = QStringLiteral("select %1 from RV01_ALBUM").arg(kAlbumColumns);
const QString kAlbumRefresh = QStringLiteral("select %1 from RV01_ALBUM where ID = :OLD_ID").arg(kAlbumColumns);
const QString kAlbumInsert = QStringLiteral("execute procedure RSP_INS_RALBUM(%1, :ID)").arg(kAlbumValues);
const QString kAlbumUpdate =
    QStringLiteral("execute procedure RSP_UPD_RALBUM(:OLD_ID, %1, :OLD_N_ROW_VERSION)").arg(kAlbumValues);
const QString kAlbumDelete = QStringLiteral("execute procedure RSP_DEL_RALBUM(:OLD_ID)");

const QString kIssuedColumns = QStringLiteral(
    "ch_album_s_name, n_album_number, name, fk_building_id, id, N_ISSUED_NUMBER, fk_album_id, fk_status_id, "
    "fk_rep_user_id, fk_norm_checker_id, fk_checker_id, n_issued_inumber, ch_albstady_s_name, ch_albtype_s_name, "
    "REP_USER_FULLNAME, ISSUED_FOLDER, FK_ALBSTADY_ID, FK_ALBTYPE_ID, FK_ACCESSTYPE, ACCESSTYPE_NAME, CH_COMMENT, "
    "CH_ALB_ISS_COMMENT, N_ROW_VERSION");
// Carries no filter of its own; SetIssueView adds either the building condition or the
// object-and-type condition, written against the alias i.
const QString kIssuedSelect =
    QStringLiteral("select %1 from rv01_issues i order by i.n_album_number, i.n_issued_number").arg(kIssuedColumns);
const QString kIssuedRefresh = QStringLiteral("select %1 from rv01_issues i where i.ID = :OLD_ID").arg(kIssuedColumns);
// Given the album's highest issue, the procedure makes the next one and answers its key.
const QString kIssuedInsert = QStringLiteral("SElect ID from RSP_RISSUED_CREATENEXT(:id)");
// Only the status and the three user keys are written back; the other issue columns come from the
// view and are not saved through this dataset.
const QString kIssuedUpdate = QStringLiteral(
    "execute procedure RSP_UPD_RISSUED(:OLD_ID, :FK_STATUS_ID, :FK_REP_USER_ID, :FK_NORM_CHECKER_ID, :FK_CHECKER_ID, "
    ":OLD_N_ROW_VERSION)");
const QString kIssuedDelete = QStringLiteral("execute procedure RSP_DEL_RISSUED(:OLD_ID)");

// The branch, building and album keys are read as well, so that the update below, which writes them back, keeps
// them instead of clearing them.
const QString kAssignmentColumns = QStringLiteral(
    "n_order_inumber, ch_contractor_sname, ch_albtypefrom_s_name, ch_albtype_s_name, ch_comment, CH_GROUPNAMES, "
    "d_datecr, n_i_object_inumber, ID, fk_albtype_id, fk_object_id, fk_contractor_id, ORDER_FOLDER, FK_BRANCHE_ID, "
    "FK_BUILDING_ID, FK_ALBUM_ID, FK_ACCESSTYPE, N_ROW_VERSION");
// The assignments of one object, bound by :ID from the master dsetObject.
const QString kAssignmentSelect =
    QStringLiteral("select %1 from rv_rorders o where o.fk_object_id = :ID order by n_order_inumber")
        .arg(kAssignmentColumns);
const QString kAssignmentRefresh =
    QStringLiteral("select %1 from rv_rorders o where o.ID = :OLD_ID").arg(kAssignmentColumns);
const QString kAssignmentInsert =
    QStringLiteral("execute procedure RSP_INS_RORDERS(:FK_OBJECT_ID, :FK_BRANCHE_ID, :FK_BUILDING_ID, :FK_ALBUM_ID, "
                   ":FK_CONTRACTOR_ID, :FK_ALBTYPE_ID, :ID)");
// A direct view update, not a procedure; it writes every key column read by kAssignmentColumns, so
// a column dropped from that list would be written as empty.
const QString kAssignmentUpdate = QStringLiteral(
    "UPDATE RV_RORDERS SET ID = :ID, FK_OBJECT_ID = :FK_OBJECT_ID, FK_BRANCHE_ID = :FK_BRANCHE_ID, "
    "FK_BUILDING_ID = :FK_BUILDING_ID, FK_ALBUM_ID = :FK_ALBUM_ID, FK_CONTRACTOR_ID = :FK_CONTRACTOR_ID, "
    "N_ORDER_INUMBER = :N_ORDER_INUMBER, D_DATECR = :D_DATECR, FK_ALBTYPE_ID = :FK_ALBTYPE_ID, "
    "N_ROW_VERSION = :OLD_N_ROW_VERSION WHERE ID = :OLD_ID");
const QString kAssignmentDelete = QStringLiteral("execute procedure RSP_DEL_RORDERS(:OLD_ID)");

const QString kContractorColumns = QStringLiteral(
    "ID, FK_CONTRACTOROF_ID, NAME, CH_CONTRACTOR_SNAME, CH_INN, CH_KPP, CH_OGRN, CH_ADDRESS, CH_POSTADDRESS, "
    "CH_HEAD, CH_HEADFIO, CH_CONTACTS, CH_TEL, CH_EMAIL");
// The key goes last as :ID, drawn from GEN_RCONTRACTORS_ID before the post.
const QString kContractorInsert = QStringLiteral(
    "execute procedure RSP_INS_RCONTRACTORS(:FK_CONTRACTOROF_ID, :NAME, :CH_CONTRACTOR_SNAME, :CH_INN, :CH_KPP, "
    ":CH_OGRN, :CH_ADDRESS, :CH_POSTADDRESS, :CH_HEAD, :CH_HEADFIO, :CH_CONTACTS, :CH_TEL, :CH_EMAIL, :ID)");

// --- Pick lists ----------------------------------------------------------------------------------------------------

const QString kAlbStadySelect =
    QStringLiteral("select ID, CH_ALBSTADY_S_NAME, NAME, '('||CH_ALBSTADY_S_NAME||') '||NAME as CH_ALBSTADY_SF_NAME "
                   "from RV_RALBSTADY");
// Each type of the stage in :ID carries N_ALBUM_COUNT from RSP01_GET_ALBUM_COUNT for :BUILDING_ID;
// the left join on 0=0 keeps a type even when the procedure returns no row for it.
const QString kAlbTypeSelect =
    QStringLiteral("select PK_ALBTYPE_ID, CH_ALBTYPE_S_NAME, N_ALBTYPE_PRIOR, CH_ALBTYPE_F_NAME, CH_ALBTYPE_SF_NAME, "
                   "ac.N_ALBUM_COUNT from RV_ALBUM_STADY_TYPE a "
                   "left join RSP01_GET_ALBUM_COUNT(:BUILDING_ID, a.PK_ALBTYPE_ID) ac ON (0=0) "
                   "where a.PK_ALBSTADY_ID = :ID order by N_ALBTYPE_PRIOR");
// A short column set for picking an object, unfiltered and unordered.
const QString kObjectListSelect = QStringLiteral(
    "select ID, FK_ORG_ID, N_I_OBJECT_INUMBER, F_BRANCHE_AVAILBLE, F_BUILDING_AVAILBLE, CH_NEXT_LEVEL_NAME, "
    "FK_STATUS_ID, CH_OBJECT_S_NAME from RV01_OBJECT");
// CH_VIEW_NAME is built as "(number) short name": branch 2 named North shows as "(2) North".
const QString kBrancheListSelect = QStringLiteral(
    "select ID, FK_OBJECT_ID, CH_NEXT_LEVEL_NAME, N_BRANCHE_NUMBER, CH_BRANCHE_S_NAME, NAME, "
    "'('||N_BRANCHE_NUMBER||') '||CH_BRANCHE_S_NAME CH_VIEW_NAME from RV_RBRANCHE where FK_OBJECT_ID = :ID "
    "order by N_BRANCHE_NUMBER");
const QString kBuildingListSelect = QStringLiteral(
    "select ID, FK_BRANCHE_ID, CH_NEXT_LEVEL_NAME, N_BUILDING_NUMBER, CH_BUILDING_S_NAME, NAME, "
    "'('||N_BUILDING_NUMBER||') '||CH_BUILDING_S_NAME CH_VIEW_NAME from RV_RBUILDING where FK_BRANCHE_ID = :ID "
    "order by N_BUILDING_NUMBER");
const QString kAlbumListSelect =
    QStringLiteral("select ID, FK_BUILDING_ID, FK_ALBSTADY_ID, FK_ALBTYPE_ID, N_ALBUM_NUMBER, CH_ALBUM_S_NAME, NAME "
                   "from RV_RALBUM where FK_BUILDING_ID = :ID");
const QString kPaperFormSelect = QStringLiteral("select PK_PAPERFORM_ID, PAPERFORM_NAME from RV_PAPERFORM");
const QString kAllAlbTypeSelect =
    QStringLiteral("select PK_ALBTYPE_ID, CH_ALBTYPE_S_NAME, N_ALBTYPE_PRIOR, CH_ALBTYPE_F_NAME, "
                   "'('||CH_ALBTYPE_S_NAME||') '||CH_ALBTYPE_F_NAME as CH_ALBTYPE_SF_NAME from RV_ALBUM_STADY_TYPE a "
                   "order by N_ALBTYPE_PRIOR");
// distinct, so each stage of the object appears once however many rows the view holds for it.
const QString kObjectStadySelect = QStringLiteral(
    "SELECT distinct PK_ALBSTADY_ID, CH_ALBSTADY_NAME FROM RV01_OBJECT_STADYTYPE where PK_OBJECT_ID = :ID");
// Bound by two parameters, not a master link; dsrcObjectStadyDataChange sets them from the current
// object and stage and reopens the list.
const QString kObjectTypesSelect =
    QStringLiteral("SELECT distinct FK_ALBTYPE_ID, CH_ALBTYPE_NAME FROM RV01_OBJECT_STADYTYPE "
                   "where PK_OBJECT_ID = :OBJECT_ID and PK_ALBSTADY_ID = :PK_ALBSTADY_ID order by N_ALBTYPE_PRIOR");
// Totals of one issue, bound by :ID from the master dsetIssued.
const QString kIssueTotalSelect =
    QStringLiteral("select * from RV01_ISSUES_TOTAL where PK_ISSUED_ID= :ID order by N_ORDER");

// --- Defaults and checks -------------------------------------------------------------------------------------------

const QString kMaxBrancheNumber = QStringLiteral(
    "select max(n_branche_number) max_of_n_branche_number from rv_rbranche where (fk_object_id = :fk_object_id)");
// The maximum is null for a branch with no buildings; nextNumber turns that into 1.
const QString kMaxBuildingNumber = QStringLiteral(
    "select max(n_building_number) max_of_n_building_number from rv_rbuilding where (fk_branche_id = :fk_branche_id)");
// The row's own key is excluded, so re-posting a row with its unchanged number is not a clash.
const QString kBrancheNumberTaken = QStringLiteral(
    "select ID from rv_rbranche where (id <> :id) and(fk_object_id = :fk_object_id) and(n_branche_number = "
    ":n_branche_number)");
const QString kBuildingNumberTaken = QStringLiteral(
    "select ID from rv_RBUILDING where (id <> :id) and(fk_branche_id = :fk_branche_id) and(n_building_number = "
    ":n_building_number)");

// A placeholder taxpayer number: twelve digits 0 to 8.
QString placeholderInn()
{
    QString inn;
    for (int i = 0; i < 12; ++i)
        inn += QChar(u'0' + QRandomGenerator::global()->bounded(9));
    return inn;
}

qint64 currentKey(const db::DataSet& dataSet)
{
    // 0 means there is no key to report: no current row, or a row being edited whose key may not
    // exist yet.
    if (!dataSet.hasCurrentRow() || dataSet.isEditing())
        return 0;
    return dataSet.fieldValue(u"ID").toInt64();
}

} // namespace

// Each initialiser reads the parameter context, not m_context, so the datasets do not depend on
// m_context being set first.
TProjDoc2_DM::TProjDoc2_DM(TProjDocContext context, QObject* parent)
    : QObject(parent)
    , qry(readTransaction(context), QStringLiteral("qry"))
    , dsetObject(readTransaction(context), QStringLiteral("dsetObject"), this)
    , dsetBranche(readTransaction(context), QStringLiteral("dsetBranche"), this)
    , dsetBuilding(readTransaction(context), QStringLiteral("dsetBuilding"), this)
    , dsetAlbum(readTransaction(context), QStringLiteral("dsetAlbum"), this)
    , dsetIssued(readTransaction(context), QStringLiteral("dsetIssued"), this)
    , dsetAssignment(readTransaction(context), QStringLiteral("dsetAssignment"), this)
    , dsetAlbStady_L(readTransaction(context), QStringLiteral("dsetAlbStady_L"), this)
    , dsetAlbType_L(readTransaction(context), QStringLiteral("dsetAlbType_L"), this)
    , dsetObject_L(readTransaction(context), QStringLiteral("dsetObject_L"), this)
    , dsetBranche_L(readTransaction(context), QStringLiteral("dsetBranche_L"), this)
    , dsetBuilding_L(readTransaction(context), QStringLiteral("dsetBuilding_L"), this)
    , dsetAlbum_L(readTransaction(context), QStringLiteral("dsetAlbum_L"), this)
    , dsetContractors(readTransaction(context), QStringLiteral("dsetContractors"), this)
    , dsetPaperForm_L(readTransaction(context), QStringLiteral("dsetPaperForm_L"), this)
    , dsetAllAlbType(readTransaction(context), QStringLiteral("dsetAllAlbType"), this)
    , dsetObjectStady(readTransaction(context), QStringLiteral("dsetObjectStady"), this)
    , dsetObjectTypes(readTransaction(context), QStringLiteral("dsetObjectTypes"), this)
    , dsetIssueTotal(readTransaction(context), QStringLiteral("dsetIssueTotal"), this)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("ProjDoc2_DM"));
    // These calls only configure SQL, masters and hooks; nothing opens until OpenDataSets, after
    // the signal connections, so the first scroll already reaches the followers.
    setUpObjects();
    setUpBranches();
    setUpBuildings();
    setUpAlbums();
    setUpIssues();
    setUpAssignments();
    setUpContractors();
    setUpPickLists();
    setUpStages();
    connectCurrentRows();
    OpenDataSets();
}

TProjDoc2_DM::~TProjDoc2_DM()
{
    // Closing must not throw out of a destructor; a lost connection leaves nothing to close anyway.
    try {
        CloseDataSets();
    } catch (...) {
    }
}

// --- Set-up ----------------------------------------------------------------------------------------------------------

void TProjDoc2_DM::setUpRegisterList(db::DataSet& dataSet)
{
    // Posts go through the update transaction and are committed one by one, while reading stays on
    // the read transaction.
    dataSet.setUpdateTransaction(&m_context.components->pFIBUpdateTransaction);
    dataSet.setAutoCommit(true);
}

void TProjDoc2_DM::setUpObjects()
{
    setUpRegisterList(dsetObject);
    dsetObject.setSelectSql(kObjectSelect);
    dsetObject.setRefreshSql(kObjectRefresh);
    dsetObject.setInsertSql(kObjectInsert);
    dsetObject.setUpdateSql(kObjectUpdate);
    dsetObject.setDeleteSql(kObjectDelete);
    // No generator here: the insert selects the new ID from RSP_INS_ROBJECT instead.
    dsetObject.setOnNewRecord([this](db::DataSet& ds) { dsetObjectNewRecord(ds); });
}

void TProjDoc2_DM::setUpBranches()
{
    setUpRegisterList(dsetBranche);
    dsetBranche.setSelectSql(kBrancheSelect);
    dsetBranche.setRefreshSql(kBrancheRefresh);
    dsetBranche.setInsertSql(kBrancheInsert);
    dsetBranche.setUpdateSql(kBrancheUpdate);
    dsetBranche.setDeleteSql(kBrancheDelete);
    // The key is drawn before the post so that kBrancheInsert can pass it as :ID.
    dsetBranche.setGenerator(QStringLiteral("GEN_RBRANCHE_ID"), QStringLiteral("ID"));
    // Empty strings typed into these fields are stored as null.
    dsetBranche.setEmptyAsNullFields({QStringLiteral("CH_BRANCHE_S_NAME"), QStringLiteral("CH_NEXT_LEVEL_NAME"),
                                      QStringLiteral("CH_BRANCHE_F_NAME")});
    dsetBranche.setMaster(&dsetObject);
    // Reopens with dsetObject, so the branch list always belongs to the selected object.
    dsetBranche.setOpenWithMaster(true);
    dsetBranche.setOnNewRecord([this](db::DataSet& ds) { dsetBrancheNewRecord(ds); });
    // The hook answers the outcome of CheckBrancheNumber: false when the number is already used.
    dsetBranche.setOnBeforePost([this](db::DataSet& ds) { return dsetBrancheBeforePost(ds); });
}

void TProjDoc2_DM::setUpBuildings()
{
    setUpRegisterList(dsetBuilding);
    dsetBuilding.setSelectSql(kBuildingSelect);
    dsetBuilding.setRefreshSql(kBuildingRefresh);
    dsetBuilding.setInsertSql(kBuildingInsert);
    dsetBuilding.setUpdateSql(kBuildingUpdate);
    dsetBuilding.setDeleteSql(kBuildingDelete);
    dsetBuilding.setGenerator(QStringLiteral("GEN_RBUILDING_ID"), QStringLiteral("ID"));
    dsetBuilding.setEmptyAsNullFields({QStringLiteral("CH_BUILDING_S_NAME"), QStringLiteral("CH_NEXT_LEVEL_NAME"),
                                       QStringLiteral("CH_BUILDING_F_NAME")});
    // The building list follows the selected branch.
    dsetBuilding.setMaster(&dsetBranche);
    dsetBuilding.setOpenWithMaster(true);
    dsetBuilding.setOnNewRecord([this](db::DataSet& ds) { dsetBuildingNewRecord(ds); });
    dsetBuilding.setOnBeforePost([this](db::DataSet& ds) { return dsetBuildingBeforePost(ds); });
}

void TProjDoc2_DM::setUpAlbums()
{
    setUpRegisterList(dsetAlbum);
    dsetAlbum.setSelectSql(kAlbumSelect);
    dsetAlbum.setRefreshSql(kAlbumRefresh);
    dsetAlbum.setInsertSql(kAlbumInsert);
    dsetAlbum.setUpdateSql(kAlbumUpdate);
    dsetAlbum.setDeleteSql(kAlbumDelete);
    // No master: the album list does not follow the building, and rCreateNextIssued opens it and
    // locates the album itself.
    dsetAlbum.setGenerator(QStringLiteral("GEN_RALBUM_ID"), QStringLiteral("ID"));
    dsetAlbum.setOnNewRecord([this](db::DataSet& ds) { dsetAlbumNewRecord(ds); });
}

void TProjDoc2_DM::setUpIssues()
{
    setUpRegisterList(dsetIssued);
    dsetIssued.setSelectSql(kIssuedSelect);
    dsetIssued.setRefreshSql(kIssuedRefresh);
    dsetIssued.setInsertSql(kIssuedInsert);
    dsetIssued.setUpdateSql(kIssuedUpdate);
    dsetIssued.setDeleteSql(kIssuedDelete);
    // SetIssueView sets this master again after changing the list's conditions.
    dsetIssued.setMaster(&dsetBuilding);
    dsetIssued.setOpenWithMaster(true);
    dsetIssued.setOnNewRecord([this](db::DataSet& ds) { dsetIssuedNewRecord(ds); });
    dsetIssueTotal.setSelectSql(kIssueTotalSelect);
    // Issue totals follow the selected issue but are not opened by OpenDataSets.
    dsetIssueTotal.setMaster(&dsetIssued);
}

void TProjDoc2_DM::setUpAssignments()
{
    setUpRegisterList(dsetAssignment);
    dsetAssignment.setSelectSql(kAssignmentSelect);
    dsetAssignment.setRefreshSql(kAssignmentRefresh);
    dsetAssignment.setInsertSql(kAssignmentInsert);
    dsetAssignment.setUpdateSql(kAssignmentUpdate);
    dsetAssignment.setDeleteSql(kAssignmentDelete);
    // The assignment key comes from GEN_RORDERS_ID before the post and reaches the insert as :ID.
    dsetAssignment.setGenerator(QStringLiteral("GEN_RORDERS_ID"), QStringLiteral("ID"));
    dsetAssignment.setMaster(&dsetObject);
    dsetAssignment.setOpenWithMaster(true);
}

void TProjDoc2_DM::setUpContractors()
{
    setUpRegisterList(dsetContractors);
    dsetContractors.setSelectSql(QStringLiteral("select %1 from RV_RCONTRACTORS").arg(kContractorColumns));
    dsetContractors.setRefreshSql(
        QStringLiteral("select %1 from RV_RCONTRACTORS where ID = :OLD_ID").arg(kContractorColumns));
    dsetContractors.setInsertSql(kContractorInsert);
    // Only an insert statement is configured for contractors, with the key drawn from
    // GEN_RCONTRACTORS_ID.
    dsetContractors.setGenerator(QStringLiteral("GEN_RCONTRACTORS_ID"), QStringLiteral("ID"));
    dsetContractors.setOnNewRecord([this](db::DataSet& ds) { dsetContractorsNewRecord(ds); });
}

void TProjDoc2_DM::setUpPickLists()
{
    dsetAlbStady_L.setSelectSql(kAlbStadySelect);
    dsetAlbType_L.setSelectSql(kAlbTypeSelect);
    // The type list follows the stage list; defaultAlbumType relies on this by locating a stage
    // before it opens the types.
    dsetAlbType_L.setMaster(&dsetAlbStady_L);
    dsetObject_L.setSelectSql(kObjectListSelect);
    dsetBranche_L.setSelectSql(kBrancheListSelect);
    dsetBranche_L.setMaster(&dsetObject_L);
    dsetBuilding_L.setSelectSql(kBuildingListSelect);
    dsetBuilding_L.setMaster(&dsetBranche_L);
    dsetAlbum_L.setSelectSql(kAlbumListSelect);
    dsetAlbum_L.setMaster(&dsetBuilding_L);
    dsetPaperForm_L.setSelectSql(kPaperFormSelect);
    // All album types of every stage, unfiltered.
    dsetAllAlbType.setSelectSql(kAllAlbTypeSelect);
}

void TProjDoc2_DM::setUpStages()
{
    dsetObjectStady.setSelectSql(kObjectStadySelect);
    // Stages follow the selected object.
    dsetObjectStady.setMaster(&dsetObject);
    dsetObjectStady.setOpenWithMaster(true);
    // The types list has no master; the lambda below reopens it when the stage list scrolls or its
    // row changes.
    dsetObjectTypes.setSelectSql(kObjectTypesSelect);
    // A slot must not throw: a failed reopen of the types ends here, shown once.
    const auto follow = [this] { ui::runAction(nullptr, [this] { dsrcObjectStadyDataChange(); }); };
    connect(&dsetObjectStady, &db::DataSet::afterScroll, this, follow);
    connect(&dsetObjectStady, &db::DataSet::recordChanged, this, follow);
}

// A post or cancel ends with one of these signals, once the row is complete again (not on the state change, which
// comes while a cancelled new row is still current).
void TProjDoc2_DM::connectCurrentRows()
{
    // Both signals feed the same followers; each follower drops repeats by comparing with its
    // cached key.
    for (auto signal : {&db::DataSet::afterScroll, &db::DataSet::recordChanged}) {
        connect(&dsetIssued, signal, this, &TProjDoc2_DM::followCurrentIssue);
        connect(&dsetObject, signal, this, &TProjDoc2_DM::followCurrentObject);
    }
}

void TProjDoc2_DM::followCurrentIssue()
{
    // While an edit is open the key may belong to a row not yet posted; the signal that follows
    // the post or cancel catches up.
    if (dsetIssued.isEditing())
        return;
    const qint64 id = currentKey(dsetIssued);
    // Only a real change is announced: scrolling back and forth within one row emits nothing.
    if (id == m_currentIssueId)
        return;
    m_currentIssueId = id;
    emit currentIssueChanged(id);
}

void TProjDoc2_DM::followCurrentObject()
{
    if (dsetObject.isEditing())
        return;
    // Same rule as followCurrentIssue, for the object list.
    const qint64 id = currentKey(dsetObject);
    if (id == m_currentObjectId)
        return;
    m_currentObjectId = id;
    emit currentObjectChanged(id);
}

// --- Opening and closing ---------------------------------------------------------------------------------------------

std::vector<db::DataSet*> TProjDoc2_DM::dataSetsInOpeningOrder()
{
    // Masters come before their details (object, branch, building, issues) and stages before
    // types, e.g. dsetAlbType_L after dsetAlbStady_L; CloseDataSets walks the list backwards.
    return {&dsetObject,     &dsetBranche,     &dsetBuilding,    &dsetIssued,   &dsetAlbum,
            &dsetAlbStady_L, &dsetAlbType_L,   &dsetAssignment,  &dsetObject_L, &dsetContractors,
            &dsetBranche_L,  &dsetBuilding_L,  &dsetAlbum_L,     &dsetPaperForm_L,
            &dsetObjectStady, &dsetObjectTypes};
}

void TProjDoc2_DM::OpenDataSets()
{
    for (db::DataSet* dataSet : dataSetsInOpeningOrder())
        common::OpenDataSetAnsiCompare(*dataSet);
}

void TProjDoc2_DM::CloseDataSets()
{
    // The section list must not be read again for a stage list that is being closed.
    const QScopedValueRollback closing(m_closing, true);
    const std::vector<db::DataSet*> dataSets = dataSetsInOpeningOrder();
    // Reverse order closes each detail before its master.
    for (auto it = dataSets.rbegin(); it != dataSets.rend(); ++it)
        (*it)->close();
}

vn::Result<QString> TProjDoc2_DM::WorkFolderPath(const QString& relativeFolder) const
{
    // workFolder is called on every use, so a changed folder setting takes effect at once.
    return GetWorkFolderPath(m_context.workFolder(), relativeFolder);
}

TFolderCheck TProjDoc2_DM::CheckDocumentFolder(const QString& relativeFolder) const
{
    const vn::Result<QString> folder = WorkFolderPath(relativeFolder);
    // A path that cannot be formed counts as unreachable, with its error as the problem text;
    // FreeObjectQuestion then refuses the free.
    if (!folder)
        return {TFolderContents::Unreachable, folder.error()};
    return CheckFolderContents(*folder, m_context.workFolder());
}

// --- New-record defaults -------------------------------------------------------------------------------------------

void TProjDoc2_DM::dsetObjectNewRecord(db::DataSet& dataSet)
{
    // The organisation is read from the context when the row is created.
    dataSet.setFieldValue(u"FK_ORG_ID", m_context.currentOrgId());
    dataSet.setFieldValue(u"CH_NEXT_LEVEL_NAME", QStringLiteral("Очереди"));
    // The table's defaults, so that the editor shows what the row will store.
    dataSet.setFieldValue(u"F_BRANCHE_AVAILBLE", 1);
    dataSet.setFieldValue(u"F_BUILDING_AVAILBLE", 1);
}

qint64 TProjDoc2_DM::nextNumber(const QString& sql, const db::Value& parent)
{
    common::QueryLease query = common::OpenCommonQuery(qry, sql, {parent});
    // No row or a null maximum gives 0, so the first child is numbered 1; a maximum of 7 gives 8.
    const db::Value maximum = query->fetch() ? query->value(0) : db::Value::null();
    return common::VarToIntDef(maximum, 0) + 1;
}

void TProjDoc2_DM::dsetBrancheNewRecord(db::DataSet& dataSet)
{
    // Numbered among the branches of the object selected in dsetObject at that moment.
    dataSet.setFieldValue(u"N_BRANCHE_NUMBER", nextNumber(kMaxBrancheNumber, dsetObject.fieldValue(u"ID")));
    dataSet.setFieldValue(u"CH_NEXT_LEVEL_NAME", QStringLiteral("Здания"));
}

void TProjDoc2_DM::dsetBuildingNewRecord(db::DataSet& dataSet)
{
    dataSet.setFieldValue(u"N_BUILDING_NUMBER", nextNumber(kMaxBuildingNumber, dsetBranche.fieldValue(u"ID")));
    dataSet.setFieldValue(u"CH_NEXT_LEVEL_NAME", QStringLiteral("Альбомы"));
}

void TProjDoc2_DM::dsetAlbumNewRecord(db::DataSet& dataSet)
{
    // The branch and building come from the current rows of their lists.
    dataSet.setFieldValue(u"FK_BRANCHE_ID", dsetBranche.fieldValue(u"ID"));
    dataSet.setFieldValue(u"FK_BUILDING_ID", dsetBuilding.fieldValue(u"ID"));
    // The stage is chosen first because the default type must belong to it.
    const db::Value stage = defaultAlbumStage();
    dataSet.setFieldValue(u"FK_ALBSTADY_ID", stage);
    dataSet.setFieldValue(u"FK_ALBTYPE_ID", defaultAlbumType(stage));
    // SetNewAlbumNumer reads FK_BUILDING_ID and FK_ALBTYPE_ID from dsetAlbum, so it must run after
    // both are set above.
    SetNewAlbumNumer();
}

// The stage chosen in the module's stage list, else the first stage there is.
db::Value TProjDoc2_DM::defaultAlbumStage()
{
    if (dsetObjectStady.isOpen() && !dsetObjectStady.isEmpty()) {
        const db::Value stage = dsetObjectStady.fieldValue(u"PK_ALBSTADY_ID");
        if (!stage.isNullOrUnassigned())
            return stage;
    }
    // The stage pick list is opened on demand; if it stays closed there is no default stage.
    common::OpenDataSetAnsiCompare(dsetAlbStady_L);
    if (!dsetAlbStady_L.isOpen())
        return db::Value::null();
    // Always the first row, whatever row the pick list was on before.
    dsetAlbStady_L.first();
    return dsetAlbStady_L.fieldValue(u"ID");
}

// The album type chosen in the module's type list, else the first type of the stage: the type list follows the
// stage list, so that is put on the stage first (a type of another stage would not fit the album).
db::Value TProjDoc2_DM::defaultAlbumType(const db::Value& stage)
{
    if (dsetObjectTypes.isOpen() && !dsetObjectTypes.isEmpty()) {
        const db::Value type = dsetObjectTypes.fieldValue(u"FK_ALBTYPE_ID");
        if (!type.isNullOrUnassigned())
            return type;
    }
    common::OpenDataSetAnsiCompare(dsetAlbStady_L);
    if (!dsetAlbStady_L.isOpen())
        return db::Value::null();
    // Locating the stage moves dsetAlbStady_L, so the detail type list opened next lists that
    // stage's types; a null stage leaves the list where it was.
    if (!stage.isNullOrUnassigned())
        dsetAlbStady_L.locate(u"ID", stage);
    common::OpenDataSetAnsiCompare(dsetAlbType_L);
    if (!dsetAlbType_L.isOpen() || dsetAlbType_L.isEmpty())
        return db::Value::null();
    dsetAlbType_L.first();
    return dsetAlbType_L.fieldValue(u"PK_ALBTYPE_ID");
}

void TProjDoc2_DM::dsetIssuedNewRecord(db::DataSet& dataSet)
{
    // A closed album list gives the new issue no album.
    dataSet.setFieldValue(u"FK_ALBUM_ID", dsetAlbum.isOpen() ? dsetAlbum.fieldValue(u"ID") : db::Value::null());
    // Every new issue starts with status 1 and the signed-in user in FK_REP_USER_ID.
    dataSet.setFieldValue(u"FK_STATUS_ID", 1);
    dataSet.setFieldValue(u"FK_REP_USER_ID", m_context.currentUserId());
}

void TProjDoc2_DM::dsetContractorsNewRecord(db::DataSet& dataSet)
{
    dataSet.setFieldValue(u"FK_CONTRACTOROF_ID", 1);
    // A fresh random value fills CH_INN on each new contractor, so the field is not empty when the
    // editor opens.
    dataSet.setFieldValue(u"CH_INN", placeholderInn());
}

int TProjDoc2_DM::SetNewAlbumNumer()
{
    // The server gives the number for the row's building and album type, so it depends on both
    // being set; the value is written into the row and also returned, narrowed to int.
    const db::Value number = m_context.common->ExecProcResult(
        QStringLiteral("execute procedure RSP_GET_NEXT_ALBUM_NUMBER (:FK_Building_ID, :FK_ALBTYPE_ID)"),
        {dsetAlbum.fieldValue(u"FK_BUILDING_ID"), dsetAlbum.fieldValue(u"FK_ALBTYPE_ID")});
    dsetAlbum.setFieldValue(u"N_ALBUM_NUMBER", number);
    return static_cast<int>(number.toInt64());
}

// --- Number checks -------------------------------------------------------------------------------------------------

bool TProjDoc2_DM::numberIsTaken(const QString& sql, const db::Value& id, const db::Value& parent,
                                 const db::Value& number)
{
    common::QueryLease query = common::OpenCommonQuery(qry, sql, {id, parent, number});
    // Any row found means another row under the same parent already uses the number.
    return query->fetch();
}

// A row not yet given its key (a new one before the post) is compared with every row.
bool TProjDoc2_DM::numberIsTaken(const QString& sql, const db::DataSet& row, QStringView numberField,
                                 const db::Value& parent)
{
    db::Value id = row.fieldValue(u"ID");
    if (id.isNullOrUnassigned())
        id = 0;
    return numberIsTaken(sql, id, parent, row.fieldValue(numberField));
}

vn::Status TProjDoc2_DM::CheckBrancheNumber()
{
    // The parent is the selected object: number 3 already used by another branch of it fails with
    // "3" in the message.
    if (!numberIsTaken(kBrancheNumberTaken, dsetBranche, u"N_BRANCHE_NUMBER", dsetObject.fieldValue(u"ID")))
        return vn::Status::success();
    return vn::Status::fail(QStringLiteral("Очередь с номером \"%1\" уже существует.")
                                .arg(dsetBranche.fieldValue(u"N_BRANCHE_NUMBER").toString()));
}

vn::Status TProjDoc2_DM::CheckBuildingNumber()
{
    if (!numberIsTaken(kBuildingNumberTaken, dsetBuilding, u"N_BUILDING_NUMBER", dsetBranche.fieldValue(u"ID")))
        return vn::Status::success();
    return vn::Status::fail(QStringLiteral("Здание с номером \"%1\" уже существует.")
                                .arg(dsetBuilding.fieldValue(u"N_BUILDING_NUMBER").toString()));
}

// The editors ask first and show the refusal; this only keeps a taken number out of the table.
bool TProjDoc2_DM::dsetBrancheBeforePost(db::DataSet&)
{
    // The status converts to true only on success, so a taken number makes the hook answer false.
    return static_cast<bool>(CheckBrancheNumber());
}

bool TProjDoc2_DM::dsetBuildingBeforePost(db::DataSet&)
{
    return static_cast<bool>(CheckBuildingNumber());
}

} // namespace projdoc
