/*
 * Wraps one Firebird transaction of an Attachment, which it registers with on construction and
 * leaves on destruction. start builds a parameter block from TransactionOptions, asks the
 * attachment's handle to start, and sends any Error through ErrorHandler::raise with the
 * attachment. Being active means holding a handle, so every operation on an inactive transaction
 * returns at once. commit, rollback and abandon clear the handle and increase the generation,
 * while the retaining forms keep both.
 */
#include "db/Transaction.h"

#include "db/Attachment.h"
#include "db/ErrorHandler.h"
#include "db/detail/FbClient.h"
#include "db/detail/FbStatus.h"

namespace db {

namespace {

Firebird::IXpbBuilder* buildTpb(FbStatus& status, const TransactionOptions& options)
{
    Firebird::IXpbBuilder* tpb = fb::util()->getXpbBuilder(status.get(), Firebird::IXpbBuilder::TPB, nullptr, 0);
    status.check();
    const bool write = options.access == TransactionOptions::Access::Write;
    tpb->insertTag(status.get(), write ? isc_tpb_write : isc_tpb_read);
    tpb->insertTag(status.get(), isc_tpb_read_committed);
    tpb->insertTag(status.get(), isc_tpb_rec_version);
    // A timeout of 5 gives WAIT with a 5-second lock timeout; 0 or any negative value gives NO
    // WAIT.
    if (options.lockTimeoutSeconds > 0) {
        tpb->insertTag(status.get(), isc_tpb_wait);
        tpb->insertInt(status.get(), isc_tpb_lock_timeout, options.lockTimeoutSeconds);
    } else {
        tpb->insertTag(status.get(), isc_tpb_nowait);
    }
    status.check();
    return tpb;
}

Error notConnected()
{
    return Error(QStringLiteral("The database is not connected"), -902);
}

} // namespace

Transaction::Transaction(Attachment& attachment, TransactionOptions options)
    : m_attachment(attachment)
    , m_options(options)
{
    m_attachment.registerTransaction(this);
}

Transaction::~Transaction()
{
    // Rolls back while still registered, before the attachment is told to drop it.
    abandon();
    m_attachment.unregisterTransaction(this);
}

void Transaction::start()
{
    if (isActive())
        return;
    FbStatus status;
    Firebird::IXpbBuilder* tpb = nullptr;
    try {
        if (!m_attachment.isConnected())
            throw notConnected();
        tpb = buildTpb(status, m_options);
        m_handle = m_attachment.handle()->startTransaction(status.get(), tpb->getBufferLength(status.get()),
                                                           tpb->getBuffer(status.get()));
        // Disposed before the status is checked, so a failed start does not keep the builder;
        // setting it to null stops the catch from disposing it a second time.
        tpb->dispose();
        tpb = nullptr;
        status.check();
    } catch (Error& error) {
        if (tpb)
            tpb->dispose();
        // Any handle left by a failed start is dropped, so isActive stays false.
        m_handle = nullptr;
        ErrorHandler::raise(std::move(error), &m_attachment);
    }
}

void Transaction::ensureStarted()
{
    if (!isActive())
        start();
}

void Transaction::commit()
{
    finish(true);
}

void Transaction::rollback()
{
    finish(false);
}

void Transaction::finish(bool commit)
{
    if (!isActive())
        return;
    FbStatus status;
    if (commit)
        m_handle->commit(status.get());
    else
        m_handle->rollback(status.get());
    if (status.failed())
        ErrorHandler::raise(status.toError(), &m_attachment);
    // A successful commit or rollback releases the interface itself.
    m_handle = nullptr;
    // Every end of the transaction gets a new generation, which sets cursors from before it apart.
    ++m_generation;
}

void Transaction::commitRetaining()
{
    if (!isActive())
        return;
    FbStatus status;
    // Keeps the handle and the generation, so cursors opened before stay usable.
    m_handle->commitRetaining(status.get());
    if (status.failed())
        ErrorHandler::raise(status.toError(), &m_attachment);
}

void Transaction::rollbackRetaining()
{
    if (!isActive())
        return;
    FbStatus status;
    m_handle->rollbackRetaining(status.get());
    if (status.failed())
        ErrorHandler::raise(status.toError(), &m_attachment);
}

// Must not throw, since the destructor calls it, so failures are not raised.
void Transaction::abandon() noexcept
{
    if (!isActive())
        return;
    FbStatus status;
    m_handle->rollback(status.get());
    // Only a successful rollback releases the interface, so after a failure forget releases it.
    if (status.failed())
        forget();
    m_handle = nullptr;
    ++m_generation;
}

void Transaction::forget() noexcept
{
    m_handle->release();
    m_handle = nullptr;
}

} // namespace db
