/*
 * Keeps one issue's bill of materials in named datasets that share the session's read transaction.
 * The level dataset holds the occurrences under one container and writes through the element
 * procedure on the update transaction. The profile, class, usage-map and configuration datasets
 * feed its lookups. One-off reads (issue rights, tree nodes, element type, formula and mass
 * values) go through leased common queries. Saving is steered by three things: the row's
 * ASK_FOR_COMMIT field, m_explicitSave (set only during SaveElement) and m_postingInsert (recorded
 * in beforePost and reported by elementSaved). Profile changes flow from SetProfileMain into
 * ComputeMass, which refreshes the row's three totals.
 */
#include "bom/Bom.DM.h"

#include "common/Common.Datasets.h"
#include "common/DataUtils.h"
#include "common/Utils.h"
#include "db/Statement.h"
#include "session/ClientManager.h"
#include "ui/Pictures.h"

#include <QLocale>
#include <QScopedValueRollback>

#include <cmath>

namespace bom {

namespace {

// Both sides fall back to -1, so the top level matches whether PARENT_ID is null or -1.
// COALESCE(-1,-1) and a row's COALESCE(null,-1) are both -1.
const QString kLevelWhere = QStringLiteral(
    "WHERE FK_ISSUE_ID= :ISSUE_ID and COALESCE( FK_PARENT_ELEM_ID, -1) = COALESCE(:PARENT_ID,-1) ");
// Every fetched row carries ASK_FOR_COMMIT 1, so an edit of a fetched row asks before an implicit
// post. Rows are ordered by name part, then number, with nulls last.
const QString kLevelSelect = QStringLiteral("SELECT l.*, 1 as ASK_FOR_COMMIT from RV06_ELEMENTREL l ") + kLevelWhere +
                             QStringLiteral("order by l.CH_POS_NAME_PART1  NULLS LAST, l.N_POS_NUMBER NULLS LAST");
// Re-reads one row by its key, with the same ASK_FOR_COMMIT 1 as the main select.
const QString kLevelRefresh = QStringLiteral(
    "SELECT l.*, 1 as ASK_FOR_COMMIT from RV06_ELEMENTREL l WHERE l.PK_ELEMENTREL_ID = :PK_ELEMENTREL_ID");
// The 38 values of the element procedure, then its delete flag.
const QString kIudValues = QStringLiteral(
    ":PK_ELEMENTREL_ID, :FK_ISSUE_ID, :FK_ELEMENT_ID, :N_QUANTITY, :CH_QUANTITY, :FK_PARENT_ELEM_ID, "
    ":FK_ELEMENTTYPE_ID, :FK_PROFILE_ID, :FK_CLASS0_ID, :FK_CLASS1_ID, :FK_CLASS2_ID, :CH_POS_NAME, :CH_SHIFR, "
    ":CH_FULL_NAME, :CH_SHORT_NAME, :CH_GROUPNAME, :CH_GROUPNAME2, :N_LENGTH, :N_WIDTH, :CH_LENGTH, :CH_WIDTH, "
    ":F_TOTAL, :FK_IMAGE_ID, :BL_IMAGE, :CH_FORCE_A, :CH_FORCE_N, :CH_FORCE_M, :CH_ADDITIONTEXT, :B_ADDTOREFDOC, "
    ":B_ADDTOGDATA, :B_ADDTOSPECDETAIL, :N_COPY_FLAG, :CH_UNIT_NAME, :CH_OKP_CODE, :CH_VENDOR_NAME, :B_IS_HEADER, "
    ":CH_CLASS_PREF, :CH_CLASS_SUF");
// Runs the element procedure with delete flag 0. Its new ids come back as the row's keys, and the
// new element id fills both PK_ELEMENT_ID and FK_ELEMENT_ID.
const QString kLevelInsert =
    QStringLiteral("SELECT NEW_ELEMENTREL_ID as PK_ELEMENTREL_ID, NEW_ELEMENT_ID as PK_ELEMENT_ID, "
                   "NEW_ELEMENT_ID as FK_ELEMENT_ID FROM RSP06_ELEMENT_IUD(%1, 0)")
        .arg(kIudValues);
// A change names the row version it read (the occurrence's and the element's together).
const QString kLevelUpdate =
    QStringLiteral("EXECUTE PROCEDURE RSP06_ELEMENT_IUD(%1, 0, :OLD_N_ROW_VERSION)").arg(kIudValues);
// Delete calls the same procedure with flag 1 and passes the full row.
const QString kLevelDelete = QStringLiteral("EXECUTE PROCEDURE RSP06_ELEMENT_IUD(%1, 1)").arg(kIudValues);

// COALESCE makes a null standard match every standard of the type.
const QString kProfileSelect =
    QStringLiteral("SELECT p.* from RV06_PROFILE_MAIN p WHERE p.FK_ELEMENTTYPE_ID = :FK_ELEMENTTYPE_ID and "
                   "p.FK_STDRT_ID = COALESCE(:FK_STDRT_ID,p.FK_STDRT_ID) order by p.N_ORDER_NUM");
// Same standard rule as the profiles: a null FK_STDRT_ID lists the classes of all standards.
const QString kClassSelect =
    QStringLiteral("SELECT * from RV06_CLASS0 WHERE FK_PROFILE_ID = :FK_PROFILE_ID and "
                   "FK_STDRT_ID = COALESCE(:FK_STDRT_ID,FK_STDRT_ID) order by N_ORDER_NUM");
// For an element, the position name of each container it occurs under. The left join keeps
// top-level occurrences, whose name comes back null.
const QString kKartaSelect = QStringLiteral(
    "select prnt.CH_POS_NAME from RV06_ELEMENTREL r LEFT join RV06_ELEMENT  prnt on "
    "(r.FK_PARENT_ELEM_ID=prnt.PK_ELEMENT_ID) where r.FK_ELEMENT_ID= :FK_ELEMENT_ID");
const QString kConfigListSelect = QStringLiteral("SELECT c.FK_CONFIG_ID, c.CH_CONFIG_NAME from RV06_CONFIGLIST c");
// Column 0 is the configuration and column 1 the access type, both read by position in ReadIssue.
const QString kIssueSelect =
    QStringLiteral("SELECT i.FK_CONFIG_ID, i.FK_ACCESSTYPE from RV06_ISSUE_CONFIG i WHERE i.ID = :ISSUE_ID");
const QString kTypeSelect =
    QStringLiteral("SELECT * from RV06_ELEMENTTYPE t where t.PK_ELEMENTTYPE_ID = :PK_ELEMENTTYPE_ID");
const QString kExprSelect = QStringLiteral("SELECT F_RESULT from RSP06_COMPUTE_EXPR(:CH_EXPR)");
// The server computes the element's own mass from profile, type, length and width.
const QString kMassSelect = QStringLiteral(
    "select F_TOTAL from RSP06_COMPUTE_ELEMENT_MASS(:FK_PROFILE_ID, :FK_ELEMENTTYPE_ID, :N_LENGTH, :N_WIDTH)");
const QString kMoveSql = QStringLiteral("execute procedure RSP06_ELEMENT_MOVE (:MOVED_ELEMENT_ID, "
                                        ":MOVED_ELEMENTREL_ID, :NEWPARENT_ELEMENT_ID, :TYPE_ACTION, :B_NEEDCOPY)");
const QString kConfigSql = QStringLiteral("execute procedure RSP06_SET_CONFIG (:FK_ISSUE_ID,:FK_CONFIG_ID)");

// Missing values count as 0 in the totals, so a row without a quantity gets a total position of 0.
double numberOrZero(const db::Value& value)
{
    return value.hasValue() ? value.toDouble() : 0.0;
}

// A number with the local decimal separator and as many digits as it needs; "NULL" when missing.
QString labelNumber(const db::Value& value, double divisor = 1.0)
{
    // A missing value shows as NULL in the formula text rather than as a blank.
    if (!value.hasValue())
        return QStringLiteral("NULL");
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Format 'g' with 15 significant digits drops trailing zeros. For example, 1500 with divisor
    // 1000 gives 1,5 in a locale with a decimal comma.
    return locale.toString(value.toDouble() / divisor, 'g', 15);
}

} // namespace

// Uses the same level filter and order as the grid, but only the columns a tree node needs.
const QString TdmSpec::kTreeSql = QStringLiteral(
    "select PK_ELEMENTREL_ID, FK_ELEMENT_ID, CH_CAPTION, N_CHILDCOUNT, N_ELEMENT_PICTURE_NUM, FK_PARENT_ELEM_ID from "
    "RV06_ELEMENTREL WHERE FK_ISSUE_ID= :ISSUE_ID and COALESCE( FK_PARENT_ELEM_ID, -1) = COALESCE(:PARENT_ID,-1)"
    "order by CH_POS_NAME_PART1  NULLS LAST, N_POS_NUMBER NULLS LAST");

// The datasets are built from the context parameter before it is moved into m_context, which
// follows the member order (datasets first). context.manager is dereferenced here, so it must be
// non-null.
TdmSpec::TdmSpec(TSpecContext context, QObject* parent)
    : QObject(parent)
    , dsetLevelSpec(context.manager->Components().pFIBTransaction, QStringLiteral("dsetLevelSpec"), this)
    , dsetProfileMain(context.manager->Components().pFIBTransaction, QStringLiteral("dsetProfileMain"), this)
    , dsetClass0(context.manager->Components().pFIBTransaction, QStringLiteral("dsetClass0"), this)
    , dsetKarta(context.manager->Components().pFIBTransaction, QStringLiteral("dsetKarta"), this)
    , dsetConfigList(context.manager->Components().pFIBTransaction, QStringLiteral("dsetConfigList"), this)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("dmSpec"));
    // Everything after construction relies on the SQL texts and hooks set here.
    setUpDataSets();
}

