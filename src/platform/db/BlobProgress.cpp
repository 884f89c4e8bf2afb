/*
 * Keeps a per-thread stack of progress scopes: each constructor makes itself current and remembers
 * the outer scope, and its destructor restores that outer scope.
 */
#include "db/BlobProgress.h"

namespace db {

namespace {

thread_local BlobProgress* current = nullptr;

} // namespace

BlobProgress::BlobProgress(Callback callback)
    : m_callback(std::move(callback))
    , m_outer(current)
{
    current = this;
}

BlobProgress::~BlobProgress()
{
    current = m_outer;
}

void BlobProgress::report(qint64 done, qint64 total)
{
    // A scope with an empty callback lets the transfer go on.
    if (current && current->m_callback && !current->m_callback(done, total))
        throw BlobTransferStopped();
}

} // namespace db
