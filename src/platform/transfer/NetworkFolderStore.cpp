/*
 * Serves a mounted folder as a store. Listing and stat go to the local tree functions, and uploads
 * and downloads both run copy, which writes through AtomicFileWriter and commits it with the given
 * time. copy first lets the kernel move the data with copy_file_range, then falls back to reading
 * and writing through a buffer from wherever the kernel stopped. Both loops check for cancellation
 * and report progress after each piece.
 */
#include "transfer/NetworkFolderStore.h"

#include "transfer/AtomicFileWriter.h"
#include "transfer/LocalTree.h"

#include <QFile>

#include <unistd.h>

namespace transfer {

namespace {

// Buffer size of the fallback copy, 1 MiB.
constexpr qint64 chunkSize = 1 << 20;
// Pieces the kernel copies at once (no data passes through the program); small enough to stop within a second.
constexpr qint64 kernelChunkSize = 64LL << 20;

} // namespace

vn::Result<FileList> NetworkFolderStore::list(const QString& folder, bool recursive)
{
    return listLocalTree(folder, recursive);
}

vn::Result<std::optional<FileEntry>> NetworkFolderStore::stat(const QString& storeFile)
{
    return statLocalFile(storeFile);
}

vn::Status NetworkFolderStore::upload(const QString& localFile, const QString& storeFile, const QDateTime& modified)
{
    return copy(localFile, storeFile, modified);
}

vn::Status NetworkFolderStore::download(const QString& storeFile, const QString& localFile, const QDateTime& modified)
{
    return copy(storeFile, localFile, modified);
}

vn::Status NetworkFolderStore::copy(const QString& from, const QString& to, const QDateTime& modified)
{
    log(LogDirection::Info, QStringLiteral("%1 -> %2").arg(from, to));
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return vn::Status::fail(QStringLiteral("Не удалось открыть файл %1: %2").arg(from, source.errorString()));
    AtomicFileWriter target(to);
    if (vn::Status opened = target.open(); !opened)
        return opened;
    // The size is taken once at the start; an empty file skips both loops and is committed at
    // once.
    const qint64 total = source.size();
    qint64 done = 0;
    while (done < total) {
        if (cancelled())
            return cancelledFailure();
        // With null offsets the call uses and advances both descriptors' file offsets, so later
        // writes to the target continue where the kernel left off.
        const ssize_t copied = ::copy_file_range(source.handle(), nullptr, target.handle(), nullptr,
                                                 static_cast<size_t>(std::min(total - done, kernelChunkSize)), 0);
        if (copied <= 0)
            break; // not on these file systems: copy through the program below
        done += copied;
        reportProgress(done, total);
        pump();
    }
    if (done == total)
        return target.commit(modified);
    // The source is moved to done so that reading resumes after the bytes the kernel already
    // copied.
    if (!source.seek(done))
        return vn::Status::fail(QStringLiteral("Ошибка чтения файла %1: %2").arg(from, source.errorString()));
    // A file smaller than a chunk gets a buffer of its own size.
    QByteArray buffer(static_cast<qsizetype>(std::min(total - done, chunkSize)), Qt::Uninitialized);
    while (done < total) {
        if (cancelled())
            return cancelledFailure();
        const qint64 got = source.read(buffer.data(), buffer.size());
        // A file that is shorter than its size at the start ends here as a read error.
        if (got <= 0)
            return vn::Status::fail(QStringLiteral("Ошибка чтения файла %1: %2").arg(from, source.errorString()));
        if (!target.write(QByteArrayView(buffer.constData(), got)))
            return vn::Status::fail(QStringLiteral("Ошибка записи файла %1: %2").arg(to, target.errorString()));
        done += got;
        reportProgress(done, total);
        // Files that fit in one chunk are copied without pumping.
        if (total > chunkSize)
            pump();
    }
    return target.commit(modified);
}

} // namespace transfer
