/*
 * Defines the datasets of one issue for the general-data module and configures all of them from a
 * single table. Each table row gives a dataset's SQL texts, its master, the name templates know it
 * by, the view it reads and how it follows the issue. The constructor walks the table once to set
 * the SQL, the masters, the update transaction and the report sources, then installs the record
 * handlers. Before anything opens, the existence of every view is checked once per object, and
 * report sources over missing views are marked unavailable. OpenDataSets opens the issue row and
 * then the datasets that follow it, CloseDataSets closes in reverse table order, and the issue's
 * values are read from the Issued row.
 */
#include "gdata/GData.DataSets.h"

#include "common/DataUtils.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "report/DataRegistry.h"
#include "session/ClientManager.Components.h"
#include "session/ClientManager.h"
#include "session/SettingsCatalogue.h"

#include <algorithm>

namespace gdata {

namespace {

// The single issue row; most other datasets use it as their master.
const QString kIssuedSelect = QStringLiteral("select * from rv_rissued_info where pk_issued_id = :pk_issued_id");

const QString kLayoutSelect = QStringLiteral(
    "select * from RV02_LAYOUTS where fk_issued_id = :pk_issued_id order by n_layout_number, CH_LAYOUT_SUFFIX");
const QString kLayoutRefresh = QStringLiteral("select * from RV02_LAYOUTS where PK_LAYOUT_ID = :PK_LAYOUT_ID");
const QString kLayoutValues =
    QStringLiteral(":MAS_PK_ISSUED_ID, :N_LAYOUT_NUMBER, :CH_LAYOUT_F_NAME, :CH_LAYOUT_CHNGS, :CH_LAYOUT_SUFFIX, "
                   ":FK_PAPERFORM_ID, :N_MULTIPLICITY, :FK_CHANGESTATUS, :FK_REASONSTATUS, :CH_COMMENT");
// The insert is a select so the procedure's answer, renamed PK_LAYOUT_ID, gives the new row its
// key.
const QString kLayoutInsert =
    QStringLiteral("select NEW_LAYOUT_ID as PK_LAYOUT_ID from RSP02_LAYOUTS_INS_UPD(:PK_LAYOUT_ID, %1)")
        .arg(kLayoutValues);
// The old key and the old row version come from the OLD_ parameters; the edited values come from
// the shared list.
const QString kLayoutUpdate =
    QStringLiteral("EXECUTE PROCEDURE RSP02_LAYOUTS_INS_UPD(:OLD_PK_LAYOUT_ID, %1, :OLD_N_ROW_VERSION)")
        .arg(kLayoutValues);
const QString kLayoutDelete = QStringLiteral("EXECUTE PROCEDURE RSP_DEL_RLAYOUTS(:OLD_PK_LAYOUT_ID)");

const QString kSpecSelect =
    QStringLiteral("select * from RV_RLAYOUT_SPEC where fk_layout_id = :pk_layout_id order by ch_spec_f_name");
const QString kSpecRefresh = QStringLiteral("select * from RV_RLAYOUT_SPEC where PK_LSPEC_ID = :PK_LSPEC_ID");
const QString kSpecInsert =
    QStringLiteral("select PK_LSPEC_ID from RSP_INS_RLAYOUT_SPEC(:MAS_PK_LAYOUT_ID, :CH_SPEC_F_NAME)");
const QString kSpecUpdate =
    QStringLiteral("EXECUTE PROCEDURE RSP_UPD_RLAYOUT_SPEC(:OLD_PK_LSPEC_ID, :MAS_PK_LAYOUT_ID, :CH_SPEC_F_NAME, "
                   ":OLD_N_ROW_VERSION)");
const QString kSpecDelete = QStringLiteral("EXECUTE PROCEDURE RSP_DEL_RLAYOUT_SPEC(:OLD_PK_LSPEC_ID)");

// N_ATTACHED_ICON stays empty: the grid draws an icon in it.
const QString kRefDocColumns = QStringLiteral("r.*, cast('' as varchar(1)) as N_ATTACHED_ICON");
// The extra empty column is selected in both the list and the refresh, so a refreshed row has the
// same fields.
const QString kRefDocSelect = QStringLiteral("select %1 from RV_RREFDOC r where fk_issued_id = :pk_issued_id "
                                             "order by CH_REFDOC_TYPENAME, CH_ORDER_FIELD1, CH_ORDER_FIELD2")
                                  .arg(kRefDocColumns);
const QString kRefDocRefresh =
    QStringLiteral("select %1 from RV_RREFDOC r where PK_REFDOC_ID = :PK_REFDOC_ID").arg(kRefDocColumns);
const QString kRefDocInsert = QStringLiteral(
    "select PK_REFDOC_ID from RSP_INS_RREFDOC(:MAS_PK_ISSUED_ID, :CH_REFDOC_SHIFT, :CH_REFDOC_NAME, :N_ATTACHED)");
const QString kRefDocUpdate = QStringLiteral("EXECUTE PROCEDURE RSP_UPD_RREFDOC(:OLD_PK_REFDOC_ID, :MAS_PK_ISSUED_ID, "
                                             ":CH_REFDOC_SHIFT, :CH_REFDOC_NAME, :N_ATTACHED, :OLD_N_ROW_VERSION)");
const QString kRefDocDelete = QStringLiteral("EXECUTE PROCEDURE RSP_DEL_RREFDOC(:OLD_PK_REFDOC_ID)");

const QString kAlbumSelect =
    QStringLiteral("select * from rv_rissued_album where fk_albstady_id = :fk_albstady_id and "
                   "fk_building_id = :fk_building_id order by N_ALBTYPE_PRIOR, N_ALBUM_NUMBER");
const QString kBrancheAlbumSelect =
    QStringLiteral("select * from RV_RALBUM where fk_albstady_id = :fk_albstady_id and FK_BRANCHE_ID = :FK_BRANCHE_ID "
                   "order by N_ALBTYPE_PRIOR, N_BUILDING_NUMBER, N_ALBUM_NUMBER");
// The changes of every issue of the album up to this issue's number.
const QString kChangeSelect =
    QStringLiteral("select * from RV02_ISSUE_LAYOUTCHANGE where fk_album_id = :pk_album_id and "
                   "N_ISSUED_NUMBER <= :N_ISSUED_NUMBER order by N_ISSUED_NUMBER, n_layout_number");
// Like the change list, but issue number 0 is left out.
const QString kChangeSummarySelect =
    QStringLiteral("select * from RV02_ISSUE_LAYOUTCHANGE_SUMMARY where fk_album_id = :pk_album_id and "
                   "N_ISSUED_NUMBER <= :N_ISSUED_NUMBER and not(N_ISSUED_NUMBER=0) order by N_ISSUED_NUMBER");

const QString kMemoSelect = QStringLiteral(
    "select * from RV_RISSUED_MEMO where fk_issued_id = :pk_issued_id order by N_ORDERNUM, PK_MEMO_ID");
const QString kMemoRefresh = QStringLiteral("select * from RV_RISSUED_MEMO where PK_MEMO_ID = :PK_MEMO_ID");
const QString kMemoValues = QStringLiteral(
    ":FK_ISSUED_ID, :M_MEMOBODY, :CH_MEMOHEADER, :CH_USERNUM, :N_ORDERNUM, :FK_TYPE_ID, :B_PRINTHEADER");
// The server gives a new fragment its key and answers it.
const QString kMemoInsert =
    QStringLiteral("select NEW_MEMO_ID as PK_MEMO_ID from RSP_RISSUED_MEMO_IU(:PK_MEMO_ID, %1)").arg(kMemoValues);
const QString kMemoUpdate =
    QStringLiteral("EXECUTE PROCEDURE RSP_RISSUED_MEMO_IU(:PK_MEMO_ID, %1, :OLD_N_ROW_VERSION)").arg(kMemoValues);
const QString kMemoDelete = QStringLiteral("EXECUTE PROCEDURE RSP_RISSUED_MEMO_DEL(:PK_MEMO_ID)");
const QString kLoadsTableSelect =
    QStringLiteral("select * from RV0201_LOADSTABLE_MEMO where fk_memo_id=:pk_memo_id order by N_ORDER");
const QString kLoadsTableRefresh =
    QStringLiteral("select * from RV0201_LOADSTABLE_MEMO where PK_LTMEMO_ID = :PK_LTMEMO_ID");
const QString kLoadsTableValues = QStringLiteral(
    ":FK_LOADTABLE_ID, :CH_CAPTION, :CH_PREF, :CH_SUF, :N_ORDER, :CH_MEMOPREF, :CH_MEMOSUF");
const QString kLoadsTableInsert =
    QStringLiteral("select NEW_LTMEMO_ID as PK_LTMEMO_ID from RSP0201_LOADSTABLE_IUD(:PK_LTMEMO_ID, :MAS_PK_MEMO_ID, "
                   "%1, 0)")
        .arg(kLoadsTableValues);
const QString kLoadsTableUpdate =
    QStringLiteral("execute procedure RSP0201_LOADSTABLE_IUD(:PK_LTMEMO_ID, :FK_MEMO_ID, %1, 0, :OLD_N_ROW_VERSION)")
        .arg(kLoadsTableValues);
// The same procedure inserts and updates with last argument 0 and deletes with 1; the value list
// is sent in every case.
const QString kLoadsTableDelete =
    QStringLiteral("execute procedure RSP0201_LOADSTABLE_IUD(:PK_LTMEMO_ID, :FK_MEMO_ID, %1, 1)").arg(kLoadsTableValues);
const QString kLoadsRefresh = QStringLiteral("select * from RV0201_LOADS where PK_LOAD_ID = :PK_LOAD_ID");
const QString kLoadValues = QStringLiteral(
    ":CH_NAME, :F_FULLVALUE, :F_LOW_VALUE, :N_VALUE_TYPE, :F_KOEF, :N_LOADTYPE, :F_ACC_KOEF, :N_ORDER");
const QString kLoadInsert = QStringLiteral("select NEW_LOAD_ID as PK_LOAD_ID from RSP0201_LOAD_IUD(:PK_LOAD_ID, "
                                           ":MAS_FK_LOADTABLE_ID, %1, 0)")
                                .arg(kLoadValues);
const QString kLoadUpdate =
    QStringLiteral("execute procedure RSP0201_LOAD_IUD(:PK_LOAD_ID, :FK_LOADTABLE_ID, %1, 0, :OLD_N_ROW_VERSION)")
        .arg(kLoadValues);
const QString kLoadDelete =
    QStringLiteral("execute procedure RSP0201_LOAD_IUD(:PK_LOAD_ID, :FK_LOADTABLE_ID, %1, 1)").arg(kLoadValues);
const QString kLoadsSelect =
    QStringLiteral("select * from RV0201_LOADS where fk_loadtable_id=:fk_loadtable_id order by N_LOADTYPE,N_ORDER");
const QString kLoadSumsSelect = QStringLiteral(
    "select * from RV0201_LOADSUMS_2PRINT where PK_LOADTABLE_ID=:fk_loadtable_id order by N_COMBINATION_PRIORITY");

// Totals rounded up to hundredths by the server.
QString roundedUp(const QString& column)
{
    // The column name serves as both the argument and the alias, so the rounded value keeps the
    // column's name, for example F_T0TAL_POSITION.
    return QStringLiteral("(select OUT_VALUE from Rsp11_TRUNC(%1, 2, 1)) as %1").arg(column);
}

// The rounded total stands in the select list in place of the plain column; the ordering is by
// column position.
const QString kConstructMSelect =
    QStringLiteral("select CH_PROFILE_STDRT_FNAME, CH_CLASS0_STDRT_FNAME, CH_PROFILE_NAME, CH_GROUPNAME, %1, "
                   "CH_CLASS0_NAME, CH_CLASS0_STDRT_SNAME from RV06_ELEMENTrel_rep_KM "
                   "where fk_issue_id = :pk_issued_id order by 1, 2, 3, 4")
        .arg(roundedUp(QStringLiteral("F_T0TAL_POSITION")));
const QString kSteelSelect =
    QStringLiteral("select CH_PROFILE_STDRT_FNAME, CH_PROFILE_STDRT_SNAME, CH_CLASS0_STDRT_FNAME, CH_PROFILE_NAME, "
                   "CH_CLASS0_NAME, CH_CLASS0_STDRT_SNAME, %1 from RV06_ELEMENTREL_REP_KG "
                   "where fk_issue_id = :pk_issued_id order by 1, 2, 3, 4")
        .arg(roundedUp(QStringLiteral("F_T0TAL_POSITION")));
const QString kConcreteRSelect = QStringLiteral("select CH_CLASS0_STDRT_SNAME, CH_FULL_NAME_SVIS, %1 from "
                                                "RV06_ELEMENTREL_REP_CON where fk_issue_id = :pk_issued_id "
                                                "order by 1, 2, 3")
                                     .arg(roundedUp(QStringLiteral("F_T0TAL_QUANTITY")));
// A shared ordering clause, used by the M1 specification and by the drafts.
const QString kSpecM1Order =
    QStringLiteral("order by CH_POS_NAME_LV1, CH_GROUPNAME2 NULLS LAST, CH_POS_NAME_PART1 NULLS LAST, "
                   "N_POS_NUMBER NULLS LAST");
const QString kSpecM1Select =
    QStringLiteral("select * from RV06_ELEMENTREL_REP_M1 where fk_issue_id = :pk_issued_id %1").arg(kSpecM1Order);
const QString kSpecM2Select = QStringLiteral("select * from RV06_ELEMENTREL_REP_M2 where fk_issue_id = :pk_issued_id "
                                             "order by CH_POS_NAME_PART1 NULLS LAST, N_POS_NUMBER NULLS LAST");
const QString kSpecM3Select = QStringLiteral(
    "select * from RV06_ELEMENTREL_REP_M3 where fk_issue_id = :pk_issued_id order by CH_GROUPNAME NULLS LAST, "
    "CH_STDRT_NAME_PROFILE NULLS LAST, CH_NAME_CLASS0 NULLS LAST, CH_POS_NAME_PART1 NULLS LAST, N_POS_NUMBER NULLS "
    "LAST");
const QString kDraftsSelect =
    QStringLiteral("select * from RV06_ELEMENTREL_REP_DRAFTS where fk_issue_id = :pk_issued_id %1").arg(kSpecM1Order);
const QString kSpecDetailSelect = QStringLiteral(
    "select * from RV06_ELEMENTREL_REP_SPECDETAIL where fk_issue_id = :pk_issued_id order by CH_POS_NAME_LV1");

const QString kReportValueSelect =
    QStringLiteral("select * from rv_all_REPORT_VALUE where pk_issued_id = :pk_issued_id order by N_ORDER");
// A report value row is identified by the issue key together with the type key.
const QString kReportValueRefresh = QStringLiteral(
    "select * from rv_all_REPORT_VALUE where pk_issued_id = :OLD_PK_ISSUED_ID and PK_TYPE_ID = :OLD_PK_TYPE_ID");
const QString kReportValueUpdate = QStringLiteral("EXECUTE PROCEDURE RSP_UPD_REPORTFIELD_VALUE(:OLD_PK_ISSUED_ID, "
                                                  ":OLD_PK_TYPE_ID, :CH_VALUE, :CH_FONTNAME, :N_FONTSIZE, "
                                                  ":N_FONTSTYLE, :OLD_N_ROW_VERSION)");

// No stage or paper format on a form: any; only forms valid today; a null code name: any. Of several forms of
// one code the latest valid one comes first (then the highest key), so a button always takes the same form.
const QString kReportsSelect =
    QStringLiteral("select * from RV_REPORTS r where COALESCE(r.PK_ALBSTADY_ID,:FK_ALBSTADY_ID) = :FK_ALBSTADY_ID and "
                   "COALESCE(r.PK_PAPERFORM_ID, COALESCE(:FK_PAPERFORM_ID,0)) = COALESCE(:FK_PAPERFORM_ID,0) and "
                   "r.DATE_BEG <= CURRENT_DATE and CURRENT_DATE <= COALESCE(r.DATE_END, CURRENT_DATE) and "
                   "r.REPCODENAME = COALESCE(:REPCODENAME, r.REPCODENAME) "
                   "order by r.DATE_BEG desc, r.PK_REP_ID desc");

// Standards are not tied to any issue, so this dataset has no master.
const QString kStandartSelect = QStringLiteral("select * from RV_RSTANDART order by ch_stdrt_fname");
const QString kStandartRefresh = QStringLiteral("select * from RV_RSTANDART where PK_STDRT_ID = :PK_STDRT_ID");
// The procedure answers the key it gave, so the new row knows it.
const QString kStandartInsert = QStringLiteral(
    "select NEW_STDRT_ID as PK_STDRT_ID from RSP_INS_RSTANDART(:PK_STDRT_ID, :CH_STDRT_SNAME, :CH_STDRT_FNAME)");
const QString kStandartUpdate =
    QStringLiteral("EXECUTE PROCEDURE RSP_UPD_RSTANDART(:OLD_PK_STDRT_ID, :CH_STDRT_SNAME, :CH_STDRT_FNAME, "
                   ":OLD_N_ROW_VERSION)");
const QString kStandartDelete = QStringLiteral("EXECUTE PROCEDURE RSP_DEL_RSTANDART(:OLD_PK_STDRT_ID)");

// Looks the name up in the database's list of relations; upper() matches the stored upper-case
// names, and trim removes the padding of the fixed-width column.
const QString kViewsPresent =
    QStringLiteral("select trim(r.RDB$RELATION_NAME) from RDB$RELATIONS r where r.RDB$RELATION_NAME = upper(:NAME)");

// How a dataset follows the issue the set shows.
enum class Follows {
    Issue,     // opened with the issue (when its view exists) and closed with it
    CloseOnly, // closed with the issue, opened on its own (the issue row, the report field values)
    OnDemand,  // opened when a template or a page asks for it, closed with its master
};

// One dataset of the set: its texts (an empty one: none), its master, the name templates know it by (empty: not
// offered to templates) and the view it reads. A dataset with an update text posts through the update transaction
// and commits each change.
struct DataSetRow {
    // A pointer to member lets one static table serve every TGDataSets object.
    db::DataSet TGDataSets::*member = nullptr;
    // Null means the dataset has no master.
    db::DataSet TGDataSets::*master = nullptr;
    QString select{};
    QString insert{};
    QString update{};
    QString remove{};
    QString refresh{};
    QString reportName{};
    QString view{};
    // OnDemand is the default, so rows that do not set follows (the branch albums and the element
    // and specification reports) are not opened with the issue.
    Follows follows = Follows::OnDemand;
};

// Masters come before their details.
const std::vector<DataSetRow>& dataSetTable()
{
    using S = TGDataSets;
    // Built once on first use. Its order matters: setUp needs masters first so each detail finds
    // its master's report source, and CloseDataSets walks it backwards.
    static const std::vector<DataSetRow> table = {
        {.member = &S::Issued,
         .select = kIssuedSelect,
         .reportName = QStringLiteral("Issued"),
         .view = QStringLiteral("RV_RISSUED_INFO"),
         .follows = Follows::CloseOnly},
        {.member = &S::dsetLayout,
         .master = &S::Issued,
         .select = kLayoutSelect,
         .insert = kLayoutInsert,
         .update = kLayoutUpdate,
         .remove = kLayoutDelete,
         .refresh = kLayoutRefresh,
         .reportName = QStringLiteral("Layout"),
         .view = QStringLiteral("RV02_LAYOUTS"),
         .follows = Follows::Issue},
        {.member = &S::Spec,
         .master = &S::dsetLayout,
         .select = kSpecSelect,
         .insert = kSpecInsert,
         .update = kSpecUpdate,
         .remove = kSpecDelete,
         .refresh = kSpecRefresh,
         .reportName = QStringLiteral("Spec"),
         .view = QStringLiteral("RV_RLAYOUT_SPEC"),
         .follows = Follows::Issue},
        {.member = &S::RefDoc,
         .master = &S::Issued,
         .select = kRefDocSelect,
         .insert = kRefDocInsert,
         .update = kRefDocUpdate,
         .remove = kRefDocDelete,
         .refresh = kRefDocRefresh,
         .reportName = QStringLiteral("RefDoc"),
         .view = QStringLiteral("RV_RREFDOC"),
         .follows = Follows::Issue},
        {.member = &S::Album,
         .master = &S::Issued,
         .select = kAlbumSelect,
         .reportName = QStringLiteral("Album"),
         .view = QStringLiteral("RV_RISSUED_ALBUM"),
         .follows = Follows::Issue},
        {.member = &S::BrancheAlbum,
         .master = &S::Issued,
         .select = kBrancheAlbumSelect,
         .reportName = QStringLiteral("BrancheAlbum"),
         .view = QStringLiteral("RV_RALBUM")},
        {.member = &S::Change,
         .master = &S::Issued,
         .select = kChangeSelect,
         .reportName = QStringLiteral("Change"),
         .view = QStringLiteral("RV02_ISSUE_LAYOUTCHANGE"),
         .follows = Follows::Issue},
        {.member = &S::dsetChangeSummary,
         .master = &S::Issued,
         .select = kChangeSummarySelect,
         .reportName = QStringLiteral("ChangeSummary"),
         .view = QStringLiteral("RV02_ISSUE_LAYOUTCHANGE_SUMMARY"),
         .follows = Follows::Issue},
        {.member = &S::dsetRISSUEDMEMO,
         .master = &S::Issued,
         .select = kMemoSelect,
         .insert = kMemoInsert,
         .update = kMemoUpdate,
         .remove = kMemoDelete,
         .refresh = kMemoRefresh,
         .reportName = QStringLiteral("ISSMEMO"),
         .view = QStringLiteral("RV_RISSUED_MEMO"),
         .follows = Follows::Issue},
        {.member = &S::dsetLoadsTableMemo,
         .master = &S::dsetRISSUEDMEMO,
         .select = kLoadsTableSelect,
         .insert = kLoadsTableInsert,
         .update = kLoadsTableUpdate,
         .remove = kLoadsTableDelete,
         .refresh = kLoadsTableRefresh,
         .reportName = QStringLiteral("LoadsTable"),
         .view = QStringLiteral("RV0201_LOADSTABLE_MEMO"),
         .follows = Follows::Issue},
        {.member = &S::dsetLoads,
         .master = &S::dsetLoadsTableMemo,
         .select = kLoadsSelect,
         .insert = kLoadInsert,
         .update = kLoadUpdate,
         .remove = kLoadDelete,
         .refresh = kLoadsRefresh,
         .reportName = QStringLiteral("Loads"),
         .view = QStringLiteral("RV0201_LOADS"),
         .follows = Follows::Issue},
        {.member = &S::dsetLoadSums,
         .master = &S::dsetLoadsTableMemo,
         .select = kLoadSumsSelect,
         .reportName = QStringLiteral("LoadSums"),
         .view = QStringLiteral("RV0201_LOADSUMS_2PRINT"),
         .follows = Follows::Issue},
        {.member = &S::dsetConstructM,
         .master = &S::Issued,
         .select = kConstructMSelect,
         .reportName = QStringLiteral("Concrete"),
         .view = QStringLiteral("RV06_ELEMENTREL_REP_KM")},
        {.member = &S::dsetSteel,
         .master = &S::Issued,
         .select = kSteelSelect,
         .reportName = QStringLiteral("Stell"),
         .view = QStringLiteral("RV06_ELEMENTREL_REP_KG")},
        {.member = &S::dsetConcreteR,
         .master = &S::Issued,
         .select = kConcreteRSelect,
         .reportName = QStringLiteral("ConcreteR"),
         .view = QStringLiteral("RV06_ELEMENTREL_REP_CON")},
        {.member = &S::dsetSpec_M1,
         .master = &S::Issued,
         .select = kSpecM1Select,
         .reportName = QStringLiteral("Spec_M1"),
         .view = QStringLiteral("RV06_ELEMENTREL_REP_M1")},
        {.member = &S::dsetSpec_M2,
         .select = kSpecM2Select,
         .reportName = QStringLiteral("Spec_M2"),
         .view = QStringLiteral("RV06_ELEMENTREL_REP_M2")},
        {.member = &S::dsetSpec_M3,
         .select = kSpecM3Select,
         .reportName = QStringLiteral("Spec_M3"),
         .view = QStringLiteral("RV06_ELEMENTREL_REP_M3")},
        {.member = &S::dsetDrafts,
         .master = &S::Issued,
         .select = kDraftsSelect,
         .reportName = QStringLiteral("Drafts"),
         .view = QStringLiteral("RV06_ELEMENTREL_REP_DRAFTS")},
        {.member = &S::dsetSpecDetail,
         .master = &S::Issued,
         .select = kSpecDetailSelect,
         .reportName = QStringLiteral("SpecDetail"),
         .view = QStringLiteral("RV06_ELEMENTREL_REP_SPECDETAIL")},
        {.member = &S::dsReportValue,
         .master = &S::Issued,
         .select = kReportValueSelect,
         .update = kReportValueUpdate,
         .refresh = kReportValueRefresh,
         .view = QStringLiteral("RV_ALL_REPORT_VALUE"),
         .follows = Follows::CloseOnly},
        {.member = &S::dsetReports,
         .master = &S::Issued,
         .select = kReportsSelect,
         .view = QStringLiteral("RV_REPORTS"),
         .follows = Follows::Issue},
        {.member = &S::Standart,
         .select = kStandartSelect,
         .insert = kStandartInsert,
         .update = kStandartUpdate,
         .remove = kStandartDelete,
         .refresh = kStandartRefresh,
         .view = QStringLiteral("RV_RSTANDART"),
         .follows = Follows::Issue},
    };
    return table;
}

} // namespace

// Every dataset reads through the main transaction and takes its member name as its object name.
TGDataSets::TGDataSets(session::TClientManagerComponents& components, session::TClientManager* settings,
                       QObject* parent)
    : QObject(parent)
    , Issued(components.pFIBTransaction, QStringLiteral("Issued"), this)
    , dsetLayout(components.pFIBTransaction, QStringLiteral("dsetLayout"), this)
    , Spec(components.pFIBTransaction, QStringLiteral("Spec"), this)
    , RefDoc(components.pFIBTransaction, QStringLiteral("RefDoc"), this)
    , Album(components.pFIBTransaction, QStringLiteral("Album"), this)
    , BrancheAlbum(components.pFIBTransaction, QStringLiteral("BrancheAlbum"), this)
    , Change(components.pFIBTransaction, QStringLiteral("Change"), this)
    , dsetChangeSummary(components.pFIBTransaction, QStringLiteral("dsetChangeSummary"), this)
    , dsetRISSUEDMEMO(components.pFIBTransaction, QStringLiteral("dsetRISSUEDMEMO"), this)
    , dsetLoadsTableMemo(components.pFIBTransaction, QStringLiteral("dsetLoadsTableMemo"), this)
    , dsetLoads(components.pFIBTransaction, QStringLiteral("dsetLoads"), this)
    , dsetLoadSums(components.pFIBTransaction, QStringLiteral("dsetLoadSums"), this)
    , dsetConstructM(components.pFIBTransaction, QStringLiteral("dsetConstructM"), this)
    , dsetSteel(components.pFIBTransaction, QStringLiteral("dsetSteel"), this)
    , dsetConcreteR(components.pFIBTransaction, QStringLiteral("dsetConcreteR"), this)
    , dsetSpec_M1(components.pFIBTransaction, QStringLiteral("dsetSpec_M1"), this)
    , dsetSpec_M2(components.pFIBTransaction, QStringLiteral("dsetSpec_M2"), this)
    , dsetSpec_M3(components.pFIBTransaction, QStringLiteral("dsetSpec_M3"), this)
    , dsetDrafts(components.pFIBTransaction, QStringLiteral("dsetDrafts"), this)
    , dsetSpecDetail(components.pFIBTransaction, QStringLiteral("dsetSpecDetail"), this)
    , dsReportValue(components.pFIBTransaction, QStringLiteral("dsReportValue"), this)
    , dsetReports(components.pFIBTransaction, QStringLiteral("dsetReports"), this)
    , Standart(components.pFIBTransaction, QStringLiteral("Standart"), this)
    , m_components(components)
    , m_settings(settings)
{
    // The body runs only after every dataset member is constructed, which the table-driven setUp
    // relies on.
    setUp(components);
    setUpHandlers();
}

TGDataSets::~TGDataSets()
{
    // A lost connection leaves nothing to close; closing must not throw out of a destructor.
    try {
        CloseDataSets();
    } catch (...) {
    }
}

// --- Set-up
// ------------------------------------------------------------------------------------------------------------

// Every dataset once, masters before their details: the details' report sources find their master's source.
void TGDataSets::setUp(session::TClientManagerComponents& components)
{
    for (const DataSetRow& row : dataSetTable()) {
        // The pointers to members in the table resolve to this object's own datasets.
        db::DataSet& dataSet = this->*row.member;
        db::DataSet* master = row.master ? &(this->*row.master) : nullptr;
        dataSet.setSelectSql(row.select);
        if (master)
            dataSet.setMaster(master);
        if (!row.update.isEmpty()) {
            // Only datasets with an update text post through the update transaction, with
            // auto-commit switched on; read-only datasets get neither.
            dataSet.setUpdateTransaction(&components.pFIBUpdateTransaction);
            dataSet.setAutoCommit(true);
        }
        if (!row.insert.isEmpty())
            dataSet.setInsertSql(row.insert);
        if (!row.update.isEmpty())
            dataSet.setUpdateSql(row.update);
        if (!row.remove.isEmpty())
            dataSet.setDeleteSql(row.remove);
        if (!row.refresh.isEmpty())
            dataSet.setRefreshSql(row.refresh);
        // The report entry is added after the master is set; because the table lists masters
        // first, the master's entry already exists when the detail's entry is made.
        if (!row.reportName.isEmpty())
            addReportEntry(dataSet, row.reportName, master);
    }
}

void TGDataSets::setUpHandlers()
{
    dsetLayout.setOnNewRecord([this](db::DataSet& ds) { dsetLayoutNewRecord(ds); });
    dsetLayout.setOnAfterPost([this](db::DataSet&) { dsetLayoutAfterPost(); });
    // An empty specification name is stored as null.
    Spec.setEmptyAsNullFields({QStringLiteral("CH_SPEC_F_NAME")});
    dsetRISSUEDMEMO.setOnNewRecord([this](db::DataSet& ds) { dsetRISSUEDMEMONewRecord(ds); });
    // After a delete, these four datasets are read again in full.
    for (db::DataSet* reRead : {&dsetLayout, &Spec, &RefDoc, &dsetLoadsTableMemo})
        reRead->setOnAfterDelete([this](db::DataSet& ds) { reReadAfterDelete(ds); });
    dsetLoads.setOnAfterPost([this](db::DataSet& ds) { dsetLoadsAfterPost(ds); });
    // Loads use the same refresh handler after both a post and a delete.
    dsetLoads.setOnAfterDelete([this](db::DataSet& ds) { dsetLoadsAfterPost(ds); });
}

void TGDataSets::addReportEntry(db::DataSet& dataSet, const QString& reportName, db::DataSet* master)
{
    // With no master, or a master that has no report entry, the source is built with a null master
    // source.
    report::DataSource* masterSource = nullptr;
    for (const ReportEntry& entry : m_reports) {
        if (entry.dataSet == master)
            masterSource = entry.source.get();
    }
    m_reports.push_back({&dataSet, reportName, std::make_unique<TGDataReportSource>(dataSet, masterSource)});
}

// --- Views present
// -----------------------------------------------------------------------------------------------------

void TGDataSets::checkViews()
{
    // The check runs only once per object. When the database is not connected, the flag stays
    // false, so the next call tries again.
    if (m_viewsChecked || !m_components.pFIBDatabase.isConnected())
        return;
    db::Statement query(m_components.pFIBTransaction, QStringLiteral("TGDataSets"));
    query.prepare(kViewsPresent);
    m_missingViews.clear();
    for (const DataSetRow& row : dataSetTable()) {
        // One prepared statement is reused for every view; a view that yields no row is recorded
        // in upper case as missing.
        query.setParam(u"NAME", row.view);
        query.execute();
        if (!query.fetch())
            m_missingViews << row.view.toUpper();
        query.close();
    }
    // Once the views are known, each report source is told whether its dataset can be read.
    for (ReportEntry& entry : m_reports)
        entry.source->setAvailable(IsAvailable(*entry.dataSet));
    m_viewsChecked = true;
}

QString TGDataSets::viewOf(const db::DataSet& dataSet) const
{
    // A linear lookup; a dataset not found in the table gives an empty view.
    for (const DataSetRow& row : dataSetTable()) {
        if (&(this->*row.member) == &dataSet)
            return row.view;
    }
    return {};
}

bool TGDataSets::IsAvailable(const db::DataSet& dataSet) const
{
    const QString view = viewOf(dataSet);
    // A dataset with no view, or with a view that was found, counts as available. Until checkViews
    // has run the missing list is empty, so every dataset counts as available.
    return view.isEmpty() || !m_missingViews.contains(view.toUpper());
}

void TGDataSets::OpenIfAvailable(db::DataSet& dataSet)
{
    checkViews();
    // A dataset that is already open is left as it is.
    if (IsAvailable(dataSet) && !dataSet.isOpen())
        common::OpenDataSetAnsiCompare(dataSet);
}

// --- Opening
// -----------------------------------------------------------------------------------------------------------

void TGDataSets::OpenDataSets(qint64 issueId)
{
    checkViews();
    m_issueId = issueId;
    // Issued is always closed and reopened with the new key, even when the key has not changed.
    Issued.close();
    Issued.setParam(u"pk_issued_id", issueId);
    Issued.setFetchAll(true);
    Issued.open();
    // Only the Issue rows are opened here; the CloseOnly ones other than Issued open elsewhere.
    for (const DataSetRow& row : dataSetTable()) {
        if (row.follows == Follows::Issue)
            OpenIfAvailable(this->*row.member);
    }
}

// Details first, then the issue.
void TGDataSets::CloseDataSets()
{
    const std::vector<DataSetRow>& table = dataSetTable();
    // The reverse of the table order closes details before their masters; OnDemand datasets are
    // skipped.
    for (auto row = table.rbegin(); row != table.rend(); ++row) {
        if (row->follows != Follows::OnDemand)
            (this->*row->member).close();
    }
}

// --- Registry
// ----------------------------------------------------------------------------------------------------------

void TGDataSets::RegisterIn(report::DataRegistry& registry)
{
    for (const ReportEntry& entry : m_reports)
        registry.add(entry.reportName, entry.source.get());
}

void TGDataSets::UnregisterFrom(report::DataRegistry& registry) const
{
    for (const ReportEntry& entry : m_reports) {
        // Only names still mapped to this set's own source are removed, so a source that another
        // set registered under the same name stays in place.
        if (registry.find(entry.reportName) == entry.source.get())
            registry.remove(entry.reportName);
    }
}

db::DataSet* TGDataSets::ReportDataSet(const QString& reportName) const
{
    for (const ReportEntry& entry : m_reports) {
        // The name is matched ignoring case, and the first match wins.
        if (entry.reportName.compare(reportName, Qt::CaseInsensitive) == 0)
            return entry.dataSet;
    }
    return nullptr;
}

// --- Values of the issue
// -----------------------------------------------------------------------------------------------

db::Value TGDataSets::issuedValue(QStringView field) const
{
    // A closed or empty issue, or a missing field, gives null rather than an error.
    if (!Issued.isOpen() || Issued.isEmpty() || !Issued.hasField(field))
        return db::Value::null();
    return Issued.fieldValue(field);
}

bool TGDataSets::BrancheAvailable() const
{
    return issuedValue(u"F_BRANCHE_AVAILBLE").toInt64() == 1;
}

bool TGDataSets::BuildingAvailable() const
{
    return issuedValue(u"F_BUILDING_AVAILBLE").toInt64() == 1;
}

QString TGDataSets::GetChainString() const
{
    if (!Issued.isOpen() || Issued.isEmpty())
        return {};
    // For example "OBJ -> BR -> BLD -> ALB -> Выпуск 3 (Инв. № 120)"; a level that is not
    // available is left out, giving "OBJ -> ALB -> Выпуск 3 (Инв. № 120)" when neither the branch
    // nor the building is.
    QString chain = issuedValue(u"CH_OBJECT_S_NAME").toString() + QStringLiteral(" -> ");
    if (BrancheAvailable())
        chain += issuedValue(u"CH_BRANCHE_S_NAME").toString() + QStringLiteral(" -> ");
    if (BuildingAvailable())
        chain += issuedValue(u"CH_BUILDING_S_NAME").toString() + QStringLiteral(" -> ");
    return chain + issuedValue(u"CH_ALBUM_S_NAME").toString() + QStringLiteral(" -> Выпуск ") +
           issuedValue(u"N_ISSUED_NUMBER").toString() + QStringLiteral(" (Инв. № ") +
           issuedValue(u"N_ISSUED_INUMBER").toString() + QLatin1Char(')');
}

std::optional<QVariant> TGDataSets::ComputedValue(const QString& name) const
{
    if (name == QLatin1String("LayoutCount"))
        return (dsetLayout.isOpen() ? dsetLayout.recordCount() : 0) + 1;
    if (name == QLatin1String("Building_Album")) {
        const QString album = issuedValue(u"CH_ALBUM_F_NAME").toString();
        const QString building = issuedValue(u"CH_BUILDING_F_NAME").toString();
        // For example building "K1" and album "AS" give "K1.AS"; when the building is not
        // available or has an empty name, only the album is used.
        if (BuildingAvailable() && !building.isEmpty())
            return building + QLatin1Char('.') + album;
        return album;
    }
    // Null for any name this set does not compute.
    return std::nullopt;
}

// --- Handlers
// ----------------------------------------------------------------------------------------------------------

void TGDataSets::dsetLayoutNewRecord(db::DataSet& dataSet)
{
    namespace s = session::settings;
    const auto setting = [this](const session::TIntSetting& entry) {
        // Without per-user settings (a test of the module alone) each setting's default value is
        // used.
        return m_settings ? m_settings->Settings().Get(entry) : entry.defaultValue;
    };
    dataSet.setFieldValue(u"FK_PAPERFORM_ID", setting(s::LayoutPaperFormId));
    dataSet.setFieldValue(u"N_MULTIPLICITY", setting(s::LayoutMultiplicity));
    dataSet.setFieldValue(u"FK_CHANGESTATUS", setting(s::LayoutChangeStatusId));
    dataSet.setFieldValue(u"FK_REASONSTATUS", setting(s::LayoutReasonStatusId));
}

// A new fragment belongs to the issue and goes after its last fragment.
void TGDataSets::dsetRISSUEDMEMONewRecord(db::DataSet& dataSet)
{
    dataSet.setFieldValue(u"FK_ISSUED_ID", issuedValue(u"PK_ISSUED_ID"));
    // Starting at -1 gives the first fragment order 0; existing orders 0, 3 and 5 give the new
    // fragment 6. Null orders are ignored.
    qint64 last = -1;
    const int order = dataSet.fieldIndex(u"N_ORDERNUM");
    // When the order field is missing, the loop does not run and the new fragment gets 0.
    for (int row = 0; order >= 0 && row < dataSet.recordCount(); ++row) {
        const db::Value value = dataSet.value(row, order);
        if (!value.isNull())
            last = std::max(last, value.toInt64());
    }
    dataSet.setFieldValue(u"N_ORDERNUM", last + 1);
    dataSet.setFieldValue(u"B_PRINTHEADER", 1);
}

void TGDataSets::dsetLayoutAfterPost()
{
    // A posted layout changes the change lists, so each one is read again, but only if it is open.
    if (Change.isOpen())
        Change.fullRefresh();
    if (dsetChangeSummary.isOpen())
        dsetChangeSummary.reopen();
}

void TGDataSets::reReadAfterDelete(db::DataSet& dataSet)
{
    dataSet.fullRefresh();
    // Deleting a layout also refreshes the change lists, the same as posting one.
    if (&dataSet == &dsetLayout)
        dsetLayoutAfterPost();
}

void TGDataSets::dsetLoadsAfterPost(db::DataSet& dataSet)
{
    // The key of the current row (null when there is none) is located again after the refresh, so
    // the same load stays current.
    const db::Value key = dataSet.currentRow() >= 0 ? dataSet.fieldValue(u"PK_LOAD_ID") : db::Value::null();
    dataSet.refreshAndLocate(u"PK_LOAD_ID", key);
}

} // namespace gdata
