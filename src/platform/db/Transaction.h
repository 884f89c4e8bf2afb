#pragma once

#include <QtGlobal>

namespace Firebird {
class ITransaction;
}

namespace db {

class Attachment;

// Both kinds are READ COMMITTED with record versions (a reader never waits for writers and sees the last
// committed version). Read transactions are read-only, which the server keeps pre-committed: they never hold back
// garbage collection, so the long-lived read transaction of the program costs nothing. Lock conflicts are reported at
// once by default (NO WAIT): everything runs on the GUI thread, and waiting for another user's transaction would
// freeze the window with no way to cancel; the user sees the conflict and tries again.
struct TransactionOptions {
    enum class Access { Read, Write };
    Access access = Access::Write;
    // 0: no wait; > 0: wait that many seconds for a lock, then report the conflict.
    int lockTimeoutSeconds = 0;

    static TransactionOptions read() { return {Access::Read, 0}; }
    static TransactionOptions write() { return {Access::Write, 0}; }
};

// A transaction on one attachment. It starts when a statement needs it (or by start()); commit and rollback end it,
// their retaining forms keep it (and its open cursors) going. It must not outlive its attachment; destroying an
// active transaction rolls it back.
class Transaction {
public:
    explicit Transaction(Attachment& attachment, TransactionOptions options = {});
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void start();
    // Starts the transaction when it is not active (the lazy start statements use).
    void ensureStarted();
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();
    bool isActive() const { return m_handle != nullptr; }

    Attachment& attachment() const { return m_attachment; }
    const TransactionOptions& options() const { return m_options; }
    // Changes whenever the transaction ends; cursors opened under another generation are gone.
    quint64 generation() const { return m_generation; }
    Firebird::ITransaction* handle() const { return m_handle; }

    // Called by Attachment when it detaches: rolls back (ignoring errors) and forgets the handle.
    void abandon() noexcept;

private:
    void finish(bool commit);
    void forget() noexcept;

    Attachment& m_attachment;
    TransactionOptions m_options;
    Firebird::ITransaction* m_handle = nullptr;
    quint64 m_generation = 1;
};

} // namespace db
