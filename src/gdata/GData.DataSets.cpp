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

const QString kIssuedSelect = QStringLiteral("select * from rv_rissued_info where pk_issued_id = :pk_issued_id");

const QString kLayoutSelect = QStringLiteral(
    "select * from RV02_LAYOUTS where fk_issued_id = :pk_issued_id order by n_layout_number, CH_LAYOUT_SUFFIX");
const QString kLayoutRefresh = QStringLiteral("select * from RV02_LAYOUTS where PK_LAYOUT_ID = :PK_LAYOUT_ID");
const QString kLayoutValues =
    QStringLiteral(":MAS_PK_ISSUED_ID, :N_LAYOUT_NUMBER, :CH_LAYOUT_F_NAME, :CH_LAYOUT_CHNGS, :CH_LAYOUT_SUFFIX, "
                   ":FK_PAPERFORM_ID, :N_MULTIPLICITY, :FK_CHANGESTATUS, :FK_REASONSTATUS, :CH_COMMENT");
const QString kLayoutInsert =
    QStringLiteral("select NEW_LAYOUT_ID as PK_LAYOUT_ID from RSP02_LAYOUTS_INS_UPD(:PK_LAYOUT_ID, %1)")
        .arg(kLayoutValues);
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
const QString kChangeSelect =
    QStringLiteral("select * from RV02_ISSUE_LAYOUTCHANGE where fk_album_id = :pk_album_id and "
                   "N_ISSUED_NUMBER <= :N_ISSUED_NUMBER order by N_ISSUED_NUMBER, n_layout_number");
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
    return QStringLiteral("(select OUT_VALUE from Rsp11_TRUNC(%1, 2, 1)) as %1").arg(column);
}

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

const QString kStandartSelect = QStringLiteral("select * from RV_RSTANDART order by ch_stdrt_fname");
const QString kStandartRefresh = QStringLiteral("select * from RV_RSTANDART where PK_STDRT_ID = :PK_STDRT_ID");
// The procedure answers the key it gave, so the new row knows it.
const QString kStandartInsert = QStringLiteral(
    "select NEW_STDRT_ID as PK_STDRT_ID from RSP_INS_RSTANDART(:PK_STDRT_ID, :CH_STDRT_SNAME, :CH_STDRT_FNAME)");
const QString kStandartUpdate =
    QStringLiteral("EXECUTE PROCEDURE RSP_UPD_RSTANDART(:OLD_PK_STDRT_ID, :CH_STDRT_SNAME, :CH_STDRT_FNAME, "
                   ":OLD_N_ROW_VERSION)");
const QString kStandartDelete = QStringLiteral("EXECUTE PROCEDURE RSP_DEL_RSTANDART(:OLD_PK_STDRT_ID)");

const QString kViewsPresent =
    QStringLiteral("select trim(r.RDB$RELATION_NAME) from RDB$RELATIONS r where r.RDB$RELATION_NAME = upper(:NAME)");

} // namespace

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
    setUpStatements();
    setUpEditing(components);
    setUpReportSources();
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

void TGDataSets::setUpStatements()
{
    Issued.setSelectSql(kIssuedSelect);
    dsetLayout.setSelectSql(kLayoutSelect);
    Spec.setSelectSql(kSpecSelect);
    RefDoc.setSelectSql(kRefDocSelect);
    Album.setSelectSql(kAlbumSelect);
    BrancheAlbum.setSelectSql(kBrancheAlbumSelect);
    Change.setSelectSql(kChangeSelect);
    dsetChangeSummary.setSelectSql(kChangeSummarySelect);
    dsetRISSUEDMEMO.setSelectSql(kMemoSelect);
    dsetLoadsTableMemo.setSelectSql(kLoadsTableSelect);
    dsetLoads.setSelectSql(kLoadsSelect);
    dsetLoadSums.setSelectSql(kLoadSumsSelect);
    dsetConstructM.setSelectSql(kConstructMSelect);
    dsetSteel.setSelectSql(kSteelSelect);
    dsetConcreteR.setSelectSql(kConcreteRSelect);
    dsetSpec_M1.setSelectSql(kSpecM1Select);
    dsetSpec_M2.setSelectSql(kSpecM2Select);
    dsetSpec_M3.setSelectSql(kSpecM3Select);
    dsetDrafts.setSelectSql(kDraftsSelect);
    dsetSpecDetail.setSelectSql(kSpecDetailSelect);
    dsReportValue.setSelectSql(kReportValueSelect);
    dsetReports.setSelectSql(kReportsSelect);
    Standart.setSelectSql(kStandartSelect);

    for (db::DataSet* detail :
         {&dsetLayout, &RefDoc, &Album, &BrancheAlbum, &Change, &dsetChangeSummary, &dsetRISSUEDMEMO, &dsetConstructM,
          &dsetSteel, &dsetConcreteR, &dsetSpec_M1, &dsetDrafts, &dsetSpecDetail, &dsReportValue, &dsetReports})
        detail->setMaster(&Issued);
    Spec.setMaster(&dsetLayout);
    dsetLoadsTableMemo.setMaster(&dsetRISSUEDMEMO);
    dsetLoads.setMaster(&dsetLoadsTableMemo);
    dsetLoadSums.setMaster(&dsetLoadsTableMemo);
    m_otherViews = {{&dsReportValue, QStringLiteral("RV_ALL_REPORT_VALUE")},
                    {&dsetReports, QStringLiteral("RV_REPORTS")},
                    {&Standart, QStringLiteral("RV_RSTANDART")}};
}

