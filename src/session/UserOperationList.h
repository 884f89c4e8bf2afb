#pragma once

#include <QHash>
#include <QString>

namespace db {
class Transaction;
}

namespace session {

using TOperationID = qint64;

// One operation the signed-in user's role may perform, with the kind of object it applies to (three letters,
// "OBJ", "ALB", ...) and the access it needs (one letter of "DRWCF").
struct TUserOperation {
    QString OperCode;
    QString OperName;
    QString PermitionVid;
    QString Permition;
};

// The operations of the signed-in user's role, by operation key.
class TUserOperationList {
public:
    // Reads the list anew from RV11_OPERATIONS_USR.
    void FillFromDB(db::Transaction& transaction);
    // The operation with this key, or null.
    const TUserOperation* GetOperation(TOperationID id) const;

    void Clear() { m_operations.clear(); }
    qsizetype Count() const { return m_operations.size(); }

private:
    QHash<TOperationID, TUserOperation> m_operations;
};

} // namespace session
