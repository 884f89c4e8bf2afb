#pragma once

#include "db/DataSet.h"

#include <QObject>
#include <QString>

namespace db {
class Transaction;
}

namespace common {

// The two lists of a grant target and the grant, change and revoke steps on them: the users holding a grant on the
// target with their access letter (`dsetGrantPermission`, read and posted on the update transaction, each change
// committed at once) and the other users (`dsetNotGrantedUsers`, on the read transaction). The shared data module
// keeps one pair for the administration module; every access-rights frame has a pair of its own, so that one frame
// never closes or retargets the lists another frame shows.
//
// Rights are the server's: only a user holding at least C on the target, or an administrator, may grant, change or
// revoke; a refusal comes back as a database error with the reason in braces, shown by the error handler.
class TPermissionLists : public QObject {
    Q_OBJECT
public:
    TPermissionLists(db::Transaction& readTransaction, db::Transaction& updateTransaction, QObject* parent = nullptr);
    ~TPermissionLists() override;

    db::DataSet dsetGrantPermission;
    db::DataSet dsetNotGrantedUsers;

    // The parameters TARGET_TYPE and TARGET_ID of both lists; nothing is reopened.
    void SetTarget(const QString& targetType, qint64 targetId);
    QString TargetType() const;
    qint64 TargetID() const;

    // Closes and reopens both lists (the grants first) with every row.
    void OpenDatasets();
    void CloseDatasets();

    // Grants the target to the current other user: a new grant row without a letter (the server gives the initial
    // one), posted and committed at once. A failed grant is cancelled after the error handler has shown it; no error
    // leaves. In every case the other users are read again, so a granted user leaves that list. True when granted.
    bool GrantPermission();

    // Gives the current grant the access letter, one of "DRWCF", posted and committed at once. Anything else (an
    // empty text above all) changes nothing and answers false. A rejected change goes on as the error, and the row
    // is put back as stored, so that moving on in the list does not post the refused letter again.
    bool ChangePermission(const QString& letter);

    // Deletes the current grant; a failed delete leaves it (the error handler has shown why). The other users are
    // read again in every case.
    void RevokePermission();
    // Asks "Удалить полномочия?" and revokes on Yes; nothing is asked while no grant is current.
    void ConfirmRevokePermission();

    // The current grant's letter: one of "DRWCF", or empty when there is no current grant or it has no such letter.
    QString CurrentLetter() const;

    static const QString kLetters;

private:
    void cancelEdit();
    void reopenNotGranted();
};

} // namespace common
