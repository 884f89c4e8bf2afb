#pragma once

#include "db/DataSetTypes.h"
#include "db/UpdateCache.h"

#include <QString>
#include <QStringView>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace db {

class DataSet;
class RowStore;
class Statement;
class Transaction;

// The insert, update, delete and refresh texts of a dataset with their prepared statements: how a row's values bind
// to their parameters and how output columns come back into the row.
class ModifyStatements {
public:
    enum class Kind { Insert, Update, Delete, Refresh };
    // The values a statement wrote back into each row (by row id).
    using WrittenRows = std::vector<std::pair<quint32, RecordValues>>;

    explicit ModifyStatements(const DataSet& owner);
    ~ModifyStatements();
    ModifyStatements(const ModifyStatements&) = delete;
    ModifyStatements& operator=(const ModifyStatements&) = delete;

    void setSql(Kind kind, const QString& sql) { m_sql[index(kind)] = sql; }
    const QString& sql(Kind kind) const { return m_sql[index(kind)]; }
    // Whether the text is set (blanks do not count).
    bool has(Kind kind) const { return !sql(kind).trimmed().isEmpty(); }

    // Runs the text for a row: `values` are its fields, `old` the values before the edit (`values` when empty).
    // Output columns are written into `outputs` when given.
    void run(Kind kind, Transaction& transaction, const RecordValues& values, const RecordValues& old,
             RecordValues* outputs);
    // Reads the row again through the refresh text; false (values untouched) when it no longer finds it.
    bool refresh(Transaction& transaction, RecordValues& values);
    // Runs every cached change in order and commits; on failure rolls back and the error goes on. The rows are not
    // touched: the values the statements wrote back are returned.
    WrittenRows apply(const std::vector<UpdateCache::Change>& changes, const RowStore& rows, Transaction& transaction);

private:
    static size_t index(Kind kind) { return static_cast<size_t>(kind); }
    Statement& statement(Kind kind, Transaction& transaction);
    void bindParams(Statement& statement, const RecordValues& values, const RecordValues& old) const;
    Value paramValue(QStringView name, const RecordValues& values, const RecordValues& old) const;
    void readBack(const Statement& statement, RecordValues& into) const;
    WrittenRows runChanges(const std::vector<UpdateCache::Change>& changes, const RowStore& rows,
                           Transaction& transaction);

    const DataSet& m_owner;
    std::array<QString, 4> m_sql;
    std::array<std::unique_ptr<Statement>, 4> m_statements;
};

} // namespace db
