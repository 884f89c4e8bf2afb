#pragma once

#include "transfer/DocumentStore.h"

namespace transfer {

// A store that is a folder of the file system (a mounted network share). Copies go to a temporary file beside
// the target, so an interrupted copy never leaves a half-written document.
class NetworkFolderStore : public DocumentStore {
public:
    QChar separator() const override { return QLatin1Char('/'); }
    vn::Result<FileList> list(const QString& folder, bool recursive) override;
    vn::Result<std::optional<FileEntry>> stat(const QString& storeFile) override;
    vn::Status upload(const QString& localFile, const QString& storeFile, const QDateTime& modified) override;
    vn::Status download(const QString& storeFile, const QString& localFile, const QDateTime& modified) override;

private:
    vn::Status copy(const QString& from, const QString& to, const QDateTime& modified);
};

} // namespace transfer