TdmSpec::~TdmSpec()
{
    // The usage map, a detail of the level, closes before its master.
    dsetKarta.close();
    dsetLevelSpec.close();
    dsetClass0.close();
    dsetProfileMain.close();
}

void TdmSpec::setUpDataSets()
{
    dsetLevelSpec.setSelectSql(kLevelSelect);
    dsetLevelSpec.setInsertSql(kLevelInsert);
    dsetLevelSpec.setUpdateSql(kLevelUpdate);
    dsetLevelSpec.setDeleteSql(kLevelDelete);
    dsetLevelSpec.setRefreshSql(kLevelRefresh);
    // Writes go through the separate update transaction, with auto-commit after each post.
    dsetLevelSpec.setUpdateTransaction(&m_context.manager->Components().pFIBUpdateTransaction);
    dsetLevelSpec.setAutoCommit(true);
    dsetLevelSpec.setAllEmptyAsNull(true);
    // beforePost may veto a post by cancelling the row.
    dsetLevelSpec.setOnBeforePost([this](db::DataSet& level) { return beforePost(level); });
    // Clears the explicit flag and reports the kind of post that beforePost recorded.
    dsetLevelSpec.setOnAfterPost([this](db::DataSet&) {
        m_explicitSave = false;
        emit elementSaved(m_postingInsert);
    });
    // The error was shown by the error dialog; the row stays as it is, to be corrected or cancelled.
    dsetLevelSpec.setOnPostError([this](db::DataSet& level, const db::Error&) {
        m_explicitSave = false;
        if (level.hasField(u"ASK_FOR_COMMIT"))
            level.setFieldValue(u"ASK_FOR_COMMIT", 1);
        return db::DataSet::PostErrorAction::Abort;
    });
    dsetProfileMain.setSelectSql(kProfileSelect);
    dsetClass0.setSelectSql(kClassSelect);
    dsetKarta.setSelectSql(kKartaSelect);
    dsetKarta.setMaster(&dsetLevelSpec);
    dsetConfigList.setSelectSql(kConfigListSelect);
}

