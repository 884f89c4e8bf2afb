/*
 * Moves a whole blob between memory and the database in segments of at most 65535 bytes. After
 * each segment it reports progress through BlobProgress, and the report can stop the transfer.
 * read first asks the server for the total length so the buffer is sized once. write streams the
 * bytes into a new blob and returns its id. On a failed call the blob is released and the status
 * is thrown as db::Error; a stop during a report cancels or closes the blob and rethrows.
 */
#include "db/detail/BlobIo.h"

#include "db/BlobProgress.h"

#include <algorithm>
#include <array>

namespace db::blob {

namespace {

// A segment is at most 64 KiB - 1.
constexpr unsigned maxSegment = 65535;

// Returns 0 when the call fails or the reply does not start with the requested item. The reply
// holds the item byte, then a two-byte length, then a value of that many bytes, each read with
// isc_portable_integer.
qsizetype totalLength(FbStatus& status, Firebird::IBlob* blob)
{
    const std::array<unsigned char, 1> items = {isc_info_blob_total_length};
    std::array<unsigned char, 16> info{};
    blob->getInfo(status.get(), static_cast<unsigned>(items.size()), items.data(), static_cast<unsigned>(info.size()),
                  info.data());
    if (status.failed() || info[0] != isc_info_blob_total_length)
        return 0;
    const auto length = static_cast<short>(isc_portable_integer(info.data() + 1, 2));
    return static_cast<qsizetype>(isc_portable_integer(info.data() + 3, length));
}

// Reports a segment done; a stop cancels the blob (a new one is not kept, a read one stays as it was).
void reportOrStop(FbStatus& status, Firebird::IBlob* blob, qint64 done, qint64 total, bool created)
{
    // The progress call stops the transfer by throwing BlobTransferStopped. The blob is ended here
    // before the exception goes on, and released only when cancel or close fails, because a
    // successful one already frees the interface.
    try {
        BlobProgress::report(done, total);
    } catch (const BlobTransferStopped&) {
        if (created)
            blob->cancel(status.get());
        else
            blob->close(status.get());
        if (status.failed())
            blob->release();
        throw;
    }
}

// Builds the error from the status first, then drops the blob interface, so the blob is not left
// open once the error is thrown.
void releaseAndThrow(FbStatus& status, Firebird::IBlob* blob)
{
    Error error = status.toError();
    blob->release();
    throw error;
}

} // namespace

QByteArray read(FbStatus& status, Firebird::IAttachment* attachment, Firebird::ITransaction* transaction, ISC_QUAD id)
{
    Firebird::IBlob* blob = attachment->openBlob(status.get(), transaction, &id, 0, nullptr);
    status.check();
    // The server knows the length: one allocation. Should it not say, grow as the segments come.
    const qsizetype known = totalLength(status, blob);
    QByteArray data;
    data.resize(known);
    qsizetype used = 0;
    for (;;) {
        if (used == data.size()) {
            // With a known length the buffer is full at that length and reading ends. With no
            // length the buffer doubles, starting at one segment: 65535, then 131070, then 262140
            // bytes.
            if (known > 0)
                break;
            data.resize(std::max<qsizetype>(data.size() * 2, maxSegment));
        }
        // Each request is bounded by the free space and by the segment limit, so it always fits in
        // an unsigned.
        const unsigned room = static_cast<unsigned>(std::min<qsizetype>(data.size() - used, maxSegment));
        unsigned got = 0;
        const int result = blob->getSegment(status.get(), room, data.data() + used, &got);
        // NO_DATA marks the end. RESULT_SEGMENT means a segment longer than room was split and its
        // rest comes on the next call, so it is counted like OK.
        if (result == Firebird::IStatus::RESULT_NO_DATA)
            break;
        if (result != Firebird::IStatus::RESULT_OK && result != Firebird::IStatus::RESULT_SEGMENT)
            releaseAndThrow(status, blob);
        used += got;
        // The total is the known length, or the bytes read so far when the server gave none.
        reportOrStop(status, blob, used, known > 0 ? known : used, false);
    }
    // Cuts off the unused doubling room, or the unread part of a stated length.
    data.resize(used);
    blob->close(status.get());
    if (status.failed())
        releaseAndThrow(status, blob);
    return data;
}

ISC_QUAD write(FbStatus& status, Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
               QByteArrayView data)
{
    ISC_QUAD id{};
    Firebird::IBlob* blob = attachment->createBlob(status.get(), transaction, &id, 0, nullptr);
    status.check();
    // Empty data creates an empty blob with no segment and no progress report.
    for (qsizetype done = 0; done < data.size();) {
        const unsigned piece = static_cast<unsigned>(std::min<qsizetype>(data.size() - done, maxSegment));
        blob->putSegment(status.get(), piece, data.data() + done);
        if (status.failed())
            releaseAndThrow(status, blob);
        done += piece;
        reportOrStop(status, blob, done, data.size(), true);
    }
    blob->close(status.get());
    if (status.failed())
        releaseAndThrow(status, blob);
    return id;
}

} // namespace db::blob
