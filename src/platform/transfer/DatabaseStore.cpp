/*
 * Stores, lists and fetches files through a database's stored procedures inside one write
 * transaction held by the store. Each request prepares its statement, reads its rows and commits;
 * a failure, a stop or an exception rolls back first. Listings turn the server's backslash paths
 * into names relative to the asked folder, with '/' between them, and refuse any row outside it.
 * Blob transfers go through a progress callback that reports, pumps the window and answers whether
 * to go on; downloads land in the local file through an AtomicFileWriter only after the database
 * part is done.
 */
#include "transfer/DatabaseStore.h"

#include "db/BlobProgress.h"
#include "db/Error.h"
#include "db/ErrorHandler.h"
#include "db/Statement.h"
#include "transfer/AtomicFileWriter.h"

#include <QFile>
#include <QFileInfo>

namespace transfer {

namespace {

// Trailing backslashes are dropped so the prefix built from the folder ends in exactly one; a bare
// "\" becomes empty, and list then builds the prefix "\".
QString withoutTrailingSeparator(QString folder)
{
    while (folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    return folder;
}

// The server names its files in one written form, beginning with a separator whether or not the folder asked for
// does.
QString withLeadingSeparator(const QString& folder)
{
    return folder.startsWith(QLatin1Char('\\')) ? folder : QLatin1Char('\\') + folder;
}

// Rows fetched between two looks at the window and the stop flag.
constexpr int rowsBetweenPumps = 256;

} // namespace

DatabaseStore::DatabaseStore(db::Attachment& attachment)
    : m_transaction(attachment, db::TransactionOptions::write())
{
}

// Rolls back only while a transaction is active, so the failure paths may call it whatever state
// the transaction reached.
void DatabaseStore::rollbackQuietly()
{
    if (m_transaction.isActive())
        m_transaction.rollback();
}

vn::Result<FileList> DatabaseStore::list(const QString& folder, bool recursive)
{
    const QString base = withoutTrailingSeparator(folder);
    log(LogDirection::Info, QStringLiteral("RSP01_LISTFILES %1").arg(base));
    // For folder "docs\" the base is "docs" and the prefix "\docs\"; a row "\Docs\a\b.txt" passes
    // the case-insensitive check below and becomes the name "a/b.txt".
    const QString prefix = withLeadingSeparator(base) + QLatin1Char('\\');
    FileList files;
    try {
        db::Statement query(m_transaction, QStringLiteral("DatabaseStore"));
        query.prepare(QStringLiteral("select FILE_NAME, FILE_SIZE, MODIFIED from RSP01_LISTFILES(:FOLDER, :RECURSIVE)"));
        query.setParam(QStringLiteral("FOLDER"), base);
        query.setParam(QStringLiteral("RECURSIVE"), recursive ? 1 : 0);
        query.execute();
        for (int row = 1; query.fetch(); ++row) {
            const QString path = query.value(0).toString();
            // A row outside the folder, or one naming the folder itself (an empty name), fails the
            // whole listing rather than be taken under a wrong name.
            if (!path.startsWith(prefix, Qt::CaseInsensitive) || path.size() == prefix.size()) {
                rollbackQuietly();
                return vn::Result<FileList>::fail(
                    QStringLiteral("Сервер выдал в списке папки %1 чужой файл: %2").arg(base, path));
            }
            FileEntry file;
            file.name = path.mid(prefix.size()).replace(QLatin1Char('\\'), QLatin1Char('/'));
            file.size = query.value(1).toInt64();
            file.modified = query.value(2).toDateTime();
            files.push_back(std::move(file));
            // Every 256th row the window's events run and the stop flag is read; on a stop the
            // rows gathered so far are dropped with the rolled-back read.
            if (row % rowsBetweenPumps == 0) {
                pump();
                if (cancelled()) {
                    query.close();
                    rollbackQuietly();
                    return cancelledFailure().failure();
                }
            }
        }
        query.close();
        m_transaction.commit();
    } catch (...) {
        // Rolled back before rethrowing, so the exception leaves no read open on the store's
        // transaction.
        rollbackQuietly();
        throw;
    }
    return files;
}

vn::Result<std::optional<FileEntry>> DatabaseStore::stat(const QString& storeFile)
{
    std::optional<FileEntry> found;
    try {
        db::Statement query(m_transaction, QStringLiteral("DatabaseStore"));
        query.prepare(QStringLiteral("select FILE_SIZE, MODIFIED from RSP01_FILEINFO(:FNAME)"));
        query.setParam(QStringLiteral("FNAME"), storeFile);
        query.execute();
        // No row means the file is not stored: the answer is an empty optional, not a failure.
        if (query.fetch()) {
            FileEntry file;
            // With no backslash lastIndexOf gives -1, so the whole path is the name.
            file.name = storeFile.mid(storeFile.lastIndexOf(QLatin1Char('\\')) + 1);
            file.size = query.value(0).toInt64();
            file.modified = query.value(1).toDateTime();
            found = std::move(file);
        }
        query.close();
        m_transaction.commit();
    } catch (...) {
        rollbackQuietly();
        throw;
    }
    return found;
}

// The answer false stops the blob transfer once the run is cancelled; pumping here lets a stop
// clicked during a long segment be seen.
bool DatabaseStore::blobProgress(qint64 done, qint64 total) const
{
    reportProgress(done, total);
    pump();
    return !cancelled();
}

vn::Status DatabaseStore::upload(const QString& localFile, const QString& storeFile, const QDateTime& modified)
{
    if (cancelled())
        return cancelledFailure();
    log(LogDirection::Info, QStringLiteral("%1 -> %2").arg(localFile, storeFile));
    QFile source(localFile);
    if (!source.open(QIODevice::ReadOnly))
        return vn::Status::fail(QStringLiteral("Не удалось открыть файл %1: %2").arg(localFile, source.errorString()));
    // The whole file is read into memory; a short read fails before anything reaches the server.
    const QByteArray content = source.readAll();
    if (content.size() != source.size())
        return vn::Status::fail(QStringLiteral("Ошибка чтения файла %1: %2").arg(localFile, source.errorString()));
    try {
        // The content goes to the server segment by segment, each one reported; a stop cancels the new blob and
        // the stored file stays as it was.
        db::BlobProgress progress([this](qint64 done, qint64 total) { return blobProgress(done, total); });
        db::Statement query(m_transaction, QStringLiteral("DatabaseStore"));
        query.prepare(
            QStringLiteral("select RESSTR from RSP01_SAVEFILE (cast(:FBLOB as blob), :FNAME, :FSIZE, :FDATEMOD)"));
        query.setParam(QStringLiteral("FBLOB"), content);
        query.setParam(QStringLiteral("FNAME"), storeFile);
        query.setParam(QStringLiteral("FSIZE"), static_cast<qint64>(content.size()));
        // An invalid time goes as null; a valid one is passed in the computer's local time.
        query.setParam(QStringLiteral("FDATEMOD"),
                       modified.isValid() ? db::Value(modified.toLocalTime()) : db::Value::null());
        query.execute();
        query.fetch();
        query.close();
        m_transaction.commit();
    } catch (const db::BlobTransferStopped&) {
        rollbackQuietly();
        return cancelledFailure();
    } catch (...) {
        rollbackQuietly();
        throw;
    }
    // Full progress is reported only after the commit, so a failed upload never shows as complete.
    reportProgress(content.size(), content.size());
    return {};
}

vn::Status DatabaseStore::download(const QString& storeFile, const QString& localFile, const QDateTime& modified)
{
    if (cancelled())
        return cancelledFailure();
    log(LogDirection::Info, QStringLiteral("%1 -> %2").arg(storeFile, localFile));
    QByteArray content;
    bool missingBlob = false;
    try {
        // A file that cannot be fetched fails alone; the run goes on, so no error window for each one.
        db::ErrorHandler::Suspension quiet;
        db::BlobProgress progress([this](qint64 done, qint64 total) { return blobProgress(done, total); });
        db::Statement query(m_transaction, QStringLiteral("DatabaseStore"));
        query.prepare(QStringLiteral("select g.FBLOB, f.FILE_SIZE from RSP01_GETFILE(:FNAME) g "
                                     "left join RSP01_FILEINFO(:FNAME) f on 1 = 1"));
        query.setParam(QStringLiteral("FNAME"), storeFile);
        query.execute();
        // No row leaves content empty and not missing, so an empty local file is written.
        if (query.fetch()) {
            // A null blob is a file whose content is lost, unless the file is really empty.
            missingBlob = query.value(0).isNull() && query.value(1).toInt64() != 0;
            content = query.value(0).toBytes();
        }
        query.close();
        m_transaction.commit();
    } catch (const db::BlobTransferStopped&) {
        rollbackQuietly();
        return cancelledFailure();
    } catch (const db::Error& error) {
        rollbackQuietly();
        return vn::Status::fail(QStringLiteral("Не удалось получить файл %1: %2").arg(storeFile, error.message()));
    }
    if (missingBlob)
        return vn::Status::fail(
            QStringLiteral("В базе данных нет содержимого файла %1: файл %2 не заменен").arg(storeFile, localFile));
    // The database transaction is already committed here, so a local write failure has nothing to
    // roll back; the download's result is then the writer's commit, which is given the time.
    AtomicFileWriter writer(localFile);
    if (vn::Status opened = writer.open(); !opened)
        return opened;
    if (!writer.write(content))
        return vn::Status::fail(QStringLiteral("Ошибка записи файла %1: %2").arg(localFile, writer.errorString()));
    reportProgress(content.size(), content.size());
    return writer.commit(modified);
}

} // namespace transfer
