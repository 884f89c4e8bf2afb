/*
 * Executes a parsed script in one write transaction. It applies the script-level commands itself
 * and passes SQL to Statement. run() splits the text, then calls execute() per command, which uses
 * reportRows() for result rows. outcome() turns the counters into the result. run() resets the
 * counters m_executed and m_failed. Callbacks decide whether to continue after an error. The final
 * commit or abandon depends on whether the run ended early.
 */
#include "db/ScriptRunner.h"

#include "base/Logging.h"
#include "db/Attachment.h"
#include "db/ErrorHandler.h"
#include "db/ScriptParser.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QStringList>

namespace db {

namespace {

QString describe(const ScriptStatement& statement, const Error& error)
{
    return QStringLiteral("Line %1: %2").arg(statement.line).arg(error.message());
}

} // namespace

vn::Result<int> ScriptRunner::run(const QString& script)
{
    m_executed = 0;
    m_failed = 0;
    // Held for the whole run so that database errors arrive here as db::Error exceptions for the
    // catch below.
    const ErrorHandler::Suspension errorsComeHere;
    const std::vector<ScriptStatement> statements = ScriptParser::split(script);
    Transaction transaction(m_attachment, TransactionOptions::write());
    // A local copy: SET AUTODDL in a script affects only this run, and m_autoDdl stays as the
    // caller set it.
    bool autoDdl = m_autoDdl;
    QString firstError;
    // i indexes all parsed commands, SET TERM and ignored ones included. The index passed to the
    // statement callback counts them too.
    for (size_t i = 0; i < statements.size(); ++i) {
        const ScriptStatement& statement = statements[i];
        try {
            execute(statement, transaction, autoDdl);
        } catch (const Error& error) {
            ++m_failed;
            // Only the first error is described. Later ones only raise m_failed.
            if (firstError.isEmpty())
                firstError = describe(statement, error);
            // With no error callback, the first failure stops the script.
            const ErrorAction action = m_onError ? m_onError(statement.text, error) : ErrorAction::Stop;
            if (action == ErrorAction::Stop) {
                // Abandoning drops the work not yet committed. Earlier COMMITs and AUTODDL commits
                // stay.
                transaction.abandon();
                return vn::Result<int>::fail(QStringLiteral("The script stopped at an error"), firstError);
            }
            continue;
        }
        // Commands that did nothing are neither counted nor reported.
        if (statement.kind == ScriptStatement::Kind::SetTerm || statement.kind == ScriptStatement::Kind::Ignored)
            continue;
        ++m_executed;
        if (m_onStatement)
            m_onStatement(static_cast<int>(i), statement.text);
    }
    // Reached after the loop even when errors were skipped, so the statements that succeeded are
    // committed. A failing commit counts as one more failure, with a message that has no line
    // number.
    try {
        transaction.commit();
    } catch (const Error& error) {
        ++m_failed;
        if (firstError.isEmpty())
            firstError = error.message();
    }
    return outcome(firstError);
}

void ScriptRunner::execute(const ScriptStatement& statement, Transaction& transaction, bool& autoDdl)
{
    using Kind = ScriptStatement::Kind;
    switch (statement.kind) {
    case Kind::Sql: {
        // The Statement is local to this case, so it is destroyed before the transaction can be
        // committed or reconnected further on.
        Statement sql(transaction, QStringLiteral("ScriptRunner"));
        // Verbatim leaves ":name" alone, as PSQL bodies in scripts use colons for variables.
        sql.prepare(statement.text, ParameterStyle::Verbatim);
        sql.execute();
        // Rows are read before close(), which drops the cursor.
        reportRows(sql);
        sql.close();
        // type() still holds after close(), which resets only the cursor and the pending row.
        if (autoDdl && sql.type() == StatementType::Ddl)
            transaction.commit();
        break;
    }
    case Kind::Commit:
        transaction.commit();
        break;
    case Kind::Rollback:
        transaction.rollback();
        break;
    case Kind::AutoDdl:
        autoDdl = statement.autoDdl;
        break;
    case Kind::Reconnect:
        // Commits first so the script's work is not lost when the attachment is detached.
        transaction.commit();
        m_attachment.reconnect();
        break;
    case Kind::SetTerm:
    case Kind::Ignored:
        break;
    }
}

void ScriptRunner::reportRows(Statement& statement) const
{
    // Nothing is fetched when no one listens or the command answers no columns.
    if (!m_onRow || statement.columnCount() == 0)
        return;
    while (statement.fetch()) {
        QStringList columns;
        for (int i = 0; i < statement.columnCount(); ++i)
            columns << statement.value(i).toString();
        // For example, a row (1, 'abc') is reported as "1 abc".
        m_onRow(columns.join(QLatin1Char(' ')));
    }
}

vn::Result<int> ScriptRunner::outcome(const QString& firstError) const
{
    // With no failures, the count of commands that ran becomes the successful result.
    if (m_failed == 0)
        return m_executed;
    return vn::Result<int>::fail(QStringLiteral("%1 statement(s) of the script failed").arg(m_failed), firstError);
}

} // namespace db
