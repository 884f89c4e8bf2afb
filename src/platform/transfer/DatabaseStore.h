#pragma once

#include "db/Transaction.h"
#include "transfer/DocumentStore.h"

namespace db {
class Attachment;
}

namespace transfer {

// The database's own file store (VNListDirectory, RSP01_SAVEFILE, RSP01_GETFILE), in a transaction of its own on
// the caller's connection, on the caller's thread. Paths are the server's backslash names. The server checks the
// user's rights. A failed listing or upload raises the db::Error (through the program's error handler) and ends
// the run; a failed download is a failure of that file only.
class DatabaseStore : public DocumentStore {
public:
    explicit DatabaseStore(db::Attachment& attachment);

    QChar separator() const override { return QLatin1Char('\\'); }
    vn::Result<FileList> list(const QString& folder, bool recursive) override;
    vn::Status upload(const QString& localFile, const QString& storeFile, const QDateTime& modified) override;
    vn::Status download(const QString& storeFile, const QString& localFile, const QDateTime& modified) override;

    // Reads VNListDirectory's answer: lines "full path*size*dd.mm.yyyy hh:nn:ss", the last one also without a
    // line feed. An answer with "CODE:" or a line that does not read is a failure.
    static vn::Result<FileList> parseDirectoryAnswer(const QString& answer, const QString& folder);

private:
    db::Transaction m_transaction;
};

} // namespace transfer
