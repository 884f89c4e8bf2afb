#pragma once

#include "base/Result.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace transfer {

// One file of a store listing.
struct FileEntry {
    QString name; // below the listed folder, '/' between names
    qint64 size = 0;
    QDateTime modified; // invalid when the store does not know it
};
using FileList = std::vector<FileEntry>;

enum class LogDirection { Info, Sent, Received };

// A file or folder name as a log line shows it: as it is, control characters (a line feed) written as escapes.
QString printableName(const QString& name);

// What the caller hands a store: each one optional.
struct TransferCallbacks {
    // Protocol lines as they pass, passwords already masked.
    std::function<void(LogDirection, const QString&)> log;
    // Bytes of the file under way.
    std::function<void(qint64 done, qint64 total)> progress;
    // Called at least every 50 ms while a store waits, so the caller can keep its window painted.
    std::function<void()> pump;
};

// A place documents are kept: a folder tree addressed by paths in the store's own form. Files are written under a
// temporary name and renamed only when complete, so nothing ever sees a half-written file.
class DocumentStore {
public:
    virtual ~DocumentStore();

    // The separator of the store's paths.
    virtual QChar separator() const = 0;
    // The files below folder (in every subfolder when recursive). A folder that does not exist is empty; a listing
    // the store could not read completely is a failure, never a shorter list.
    virtual vn::Result<FileList> list(const QString& folder, bool recursive) = 0;
    // The size and time of one stored file as they are now (the name is the file's own); nothing when there is no
    // such file. Asked just before a file is replaced, so that a file changed since the listing is not overwritten.
    virtual vn::Result<std::optional<FileEntry>> stat(const QString& storeFile) = 0;
    // Copies a local file into the store, creating missing folders, and gives it the modification time.
    virtual vn::Status upload(const QString& localFile, const QString& storeFile, const QDateTime& modified) = 0;
    // Copies a stored file to a local path, creating missing folders, and gives it the modification time.
    virtual vn::Status download(const QString& storeFile, const QString& localFile, const QDateTime& modified) = 0;
    // False once the store knows that the files it stores keep the time of their upload instead of the one given
    // (an FTP server without a command for it): times of its files then say nothing about their content.
    virtual bool keepsTimes() const { return true; }
    // Ends the connection kept between calls, when there is one.
    virtual void disconnect() {}

    void setCallbacks(TransferCallbacks callbacks) { m_callbacks = std::move(callbacks); }
    // While the flag is set, the transfer under way stops (within a second) and fails, and no other one starts.
    void setCancelFlag(const std::atomic_bool* flag) { m_cancel = flag; }
    bool cancelled() const { return m_cancel && m_cancel->load(); }

    // A store folder and a name below it ('/' or '\' between names) as one path of this store.
    QString join(const QString& folder, const QString& relative) const;

protected:
    void log(LogDirection direction, const QString& line) const;
    void reportProgress(qint64 done, qint64 total) const;
    void pump() const;
    vn::Status cancelledFailure() const;

private:
    TransferCallbacks m_callbacks;
    const std::atomic_bool* m_cancel = nullptr;
};

} // namespace transfer
