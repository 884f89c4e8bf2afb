#pragma once

#include "db/Transaction.h"
#include "transfer/DocumentStore.h"

namespace db {
class Attachment;
}

namespace transfer {

// The database's own file store (RSP01_LISTFILES, RSP01_FILEINFO, RSP01_SAVEFILE, RSP01_GETFILE), in a
// transaction of its own on the caller's connection, on the caller's thread. Paths are the server's backslash
// names. The server checks the user's rights. A failed listing or upload raises the db::Error (through the
// program's error handler) and ends the run; a failed download is a failure of that file only. Listings look at
// the window and the stop flag every few hundred rows, contents travel segment by segment with progress, and a
// stop ends either within a segment.
class DatabaseStore : public DocumentStore {
public:
    explicit DatabaseStore(db::Attachment& attachment);

    QChar separator() const override { return QLatin1Char('\\'); }
    vn::Result<FileList> list(const QString& folder, bool recursive) override;
    vn::Result<std::optional<FileEntry>> stat(const QString& storeFile) override;
    vn::Status upload(const QString& localFile, const QString& storeFile, const QDateTime& modified) override;
    vn::Status download(const QString& storeFile, const QString& localFile, const QDateTime& modified) override;

private:
    void rollbackQuietly();
    // Reports a segment of a content under way; false stops it.
    bool blobProgress(qint64 done, qint64 total) const;

    db::Transaction m_transaction;
};

} // namespace transfer
