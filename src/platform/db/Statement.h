#pragma once

#include "db/ColumnList.h"
#include "db/ParsedSql.h"
#include "db/Row.h"
#include "db/Value.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>
#include <memory>
#include <vector>

namespace Firebird {
class IStatement;
class IResultSet;
} // namespace Firebird

namespace db {

class Attachment;
class Transaction;
class MessageReader;
class MessageWriter;
class FbStatus;

enum class StatementType { Unknown, Select, SelectForUpdate, Insert, Update, Delete, Ddl, ExecProcedure, Other };

// How prepare() treats the text: Named maps :NAME parameters; Verbatim sends it as it is (scripts, PSQL bodies).
enum class ParameterStyle { Named, Verbatim };

// A prepared statement with named parameters and, for a select or a procedure with outputs, its rows.
//
//   db::Statement q(transaction, "RefreshUsers");
//   q.prepare("select id, name from users where org = :ORG and (:ORG > 0 or name = :NAME)");
//   q.setParam("org", 5);
//   q.setParam("name", QString("x"));
//   q.execute();
//   while (q.fetch()) use(q.value("ID").toInt64(), q.value(1).toString());
//
// Parameters are always sent as bound values; a value is converted to the type the server described for its
// parameter. Every failure raises a db::Error through the ErrorHandler, with this statement's raiser name.
// A statement must not outlive its transaction. After a reconnect it prepares again by itself on the next execute.
class Statement {
public:
    explicit Statement(Transaction& transaction, QString raiser = {});
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void setRaiser(QString name) { m_raiser = std::move(name); }
    const QString& raiser() const { return m_raiser; }
    // The transaction the next execute runs in (a prepared statement is not bound to one).
    void setTransaction(Transaction& transaction);
    Transaction& transaction() const { return *m_transaction; }

    void prepare(const QString& sql, ParameterStyle style = ParameterStyle::Named);
    bool isPrepared() const;
    const QString& sql() const { return m_sql; }
    StatementType type() const { return m_type; }

    // Parameters: one per distinct name, in order of first appearance; all start unassigned (bound as null).
    int paramCount() const { return static_cast<int>(m_params.size()); }
    const QStringList& paramNames() const { return m_parsed.names(); }
    int paramIndex(QStringView name) const { return m_parsed.indexOf(name); }
    bool hasParam(QStringView name) const { return paramIndex(name) >= 0; }
    // An unknown name or index raises a db::Error.
    void setParam(QStringView name, Value value);
    void setParam(int index, Value value);
    // Sets the first min(count, paramCount()) parameters by position; the rest keep their values.
    void setParams(const std::vector<Value>& values);
    void setParams(std::initializer_list<Value> values) { setParams(std::vector<Value>(values)); }
    const Value& param(int index) const { return m_params.at(static_cast<size_t>(index)); }
    void clearParams();

    // Runs the statement, starting its transaction when needed. A select leaves its cursor open for fetch();
    // EXECUTE PROCEDURE (and INSERT ... RETURNING) gives its outputs as the one row fetch() returns.
    void execute();
    // Rows inserted, updated or deleted by the last execute.
    qint64 rowsAffected();

    const ColumnList& columns() const { return *m_columns; }
    int columnCount() const { return m_columns->size(); }
    int columnIndex(QStringView name) const { return m_columns->indexOf(name); }

    // Moves to the next row; false (and the cursor closed) after the last one.
    bool fetch();
    // Fetches the remaining rows.
    std::vector<Row> fetchAll();
    bool isOpen() const { return m_cursor != nullptr || m_pendingOutputRow; }
    const Row& row() const { return m_row; }
    const Value& value(int index) const { return m_row.value(index); }
    const Value& value(QStringView name) const { return m_row.value(name); }

    void close();

private:
    void ensurePrepared();
    void prepareHandle();
    void releaseHandle() noexcept;
    void readColumns();
    void executeHandle();
    void openCursor();
    bool fetchFromCursor();

    Transaction* m_transaction;
    QString m_raiser;
    QString m_sql;
    ParsedSql m_parsed;
    ParameterStyle m_style = ParameterStyle::Named;
    StatementType m_type = StatementType::Unknown;
    std::vector<Value> m_params;

    std::unique_ptr<FbStatus> m_status;
    Firebird::IStatement* m_handle = nullptr;
    quint64 m_attachmentGeneration = 0;
    std::unique_ptr<MessageWriter> m_input;
    std::unique_ptr<MessageReader> m_output;
    std::shared_ptr<const ColumnList> m_columns;

    Firebird::IResultSet* m_cursor = nullptr;
    quint64 m_cursorTransactionGeneration = 0;
    bool m_pendingOutputRow = false;
    Row m_row;
};

} // namespace db
