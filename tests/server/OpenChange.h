#pragma once

#include "db/Attachment.h"
#include "db/ConnectParams.h"
#include "db/Error.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "db/Value.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

// One more attachment of an account with one open transaction of the given kind (by default a change that reports a
// lock at once; the program's own changes wait for it a few seconds).
class OpenChange {
public:
    explicit OpenChange(const db::ConnectParams& params,
                        db::TransactionOptions options = db::TransactionOptions::write())
    {
        m_attachment.attach(params);
        m_transaction = std::make_unique<db::Transaction>(m_attachment, options);
    }
    ~OpenChange() { m_transaction.reset(); }
    OpenChange(const OpenChange&) = delete;
    OpenChange& operator=(const OpenChange&) = delete;

    // The server's message when the call is refused, nothing when it went through (left uncommitted).
    std::optional<QString> run(const QString& sql, const std::vector<db::Value>& values = {})
    {
        try {
            db::Statement statement(*m_transaction);
            statement.prepare(sql);
            statement.setParams(values);
            statement.execute();
            if (statement.columnCount() > 0)
                statement.fetch();
            statement.close();
        } catch (const db::Error& error) {
            return error.serverMessage().isEmpty() ? error.message() : error.serverMessage();
        }
        return std::nullopt;
    }
    void commit() { m_transaction->commit(); }
    void rollback() { m_transaction->rollback(); }

private:
    db::Attachment m_attachment;
    std::unique_ptr<db::Transaction> m_transaction;
};
