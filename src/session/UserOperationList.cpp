/*
 * Loads the signed-in user's operations from a database view into a hash keyed by operation id,
 * and looks them up by that id.
 */
#include "session/UserOperationList.h"

#include "db/Statement.h"

namespace session {

void TUserOperationList::FillFromDB(db::Transaction& transaction)
{
    // Clearing first means a query that returns no rows leaves an empty list, not the previous
    // one.
    Clear();
    db::Statement query(transaction, QStringLiteral("UserOperationList"));
    query.prepare(QStringLiteral("select PK_OPER_ID, CH_OPERCODE, CH_OPERNAME, FK_PERMITION_VID, FK_ACCESSTYPE "
                                 "from RV11_OPERATIONS_USR"));
    query.execute();
    while (query.fetch()) {
        // The kind is cut to three characters and the access to one; a kind "OBJECT" would keep
        // "OBJ".
        TUserOperation operation{query.value(u"CH_OPERCODE").toString(), query.value(u"CH_OPERNAME").toString(),
                                 query.value(u"FK_PERMITION_VID").toString().left(3),
                                 query.value(u"FK_ACCESSTYPE").toString().left(1)};
        // insert replaces an earlier row with the same key, so for a duplicate id the last row
        // fetched wins.
        m_operations.insert(query.value(u"PK_OPER_ID").toInt64(), operation);
    }
}

const TUserOperation* TUserOperationList::GetOperation(TOperationID id) const
{
    const auto found = m_operations.constFind(id);
    return found == m_operations.constEnd() ? nullptr : &*found;
}

} // namespace session