TSpecIssue TdmSpec::ReadIssue(qint64 issueId)
{
    // Starts not visible with id -1; only a fetched row changes that.
    TSpecIssue issue;
    // Zero or negative: no issue, and nothing is queried.
    if (issueId <= 0)
        return issue;
    common::QueryLease query = common::OpenCommonQuery(m_context.common->qry, kIssueSelect, {issueId});
    if (query->fetch()) {
        issue.id = issueId;
        issue.visible = true;
        // The configuration keeps its first three characters, trimmed; for example, "MTK " gives
        // "MTK".
        issue.config = query->value(0).toString().left(3).trimmed();
        // Writable when the access value ranks at least W by common::AccessAtLeast.
        issue.writable = common::AccessAtLeast(query->value(1).toString(), QStringLiteral("W"));
    }
    return issue;
}

std::vector<TSpecNodeRow> TdmSpec::ReadLevelNodes(qint64 issueId, qint64 parentElementId)
{
    std::vector<TSpecNodeRow> rows;
    // The lease holds the shared common query until it goes out of scope at return.
    common::QueryLease query = common::OpenCommonQuery(m_context.common->qry, kTreeSql, {issueId, parentElementId});
    while (query->fetch()) {
        TSpecNodeRow row;
        row.elementRelId = query->value(u"PK_ELEMENTREL_ID").toInt64();
        row.elementId = query->value(u"FK_ELEMENT_ID").toInt64();
        row.caption = query->value(u"CH_CAPTION").toString();
        // Any positive child count makes the node expandable.
        row.hasChildren = query->value(u"N_CHILDCOUNT").toInt64() > 0;
        row.picture = static_cast<int>(query->value(u"N_ELEMENT_PICTURE_NUM").toInt64());
        // A null parent becomes -1, the top level.
        row.parentElementId = common::VarToIntDef(query->value(u"FK_PARENT_ELEM_ID"), -1);
        rows.push_back(row);
    }
    return rows;
}

