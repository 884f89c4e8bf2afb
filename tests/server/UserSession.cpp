/*
 * Runs SQL as one attachment, opened by the constructor. column gives each statement its own
 * transaction: prepare, bind, execute, collect the first field of every row as text, close, then
 * commit. refusal runs column and returns the db::Error's server message, or the error's own
 * message when the server gave none.
 */
#include "UserSession.h"

#include "db/Error.h"
#include "db/Statement.h"
#include "db/Transaction.h"

UserSession::UserSession(const db::ConnectParams& params)
{
    m_attachment.attach(params);
}

QStringList UserSession::column(const QString& sql, const std::vector<db::Value>& values)
{
    db::Transaction transaction(m_attachment);
    db::Statement statement(transaction);
    statement.prepare(sql);
    statement.setParams(values);
    statement.execute();
    QStringList texts;
    if (statement.columnCount() > 0) {
        while (statement.fetch())
            texts << statement.value(0).toString();
    }
    statement.close();
    transaction.commit();
    return texts;
}

std::optional<QString> UserSession::refusal(const QString& sql, const std::vector<db::Value>& values)
{
    try {
        column(sql, values);
    } catch (const db::Error& error) {
        return error.serverMessage().isEmpty() ? error.message() : error.serverMessage();
    }
    return std::nullopt;
}
