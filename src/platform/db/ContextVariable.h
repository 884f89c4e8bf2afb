#pragma once

#include "db/Value.h"

#include <QStringView>

namespace db {

class Transaction;

// RDB$GET_CONTEXT(namespace, name) on the server, both bound as parameters. Null when the variable is not set.
Value readContextVariable(Transaction& transaction, QStringView name, QStringView nameSpace = u"USER_SESSION");

} // namespace db
