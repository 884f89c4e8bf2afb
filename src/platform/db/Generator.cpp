/*
 * Checks a generator name locally, then draws the next key by selecting from RSP_GET_NEXT_ID with
 * the upper-cased name bound as its single parameter. A bad name and an empty result set both go
 * through ErrorHandler::raise, which never returns.
 */
#include "db/Generator.h"

#include "db/ErrorHandler.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <algorithm>

namespace db {

namespace {

// Firebird 3 names are at most 31 characters.
constexpr qsizetype maxNameLength = 31;

} // namespace

bool isValidGeneratorName(QStringView name)
{
    const auto allowed = [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ||
               c == u'$';
    };
    // Only ASCII letters, digits, "_" and "$" pass, and an empty name or one longer than 31
    // characters fails: "GEN_ORDERS" passes, "GEN-ORDERS" does not.
    return !name.isEmpty() && name.size() <= maxNameLength && std::all_of(name.begin(), name.end(), allowed);
}

qint64 nextGeneratorValue(Transaction& transaction, QStringView name)
{
    if (!isValidGeneratorName(name)) {
        // Only the first 100 characters are quoted, since the rejected text can be of any length.
        Error error(QStringLiteral("\"%1\" is not a generator name").arg(name.left(100)), -804);
        error.setRaiser(QStringLiteral("RSP_GET_NEXT_ID"));
        ErrorHandler::raise(std::move(error), &transaction.attachment());
    }
    Statement statement(transaction, QStringLiteral("RSP_GET_NEXT_ID"));
    statement.prepare(QStringLiteral("select NEXT_ID from RSP_GET_NEXT_ID(:GENERATOR_NAME)"));
    statement.setParam(0, name.toString().toUpper());
    statement.execute();
    if (!statement.fetch()) {
        Error error(QStringLiteral("RSP_GET_NEXT_ID gave no key for %1").arg(name), -804);
        error.setRaiser(QStringLiteral("RSP_GET_NEXT_ID"));
        ErrorHandler::raise(std::move(error), &transaction.attachment());
    }
    return statement.value(0).toInt64();
}

} // namespace db
