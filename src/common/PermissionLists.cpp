/*
 * Keeps a target's granted users and the remaining users in two datasets and changes grants
 * through stored procedures. SetTarget binds both datasets' parameters and must come before
 * OpenDatasets. The grant, change and revoke steps act on each dataset's current row, and after
 * grant or revoke the other-users list is read again so it mirrors the grants. Errors from grant
 * and revoke are swallowed after cancelling; a rejected change is cancelled and rethrown.
 */
#include "common/PermissionLists.h"

#include "common/Utils.h"
#include "db/Error.h"
#include "db/SilentAbort.h"
#include "db/Transaction.h"

namespace common {

namespace {

// Parameter names used by both select texts.
const QString kTargetType = QStringLiteral("TARGET_TYPE");
const QString kTargetId = QStringLiteral("TARGET_ID");

const QString kGrantSelect = QStringLiteral(
    "SELECT p.* FROM RV01_GRANTED_USERS p WHERE p.N_PERM_TARGET_ID = :TARGET_ID and p.FK_TARGETYPE_ID=:TARGET_TYPE");
// A new grant takes its key from the procedure's answer; a change calls the same procedure with the row's key.
const QString kGrantInsert =
    QStringLiteral("select NEW_PERMISSION_ID as PK_PERMISSION_ID from RSP01_PERMISSION_INS"
                   "(:PK_PERMISSION_ID, :TARGET_TYPE, :TARGET_ID, :FK_USER_ID, :FK_ACCESSTYPE)");
const QString kGrantUpdate = QStringLiteral(
    "EXECUTE PROCEDURE RSP01_PERMISSION_INS(:PK_PERMISSION_ID, :TARGET_TYPE, :TARGET_ID, :FK_USER_ID, :FK_ACCESSTYPE)");
const QString kGrantDelete = QStringLiteral("EXECUTE PROCEDURE RSP_RPERMISSION_DEL(:PK_PERMISSION_ID)");
const QString kGrantRefresh =
    QStringLiteral("SELECT * FROM RV01_GRANTED_USERS WHERE PK_PERMISSION_ID = :OLD_PK_PERMISSION_ID");

const QString kNotGrantedSelect = QStringLiteral(
    "SELECT u.FULL_NAME, u.ID FROM RV_RUSERS u LEFT JOIN (SELECT p.FK_USER_ID FROM RV01_GRANTED_USERS p WHERE "
    "p.N_PERM_TARGET_ID = :TARGET_ID and p.FK_TARGETYPE_ID=:TARGET_TYPE) p ON (u.ID=p.FK_USER_ID) WHERE "
    "p.FK_USER_ID is null order by u.FULL_NAME");

bool isOneLetter(const QString& letter)
{
    // Exactly one character from kLetters counts, so "", "RW" and "x" are rejected.
    return letter.size() == 1 && TPermissionLists::kLetters.contains(letter);
}

} // namespace

const QString TPermissionLists::kLetters = QStringLiteral("DRWCF");

TPermissionLists::TPermissionLists(db::Transaction& readTransaction, db::Transaction& updateTransaction,
                                   QObject* parent)
    : QObject(parent)
    , dsetGrantPermission(updateTransaction, QStringLiteral("dsetGrantPermission"), this)
    , dsetNotGrantedUsers(readTransaction, QStringLiteral("dsetNotGrantedUsers"), this)
{
    dsetGrantPermission.setSelectSql(kGrantSelect);
    dsetGrantPermission.setInsertSql(kGrantInsert);
    dsetGrantPermission.setUpdateSql(kGrantUpdate);
    dsetGrantPermission.setDeleteSql(kGrantDelete);
    dsetGrantPermission.setRefreshSql(kGrantRefresh);
    // Each post and delete is committed at once on the update transaction.
    dsetGrantPermission.setAutoCommit(true);
    dsetGrantPermission.setRefreshAfterDelete(true);
    dsetNotGrantedUsers.setSelectSql(kNotGrantedSelect);
}

TPermissionLists::~TPermissionLists() = default;

void TPermissionLists::SetTarget(const QString& targetType, qint64 targetId)
{
    // Both lists get the same values, so they describe one target.
    for (db::DataSet* list : {&dsetGrantPermission, &dsetNotGrantedUsers}) {
        list->setParam(kTargetType, targetType);
        list->setParam(kTargetId, targetId);
    }
}

QString TPermissionLists::TargetType() const
{
    // Read back from the grant list, which holds the same values as the other list.
    return dsetGrantPermission.param(kTargetType).toString();
}

qint64 TPermissionLists::TargetID() const
{
    return dsetGrantPermission.param(kTargetId).toInt64();
}

void TPermissionLists::OpenDatasets()
{
    dsetGrantPermission.reopen();
    dsetNotGrantedUsers.reopen();
}

void TPermissionLists::CloseDatasets()
{
    dsetGrantPermission.close();
    dsetNotGrantedUsers.close();
}

bool TPermissionLists::GrantPermission()
{
    // Without a current other user, nothing is appended and false is returned.
    if (!dsetNotGrantedUsers.hasCurrentRow())
        return false;
    const db::Value userId = dsetNotGrantedUsers.fieldValue(u"ID");
    bool granted = false;
    try {
        dsetGrantPermission.append();
        dsetGrantPermission.setFieldValue(u"FK_USER_ID", userId);
        dsetGrantPermission.post();
        granted = true;
    } catch (const db::Error&) {
        cancelEdit();
    } catch (const db::SilentAbort&) {
        cancelEdit();
    }
    // This also runs after a failure, so the list matches what the server holds.
    reopenNotGranted();
    return granted;
}

bool TPermissionLists::ChangePermission(const QString& letter)
{
    if (!isOneLetter(letter) || !dsetGrantPermission.hasCurrentRow())
        return false;
    try {
        // A row already being edited is continued instead of restarted.
        if (!dsetGrantPermission.isEditing())
            dsetGrantPermission.edit();
        dsetGrantPermission.setFieldValue(u"FK_ACCESSTYPE", letter);
        dsetGrantPermission.post();
    } catch (...) {
        cancelEdit();
        throw;
    }
    return true;
}

void TPermissionLists::RevokePermission()
{
    try {
        // Without a current grant nothing is deleted, but the other users are still read again
        // below.
        if (dsetGrantPermission.hasCurrentRow())
            dsetGrantPermission.deleteRecord();
    } catch (const db::Error&) {
        // Shown by the error handler; the grant stays.
    } catch (const db::SilentAbort&) {
    }
    reopenNotGranted();
}

void TPermissionLists::ConfirmRevokePermission()
{
    if (!dsetGrantPermission.hasCurrentRow())
        return;
    if (WarningBox(QStringLiteral("Удалить полномочия?")) == IDYES)
        RevokePermission();
}

QString TPermissionLists::CurrentLetter() const
{
    if (!dsetGrantPermission.hasCurrentRow())
        return {};
    // Trimming lets a padded stored value such as "R " still count as R.
    const QString letter = dsetGrantPermission.fieldValue(u"FK_ACCESSTYPE").toString().trimmed();
    return isOneLetter(letter) ? letter : QString();
}

void TPermissionLists::cancelEdit()
{
    // Outside editing there is nothing to cancel, so the call does nothing.
    if (dsetGrantPermission.isEditing())
        dsetGrantPermission.cancel();
}

void TPermissionLists::reopenNotGranted()
{
    dsetNotGrantedUsers.reopen();
}

} // namespace common