void TGDataSets::setUpEditing(session::TClientManagerComponents& components)
{
    for (db::DataSet* edited :
         {&dsetLayout, &Spec, &RefDoc, &dsReportValue, &Standart, &dsetRISSUEDMEMO, &dsetLoadsTableMemo, &dsetLoads}) {
        edited->setUpdateTransaction(&components.pFIBUpdateTransaction);
        edited->setAutoCommit(true);
    }
    dsetLayout.setInsertSql(kLayoutInsert);
    dsetLayout.setUpdateSql(kLayoutUpdate);
    dsetLayout.setDeleteSql(kLayoutDelete);
    dsetLayout.setRefreshSql(kLayoutRefresh);
    dsetLayout.setOnNewRecord([this](db::DataSet& ds) { dsetLayoutNewRecord(ds); });
    dsetLayout.setOnAfterPost([this](db::DataSet&) { dsetLayoutAfterPost(); });
    dsetLayout.setOnAfterDelete([this](db::DataSet& ds) { reReadAfterDelete(ds); });

    Spec.setInsertSql(kSpecInsert);
    Spec.setUpdateSql(kSpecUpdate);
    Spec.setDeleteSql(kSpecDelete);
    Spec.setRefreshSql(kSpecRefresh);
    Spec.setEmptyAsNullFields({QStringLiteral("CH_SPEC_F_NAME")});
    Spec.setOnAfterDelete([this](db::DataSet& ds) { reReadAfterDelete(ds); });

    RefDoc.setInsertSql(kRefDocInsert);
    RefDoc.setUpdateSql(kRefDocUpdate);
    RefDoc.setDeleteSql(kRefDocDelete);
    RefDoc.setRefreshSql(kRefDocRefresh);
    RefDoc.setOnAfterDelete([this](db::DataSet& ds) { reReadAfterDelete(ds); });

    dsetRISSUEDMEMO.setInsertSql(kMemoInsert);
    dsetRISSUEDMEMO.setUpdateSql(kMemoUpdate);
    dsetRISSUEDMEMO.setDeleteSql(kMemoDelete);
    dsetRISSUEDMEMO.setRefreshSql(kMemoRefresh);
    dsetRISSUEDMEMO.setOnNewRecord([this](db::DataSet& ds) { dsetRISSUEDMEMONewRecord(ds); });

    dsetLoadsTableMemo.setInsertSql(kLoadsTableInsert);
    dsetLoadsTableMemo.setUpdateSql(kLoadsTableUpdate);
    dsetLoadsTableMemo.setDeleteSql(kLoadsTableDelete);
    dsetLoadsTableMemo.setRefreshSql(kLoadsTableRefresh);
    dsetLoadsTableMemo.setOnAfterDelete([this](db::DataSet& ds) { reReadAfterDelete(ds); });
    dsetLoads.setInsertSql(kLoadInsert);
    dsetLoads.setUpdateSql(kLoadUpdate);
    dsetLoads.setDeleteSql(kLoadDelete);
    dsetLoads.setRefreshSql(kLoadsRefresh);

    dsReportValue.setUpdateSql(kReportValueUpdate);
    dsReportValue.setRefreshSql(kReportValueRefresh);

    Standart.setInsertSql(kStandartInsert);
    Standart.setUpdateSql(kStandartUpdate);
    Standart.setDeleteSql(kStandartDelete);
    Standart.setRefreshSql(kStandartRefresh);

    dsetLoads.setOnAfterPost([this](db::DataSet& ds) { dsetLoadsAfterPost(ds); });
    dsetLoads.setOnAfterDelete([this](db::DataSet& ds) { dsetLoadsAfterPost(ds); });
}

