/*
 * Prepares and runs a dataset's insert, update, delete and refresh texts, keeping one Statement
 * per kind and preparing it again only when its text has changed. Each parameter is bound by name:
 * first a field of the row, then an OLD_ field from the values before the edit, then a MAS_ field
 * of the master dataset, and otherwise the dataset's own select parameter. After executing, output
 * columns whose names match fields are copied back into a record. apply() runs a list of cached
 * changes in one transaction and then commits, or rolls back on failure.
 */
#include "db/detail/ModifyStatements.h"

#include "db/DataSet.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "db/detail/DataSetFailure.h"
#include "db/detail/RowStore.h"

namespace db {

namespace {

// What a statement parameter gets for a value: an empty parameter (nothing chosen) binds as null.
Value bindable(Value value)
{
    return value.isEmptyParameter() ? Value::null() : std::move(value);
}

// Gives the rest of the name after a case-insensitive prefix, or an empty view when the prefix is
// absent; for example, "old_ID" with "OLD_" gives "ID". A name that equals the prefix also gives
// an empty view, so it is not looked up.
QStringView withoutPrefix(QStringView name, QStringView prefix)
{
    return name.startsWith(prefix, Qt::CaseInsensitive) ? name.mid(prefix.size()) : QStringView();
}

} // namespace

ModifyStatements::ModifyStatements(const DataSet& owner)
    : m_owner(owner)
{
}

ModifyStatements::~ModifyStatements() = default;

Statement& ModifyStatements::statement(Kind kind, Transaction& transaction)
{
    const QString& text = sql(kind);
    // Only blank texts are caught here; the names table follows the order of Kind: Insert, Update,
    // Delete, Refresh.
    if (text.trimmed().isEmpty()) {
        static const char* const names[] = {"insert", "update", "delete", "refresh"};
        failDataSet(m_owner, QStringLiteral("The dataset has no %1 text").arg(QLatin1String(names[index(kind)])));
    }
    // The statement is made once per kind and then reused. A later call moves it to the given
    // transaction and prepares it again only when the text differs from the one it last prepared.
    std::unique_ptr<Statement>& statement = m_statements[index(kind)];
    if (!statement)
        statement = std::make_unique<Statement>(transaction, m_owner.objectName());
    // Set on every call, so errors carry the dataset's current object name even when that name
    // changed after the statement was made.
    statement->setRaiser(m_owner.objectName());
    if (&statement->transaction() != &transaction)
        statement->setTransaction(transaction);
    if (statement->sql() != text)
        statement->prepare(text);
    return *statement;
}

void ModifyStatements::run(Kind kind, Transaction& transaction, const RecordValues& values, const RecordValues& old,
                           RecordValues* outputs)
{
    Statement& statement = this->statement(kind, transaction);
    bindParams(statement, values, old);
    statement.execute();
    // SELECT ... FROM procedure gives its outputs as the first row; EXECUTE PROCEDURE and RETURNING as the one row.
    if (outputs && statement.columnCount() > 0 && statement.fetch())
        readBack(statement, *outputs);
    // Reached only when nothing above threw.
    statement.close();
}

bool ModifyStatements::refresh(Transaction& transaction, RecordValues& values)
{
    const RecordValues current = values;
    Statement& statement = this->statement(Kind::Refresh, transaction);
    // The copy serves as both values and old, so an OLD_ parameter gets the same value as the
    // plain field.
    bindParams(statement, current, current);
    statement.execute();
    // Only the first row counts. When there is none, values stay as they were.
    const bool found = statement.fetch();
    if (found)
        readBack(statement, values);
    statement.close();
    return found;
}

void ModifyStatements::bindParams(Statement& statement, const RecordValues& values, const RecordValues& old) const
{
    const QStringList& names = statement.paramNames();
    for (int i = 0; i < names.size(); ++i)
        statement.setParam(i, bindable(paramValue(names[i], values, old)));
}

Value ModifyStatements::paramValue(QStringView name, const RecordValues& values, const RecordValues& old) const
{
    // A field's own name wins. A field literally named OLD_X is bound before any OLD_ lookup is
    // tried.
    const int field = m_owner.fieldIndex(name);
    if (field >= 0)
        return values[static_cast<size_t>(field)];
    const QStringView oldName = withoutPrefix(name, u"OLD_");
    if (!oldName.isEmpty()) {
        const int oldField = m_owner.fieldIndex(oldName);
        if (oldField >= 0)
            return (old.empty() ? values : old)[static_cast<size_t>(oldField)];
    }
    const QStringView masterName = withoutPrefix(name, u"MAS_");
    const DataSet* master = m_owner.master();
    if (master && !masterName.isEmpty()) {
        const int masterField = master->fieldIndex(masterName);
        if (masterField >= 0)
            return master->fieldValue(masterField);
    }
    return m_owner.selectParamValue(name);
}

void ModifyStatements::readBack(const Statement& statement, RecordValues& into) const
{
    const ColumnList& columns = statement.columns();
    for (int column = 0; column < columns.size(); ++column) {
        // Columns that have no field of the same name are ignored, so they leave the record
        // unchanged.
        const int field = m_owner.fieldIndex(columns.at(column).name);
        if (field >= 0)
            into[static_cast<size_t>(field)] = statement.value(column);
    }
}

// --- Cached changes --------------------------------------------------------------------------------------------------

ModifyStatements::WrittenRows ModifyStatements::apply(const std::vector<UpdateCache::Change>& changes,
                                                      const RowStore& rows, Transaction& transaction)
{
    // A transaction that was already active stays open through commitRetaining or
    // rollbackRetaining. One that was not active is ended by a full commit or rollback.
    const bool wasActive = transaction.isActive();
    WrittenRows written;
    try {
        written = runChanges(changes, rows, transaction);
        if (wasActive)
            transaction.commitRetaining();
        else
            transaction.commit();
    } catch (...) {
        // A failing rollback is swallowed, so throw below rethrows the error of the change itself.
        try {
            if (wasActive)
                transaction.rollbackRetaining();
            else
                transaction.rollback();
        } catch (...) {
            // The error of the change goes on; a failed rollback leaves the transaction to the attachment.
        }
        throw;
    }
    return written;
}

ModifyStatements::WrittenRows ModifyStatements::runChanges(const std::vector<UpdateCache::Change>& changes,
                                                           const RowStore& rows, Transaction& transaction)
{
    WrittenRows written;
    for (const UpdateCache::Change& change : changes) {
        // Deletes bind the deleted values and the original values kept in the change. They produce
        // no written row.
        if (change.kind == UpdateCache::Kind::Delete) {
            run(Kind::Delete, transaction, change.deleted, change.original, nullptr);
            continue;
        }
        const RecordValues* stored = rows.valuesOfId(change.rowId);
        // An insert or update whose row id is no longer stored is skipped and leaves no entry in
        // the result.
        if (!stored)
            continue;
        const RecordValues values = *stored;
        // Starts as a copy of the row, so fields without an output column keep their stored
        // values.
        RecordValues outputs = values;
        if (change.kind == UpdateCache::Kind::Insert)
            run(Kind::Insert, transaction, values, values, &outputs);
        else
            run(Kind::Update, transaction, values, change.original, &outputs);
        written.emplace_back(change.rowId, std::move(outputs));
    }
    return written;
}

} // namespace db
