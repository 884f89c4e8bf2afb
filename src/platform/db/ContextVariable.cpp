/*
 * Runs a one-row select of rdb$get_context against rdb$database in the given transaction, binding
 * namespace and name as parameters, and returns that row's single column.
 */
#include "db/ContextVariable.h"

#include "db/Statement.h"

namespace db {

Value readContextVariable(Transaction& transaction, QStringView name, QStringView nameSpace)
{
    Statement statement(transaction, QStringLiteral("RDB$GET_CONTEXT"));
    statement.prepare(QStringLiteral("select rdb$get_context(:namespace, :name) from rdb$database"));
    statement.setParam(0, nameSpace.toString());
    statement.setParam(1, name.toString());
    statement.execute();
    statement.fetch();
    return statement.value(0);
}

} // namespace db