void TGDataSets::addReportEntry(db::DataSet& dataSet, const QString& reportName, db::DataSet* master,
                                const QString& view)
{
    report::DataSource* masterSource = nullptr;
    for (const ReportEntry& entry : m_reports) {
        if (entry.dataSet == master)
            masterSource = entry.source.get();
    }
    m_reports.push_back(
        {&dataSet, reportName, master, view, std::make_unique<TGDataReportSource>(dataSet, masterSource)});
}

void TGDataSets::setUpReportSources()
{
    addReportEntry(Issued, QStringLiteral("Issued"), nullptr, QStringLiteral("RV_RISSUED_INFO"));
    addReportEntry(dsetLayout, QStringLiteral("Layout"), &Issued, QStringLiteral("RV02_LAYOUTS"));
    addReportEntry(Spec, QStringLiteral("Spec"), &dsetLayout, QStringLiteral("RV_RLAYOUT_SPEC"));
    addReportEntry(RefDoc, QStringLiteral("RefDoc"), &Issued, QStringLiteral("RV_RREFDOC"));
    addReportEntry(Album, QStringLiteral("Album"), &Issued, QStringLiteral("RV_RISSUED_ALBUM"));
    addReportEntry(BrancheAlbum, QStringLiteral("BrancheAlbum"), &Issued, QStringLiteral("RV_RALBUM"));
    addReportEntry(Change, QStringLiteral("Change"), &Issued, QStringLiteral("RV02_ISSUE_LAYOUTCHANGE"));
    addReportEntry(dsetChangeSummary, QStringLiteral("ChangeSummary"), &Issued,
                   QStringLiteral("RV02_ISSUE_LAYOUTCHANGE_SUMMARY"));
    addReportEntry(dsetRISSUEDMEMO, QStringLiteral("ISSMEMO"), &Issued, QStringLiteral("RV_RISSUED_MEMO"));
    addReportEntry(dsetLoadsTableMemo, QStringLiteral("LoadsTable"), &dsetRISSUEDMEMO,
                   QStringLiteral("RV0201_LOADSTABLE_MEMO"));
    addReportEntry(dsetLoads, QStringLiteral("Loads"), &dsetLoadsTableMemo, QStringLiteral("RV0201_LOADS"));
    addReportEntry(dsetLoadSums, QStringLiteral("LoadSums"), &dsetLoadsTableMemo,
                   QStringLiteral("RV0201_LOADSUMS_2PRINT"));
    addReportEntry(dsetConstructM, QStringLiteral("Concrete"), &Issued, QStringLiteral("RV06_ELEMENTREL_REP_KM"));
    addReportEntry(dsetSteel, QStringLiteral("Stell"), &Issued, QStringLiteral("RV06_ELEMENTREL_REP_KG"));
    addReportEntry(dsetConcreteR, QStringLiteral("ConcreteR"), &Issued, QStringLiteral("RV06_ELEMENTREL_REP_CON"));
    addReportEntry(dsetSpec_M1, QStringLiteral("Spec_M1"), &Issued, QStringLiteral("RV06_ELEMENTREL_REP_M1"));
    addReportEntry(dsetSpec_M2, QStringLiteral("Spec_M2"), nullptr, QStringLiteral("RV06_ELEMENTREL_REP_M2"));
    addReportEntry(dsetSpec_M3, QStringLiteral("Spec_M3"), nullptr, QStringLiteral("RV06_ELEMENTREL_REP_M3"));
    addReportEntry(dsetDrafts, QStringLiteral("Drafts"), &Issued, QStringLiteral("RV06_ELEMENTREL_REP_DRAFTS"));
    addReportEntry(dsetSpecDetail, QStringLiteral("SpecDetail"), &Issued,
                   QStringLiteral("RV06_ELEMENTREL_REP_SPECDETAIL"));
}

// --- Views present
// -----------------------------------------------------------------------------------------------------

