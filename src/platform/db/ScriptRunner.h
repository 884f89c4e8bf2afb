#pragma once

#include "base/Result.h"
#include "db/Error.h"
#include "db/ScriptStatement.h"

#include <QString>

#include <functional>

namespace db {

class Attachment;
class Statement;
class Transaction;

// Runs an isql-style script (see ScriptParser) on an attachment in a write transaction of its own.
// COMMIT, ROLLBACK, SET AUTODDL (ON by default: commit after each DDL statement) and RECONNECT act as in isql;
// SET SQL DIALECT and SET NAMES are accepted and ignored. What was not committed is committed at the end, unless the
// script stopped on an error, in which case it is rolled back.
// Errors do not reach the ErrorHandler: they go to the error callback, which says whether to go on. The rows a
// statement answers (a SELECT, an EXECUTE BLOCK that suspends) go to the row callback, their columns joined by a blank.
class ScriptRunner {
public:
    enum class ErrorAction { Stop, Continue };
    // After each command that ran: its index among the script's commands (from 0) and its text.
    using StatementCallback = std::function<void(int index, const QString& text)>;
    // On each failed command; without a callback the script stops at the first error.
    using ErrorCallback = std::function<ErrorAction(const QString& text, const Error& error)>;
    // Each row a command answers, as text.
    using RowCallback = std::function<void(const QString& row)>;

    explicit ScriptRunner(Attachment& attachment)
        : m_attachment(attachment)
    {
    }

    void setStatementCallback(StatementCallback callback) { m_onStatement = std::move(callback); }
    void setErrorCallback(ErrorCallback callback) { m_onError = std::move(callback); }
    void setRowCallback(RowCallback callback) { m_onRow = std::move(callback); }
    void setAutoDdl(bool on) { m_autoDdl = on; }

    // The number of commands that ran without error, or a failure naming the first error (and, when the script
    // went on after errors, how many failed).
    [[nodiscard]] vn::Result<int> run(const QString& script);

    int executedCount() const { return m_executed; }
    int failedCount() const { return m_failed; }

private:
    void execute(const ScriptStatement& statement, Transaction& transaction, bool& autoDdl);
    void reportRows(Statement& statement) const;
    vn::Result<int> outcome(const QString& firstError) const;

    Attachment& m_attachment;
    StatementCallback m_onStatement;
    ErrorCallback m_onError;
    RowCallback m_onRow;
    bool m_autoDdl = true;
    int m_executed = 0;
    int m_failed = 0;
};

} // namespace db
