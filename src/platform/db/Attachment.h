#pragma once

#include "db/ConnectParams.h"

#include <QString>

#include <vector>

namespace Firebird {
class IAttachment;
}

namespace db {

class Transaction;

// One connection to a database. Transactions register with it, so that detaching ends them first.
// Statements notice a detach or reconnect through generation() and prepare again when needed.
class Attachment {
public:
    Attachment();
    ~Attachment();
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    // Connects; a connected attachment is detached first (even when the new connect then fails).
    void attach(const ConnectParams& params);
    // Creates the database (SQL dialect 3) and leaves this attachment connected to it.
    // Through a server ("host:/path") the server creates and owns the file.
    void createDatabase(const ConnectParams& params, const QString& defaultCharset = QStringLiteral("WIN1251"),
                        int pageSize = 8192);
    // Rolls back the registered transactions that are still active, then detaches. When the server cannot be
    // reached the connection is dropped anyway and no error is raised: the attachment is closed afterwards.
    void detach();
    // Detaches and attaches again with the parameters of the last attach.
    void reconnect();
    // Drops the connected database (its file is deleted) and closes the attachment.
    void dropDatabase();

    bool isConnected() const { return m_handle != nullptr; }
    // One round trip to the server; false when not connected or the connection is lost. Never throws.
    bool ping() noexcept;

    const ConnectParams& params() const { return m_params; }
    // Changes with every attach and detach; statements prepared under another generation prepare again.
    quint64 generation() const { return m_generation; }

    Firebird::IAttachment* handle() const { return m_handle; }

    // Called by Transaction.
    void registerTransaction(Transaction* transaction);
    void unregisterTransaction(Transaction* transaction);

private:
    void connect(const ConnectParams& params, bool create, const QString& defaultCharset, int pageSize);
    void endTransactions() noexcept;
    void dropHandle() noexcept;

    Firebird::IAttachment* m_handle = nullptr;
    ConnectParams m_params;
    quint64 m_generation = 1;
    std::vector<Transaction*> m_transactions;
};

} // namespace db
