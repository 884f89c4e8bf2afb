#pragma once

#include "base/Result.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>
#include <vector>

namespace transfer {
class DocumentStore;
}

namespace projdoc {

enum TTransferDirection {
    dUpload = 0,   // work folder to store
    dDownload = 1, // store to work folder
};

// One file of a listing; RelativeFileName is the server's form: "\sub\name.pdf" below the listed folder.
struct TFileInfo {
    QString RelativeFileName;
    qint64 Size = 0;
    QDateTime DateMod;
    bool MustBeCopied = false;
    // The destination file of the same name as the comparison saw it (none when DestFound is false): a file
    // found otherwise just before the copy was changed by someone since, and is left alone.
    bool DestFound = false;
    qint64 DestSize = 0;
    QDateTime DestDateMod;
};
using TFileList = std::vector<TFileInfo>;

struct TFilesListInfo {
    int Count = 0;
    qint64 Volume = 0;
};

struct TProcessInfo {
    TFilesListInfo ToCopy;
    TFilesListInfo Copied;
    int ProcessedCount = 0;
    int ErrorCount = 0;
};

class TFilesToCopy;
using TFilesToCopyEvent = std::function<void(TFilesToCopy& sender)>;
using TFilesToCopyLogEvent = std::function<void(TFilesToCopy& sender, const QString& line)>;

// Copies the documents of one folder tree one way between the work folder and a document store: lists both
// sides, flags each source file the destination lacks, copies the flagged ones file by file. Nothing is deleted,
// and a destination file that changed after the comparison is never overwritten: each one is looked at again
// just before it would be replaced.
// A copied file loses its flag, so a second CopyFiles() retries only the failed ones (and those a stop left).
class TFilesToCopy {
public:
    TFilesToCopy() = default;
    ~TFilesToCopy();
    TFilesToCopy(const TFilesToCopy&) = delete;
    TFilesToCopy& operator=(const TFilesToCopy&) = delete;

    void Clear();
    int Count() const { return static_cast<int>(FFiles.size()); }

    // Lists both sides (with subfolders when includeSubFolder) and flags the files to copy. The store is kept,
    // not owned, until the next PrepareFiles. A listing that fails ends the preparation with its message and
    // nothing flagged; a stop during the listings leaves nothing flagged either.
    vn::Status PrepareFiles(TTransferDirection direction, transfer::DocumentStore& store, const QString& localFolder,
                            const QString& remoteFolder, bool includeSubFolder, bool compareSize, bool compareDateTime);
    // Copies every flagged file, one at a time, until done or stopped.
    void CopyFiles();

    void setOnProcessFileEvent(TFilesToCopyEvent event) { FOnProcessFileEvent = std::move(event); }
    void setOnCopiedFileEvent(TFilesToCopyEvent event) { FOnCopiedFileEvent = std::move(event); }
    void setOnCopyFileStartEvent(TFilesToCopyEvent event) { FOnCopyFileStartEvent = std::move(event); }
    void setOnCopyFileFailureEvent(TFilesToCopyEvent event) { FOnCopyFileFailureEvent = std::move(event); }
    // Files left alone for a reason the user should know (newer at the destination, a name not allowed).
    void setOnLogEvent(TFilesToCopyLogEvent event) { FOnLogEvent = std::move(event); }

    // Setting it stops the transfer under way within a second; no further file starts.
    void setStoped(bool stoped) { FStoped = stoped; }
    bool Stoped() const { return FStoped; }

    const TProcessInfo& ProcessInfo() const { return FProcessInfo; }
    const TFileList& Files() const { return FFiles; }
    int CurrentIndex() const { return FIndex; }
    const TFileInfo& CurrentFile() const { return FFiles.at(static_cast<size_t>(FIndex)); }
    QString CurrentSourceFile() const { return GetSourceFileName(CurrentFile()); }
    QString CurrentDestFile() const { return GetDestFileName(CurrentFile()); }
    // Why the last failed file failed.
    const QString& LastError() const { return FLastError; }

    // "/a b/c.pdf" or "a b/c.pdf" as "\a b\c.pdf".
    static QString toServerName(const QString& slashName);
    // False for names that could leave the folder they are listed in ("..", control characters, empty parts).
    static bool isSafeRelativeName(const QString& serverName);

private:
    enum class Step { Processed, Copied, Failed, Start };

    vn::Result<TFileList> GetFileList(bool storeSide, bool recursive);
    void SelectFilesToCopy(TFileList source, const TFileList& dest);
    bool IsSameFile(const TFileInfo& source, const TFileInfo& dest) const;
    bool IsNewerAtDestination(const TFileInfo& source, const TFileInfo& dest) const;
    // The destination of the current file as it is now: a failure when it cannot be read.
    vn::Result<bool> DestinationChangedSinceCompare();
    void CopyOneFile();
    void DoFileEvent(Step step);
    void Log(const QString& line);
    QString LocalPath(const TFileInfo& file) const;
    QString RemotePath(const TFileInfo& file) const;
    QString GetSourceFileName(const TFileInfo& file) const;
    QString GetDestFileName(const TFileInfo& file) const;

    TTransferDirection FDirection = dUpload;
    transfer::DocumentStore* FStore = nullptr;
    QString FLocalFolder;
    QString FRemoteFolder;
    TFileList FFiles;
    int FIndex = -1;
    TProcessInfo FProcessInfo;
    bool FCompareSize = true;
    bool FCompareDateTime = true;
    TFilesToCopyEvent FOnProcessFileEvent;
    TFilesToCopyEvent FOnCopiedFileEvent;
    TFilesToCopyEvent FOnCopyFileStartEvent;
    TFilesToCopyEvent FOnCopyFileFailureEvent;
    TFilesToCopyLogEvent FOnLogEvent;
    std::atomic_bool FStoped = false;
    QString FLastError;
};

} // namespace projdoc
