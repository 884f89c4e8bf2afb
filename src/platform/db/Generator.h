#pragma once

#include <QStringView>

namespace db {

class Transaction;

// The next value of a generator (sequence): GEN_ID(name, step). The name is an identifier, never SQL text: it must
// consist of A-Z, a-z, 0-9, "_" and "$" and is taken as the server takes an unquoted name (upper case).
// A name that is not such an identifier raises a db::Error without reaching the server.
qint64 nextGeneratorValue(Transaction& transaction, QStringView name, qint64 step = 1);

bool isValidGeneratorName(QStringView name);

} // namespace db
