/*
 * Implements a store on an SFTP server through its own SSH connection and SftpChannel instead of
 * libcurl, whose configure step refuses every request. One connection and channel are kept between
 * calls; openChannel makes them when missing or broken and insists on a known_hosts file or key
 * fingerprint first. Single requests go through ask(), which repeats a request once on a fresh
 * connection when a reused one proves broken; folder reading, download and upload send many
 * requests ahead of their answers and handle that repeat themselves. Uploads are written under a
 * temporary name and put in place by replace(), either by the server's atomic rename or by setting
 * the old file aside, renaming in and removing the aside copy, then setting the time. Failures
 * pass through transferFailure, which drops a stopped or broken connection and words the message
 * through explain().
 */
#include "transfer/SftpStore.h"

#include "transfer/AtomicFileWriter.h"
#include "transfer/SftpChannel.h"
#include "transfer/UploadNames.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <deque>
#include <optional>

namespace transfer {

namespace {

// Pieces of an upload and how many of them may be on their way unanswered (about 2 MB).
constexpr int kPieceSize = 30000;
// 64 pieces of 30000 bytes make 1,920,000 bytes unanswered at most.
constexpr size_t kPiecesInFlight = 64;
// Size of each read request of a download; with 64 in flight that is up to 2 MiB asked ahead.
constexpr quint32 kReadSize = 32768;

// The user's text when neither a known_hosts file nor a fingerprint is given: openChannel then
// refuses before any network step.
QString keyMissingText(const QString& host)
{
    return QStringLiteral("Ключ сервера SFTP %1 неизвестен: укажите файл known_hosts или отпечаток "
                          "SHA-256 ключа. Соединение с непроверенным сервером не выполняется.")
        .arg(host);
}

// A store path as the server takes it: absolute, '/' between names.
QString absolute(const QString& path)
{
    // Backslashes become slashes and a leading slash is added: "a\b.txt" becomes "/a/b.txt", "/x"
    // stays as it is.
    const QString slashed = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    return slashed.startsWith(QLatin1Char('/')) ? slashed : QLatin1Char('/') + slashed;
}

} // namespace

SftpStore::SftpStore(RemoteServer server)
    : CurlStore(std::move(server))
{
}

SftpStore::~SftpStore()
{
    dropChannel();
}

vn::Status SftpStore::configure(CURL*)
{
    // Every request goes through the store's own connection, which asks for the key type known_hosts or the
    // fingerprint names; libcurl could only ask for the one known_hosts names.
    return vn::Status::fail(QStringLiteral("SFTP requests go through the store's own connection"));
}

// The request callback is run again on the retry because a request id belongs to one channel. The
// retry happens only for a reused connection that broke and no cancel; a fresh connection that
// fails is not tried twice.
vn::Result<SftpChannel::Reply> SftpStore::ask(const std::function<quint32(SftpChannel&)>& request)
{
    if (cancelled())
        return cancelledFailure().failure();
    // A connection kept from an earlier request may have been closed by the server or the network meanwhile: then
    // the request is sent once more on a new one.
    const bool reused = m_channel && !m_channel->broken();
    vn::Result<SftpChannel*> channel = openChannel();
    if (!channel)
        return channel.failure();
    vn::Result<SftpChannel::Reply> answer = (*channel)->reply(request(**channel));
    if (!answer && reused && (*channel)->broken() && !cancelled()) {
        dropChannel();
        channel = openChannel();
        if (!channel)
            return channel.failure();
        answer = (*channel)->reply(request(**channel));
    }
    if (!answer)
        return transferFailure(answer.failure()).failure();
    return answer;
}

vn::Result<FileList> SftpStore::list(const QString& folder, bool recursive)
{
    // A connection that cannot be opened (a refused key or login) fails the listing at once, instead of each
    // folder above being read to tell whether the folder is missing.
    if (cancelled())
        return cancelledFailure().failure();
    if (vn::Result<SftpChannel*> channel = openChannel(); !channel)
        return channel.failure();
    return CurlStore::list(folder, recursive);
}

// readFolders yields one list per folder asked, so a successful result always has a front element
// here.
vn::Result<std::vector<ListingEntry>> SftpStore::readFolder(const QString& folder)
{
    vn::Result<std::vector<std::vector<ListingEntry>>> read = readFolders({folder});
    if (!read)
        return read.failure();
    return std::move(read->front());
}

vn::Result<std::vector<std::vector<ListingEntry>>> SftpStore::readFolders(const QStringList& folders)
{
    // A connection kept from an earlier request may have been closed by the server or the network meanwhile: then
    // the folders are read once more on a new one.
    const bool reused = m_channel && !m_channel->broken();
    vn::Result<std::vector<std::vector<ListingEntry>>> read = readFoldersTogether(folders);
    // m_channel is null only when transferFailure dropped a broken connection, so a folder the
    // server refused is not read twice.
    if (!read && reused && !m_channel && !cancelled())
        read = readFoldersTogether(folders);
    return read;
}

vn::Result<std::vector<std::vector<ListingEntry>>> SftpStore::readFoldersTogether(const QStringList& folders)
{
    // The server reads the folders' entries with their sizes and times to the second: nothing is asked per file.
    if (cancelled())
        return cancelledFailure().failure();
    vn::Result<SftpChannel*> opened = openChannel();
    if (!opened)
        return opened.failure();
    SftpChannel& channel = **opened;
    // One entry list per folder, in the order of folders, filled as answers come in.
    std::vector<std::vector<ListingEntry>> all(static_cast<size_t>(folders.size()));
    // The open handles of the folders being read (empty once a folder is read to its end).
    std::vector<QByteArray> handles(all.size());
    // Close answers are forgotten, not waited for; the requests go out with the next exchange on
    // the channel.
    const auto closeAll = [&] {
        for (QByteArray& handle : handles)
            if (!handle.isEmpty())
                channel.forget(channel.close(handle));
    };
    std::vector<quint32> ids;
    // Every folder is opened before the first answer is awaited, so all openings travel together.
    for (const QString& folder : folders) {
        log(LogDirection::Sent, QStringLiteral("ls ") + printableName(absolute(folder)));
        ids.push_back(channel.openFolder(absolute(folder)));
    }
    QString failure;
    // Only the first refusal is kept, but every answer is read so each folder that did open has
    // its handle known and is closed.
    for (size_t i = 0; i < ids.size(); ++i) {
        vn::Result<SftpChannel::Reply> answer = channel.reply(ids[i]);
        if (!answer)
            return transferFailure(answer.failure()).failure();
        if (answer->ok())
            handles[i] = answer->handle;
        else if (failure.isEmpty())
            failure = QStringLiteral("Listing failed: %1 (%2)").arg(answer->message, absolute(folders[i]));
    }
    if (!failure.isEmpty()) {
        closeAll();
        return vn::Status::fail(failure).failure();
    }
    // Each round asks every folder not yet at its end for its next entries.
    for (;;) {
        if (cancelled()) {
            closeAll();
            return cancelledFailure().failure();
        }
        // Pairs of folder index and request id, so each answer is added to its own folder's list.
        std::vector<std::pair<size_t, quint32>> reads;
        for (size_t i = 0; i < handles.size(); ++i)
            if (!handles[i].isEmpty())
                reads.emplace_back(i, channel.readFolder(handles[i]));
        if (reads.empty())
            break;
        for (const auto& [i, id] : reads) {
            vn::Result<SftpChannel::Reply> read = channel.reply(id);
            if (!read)
                return transferFailure(read.failure()).failure();
            // End of a folder: its handle is closed and cleared, so the next round skips it; the
            // loop ends when no handle is left.
            if (read->code == SftpChannel::EndOfFile) {
                channel.forget(channel.close(handles[i]));
                handles[i].clear();
                continue;
            }
            // A refusal lets the round finish reading its other answers before all handles are
            // closed and the listing fails.
            if (!read->ok()) {
                if (failure.isEmpty())
                    failure = QStringLiteral("Listing failed: %1 (%2)").arg(read->message, absolute(folders[i]));
                continue;
            }
            for (const SftpChannel::Name& name : read->names) {
                // Links and special files are left out, as in every other listing.
                if (name.name == QLatin1String(".") || name.name == QLatin1String("..") ||
                    !(name.isFile || name.isFolder))
                    continue;
                // An unknown size (-1) is listed as 0.
                all[i].push_back({name.name, name.isFolder, std::max<qint64>(name.size, 0), name.modified, true});
            }
        }
        if (!failure.isEmpty()) {
            closeAll();
            return vn::Status::fail(failure).failure();
        }
    }
    return all;
}

// A missing file is an empty result rather than an error; other refusals fail with the server's
// message and the path.
vn::Result<std::optional<FileEntry>> SftpStore::stat(const QString& storeFile)
{
    const QString path = absolute(storeFile);
    log(LogDirection::Sent, QStringLiteral("stat ") + printableName(path));
    vn::Result<SftpChannel::Reply> answer = ask([&](SftpChannel& channel) { return channel.stat(path); });
    if (!answer)
        return answer.failure();
    if (answer->code == SftpChannel::NoSuchFile)
        return std::optional<FileEntry>();
    if (!answer->ok())
        return vn::Status::fail(QStringLiteral("%1 (%2)").arg(answer->message, path)).failure();
    return std::optional<FileEntry>(FileEntry{nameOf(path), std::max<qint64>(answer->size, 0), answer->modified});
}

vn::Status SftpStore::renameFile(const QString& from, const QString& to)
{
    log(LogDirection::Sent,
        QStringLiteral("rename %1 %2").arg(printableName(absolute(from)), printableName(absolute(to))));
    vn::Result<SftpChannel::Reply> answer =
        ask([&](SftpChannel& channel) { return channel.rename(absolute(from), absolute(to)); });
    if (!answer)
        return answer.failure();
    if (!answer->ok())
        return vn::Status::fail(QStringLiteral("Rename failed: %1 (%2)").arg(answer->message, absolute(to)));
    return {};
}

vn::Status SftpStore::removeFile(const QString& path)
{
    log(LogDirection::Sent, QStringLiteral("rm ") + printableName(absolute(path)));
    vn::Result<SftpChannel::Reply> answer = ask([&](SftpChannel& channel) { return channel.remove(absolute(path)); });
    if (!answer)
        return answer.failure();
    if (!answer->ok())
        return vn::Status::fail(QStringLiteral("%1 (%2)").arg(answer->message, absolute(path)));
    return {};
}

// With the atomic rename one step does it all; otherwise the old file is set aside, the temporary
// one renamed in, and the aside copy removed, in that order.
std::vector<SftpStore::ReplaceStep> SftpStore::replaceSteps(bool atomicRenameOffered) const
{
    if (atomicRenameOffered)
        return {ReplaceStep::AtomicRename};
    return {ReplaceStep::SetAside, ReplaceStep::RenameIn, ReplaceStep::RemoveAside};
}

// The store's own connection is closed before the base class's cleanup.
void SftpStore::disconnect()
{
    dropChannel();
    CurlStore::disconnect();
}

// The channel is reset before the connection, as it holds a reference to it and frees its libssh2
// channel in its destructor.
void SftpStore::dropChannel()
{
    m_channel.reset();
    m_ssh.reset();
}

// The key check result and whether an RSA key was hidden are kept even when opening fails, so
// explain() can word that failure.
vn::Result<SftpChannel*> SftpStore::openChannel()
{
    if (m_channel && !m_channel->broken())
        return m_channel.get();
    dropChannel();
    const RemoteServer& s = server();
    if (s.knownHostsFile.isEmpty() && s.hostKeySha256.isEmpty())
        return vn::Status::fail(keyMissingText(s.host)).failure();
    // The store's cancelled() and pump() are passed as hooks of the connection's waiting.
    m_ssh = std::make_unique<SshConnection>(SocketWait::Hooks{[this] { return cancelled(); }, [this] { pump(); }});
    // Port 0 means the protocol's default port.
    log(LogDirection::Info, QStringLiteral("SSH %1:%2").arg(s.host).arg(s.port > 0 ? s.port : defaultPort()));
    vn::Status opened = m_ssh->open(s);
    m_keyCheck = m_ssh->keyCheck();
    m_rsaKeyHidden = m_ssh->rsaKeyHidden();
    if (opened) {
        m_channel = std::make_unique<SftpChannel>(*m_ssh);
        opened = m_channel->start();
    }
    if (!opened) {
        // Read before dropChannel, which destroys the connection.
        const bool stopped = m_ssh->stopped();
        dropChannel();
        if (stopped || cancelled())
            return cancelledFailure().failure();
        return vn::Status::fail(explain(opened.error())).failure();
    }
    return m_channel.get();
}

vn::Status SftpStore::upload(const QString& localFile, const QString& storeFile, const QDateTime& modified)
{
    QFile source;
    // beginUpload works out the temporary and target paths and opens the local source file.
    vn::Result<UploadPaths> paths = beginUpload(localFile, storeFile, source);
    if (!paths)
        return paths.failure();
    if (cancelled())
        return cancelledFailure();
    const QString tempPath = absolute(paths->temporary);
    QByteArray handle;
    // The opening of the temporary file is run through onKeptConnection with three checks: whether
    // a kept connection is sound, how to open one, and whether it broke since.
    vn::Status status = onKeptConnection({[this] { return m_channel && !m_channel->broken(); },
                                          [this] {
                                              vn::Result<SftpChannel*> opened = openChannel();
                                              return opened ? vn::Status() : vn::Status(opened.failure());
                                          },
                                          [this] { return m_channel && m_channel->broken(); }},
                                         [&] {
                                             vn::Result<QByteArray> opened = openForWriting(*m_channel, tempPath);
                                             if (!opened)
                                                 return vn::Status(opened.failure());
                                             handle = *opened;
                                             return vn::Status();
                                         });
    if (!m_channel)
        return status; // no connection could be opened
    SftpChannel& channel = *m_channel;
    // Writing and replacing each run only if the step before succeeded.
    if (status)
        status = writeFile(channel, handle, source, tempPath);
    if (status)
        status = replace(channel, tempPath, absolute(paths->target), modified);
    if (status)
        return status;
    if (!cancelled() && !m_ssh->stopped() && !channel.broken()) {
        // What a failed upload left is removed now; what a stop or a lost connection left, the next listing does.
        log(LogDirection::Sent, QStringLiteral("rm ") + tempPath);
        (void)channel.reply(channel.remove(tempPath));
    }
    return transferFailure(status);
}

// A cancel or stop drops the connection and reports a cancel; a broken connection is dropped so
// the next call opens a new one; a still sound connection stays for reuse.
vn::Status SftpStore::transferFailure(const vn::Status& status)
{
    if (cancelled() || (m_ssh && m_ssh->stopped())) {
        dropChannel();
        return cancelledFailure();
    }
    if (m_channel && m_channel->broken())
        dropChannel();
    return vn::Status::fail(explain(status.error()));
}

// The local writer is opened before any network step, so a local failure costs no connection; the
// file is committed with its time only after every byte is read.
vn::Status SftpStore::download(const QString& storeFile, const QString& localFile, const QDateTime& modified)
{
    log(LogDirection::Info, QStringLiteral("%1 -> %2").arg(storeFile, localFile));
    if (cancelled())
        return cancelledFailure();
    AtomicFileWriter writer(localFile);
    if (vn::Status opened = writer.open(); !opened)
        return opened;
    const bool reused = m_channel && !m_channel->broken();
    vn::Result<SftpChannel*> channel = openChannel();
    if (!channel)
        return channel.failure();
    const QString path = absolute(storeFile);
    log(LogDirection::Sent, QStringLiteral("get ") + path);
    vn::Result<SftpChannel::Reply> opened = (*channel)->reply((*channel)->open(path, SftpChannel::Read));
    // A reused connection that proves broken is replaced once, as in ask().
    if (!opened && reused && (*channel)->broken() && !cancelled()) {
        dropChannel();
        channel = openChannel();
        if (!channel)
            return channel.failure();
        opened = (*channel)->reply((*channel)->open(path, SftpChannel::Read));
    }
    if (!opened)
        return transferFailure(opened.failure());
    if (!opened->ok())
        return vn::Status::fail(
            explain(QStringLiteral("%1: %2 (%3)")
                        .arg(opened->code == SftpChannel::NoSuchFile ? QStringLiteral("Remote file not found")
                                                                     : QStringLiteral("Download failed"),
                             opened->message, path)));
    vn::Status status = readFile(**channel, opened->handle, writer);
    (*channel)->forget((*channel)->close(opened->handle));
    if (!status)
        return transferFailure(status);
    return writer.commit(modified);
}

vn::Status SftpStore::readFile(SftpChannel& channel, const QByteArray& handle, AtomicFileWriter& writer)
{
    // The size and the first piece are asked together; once the size is known the remaining pieces go out ahead of
    // the answers. A short answer before the end (a server may answer less than asked) makes the reads after it
    // count from where it ended.
    struct Pending {
        quint32 id;
        quint64 offset;
    };
    std::deque<Pending> pending;
    const quint32 sizeRequest = channel.size(handle);
    pending.push_back({channel.read(handle, 0, kReadSize), 0});
    quint64 asked = kReadSize;
    vn::Result<SftpChannel::Reply> size = channel.reply(sizeRequest);
    if (!size)
        return size.failure();
    const qint64 total = size->size; // -1: the server does not say; read until it answers the end
    quint64 written = 0;
    bool atEnd = false;
    const auto forgetPending = [&] {
        for (const Pending& read : pending)
            channel.forget(read.id);
        pending.clear();
    };
    for (;;) {
        // With a size of 100000, reads go out at 0, 32768, 65536 and 98304; asked then reaches
        // 131072, past the end, so no more are sent. An unknown size keeps reading until the end
        // is answered.
        while (!atEnd && pending.size() < kPiecesInFlight && (total < 0 || asked < quint64(total))) {
            pending.push_back({channel.read(handle, asked, kReadSize), asked});
            asked += kReadSize;
        }
        if (pending.empty())
            return {};
        if (cancelled()) {
            forgetPending();
            return cancelledFailure();
        }
        vn::Result<SftpChannel::Reply> answer = channel.reply(pending.front().id);
        pending.pop_front();
        if (!answer)
            return answer.failure();
        // A status answer carries no data; end-of-file there means the file ended before the size
        // said.
        if (answer->data.isNull() && answer->code == SftpChannel::EndOfFile) {
            atEnd = true;
            forgetPending();
            continue;
        }
        if (!answer->ok()) {
            forgetPending();
            return vn::Status::fail(QStringLiteral("Download failed: %1").arg(answer->message));
        }
        if (!writer.write(answer->data)) {
            forgetPending();
            return vn::Status::fail(
                QStringLiteral("Ошибка записи файла %1: %2").arg(writer.target(), writer.errorString()));
        }
        written += static_cast<quint64>(answer->data.size());
        reportProgress(static_cast<qint64>(written), std::max<qint64>(total, static_cast<qint64>(written)));
        // Once every byte is in, reads still outstanding are dropped.
        if (total >= 0 && written >= quint64(total)) {
            atEnd = true;
            forgetPending();
        } else if (answer->data.size() < qsizetype(kReadSize)) {
            forgetPending();
            asked = written;
        }
    }
}

vn::Result<QByteArray> SftpStore::openForWriting(SftpChannel& channel, const QString& path)
{
    log(LogDirection::Sent, QStringLiteral("put ") + path);
    // Create plus truncate makes a new file or empties an old one under the temporary name.
    constexpr quint32 flags = SftpChannel::Write | SftpChannel::Create | SftpChannel::Truncate;
    vn::Result<SftpChannel::Reply> opened = channel.reply(channel.open(path, flags));
    if (opened && opened->code == SftpChannel::NoSuchFile) {
        // Missing folders are made level by level, all requests at once; one that exists already answers a
        // failure that does not matter, and the second opening tells whether the folders are there now.
        std::vector<quint32> made;
        // For "/a/b/c.txt" the parent "/a/b" gives mkdir "/a" then "/a/b"; only a connection
        // failure among their answers stops the upload.
        const QStringList names = parentOf(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        QString folder;
        for (const QString& name : names) {
            folder += QLatin1Char('/') + name;
            log(LogDirection::Sent, QStringLiteral("mkdir ") + folder);
            made.push_back(channel.makeFolder(folder));
        }
        for (quint32 id : made)
            if (vn::Result<SftpChannel::Reply> answer = channel.reply(id); !answer)
                return answer.failure();
        opened = channel.reply(channel.open(path, flags));
    }
    if (!opened)
        return opened.failure();
    if (!opened->ok())
        return vn::Status::fail(QStringLiteral("Upload failed: %1 (%2)").arg(opened->message, path)).failure();
    return opened->handle;
}

vn::Status SftpStore::writeFile(SftpChannel& channel, const QByteArray& handle, QFile& source, const QString& tempPath)
{
    // Each piece goes out without waiting for the answers to the ones before; the closing follows the last piece on
    // the same handle, which the server handles in order.
    struct Pending {
        quint32 id;
        qint64 bytes;
    };
    std::deque<Pending> pending;
    const qint64 total = source.size();
    qint64 sent = 0;
    qint64 written = 0;
    bool closing = false;
    QString failure;
    QByteArray piece(kPieceSize, Qt::Uninitialized);
    QElapsedTimer sincePump;
    sincePump.start();
    for (;;) {
        while (!closing && pending.size() < kPiecesInFlight) {
            // After a read error no more data is read: the error is treated as the end, so the
            // close is still sent and all answers are collected before the failure is reported.
            const qint64 read = failure.isEmpty() ? source.read(piece.data(), kPieceSize) : 0;
            if (read < 0)
                failure =
                    QStringLiteral("Не удалось прочитать файл %1: %2").arg(source.fileName(), source.errorString());
            if (read <= 0) {
                // The close carries 0 bytes, so its answer adds no progress.
                pending.push_back({channel.close(handle), 0});
                closing = true;
                break;
            }
            pending.push_back(
                {channel.write(handle, static_cast<quint64>(sent), piece.constData(), static_cast<int>(read)), read});
            sent += read;
        }
        if (pending.empty())
            break;
        if (cancelled())
            return cancelledFailure();
        vn::Result<SftpChannel::Reply> answer = channel.reply(pending.front().id);
        if (!answer)
            return answer.failure();
        // Only the first refusal is kept; the remaining answers are still read so none stays
        // unanswered.
        if (!answer->ok() && failure.isEmpty())
            failure = QStringLiteral("Upload failed: %1 (%2)").arg(answer->message, tempPath);
        const qint64 bytes = pending.front().bytes;
        pending.pop_front();
        written += bytes;
        if (bytes > 0)
            reportProgress(written, total);
        // The UI is pumped at most every 50 ms during a long upload.
        if (sincePump.elapsed() >= 50) {
            pump();
            sincePump.restart();
        }
    }
    if (!failure.isEmpty())
        return vn::Status::fail(failure);
    return {};
}

vn::Status SftpStore::replace(SftpChannel& channel, const QString& tempPath, const QString& finalPath,
                              const QDateTime& modified)
{
    // The time is set once the file is in place: until then the temporary file keeps the time it was written, by
    // which a colleague's listing tells an upload under way from a leftover.
    const std::vector<ReplaceStep> steps = replaceSteps(channel.offersAtomicRename());
    // A set-aside file carries the time it was set aside on the server's clock, on which listings judge it.
    if (std::find(steps.begin(), steps.end(), ReplaceStep::SetAside) != steps.end() && !knowsServerClock()) {
        log(LogDirection::Sent, QStringLiteral("stat ") + printableName(tempPath));
        vn::Result<SftpChannel::Reply> written = channel.reply(channel.stat(tempPath));
        if (!written)
            return written.failure();
        // The temporary file's server time against the local time now gives the server clock.
        if (written->ok())
            learnServerClock(written->modified, QDateTime::currentDateTimeUtc());
        if (!knowsServerClock())
            return vn::Status::fail(
                QStringLiteral("No time of the uploaded file: %1 (%2)").arg(written->message, tempPath));
    }
    const QString aside = join(parentOf(finalPath), UploadName::setAsideFor(nameOf(finalPath), serverNow()));
    bool setAside = false;
    for (ReplaceStep step : steps) {
        // Preset to a successful empty result, so steps that send nothing pass the connection
        // check at the end of the loop.
        vn::Result<SftpChannel::Reply> answer = SftpChannel::Reply{};
        switch (step) {
        case ReplaceStep::AtomicRename:
            if (vn::Status renamed = renameOver(channel, tempPath, finalPath, modified); !renamed)
                return renamed;
            continue;
        case ReplaceStep::SetAside:
            // Only a file is set aside, never a folder. No old file (or one that cannot be looked at or moved,
            // which the renaming in then reports) is no failure here.
            log(LogDirection::Sent, QStringLiteral("stat ") + finalPath);
            answer = channel.reply(channel.stat(finalPath));
            // No old file, or one the server will not describe, means nothing is set aside.
            if (!answer || !answer->ok())
                break;
            if (answer->isFolder)
                return folderInTheWay(finalPath);
            log(LogDirection::Sent, QStringLiteral("rename %1 %2").arg(finalPath, aside));
            answer = channel.reply(channel.rename(finalPath, aside));
            setAside = answer && answer->ok();
            break;
        case ReplaceStep::RenameIn:
            log(LogDirection::Sent, QStringLiteral("rename %1 %2").arg(tempPath, finalPath));
            answer = channel.reply(channel.rename(tempPath, finalPath));
            // A refused rename puts the aside file back under the final name first; a lost
            // connection falls through to the check after the switch.
            if (answer && !answer->ok()) {
                if (setAside)
                    (void)channel.reply(channel.rename(aside, finalPath));
                return renameFailure(channel, finalPath, answer->message);
            }
            break;
        case ReplaceStep::RemoveAside:
            if (!setAside)
                continue;
            log(LogDirection::Sent, QStringLiteral("rm ") + aside);
            answer = channel.reply(channel.remove(aside));
            if (answer && !answer->ok())
                log(LogDirection::Info, QStringLiteral("Не удалось удалить %1: %2").arg(aside, answer->message));
            break;
        }
        if (!answer)
            return answer.failure();
        // The time is set only after the file has been renamed in.
        if (step == ReplaceStep::RenameIn)
            if (vn::Status timed = setTime(channel, finalPath, modified); !timed)
                return timed;
    }
    return {};
}

vn::Status SftpStore::renameOver(SftpChannel& channel, const QString& tempPath, const QString& finalPath,
                                 const QDateTime& modified)
{
    // Only a valid time is set, and only then is the old file looked at, its times being what a
    // refused rename needs to restore.
    const bool timed = modified.isValid();
    std::optional<quint32> looked;
    if (timed) {
        log(LogDirection::Sent, QStringLiteral("stat ") + finalPath);
        looked = channel.stat(finalPath);
    }
    // Stat, rename and set time are all queued before any answer is awaited; the server takes them
    // in order, so the time goes onto whatever stands under the name after the rename.
    log(LogDirection::Sent, QStringLiteral("posix-rename %1 %2").arg(tempPath, finalPath));
    const quint32 renamed = channel.atomicRename(tempPath, finalPath);
    std::optional<quint32> timing;
    if (timed) {
        log(LogDirection::Sent, QStringLiteral("touch %1").arg(finalPath));
        timing = channel.setTime(finalPath, modified);
    }
    // A default reply has code Failure, so old.ok() is false when no stat was sent.
    SftpChannel::Reply old;
    if (looked) {
        vn::Result<SftpChannel::Reply> answer = channel.reply(*looked);
        if (!answer)
            return answer.failure();
        old = *answer;
    }
    vn::Result<SftpChannel::Reply> rename = channel.reply(renamed);
    if (!rename)
        return rename.failure();
    SftpChannel::Reply time;
    if (timing) {
        vn::Result<SftpChannel::Reply> answer = channel.reply(*timing);
        if (!answer)
            return answer.failure();
        time = *answer;
    }
    if (!rename->ok()) {
        // The time went to what stands under the name (a file the server would not replace, a folder): it gets
        // its own back.
        if (time.ok() && old.ok() && old.modified.isValid()) {
            log(LogDirection::Sent, QStringLiteral("touch %1").arg(finalPath));
            vn::Result<SftpChannel::Reply> back = channel.reply(
                channel.setTimes(finalPath, old.accessed.isValid() ? old.accessed : old.modified, old.modified));
            if (!back || !back->ok())
                log(LogDirection::Info, QStringLiteral("Не удалось вернуть прежнее время %1: %2")
                                            .arg(printableName(finalPath), back ? back->message : back.error()));
        }
        return renameFailure(channel, finalPath, rename->message);
    }
    // The file is in place: a refused time is told, not a failed upload.
    if (timing && !time.ok())
        log(LogDirection::Info, QStringLiteral("Не удалось задать время файла %1: %2").arg(finalPath, time.message));
    return {};
}

vn::Status SftpStore::renameFailure(SftpChannel& channel, const QString& finalPath, const QString& message)
{
    // The server's own words rarely say that a folder stands in the way: it is looked at.
    vn::Result<SftpChannel::Reply> found = channel.reply(channel.stat(finalPath));
    if (found && found->ok() && found->isFolder)
        return folderInTheWay(finalPath);
    return vn::Status::fail(QStringLiteral("Rename failed: %1 (%2)").arg(message, finalPath));
}

vn::Status SftpStore::setTime(SftpChannel& channel, const QString& path, const QDateTime& modified)
{
    // An invalid time means nothing is sent.
    if (!modified.isValid())
        return {};
    log(LogDirection::Sent, QStringLiteral("touch %1").arg(path));
    vn::Result<SftpChannel::Reply> answer = channel.reply(channel.setTime(path, modified));
    if (!answer)
        return answer.failure();
    // The file is in place: a refused time is told, not a failed upload.
    if (!answer->ok())
        log(LogDirection::Info, QStringLiteral("Не удалось задать время файла %1: %2").arg(path, answer->message));
    return {};
}

QString SftpStore::keyScanCommand() const
{
    // The command shown to the user to read the server's Ed25519 key, with the default port when
    // none is set.
    return QStringLiteral("ssh-keyscan -t ed25519 -p %1 %2")
        .arg(server().port > 0 ? server().port : defaultPort())
        .arg(server().host);
}

QString SftpStore::explain(const QString& curlMessage) const
{
    // The key check result of the last connection attempt decides first; a fingerprint mismatch
    // without a hidden RSA key falls through to the text checks.
    switch (m_keyCheck) {
    case SshConnection::KeyCheck::Changed:
        return QStringLiteral("Ключ сервера SFTP %1 изменился и не совпадает с известным: соединение отклонено. "
                              "(%2)")
            .arg(server().host, curlMessage);
    case SshConnection::KeyCheck::Unknown:
        return QStringLiteral("Ключ сервера SFTP %1 неизвестен: соединение отклонено. (%2)")
            .arg(server().host, curlMessage);
    case SshConnection::KeyCheck::RsaUncheckable:
        return QStringLiteral("В файле known_hosts для сервера SFTP %1 есть только ключ RSA, а его программа проверить "
                              "не может: сервер не предлагает подписи ssh-rsa, единственные подписи RSA, которые "
                              "проверяет программа (OpenSSH с версии 8.8 по умолчанию их не предлагает). Внесите в "
                              "known_hosts ключ Ed25519 или ECDSA этого сервера; прочитать его можно командой «%2». "
                              "Соединение отклонено. (%3)")
            .arg(server().host, keyScanCommand(), curlMessage);
    case SshConnection::KeyCheck::FingerprintMismatch:
        if (m_rsaKeyHidden)
            return QStringLiteral("Ни один ключ сервера SFTP %1, который программа может проверить, не совпадает с "
                                  "заданным отпечатком: соединение отклонено. Ключ RSA этого сервера программа "
                                  "проверить не может: сервер не предлагает подписи ssh-rsa (OpenSSH с версии 8.8 по "
                                  "умолчанию их не предлагает). Если задан отпечаток ключа RSA, задайте вместо него "
                                  "отпечаток ключа Ed25519 или ECDSA; его покажет команда «%2 | ssh-keygen -lf -». "
                                  "(%3)")
                .arg(server().host, keyScanCommand(), curlMessage);
        break;
    default:
        break;
    }
    // Failures whose text mentions a host key, fingerprint or SHA256 are worded as a fingerprint
    // mismatch.
    if (curlMessage.contains(QStringLiteral("host key"), Qt::CaseInsensitive) ||
        curlMessage.contains(QStringLiteral("fingerprint"), Qt::CaseInsensitive) ||
        curlMessage.contains(QStringLiteral("SHA256"), Qt::CaseInsensitive))
        return QStringLiteral("Ключ сервера SFTP %1 не совпадает с заданным отпечатком: соединение отклонено. (%2)")
            .arg(server().host, curlMessage);
    // Port 21 gets a hint that SFTP usually listens on 22.
    if (server().port == 21)
        return curlMessage + QStringLiteral(" (Указан порт 21 - порт FTP; сервер SFTP обычно принимает соединения на "
                                            "порту 22.)");
    return curlMessage;
}

} // namespace transfer