void TGDataSets::checkViews()
{
    if (m_viewsChecked || !m_components.pFIBDatabase.isConnected())
        return;
    QStringList views;
    for (const ReportEntry& entry : m_reports)
        views << entry.view;
    for (const auto& [dataSet, view] : m_otherViews)
        views << view;
    db::Statement query(m_components.pFIBTransaction, QStringLiteral("TGDataSets"));
    query.prepare(kViewsPresent);
    m_missingViews.clear();
    for (const QString& view : views) {
        query.setParam(u"NAME", view);
        query.execute();
        if (!query.fetch())
            m_missingViews << view.toUpper();
        query.close();
    }
    for (ReportEntry& entry : m_reports)
        entry.source->setAvailable(!m_missingViews.contains(entry.view.toUpper()));
    m_viewsChecked = true;
}

QString TGDataSets::viewOf(const db::DataSet& dataSet) const
{
    for (const ReportEntry& entry : m_reports) {
        if (entry.dataSet == &dataSet)
            return entry.view;
    }
    for (const auto& [other, view] : m_otherViews) {
        if (other == &dataSet)
            return view;
    }
    return {};
}

bool TGDataSets::IsAvailable(const db::DataSet& dataSet) const
{
    const QString view = viewOf(dataSet);
    return view.isEmpty() || !m_missingViews.contains(view.toUpper());
}

void TGDataSets::OpenIfAvailable(db::DataSet& dataSet)
{
    checkViews();
    if (IsAvailable(dataSet) && !dataSet.isOpen())
        common::OpenDataSetAnsiCompare(dataSet);
}

// --- Opening
// -----------------------------------------------------------------------------------------------------------

void TGDataSets::OpenDataSets(qint64 issueId)
{
    checkViews();
    m_issueId = issueId;
    Issued.close();
    Issued.setParam(u"pk_issued_id", issueId);
    Issued.setFetchAll(true);
    Issued.open();
    for (db::DataSet* dataSet : {&Standart, &dsetLayout, &RefDoc, &Spec, &Album, &Change, &dsetChangeSummary,
                                 &dsetReports, &dsetRISSUEDMEMO, &dsetLoadsTableMemo, &dsetLoads, &dsetLoadSums})
        OpenIfAvailable(*dataSet);
}

void TGDataSets::CloseDataSets()
{
    for (db::DataSet* dataSet : {&dsetLoadSums, &dsetLoads, &dsetLoadsTableMemo, &dsetRISSUEDMEMO, &Standart, &Issued, &dsetLayout,
                                 &RefDoc, &Spec, &Album, &Change, &dsetChangeSummary, &dsReportValue, &dsetReports})
        dataSet->close();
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
        if (registry.find(entry.reportName) == entry.source.get())
            registry.remove(entry.reportName);
    }
}

db::DataSet* TGDataSets::ReportDataSet(const QString& reportName) const
{
    for (const ReportEntry& entry : m_reports) {
        if (entry.reportName.compare(reportName, Qt::CaseInsensitive) == 0)
            return entry.dataSet;
    }
    return nullptr;
}

// --- Values of the issue
// -----------------------------------------------------------------------------------------------

db::Value TGDataSets::issuedValue(QStringView field) const
{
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
        if (BuildingAvailable() && !building.isEmpty())
            return building + QLatin1Char('.') + album;
        return album;
    }
    return std::nullopt;
}

// --- Handlers
// ----------------------------------------------------------------------------------------------------------

void TGDataSets::dsetLayoutNewRecord(db::DataSet& dataSet)
{
    namespace s = session::settings;
    const auto setting = [this](const session::TIntSetting& entry) {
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
    qint64 last = -1;
    const int order = dataSet.fieldIndex(u"N_ORDERNUM");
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
    if (Change.isOpen())
        Change.fullRefresh();
    if (dsetChangeSummary.isOpen())
        dsetChangeSummary.reopen();
}

void TGDataSets::reReadAfterDelete(db::DataSet& dataSet)
{
    dataSet.fullRefresh();
    if (&dataSet == &dsetLayout)
        dsetLayoutAfterPost();
}

void TGDataSets::dsetLoadsAfterPost(db::DataSet& dataSet)
{
    const db::Value key = dataSet.currentRow() >= 0 ? dataSet.fieldValue(u"PK_LOAD_ID") : db::Value::null();
    dataSet.refreshAndLocate(u"PK_LOAD_ID", key);
}

} // namespace gdata
