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
    return !name.isEmpty() && name.size() <= maxNameLength && std::all_of(name.begin(), name.end(), allowed);
}

qint64 nextGeneratorValue(Transaction& transaction, QStringView name, qint64 step)
{
    if (!isValidGeneratorName(name)) {
        Error error(QStringLiteral("\"%1\" is not a generator name").arg(name.left(100)), -804);
        error.setRaiser(QStringLiteral("GEN_ID"));
        ErrorHandler::raise(std::move(error), &transaction.attachment());
    }
    // Quoted after validation, so the text can only ever be this one identifier.
    Statement statement(transaction, QStringLiteral("GEN_ID"));
    statement.prepare(QStringLiteral("select gen_id(\"%1\", cast(:step as bigint)) from rdb$database")
                          .arg(name.toString().toUpper()));
    statement.setParam(0, step);
    statement.execute();
    statement.fetch();
    return statement.value(0).toInt64();
}

} // namespace db