// Builds the same node from the level dataset's current row instead of a query; missing keys
// become -1.
TSpecNodeRow TdmSpec::NodeFromLevelRow(const db::DataSet& level)
{
    TSpecNodeRow row;
    row.elementRelId = common::CurrentKey(level, u"PK_ELEMENTREL_ID", -1);
    row.elementId = common::CurrentKey(level, u"FK_ELEMENT_ID", -1);
    row.caption = level.fieldValue(u"CH_CAPTION").toString();
    row.hasChildren = level.fieldValue(u"N_CHILDCOUNT").toInt64() > 0;
    row.picture = static_cast<int>(level.fieldValue(u"N_ELEMENT_PICTURE_NUM").toInt64());
    row.parentElementId = common::CurrentKey(level, u"FK_PARENT_ELEM_ID", -1);
    return row;
}

void TdmSpec::OpenLevel(qint64 issueId, qint64 parentElementId)
{
    // Remembered for InsertElement, which writes them into each new row.
    m_issueId = issueId;
    m_parentId = parentElementId;
    // Closed before the parameters are set, so the open reads the new issue and container.
    dsetLevelSpec.close();
    dsetLevelSpec.setParam(u"ISSUE_ID", issueId);
    dsetLevelSpec.setParam(u"PARENT_ID", parentElementId);
    dsetLevelSpec.open();
}

// Does nothing when the level is closed or the type id finds no row.
void TdmSpec::InsertElement(qint64 elementType)
{
    if (!dsetLevelSpec.isOpen())
        return;
    dsetLevelSpec.checkBrowseMode();
    common::QueryLease query = common::OpenCommonQuery(m_context.common->qry, kTypeSelect, {elementType});
    const bool found = query->fetch();
    if (!found)
        return;
    // The type row is copied, so its values outlive the lease released on the next line.
    const db::Row type = query->row();
    query.release();
    dsetLevelSpec.append();
    dsetLevelSpec.setFieldValue(u"FK_ISSUE_ID", m_issueId);
    dsetLevelSpec.setFieldValue(u"FK_ELEMENTTYPE_ID", elementType);
    dsetLevelSpec.setFieldValue(u"CH_ET_NAME", type.value(u"CH_ET_NAME"));
    dsetLevelSpec.setFieldValue(u"FK_PARENT_ELEM_ID", m_parentId);
    // New rows start with the three add-to flags at 0.
    for (const char16_t* flag : {u"B_ADDTOREFDOC", u"B_ADDTOGDATA", u"B_ADDTOSPECDETAIL"})
        dsetLevelSpec.setFieldValue(flag, 0);
    // Copies the type's capability flags, picture number and calculation switch into the row.
    // MassMissing, ComputeMass and MassFormulaText read them there.
    for (const char16_t* field : {u"B_HAS_LENGTH", u"B_HAS_WIDTH", u"B_HAS_PROFILE", u"B_HAS_CLASS0",
                                  u"N_ELEMENT_PICTURE_NUM", u"B_TOTAL_CALCULATION"})
        dsetLevelSpec.setFieldValue(field, type.value(field));
    dsetLevelSpec.setFieldValue(u"CH_UNIT_NAME_CALC", type.value(u"CH_UNIT_NAME"));
    // A new row starts with the question armed, though beforePost saves inserts without asking.
    dsetLevelSpec.setFieldValue(u"ASK_FOR_COMMIT", 1);
    // A null standard lists the profiles of every standard for the new type.
    OpenProfiles(elementType, db::Value::null());
}

