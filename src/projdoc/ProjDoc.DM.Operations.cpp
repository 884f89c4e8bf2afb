// The operations of the register's data module that are more than a post: issue views, refresh, freeing an object,
// putting an issue to work and the next issue with its folder.

#include "base/Logging.h"
#include "common/Common.Datasets.h"
#include "common/DataUtils.h"
#include "common/Utils.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "projdoc/ProjDoc.DM.h"
#include "session/ClientManager.Components.h"

#include <QDir>

#include <exception>

namespace projdoc {

namespace {

const QString kByBuildings = QStringLiteral("by_Buildings");
const QString kByTypes = QStringLiteral("by_Types");
const QString kHighestIssue = QStringLiteral(
    "select id, n_issued_number, fk_status_id, n_issued_inumber from rv_rissued where fk_album_id = :Album_ID "
    "order by n_issued_number desc");
const QString kIssueFolder =
    QStringLiteral("select ISSUED_FOLDER from RV_ISSUED_FOLDER where PK_ISSUED_ID = :PK_ISSUED_ID");
constexpr qint64 kArchivedIssue = 3;
constexpr int kShownProblems = 20;

// Unassigned and null are the same "no value" here.
db::Value normalised(const db::Value& value)
{
    return value.isNullOrUnassigned() ? db::Value::null() : value;
}

db::Value currentFieldOrNull(const db::DataSet& dataSet, QStringView field)
{
    if (!dataSet.isOpen() || dataSet.isEmpty() || !dataSet.hasField(field))
        return db::Value::null();
    return normalised(dataSet.fieldValue(field));
}

// Puts back a dataset option when the scope ends, also when it ends by an error.
class RefreshAfterPostOff {
public:
    explicit RefreshAfterPostOff(db::DataSet& dataSet)
        : m_dataSet(dataSet)
        , m_was(dataSet.refreshAfterPost())
    {
        m_dataSet.setRefreshAfterPost(false);
    }
    ~RefreshAfterPostOff() { m_dataSet.setRefreshAfterPost(m_was); }
    RefreshAfterPostOff(const RefreshAfterPostOff&) = delete;
    RefreshAfterPostOff& operator=(const RefreshAfterPostOff&) = delete;

private:
    db::DataSet& m_dataSet;
    bool m_was;
};

} // namespace

// --- Issue views -----------------------------------------------------------------------------------------------------

void TProjDoc2_DM::SetIssueView(TIssueView value)
{
    if (value == m_issueView)
        return;
    m_issueView = value;
    if (value == isNoDef)
        return;
    const bool byBuilding = value == isByBuilding;
    dsetIssued.close();
    dsetIssued.cancelConditions();
    dsetIssued.conditions().set(kByBuildings, byBuilding ? QStringLiteral("i.fk_building_id = :id") : QString(),
                                byBuilding);
    dsetIssued.conditions().set(
        kByTypes,
        byBuilding ? QString() : QStringLiteral("i.FK_OBJECT_ID = :OBJECT_ID and i.FK_ALBTYPE_ID = :ALBTYPE_ID"),
        !byBuilding);
    dsetIssued.applyConditions();
    dsetIssued.setMaster(&dsetBuilding);
    if (byBuilding)
        common::OpenDataSetStdCompare(dsetIssued);
    else
        ReOpenIssuedByTypes();
}

void TProjDoc2_DM::ReOpenIssuedByTypes()
{
    const db::Value object = currentFieldOrNull(dsetObject, u"ID");
    const db::Value type = currentFieldOrNull(dsetObjectTypes, u"FK_ALBTYPE_ID");
    if (normalised(dsetIssued.param(u"OBJECT_ID")) == object && normalised(dsetIssued.param(u"ALBTYPE_ID")) == type &&
        dsetIssued.isOpen()) {
        return;
    }
    db::DataSet::ControlsDisabled quiet(dsetIssued);
    dsetIssued.setParam(u"OBJECT_ID", object);
    // An object without albums lists no issue.
    const bool hasTypes = dsetObjectTypes.isOpen() && !dsetObjectTypes.isEmpty();
    dsetIssued.setParam(u"ALBTYPE_ID", hasTypes ? type : db::Value(0));
    dsetIssued.close();
    common::OpenDataSetStdCompare(dsetIssued);
}

void TProjDoc2_DM::dsrcObjectStadyDataChange()
{
    // An open list without an object (a filter that matches none) has the sections of no object: none.
    if (!dsetObject.isOpen() || m_closing)
        return;
    const qint64 objectId = common::VarToIntDef(currentFieldOrNull(dsetObject, u"ID"), 0);
    const qint64 stageId = common::VarToIntDef(currentFieldOrNull(dsetObjectStady, u"PK_ALBSTADY_ID"), 0);
    if (common::VarToIntDef(dsetObjectTypes.param(u"OBJECT_ID"), 0) == objectId &&
        common::VarToIntDef(dsetObjectTypes.param(u"PK_ALBSTADY_ID"), 0) == stageId) {
        return;
    }
    dsetObjectTypes.setParam(u"OBJECT_ID", objectId);
    dsetObjectTypes.setParam(u"PK_ALBSTADY_ID", stageId);
    dsetObjectTypes.close();
    common::OpenDataSetAnsiCompare(dsetObjectTypes);
}

// --- Refresh ---------------------------------------------------------------------------------------------------------

void TProjDoc2_DM::rRenewProjectDocForm()
{
    if (m_context.isAutoRefreshable && !m_context.isAutoRefreshable())
        return;
    const std::vector<db::DataSet*> register_ = {&dsetObject, &dsetBranche, &dsetBuilding,
                                                 &dsetIssued, &dsetAlbum,   &dsetAssignment};
    // An edit in progress is never reopened under the user, whatever the flag says.
    for (const db::DataSet* dataSet : register_) {
        if (dataSet->isEditing())
            return;
    }
    // The keys are taken first: reopening a master moves its details to their first rows.
    std::vector<db::Value> keys;
    for (const db::DataSet* dataSet : register_)
        keys.push_back(currentFieldOrNull(*dataSet, u"ID"));
    for (size_t i = 0; i < register_.size(); ++i) {
        if (register_[i]->isOpen())
            common::RefreshAndLocate(*register_[i], QStringLiteral("ID"), keys[i]);
    }
    for (db::DataSet* list : {&dsetObject_L, &dsetContractors, &dsetBranche_L, &dsetBuilding_L, &dsetAlbum_L}) {
        if (list->isOpen())
            common::RefreshAndLocate(*list, QStringLiteral("ID"), currentFieldOrNull(*list, u"ID"));
    }
}

// --- Put to work, free object ----------------------------------------------------------------------------------------

void TProjDoc2_DM::rSetIssued2Work()
{
    const db::Value issue = currentFieldOrNull(dsetIssued, u"ID");
    if (issue.isNull())
        return;
    m_context.common->ExecDBProc(QStringLiteral("execute procedure RSP_SETISSUED2WORK (:OLD_ID)"), {issue});
    dsetIssued.fullRefresh();
}

// Counted on the server: the branche list may be filtered.
qint64 TProjDoc2_DM::brancheCount(const db::Value& objectId)
{
    common::QueryLease query = common::OpenCommonQuery(
        qry, QStringLiteral("select count(*) from RV01_BRANCHE where FK_OBJECT_ID = :ID"), {objectId});
    return query->fetch() ? query->value(0).toInt64() : 0;
}

vn::Result<QString> TProjDoc2_DM::FreeObjectQuestion()
{
    if (!dsetObject.isOpen() || dsetObject.isEmpty())
        return vn::Result<QString>::fail({});
    // An object that hides its branches still has the one the server keeps for it: that one does not count, any
    // other does (the server would delete them all with the object).
    const bool branchesShown = dsetObject.fieldValue(u"F_BRANCHE_AVAILBLE").toInt64() == 1;
    const qint64 ownBranches = brancheCount(dsetObject.fieldValue(u"ID")) - (branchesShown ? 0 : 1);
    if (ownBranches > 0)
        return vn::Result<QString>::fail(
            QStringLiteral("Невозможно освободить объект, так как имеются очереди, относящиеся к объекту."));
    const TFolderCheck check = CheckDocumentFolder(dsetObject.fieldValue(u"OBJECT_FOLDER").toString());
    if (check.contents == TFolderContents::HasFiles)
        return vn::Result<QString>::fail(
            QStringLiteral("Невозможно освободить объект, так как в папке объекта имеются файлы."));
    if (check.contents == TFolderContents::Unreachable)
        return vn::Result<QString>::fail(
            QStringLiteral("Невозможно освободить объект: нельзя проверить, что папка объекта пуста. %1")
                .arg(check.problem));
    return QStringLiteral("Объект \"%1\" будет освобожден (удален из списка). Освободить?")
        .arg(dsetObject.fieldValue(u"CH_OBJECT_S_NAME").toString());
}

void TProjDoc2_DM::FreeObject()
{
    if (dsetObject.isOpen() && !dsetObject.isEmpty())
        dsetObject.deleteRecord();
}

// --- Deleting an album's last issue ----------------------------------------------------------------------------------

int TProjDoc2_DM::AlbumIssueCount(const db::Value& albumId)
{
    common::QueryLease query = common::OpenCommonQuery(
        qry, QStringLiteral("select count(*) from RV_RISSUED where FK_ALBUM_ID = :ID"), {albumId});
    return query->fetch() ? static_cast<int>(query->value(0).toInt64()) : 0;
}

void TProjDoc2_DM::DeleteIssueWithAlbum()
{
    const db::Value issue = dsetIssued.fieldValue(u"ID");
    const db::Value album = dsetIssued.fieldValue(u"FK_ALBUM_ID");
    db::Transaction& transaction = m_context.components->pFIBUpdateTransaction;
    db::Statement statement(transaction, QStringLiteral("dsetIssued"));
    try {
        statement.prepare(QStringLiteral("execute procedure RSP_DEL_RISSUED(:ID)"));
        statement.setParams({issue});
        statement.execute();
        statement.prepare(QStringLiteral("execute procedure RSP_DEL_RALBUM(:ID)"));
        statement.setParams({album});
        statement.execute();
        statement.close();
        transaction.commitRetaining();
    } catch (...) {
        try {
            transaction.rollbackRetaining();
        } catch (...) {
            // The error of the delete is the one the user hears about.
        }
        throw;
    }
    if (dsetAlbum.isOpen())
        dsetAlbum.fullRefresh();
}

// --- Next issue ------------------------------------------------------------------------------------------------------

qint64 TProjDoc2_DM::highestIssueId(const db::Value& albumId)
{
    common::QueryLease query = common::OpenCommonQuery(qry, kHighestIssue, {albumId});
    if (!query->fetch() || query->value(2).toInt64() != kArchivedIssue)
        return 0;
    return query->value(0).toInt64();
}

qint64 TProjDoc2_DM::appendNextIssue(qint64 highestIssue)
{
    // The new issue is found again by its key after the reopen, not by the row refresh: the list's filters may hide it.
    RefreshAfterPostOff noRowRefresh(dsetIssued);
    dsetIssued.append();
    try {
        dsetIssued.setFieldValue(u"ID", highestIssue);
        dsetIssued.post();
    } catch (...) {
        dsetIssued.cancel();
        throw;
    }
    return dsetIssued.fieldValue(u"ID").toInt64();
}

QString TProjDoc2_DM::issueFolder(qint64 issueId)
{
    common::QueryLease query = common::OpenCommonQuery(qry, kIssueFolder, {issueId});
    return query->fetch() ? query->value(0).toString() : QString();
}

TNextIssueResult TProjDoc2_DM::rCreateNextIssued(bool Next)
{
    TNextIssueResult result;
    if (!dsetIssued.isOpen() || dsetIssued.isEmpty())
        return result;
    // The folder of the issue selected when the operation starts, before anything moves.
    const vn::Result<QString> source = WorkFolderPath(dsetIssued.fieldValue(u"ISSUED_FOLDER").toString());
    if (!Next) {
        result.destination = dsetIssued.fieldValue(u"ISSUED_FOLDER").toString();
        prepareIssueFolder(result, source, false);
        emit showIssuedFolderRequested();
        return result;
    }

    const db::Value albumId = dsetIssued.fieldValue(u"FK_ALBUM_ID");
    common::OpenDataSetAnsiCompare(dsetAlbum);
    if (dsetAlbum.isOpen())
        dsetAlbum.locate(u"ID", albumId);
    const qint64 highest = highestIssueId(albumId);
    if (highest == 0) {
        result.refused = true;
        return result;
    }
    result.newIssueId = appendNextIssue(highest);
    // From here on the issue exists and is committed: the folder work runs whatever else fails, and is reported.
    result.destination = issueFolder(result.newIssueId);
    std::exception_ptr reopenError;
    try {
        common::RefreshAndLocate(dsetIssued, QStringLiteral("ID"), result.newIssueId);
    } catch (...) {
        reopenError = std::current_exception();
    }
    prepareIssueFolder(result, source, true);
    if (reopenError) {
        // The database error is what the user sees then; the folder problems stay in the log.
        if (!result.complete())
            qCWarning(lcApp).noquote() << result.message();
        std::rethrow_exception(reopenError);
    }
    emit showIssuedFolderRequested();
    return result;
}

// Makes the destination folder (result.destination holds the server's relative path, and becomes the full one)
// and, when asked, copies the source tree into it.
void TProjDoc2_DM::prepareIssueFolder(TNextIssueResult& result, const vn::Result<QString>& source, bool copy)
{
    const vn::Result<QString> destination = WorkFolderPath(result.destination);
    if (!destination) {
        result.destination.clear();
        result.problems << destination.error();
        return;
    }
    result.destination = *destination;
    if (!QDir().mkpath(result.destination)) {
        result.problems << QStringLiteral("Папку выпуска \"%1\" не удалось создать.").arg(result.destination);
        return;
    }
    if (!copy)
        return;
    if (!source) {
        result.problems << source.error();
        return;
    }
    // A previous issue without a folder has nothing to give.
    if (!QDir(*source).exists())
        return;
    result.copy = CopyFolderTree(*source, result.destination);
    result.problems << result.copy.failures;
}

QString TNextIssueResult::message() const
{
    if (refused)
        return QStringLiteral("Невозможно создать выпуск, так как выпуск с максимальным номером в альбоме должен иметь "
                              "статус \"В архиве\".");
    if (problems.isEmpty())
        return {};
    QStringList shown = problems.mid(0, kShownProblems);
    if (problems.size() > kShownProblems)
        shown << QStringLiteral("... и ещё %1").arg(problems.size() - kShownProblems);
    const QString head = newIssueId != 0 ? QStringLiteral("Выпуск создан, но его папка подготовлена не полностью:")
                                         : QStringLiteral("Папка выпуска подготовлена не полностью:");
    return head + u'\n' + shown.join(u'\n');
}

} // namespace projdoc
