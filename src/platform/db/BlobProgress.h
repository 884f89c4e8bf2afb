#pragma once

#include <QtGlobal>

#include <functional>
#include <stdexcept>

namespace db {

// Thrown out of a statement whose blob transfer the progress callback stopped; the statement did not run.
class BlobTransferStopped : public std::runtime_error {
public:
    BlobTransferStopped()
        : std::runtime_error("blob transfer stopped")
    {
    }
};

// While one lives, the blobs read or written on its thread report their bytes segment by segment, and the
// callback can stop them by answering false (BlobTransferStopped is then thrown). Scopes nest: the innermost one
// is asked.
class BlobProgress {
public:
    using Callback = std::function<bool(qint64 done, qint64 total)>;

    explicit BlobProgress(Callback callback);
    ~BlobProgress();
    BlobProgress(const BlobProgress&) = delete;
    BlobProgress& operator=(const BlobProgress&) = delete;

    // Called by the blob reader and writer: throws BlobTransferStopped when the callback of the thread says stop.
    static void report(qint64 done, qint64 total);

private:
    Callback m_callback;
    BlobProgress* m_outer = nullptr;
};

} // namespace db