// True lets the post go on; false comes after cancel, which drops the edit. For example, an edited
// row with ASK_FOR_COMMIT 1 whose question answers no is cancelled. With no question set, the row
// is saved.
bool TdmSpec::beforePost(db::DataSet& level)
{
    // Recorded before any early return, so elementSaved reports the kind of every post.
    m_postingInsert = level.state() == db::DataSet::State::Insert;
    // An explicit save, or a row whose flag is already 0 or less, passes without asking.
    if (m_explicitSave || level.fieldValue(u"ASK_FOR_COMMIT").toInt64() <= 0)
        return true;
    // Left by anything else than the explicit save: a new row is saved, an edited one only when the user says so.
    if (m_postingInsert || !m_askSaveChanges || m_askSaveChanges()) {
        // Cleared before the post proceeds.
        level.setFieldValue(u"ASK_FOR_COMMIT", 0);
        return true;
    }
    level.cancel();
    return false;
}

bool TdmSpec::SaveElement(bool* inserted)
{
    // Nothing to save unless the row is in insert or edit.
    if (!dsetLevelSpec.isEditing())
        return false;
    // Read before the post, which changes the state.
    const bool insert = dsetLevelSpec.state() == db::DataSet::State::Insert;
    if (inserted)
        *inserted = insert;
    // Set only while this save runs, however it ends.
    const QScopedValueRollback explicitSave(m_explicitSave, true);
    // Cleared up front. If the post throws and the row is still editing, the flag is set back to 1
    // so a later implicit post asks again.
    dsetLevelSpec.setFieldValue(u"ASK_FOR_COMMIT", 0);
    try {
        dsetLevelSpec.post();
    } catch (...) {
        if (dsetLevelSpec.isEditing())
            dsetLevelSpec.setFieldValue(u"ASK_FOR_COMMIT", 1);
        throw;
    }
    // Success is judged by the row leaving edit state. A post aborted by the error hook leaves it
    // editing and gives false.
    return !dsetLevelSpec.isEditing();
}

std::optional<db::Decimal> TdmSpec::ComputeExpression(const QString& text)
{
    const QString trimmed = text.trimmed();
    common::QueryLease query = common::OpenCommonQuery(m_context.common->qry, kExprSelect, {trimmed});
    // No row or a null result gives nullopt. A failing query throws to the caller.
    if (!query->fetch() || !query->value(0).hasValue())
        return std::nullopt;
    return query->value(0).toDecimal();
}

void TdmSpec::ComputeMass()
{
    db::DataSet& level = dsetLevelSpec;
    // Only types with B_TOTAL_CALCULATION equal to 1 compute a mass.
    if (!level.hasCurrentRow() || level.fieldValue(u"B_TOTAL_CALCULATION").toInt64() != 1)
        return;
    // Stays null when the procedure returns no row, so F_TOTAL is cleared.
    db::Value mass = db::Value::null();
    {
        common::QueryLease query = common::OpenCommonQuery(
            m_context.common->qry, kMassSelect,
            {level.fieldValue(u"FK_PROFILE_ID"), level.fieldValue(u"FK_ELEMENTTYPE_ID"),
             level.fieldValue(u"N_LENGTH"), level.fieldValue(u"N_WIDTH")});
        if (query->fetch())
            mass = query->value(0);
    }
    putInEdit();
    level.setFieldValue(u"F_TOTAL", mass);
    // For example, mass 10, F_TOTAL_INCLUDED 5 and N_QUANTITY 3 give 15 with children and a total
    // position of 45.
    const double withChildren = numberOrZero(mass) + numberOrZero(level.fieldValue(u"F_TOTAL_INCLUDED"));
    level.setFieldValue(u"F_TOTAL_INCLUDE_CHILD", withChildren);
    level.setFieldValue(u"F_TOTAL_POSITION", withChildren * numberOrZero(level.fieldValue(u"N_QUANTITY")));
}

QString TdmSpec::MassFormulaText() const
{
    const db::DataSet& level = dsetLevelSpec;
    // Empty for types without mass calculation, the same test as ComputeMass.
    if (!level.hasCurrentRow() || level.fieldValue(u"B_TOTAL_CALCULATION").toInt64() != 1)
        return {};
    QString text = QStringLiteral("= ") + labelNumber(level.fieldValue(u"F_PROFILE_MASS")) + QStringLiteral(" (Прф) ");
    if (level.fieldValue(u"B_HAS_LENGTH").toInt64() == 1)
        text += QStringLiteral("x ") + labelNumber(level.fieldValue(u"N_LENGTH"), 1000.0) + QStringLiteral("(Дл) ");
    if (level.fieldValue(u"B_HAS_WIDTH").toInt64() == 1)
        text += QStringLiteral("x ") + labelNumber(level.fieldValue(u"N_WIDTH"), 1000.0) + QStringLiteral("(Шр) ");
    return text;
}

