/*
 * Compares a local folder tree with one folder of a document store and copies, one way, each
 * source file whose destination copy is missing or not judged the same. PrepareFiles must run
 * first: it attaches the stop flag to the store, lists both sides through GetFileList and lets
 * SelectFilesToCopy flag the entries of FFiles. CopyFiles then walks the flagged entries, and
 * CopyOneFile looks at each destination again before the store copies it. FIndex names the file
 * that events and CurrentFile refer to during both passes. DoFileEvent keeps the counters in
 * FProcessInfo that the callbacks read.
 */
#include "projdoc/ProjDoc.SyncTools.h"

#include "transfer/DocumentStore.h"
#include "transfer/LocalTree.h"

#include <QHash>
#include <QMap>

#include <algorithm>

namespace projdoc {

namespace {

// Two time stamps closer than this (2.2E-5 days) are the same: file systems keep times to 2 s or finer.
constexpr qint64 sameTimeMilliseconds = 1901;

// Strips every trailing slash or backslash but keeps a lone "/", so "C:/work//" becomes "C:/work".
// The relative names, which start with a separator, can then be appended directly.
QString withoutTrailingDelimiter(QString folder)
{
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

} // namespace

// PrepareFiles handed FStoped's address to the store, so it is taken back before this object and
// its flag go away.
TFilesToCopy::~TFilesToCopy()
{
    if (FStore)
        FStore->setCancelFlag(nullptr);
}

// Resets the list, the counters and the last error, but keeps the store, folders and callbacks.
void TFilesToCopy::Clear()
{
    FFiles.clear();
    FIndex = -1;
    FProcessInfo = TProcessInfo{};
    FLastError.clear();
}

// Example: "sub/a.pdf" becomes "\sub\a.pdf"; a name that already starts with '\' after the
// replacement gets no second one.
QString TFilesToCopy::toServerName(const QString& slashName)
{
    QString name = slashName;
    name.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return name.startsWith(QLatin1Char('\\')) ? name : QLatin1Char('\\') + name;
}

// mid(1) drops the leading separator before splitting. An empty part therefore means a doubled or
// trailing separator, e.g. "\a\\b" or "\a\". Example: "\a\..\b" fails on "..", while "\a\b.pdf"
// passes. A name lacking the leading '\' fails at the final check even when its parts are fine.
bool TFilesToCopy::isSafeRelativeName(const QString& serverName)
{
    const QStringList parts = serverName.mid(1).split(QLatin1Char('\\'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
        for (QChar c : part) {
            if (c.unicode() < 32 || c.unicode() == 127)
                return false;
        }
    }
    return serverName.startsWith(QLatin1Char('\\'));
}

vn::Status TFilesToCopy::PrepareFiles(TTransferDirection direction, transfer::DocumentStore& store,
                                      const QString& localFolder, const QString& remoteFolder, bool includeSubFolder,
                                      bool compareSize, bool compareDateTime)
{
    Clear();
    // Only the previous store is detached; the same store passed again simply gets the flag set
    // anew below.
    if (FStore && FStore != &store)
        FStore->setCancelFlag(nullptr);
    FDirection = direction;
    FStore = &store;
    FStore->setCancelFlag(&FStoped);
    FLocalFolder = withoutTrailingDelimiter(localFolder);
    FRemoteFolder = withoutTrailingDelimiter(remoteFolder);
    FCompareSize = compareSize;
    FCompareDateTime = compareDateTime;
    // Cleared after attaching it, so a stop requested before this call does not cancel the new
    // listings.
    FStoped = false;

    vn::Result<TFileList> local = GetFileList(false, includeSubFolder);
    // Clear has already emptied FFiles, so a failed or stopped listing returns with nothing
    // flagged; a stop is reported as success.
    if (!local)
        return FStoped ? vn::Status() : vn::Status(local.failure());
    vn::Result<TFileList> remote = GetFileList(true, includeSubFolder);
    if (!remote)
        return FStoped ? vn::Status() : vn::Status(remote.failure());
    if (FStoped)
        return {};
    // A store whose files keep the time of their upload (a server without a command for it) is compared by size.
    if (!FStore->keepsTimes())
        FCompareDateTime = false;
    // The side being copied from becomes FFiles; the other side is only read for comparison.
    if (direction == dUpload)
        SelectFilesToCopy(std::move(local).value(), *remote);
    else
        SelectFilesToCopy(std::move(remote).value(), *local);
    return {};
}

vn::Result<TFileList> TFilesToCopy::GetFileList(bool storeSide, bool recursive)
{
    vn::Result<transfer::FileList> listed =
        storeSide ? FStore->list(FRemoteFolder, recursive) : transfer::listLocalTree(FLocalFolder, recursive);
    if (!listed)
        return listed.failure();
    TFileList files;
    files.reserve(listed->size());
    for (const transfer::FileEntry& entry : *listed) {
        TFileInfo file;
        file.RelativeFileName = toServerName(entry.name);
        file.Size = entry.size;
        file.DateMod = entry.modified;
        // A listed name that already holds a backslash would be indistinguishable from a subfolder
        // path once converted, so it is skipped like an unsafe name.
        if (entry.name.contains(QLatin1Char('\\')) || !isSafeRelativeName(file.RelativeFileName)) {
            Log(QStringLiteral("Пропущен файл с недопустимым именем: %1").arg(transfer::printableName(entry.name)));
            continue;
        }
        files.push_back(std::move(file));
    }
    return files;
}

// Each source file starts flagged and loses the flag only when a destination candidate is the same
// file or newer. Candidates are all destination files whose names match in any letter case. With
// compareSize off, IsSameFile and IsNewerAtDestination both answer false, so every source file is
// copied.
void TFilesToCopy::SelectFilesToCopy(TFileList source, const TFileList& dest)
{
    // Destination files by upper-cased name, in listing order: the first one that is the same file wins, a file of
    // exactly the source's name before the others.
    QHash<QString, std::vector<size_t>> byName;
    for (size_t i = 0; i < dest.size(); ++i)
        byName[dest[i].RelativeFileName.toUpper()].push_back(i);
    // Source names that differ only in case: a destination that does not tell them apart keeps one file for them.
    QHash<QString, int> sourcesByName;
    for (const TFileInfo& file : source)
        ++sourcesByName[file.RelativeFileName.toUpper()];
    // The names skipped for that and the destination file, by upper-cased name: told once for all of them.
    QMap<QString, std::pair<QString, QStringList>> sameFileAtDestination;
    FFiles = std::move(source);
    for (size_t i = 0; i < FFiles.size(); ++i) {
        // Set per file so that the Processed event, and the callback it fires, see this file
        // through CurrentFile.
        FIndex = static_cast<int>(i);
        TFileInfo& file = FFiles[i];
        file.MustBeCopied = true;
        const QString key = file.RelativeFileName.toUpper();
        const auto found = byName.constFind(key);
        if (found != byName.cend()) {
            std::vector<size_t> candidates = *found;
            // Stable, so after the exact-name file the candidates keep their listing order. The
            // first candidate's size and time are what DestinationChangedSinceCompare later checks
            // against.
            std::stable_partition(candidates.begin(), candidates.end(),
                                  [&](size_t d) { return dest[d].RelativeFileName == file.RelativeFileName; });
            const TFileInfo& seen = dest[candidates.front()];
            file.DestFound = true;
            file.DestSize = seen.Size;
            file.DestDateMod = seen.DateMod;
            // The first candidate that decides ends the search; a candidate that is neither the
            // same nor newer lets the next one be tried.
            for (size_t d : candidates) {
                if (IsSameFile(file, dest[d])) {
                    file.MustBeCopied = false;
                    break;
                }
                if (IsNewerAtDestination(file, dest[d])) {
                    file.MustBeCopied = false;
                    // Example: sources "\A.pdf" and "\a.pdf" with a newer destination "\a.pdf".
                    // "\a.pdf" is logged on its own as an exact match, while "\A.pdf" goes into
                    // the grouped message naming the destination file.
                    if (sourcesByName.value(key) < 2 || dest[d].RelativeFileName == file.RelativeFileName)
                        Log(QStringLiteral("Пропущен (на приемнике более новый файл): %1").arg(GetDestFileName(file)));
                    else {
                        sameFileAtDestination[key].first = GetDestFileName(dest[d]);
                        sameFileAtDestination[key].second << GetDestFileName(file);
                    }
                    break;
                }
            }
        }
        DoFileEvent(Step::Processed);
    }
    FIndex = -1;
    // QMap keeps the grouped messages in order of the upper-cased name.
    for (auto group = sameFileAtDestination.cbegin(); group != sameFileAtDestination.cend(); ++group)
        Log(QStringLiteral("Пропущены (имена различаются только регистром, а приемник их не различает и хранит под "
                           "ними один файл %1): %2")
                .arg(group->first, group->second.join(QStringLiteral(", "))));
}

bool TFilesToCopy::IsSameFile(const TFileInfo& source, const TFileInfo& dest) const
{
    // Size must match first; with the time check off, an equal size alone is enough.
    if (!FCompareSize || source.Size != dest.Size)
        return false;
    if (!FCompareDateTime)
        return true;
    // One-sided: a source older than the destination is the same file.
    return dest.DateMod.msecsTo(source.DateMod) < sameTimeMilliseconds;
}

bool TFilesToCopy::IsNewerAtDestination(const TFileInfo& source, const TFileInfo& dest) const
{
    // Reached only after IsSameFile said no. The destination must be at least 1901 ms newer than
    // the source, and both checks must be on.
    return FCompareSize && FCompareDateTime && source.DateMod.msecsTo(dest.DateMod) >= sameTimeMilliseconds;
}

void TFilesToCopy::CopyFiles()
{
    // The flag is cleared here as well, so a stop set before calling CopyFiles does not prevent
    // the run; only a stop during it does.
    FStoped = false;
    for (size_t i = 0; i < FFiles.size(); ++i) {
        if (FStoped)
            break;
        if (!FFiles[i].MustBeCopied)
            continue;
        // FIndex moves only to flagged files, so a skipped file never becomes CurrentFile during
        // the copy.
        FIndex = static_cast<int>(i);
        CopyOneFile();
    }
}

vn::Result<bool> TFilesToCopy::DestinationChangedSinceCompare()
{
    const TFileInfo& file = CurrentFile();
    // An upload's destination is the store and a download's is the work folder, hence the two stat
    // calls.
    vn::Result<std::optional<transfer::FileEntry>> now =
        FDirection == dUpload ? FStore->stat(RemotePath(file)) : transfer::statLocalFile(LocalPath(file));
    if (!now)
        return now.failure();
    if (!now->has_value())
        return false; // gone since: nothing to lose
    if (!file.DestFound)
        return true; // made since
    const transfer::FileEntry& entry = **now;
    // Unlike IsSameFile, the time is compared both ways: any drift of 1901 ms or more, earlier or
    // later, counts as a change.
    return entry.size != file.DestSize || qAbs(entry.modified.msecsTo(file.DestDateMod)) >= sameTimeMilliseconds;
}

void TFilesToCopy::CopyOneFile()
{
    // Start fires before any check, so a file skipped for a change below gets a start event but no
    // Copied or Failed event.
    DoFileEvent(Step::Start);
    const TFileInfo& file = CurrentFile();
    if (FStore == nullptr) {
        FLastError = QStringLiteral("Хранилище документов не задано");
        DoFileEvent(Step::Failed);
        return;
    }
    vn::Result<bool> changed = DestinationChangedSinceCompare();
    // The file is unflagged so a later CopyFiles does not try it again. It is not counted as an
    // error.
    if (changed.ok() && *changed) {
        FFiles[static_cast<size_t>(FIndex)].MustBeCopied = false;
        Log(QStringLiteral("Пропущен (файл на приемнике изменен после сравнения): %1").arg(GetDestFileName(file)));
        return;
    }
    // A destination that cannot be read is treated as a failed copy of this file. The source's
    // time is passed so the copy carries it.
    vn::Status copied = !changed.ok()           ? vn::Status(changed.failure())
                        : FDirection == dUpload ? FStore->upload(LocalPath(file), RemotePath(file), file.DateMod)
                                                : FStore->download(RemotePath(file), LocalPath(file), file.DateMod);
    if (copied) {
        DoFileEvent(Step::Copied);
        return;
    }
    FLastError = copied.error();
    Log(QStringLiteral("%1: %2").arg(CurrentSourceFile(), FLastError));
    DoFileEvent(Step::Failed);
}

void TFilesToCopy::DoFileEvent(Step step)
{
    switch (step) {
    case Step::Processed:
        ++FProcessInfo.ProcessedCount;
        // Counts toward ToCopy only what SelectFilesToCopy left flagged, adding its size to the
        // expected volume.
        if (CurrentFile().MustBeCopied) {
            ++FProcessInfo.ToCopy.Count;
            FProcessInfo.ToCopy.Volume += CurrentFile().Size;
        }
        if (FOnProcessFileEvent)
            FOnProcessFileEvent(*this);
        break;
    case Step::Copied:
        ++FProcessInfo.Copied.Count;
        FProcessInfo.Copied.Volume += CurrentFile().Size;
        // Unflagging here is what lets a second CopyFiles retry only the files that failed or were
        // left by a stop.
        FFiles[static_cast<size_t>(FIndex)].MustBeCopied = false;
        if (FOnCopiedFileEvent)
            FOnCopiedFileEvent(*this);
        break;
    case Step::Failed:
        ++FProcessInfo.ErrorCount;
        if (FOnCopyFileFailureEvent)
            FOnCopyFileFailureEvent(*this);
        break;
    case Step::Start:
        if (FOnCopyFileStartEvent)
            FOnCopyFileStartEvent(*this);
        break;
    }
}

void TFilesToCopy::Log(const QString& line)
{
    if (FOnLogEvent)
        FOnLogEvent(*this, line);
}

QString TFilesToCopy::LocalPath(const TFileInfo& file) const
{
    // The relative name starts with a separator, so "C:/work" plus "\sub\a.pdf" gives
    // "C:/work/sub/a.pdf".
    return FLocalFolder + QString(file.RelativeFileName).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString TFilesToCopy::RemotePath(const TFileInfo& file) const
{
    // The store's own join builds its path; plain concatenation is used only when no store is set.
    return FStore ? FStore->join(FRemoteFolder, file.RelativeFileName) : FRemoteFolder + file.RelativeFileName;
}

QString TFilesToCopy::GetSourceFileName(const TFileInfo& file) const
{
    return FDirection == dUpload ? LocalPath(file) : RemotePath(file);
}

QString TFilesToCopy::GetDestFileName(const TFileInfo& file) const
{
    return FDirection == dUpload ? RemotePath(file) : LocalPath(file);
}

} // namespace projdoc
