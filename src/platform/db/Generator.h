#pragma once

#include <QStringView>

namespace db {

class Transaction;

// The next value of a generator (sequence), drawn through the database's selectable procedure
// RSP_GET_NEXT_ID(GENERATOR_NAME) returning NEXT_ID. Users hold no right on the generators themselves (with one they
// could set a generator back and make every later insert fail), so the procedure hands out the keys of the
// generators clients may draw from and refuses the others. The name is an identifier, passed as a bound value and
// never as SQL text: it must consist of A-Z, a-z, 0-9, "_" and "$" and is taken as the server takes an unquoted
// name (upper case). A name that is not such an identifier raises a db::Error without reaching the server.
qint64 nextGeneratorValue(Transaction& transaction, QStringView name);

bool isValidGeneratorName(QStringView name);

} // namespace db