// edit is called only outside insert and edit, so a new row stays in insert.
void TdmSpec::putInEdit()
{
    if (!dsetLevelSpec.isEditing())
        dsetLevelSpec.edit();
}

qint64 TdmSpec::MoveElement(TSpecMove operation, qint64 newParentElementId)
{
    const db::DataSet& level = dsetLevelSpec;
    // Refused (-1) with no current row or while editing, so an unsaved row is never moved.
    if (!level.hasCurrentRow() || level.isEditing())
        return -1;
    // TYPE_ACTION takes the enum's number: 1 move, 2 copy, 3 link.
    const db::Row row = m_context.manager->Components().ExecProc(
        kMoveSql, {level.fieldValue(u"FK_ELEMENT_ID"), level.fieldValue(u"PK_ELEMENTREL_ID"), newParentElementId,
                   static_cast<int>(operation)});
    // The first result column is the occurrence; null gives -1.
    return common::VarToIntDef(row.value(0), -1);
}

QString TdmSpec::SetConfig(qint64 issueId, const QString& config)
{
    // Only the first three characters are sent, and the stored value comes back trimmed.
    const db::Row row = m_context.manager->Components().ExecProc(kConfigSql, {issueId, config.left(3)});
    return row.value(0).toString().trimmed();
}

void TdmSpec::OpenProfiles(const db::Value& elementType, const db::Value& standard)
{
    // Close, set the parameters, open: the dataset reloads each time.
    dsetProfileMain.close();
    dsetProfileMain.setParam(u"FK_ELEMENTTYPE_ID", elementType);
    dsetProfileMain.setParam(u"FK_STDRT_ID", standard);
    dsetProfileMain.open();
}

void TdmSpec::OpenClasses(const db::Value& profile, const db::Value& standard)
{
    dsetClass0.close();
    dsetClass0.setParam(u"FK_PROFILE_ID", profile);
    dsetClass0.setParam(u"FK_STDRT_ID", standard);
    dsetClass0.open();
}

// Copies the profile's id, name and mass into the row, then recomputes the mass, which depends on
// the profile.
void TdmSpec::SetProfileMain()
{
    if (!dsetLevelSpec.hasCurrentRow() || !dsetProfileMain.hasCurrentRow())
        return;
    putInEdit();
    dsetLevelSpec.setFieldValue(u"FK_PROFILE_ID", dsetProfileMain.fieldValue(u"FK_PROFILE_ID"));
    dsetLevelSpec.setFieldValue(u"CH_NAME_PROFILE", dsetProfileMain.fieldValue(u"CH_NAME_PROFILE"));
    dsetLevelSpec.setFieldValue(u"F_PROFILE_MASS", dsetProfileMain.fieldValue(u"F_PROFILE_MASS"));
    ComputeMass();
}

// Copies the class id and name; the mass does not depend on the class, so nothing is recomputed.
void TdmSpec::SetClass0()
{
    if (!dsetLevelSpec.hasCurrentRow() || !dsetClass0.hasCurrentRow())
        return;
    putInEdit();
    dsetLevelSpec.setFieldValue(u"FK_CLASS0_ID", dsetClass0.fieldValue(u"FK_CLASS0_ID"));
    dsetLevelSpec.setFieldValue(u"CH_NAME_CLASS0", dsetClass0.fieldValue(u"CH_NAME_CLASS0"));
}

vn::Status TdmSpec::SetPicture(const QByteArray& jpeg)
{
    // With no current row, nothing changes and the call still reports success.
    if (!dsetLevelSpec.hasCurrentRow())
        return vn::Status::success();
    // The row enters edit before the image is checked, so a refused picture leaves it in edit with
    // the old blob.
    putInEdit();
    // The current blob is passed in and is written back only when SaveImageToBlob succeeds.
    QByteArray stored = dsetLevelSpec.fieldValue(u"BL_IMAGE").toBytes();
    if (vn::Status saved = ui::SaveImageToBlob(jpeg, stored); !saved)
        return saved;
    // An empty result is stored as null.
    dsetLevelSpec.setFieldValue(u"BL_IMAGE", stored.isEmpty() ? db::Value::null() : db::Value(stored));
    // FK_IMAGE_ID is cleared whenever a picture is set or removed.
    dsetLevelSpec.setFieldValue(u"FK_IMAGE_ID", db::Value::null());
    return vn::Status::success();
}

} // namespace bom
