/*
 * Implements a remote file store over libcurl. Each request is set up by begin() on the one shared
 * session handle and run through run(), which pumps the caller's loop and turns stops and server
 * refusals into failures. Requests share m_context, through which the callbacks stream a download
 * into an AtomicFileWriter, collect a body, feed an upload, report progress and log protocol lines
 * with credentials masked. Uploads go to a temporary name. Listings hide temporary and set-aside
 * names, and repairLeftovers() puts back or removes the ones that interrupted transfers left once
 * they are stale by the server's clock.
 */
#include "transfer/CurlStore.h"

#include "transfer/AtomicFileWriter.h"
#include "transfer/UploadNames.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>
#include <curl/curl.h>

namespace transfer {

// The libcurl callbacks; they reach the store through the request context.
struct CurlCallbacks {
    // Returning fewer bytes than were given makes libcurl end the transfer with a write error;
    // writeFailed tells download() that the local file failed, not the network.
    static size_t write(char* data, size_t size, size_t count, void* user)
    {
        auto* context = static_cast<CurlStore::RequestContext*>(user);
        const size_t bytes = size * count;
        if (context->writer) {
            if (!context->writer->write(QByteArrayView(data, static_cast<qsizetype>(bytes)))) {
                context->writeFailed = true;
                return 0;
            }
        } else if (context->body) {
            context->body->append(data, static_cast<qsizetype>(bytes));
        }
        return bytes;
    }

    static size_t read(char* buffer, size_t size, size_t count, void* user)
    {
        auto* context = static_cast<CurlStore::RequestContext*>(user);
        const qint64 got = context->source->read(buffer, static_cast<qint64>(size * count));
        // A read error aborts the upload; a return of 0 at end of file tells libcurl that the body
        // is complete.
        return got < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(got);
    }

    static int progress(void* user, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal, curl_off_t upNow)
    {
        const auto* context = static_cast<CurlStore::RequestContext*>(user);
        // A non-zero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which run() reports
        // as a cancellation.
        if (context->store->cancelled())
            return 1;
        // Download progress is reported only when a file is being written, so fetch() bodies and
        // command requests report nothing.
        if (context->writer && downNow > 0)
            context->store->reportProgress(downNow, downTotal);
        else if (context->source && upNow > 0)
            context->store->reportProgress(upNow, upTotal);
        return 0;
    }

    static int debug(CURL*, curl_infotype type, char* data, size_t size, void* user)
    {
        auto* context = static_cast<CurlStore::RequestContext*>(user);
        LogDirection direction = LogDirection::Info;
        // Only header lines and libcurl's own text are logged; data payloads are ignored.
        if (type == CURLINFO_HEADER_OUT)
            direction = LogDirection::Sent;
        else if (type == CURLINFO_HEADER_IN)
            direction = LogDirection::Received;
        else if (type != CURLINFO_TEXT)
            return 0;
        const QString text = QString::fromUtf8(data, static_cast<qsizetype>(size));
        for (QString line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            // PASS and ACCT carry credentials, so their arguments are masked before the line is
            // logged or kept as a reply.
            if (line.left(4).compare(QLatin1String("PASS"), Qt::CaseInsensitive) == 0)
                line = QStringLiteral("PASS **********");
            else if (line.left(4).compare(QLatin1String("ACCT"), Qt::CaseInsensitive) == 0)
                line = QStringLiteral("ACCT **********");
            if (line.isEmpty())
                continue;
            if (direction == LogDirection::Received) {
                // The last received line is kept so that failureText() can quote the server's
                // refusal.
                context->lastReply = line;
                if (context->replies)
                    context->replies->append(line);
            }
            context->store->log(direction, line);
        }
        return 0;
    }
};

namespace {

// A document the set-aside file stands for is among the names of its folder.
bool replacementPresent(const UploadName& aside, const QSet<QString>& present)
{
    // With the full original name saved, the check is exact; otherwise any present name that the
    // set-aside name stands for counts.
    if (!aside.original.isEmpty())
        return present.contains(aside.original);
    return std::any_of(present.cbegin(), present.cend(), [&](const QString& name) { return aside.standsFor(name); });
}

} // namespace

CurlStore::CurlStore(RemoteServer server)
    : m_server(std::move(server))
{
    // The callbacks reach the store only through this pointer, and begin() sets it again after it
    // clears the context.
    m_context.store = this;
}

QString CurlStore::urlOf(const QString& path, bool folder) const
{
    // A port of 0 or less uses the scheme's default port.
    QString url = scheme() + QStringLiteral("://") + m_server.host + QLatin1Char(':') +
                  QString::number(m_server.port > 0 ? m_server.port : defaultPort());
    // Backslashes count as separators and empty parts are dropped, so "a//b\c" gives /a/b/c; each
    // name is percent-encoded, so a space or '#' cannot break the URL.
    const QStringList names =
        QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& name : names)
        url += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(name));
    // A trailing slash makes libcurl treat the URL as a folder rather than a file; an empty path
    // means the login folder.
    if (folder || names.isEmpty())
        url += QLatin1Char('/');
    return url;
}

QString CurlStore::parentOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // A path with no slash, or with only a leading one such as "/a", has no parent and gives an
    // empty string.
    return slash <= 0 ? QString() : path.left(slash);
}

QString CurlStore::nameOf(const QString& path)
{
    // With no slash, lastIndexOf gives -1 and the whole path is the name; a path ending in a slash
    // gives an empty name.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

vn::Result<CURL*> CurlStore::begin(const QString& url)
{
    // Clearing the context drops the writer, body, source and replies pointers of the last
    // request, so this request's callbacks see none of them.
    m_context = RequestContext{};
    m_context.store = this;
    // fresh() clears every option of the previous request, so each option below has to be set
    // again on every request.
    CURL* curl = m_session.fresh();
    if (vn::Status configured = configure(curl); !configured)
        return configured.failure();
    const QByteArray urlBytes = url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData()); // libcurl copies strings it is given
    curl_easy_setopt(curl, CURLOPT_USERNAME, m_server.user.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, m_server.password.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_server.connectTimeoutSeconds));
    // libcurl ends a transfer that stays below 1 byte per second for the whole stall timeout.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(m_server.stallTimeoutSeconds));
    // Keeps libcurl from using signals for its timeouts, which a program with threads needs.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 512L * 1024);
    curl_easy_setopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, 512L * 1024);
    // Verbose output goes to the debug callback, which is how protocol lines reach the log.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &CurlCallbacks::debug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &m_context);
    // Without this, libcurl never calls the progress function, and a cancel would only be noticed
    // between waits in perform().
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CurlCallbacks::progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &m_context);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlCallbacks::write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &m_context);
    return curl;
}

vn::Status CurlStore::run()
{
    // A store that is already cancelled does not start the request at all.
    if (cancelled())
        return cancelledFailure();
    vn::Status status = m_session.perform([this] {
        pump();
        return !cancelled();
    });
    // A failure of libcurl's own is explained with the server's refusal when there was one; an
    // abort by callback always means a stop, whether the progress function or keepGoing caused it.
    if (!status && m_session.lastCode() != CURLE_ABORTED_BY_CALLBACK)
        return vn::Status::fail(explain(failureText(status.error())));
    if (!status)
        return cancelledFailure();
    return status;
}

QString CurlStore::failureText(const QString& curlMessage) const
{
    // libcurl keeps the first message of a request, even one of a step that went on (an address it could not
    // print while choosing the data port): where the server refused the request, its answer says why.
    static const QRegularExpression refusal(QStringLiteral("^[45]\\d\\d[ -]"));
    // A reply such as "550 ..." matches and "226 ..." does not; on a match, the text of the curl
    // code is joined with that reply.
    if (!refusal.match(m_context.lastReply).hasMatch())
        return curlMessage;
    return QStringLiteral("%1: %2").arg(
        QString::fromUtf8(curl_easy_strerror(static_cast<CURLcode>(m_session.lastCode()))), m_context.lastReply);
}

vn::Result<QByteArray> CurlStore::fetch(CURL*)
{
    QByteArray body;
    // The body pointer lives only for this request; the write callback appends into the local
    // array through it.
    m_context.body = &body;
    vn::Status status = run();
    m_context.body = nullptr;
    if (!status)
        return status.failure();
    return body;
}

vn::Result<FileList> CurlStore::list(const QString& folder, bool recursive)
{
    FileList files;
    vn::Status listed = listInto(folder, recursive, files);
    if (listed)
        return files;
    // After a cancel no further request is made, so the cancel failure is returned as it is.
    if (cancelled())
        return listed.failure();
    // A folder that is not there yet (nothing was sent to it) is empty; any other failure stays one.
    vn::Result<bool> missing = folderMissing(folder);
    // If the check fails, or if the folder does exist, the listing's own failure is returned.
    if (missing.ok() && *missing)
        return FileList{};
    return listed.failure();
}

bool CurlStore::hasOddName(const QString& name)
{
    for (QChar c : name) {
        // Control characters, DEL and backslash are odd: urlOf() would read a backslash as a
        // separator, and a line break would split an FTP command.
        if (c.unicode() < 32 || c.unicode() == 127 || c == QLatin1Char('\\'))
            return true;
    }
    return false;
}

vn::Status CurlStore::runCommands(const QStringList& commands, QStringList* replies)
{
    vn::Result<CURL*> curl = begin(urlOf(QString(), true));
    if (!curl)
        return curl.failure();
    // While this pointer is set, the debug callback collects the server's replies to the commands
    // into it.
    m_context.replies = replies;
    curl_slist* list = nullptr;
    for (const QString& command : commands)
        list = curl_slist_append(list, command.toUtf8().constData());
    // After the request has gone to the login folder: on a reused FTP connection the commands before it would run
    // in the folder of the last request.
    curl_easy_setopt(*curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(*curl, CURLOPT_POSTQUOTE, list);
    vn::Status status = run();
    // The option is cleared before the list is freed, so the handle never keeps a pointer to freed
    // memory.
    curl_easy_setopt(*curl, CURLOPT_POSTQUOTE, nullptr);
    curl_slist_free_all(list);
    m_context.replies = nullptr;
    return status;
}

void CurlStore::learnServerClock(const QDateTime& modified, const QDateTime& computerTime)
{
    // Only the first valid time is kept, so the offset is learned once per store; a server stamp
    // 90 s after the local time gives +90.
    if (modified.isValid() && !m_serverClockAhead)
        m_serverClockAhead = computerTime.secsTo(modified);
}

QDateTime CurlStore::serverNow() const
{
    // Without a learned offset the result is invalid, which repairLeftovers() treats as "nothing
    // is stale".
    if (!m_serverClockAhead)
        return {};
    return QDateTime::currentDateTimeUtc().addSecs(*m_serverClockAhead);
}

vn::Status CurlStore::findServerClock(const QString& folder)
{
    if (m_serverClockAhead)
        return {};
    // An empty file under a temporary name of the program's own: listings leave it out, and it is removed once its
    // time is read (or by a later listing, as a leftover).
    QTemporaryFile empty;
    if (!empty.open())
        return vn::Status::fail(QStringLiteral("Не удалось создать временный файл: %1").arg(empty.errorString()));
    // The probe gets a random clock-xxxxxxxx name in temporary form, so stores probing one folder
    // at the same time do not collide, and listings skip it.
    const QString probe = join(
        folder, UploadName::temporaryFor(
                    QStringLiteral("clock-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))));
    // No modification time is passed, so the time read back is the one the server gives the probe.
    if (vn::Status written = upload(empty.fileName(), probe, {}); !written)
        return written;
    // Taken right after the upload returns, as the local moment that the server's stamp is
    // compared with.
    const QDateTime writtenBy = QDateTime::currentDateTimeUtc();
    vn::Result<std::optional<FileEntry>> entry = stat(probe);
    (void)removeFile(probe);
    if (!entry)
        return entry.failure();
    // A server that gives no file times leaves the clock unknown; the caller then stops probing
    // for this store.
    if (!*entry || !(*entry)->modified.isValid())
        return vn::Status::fail(QStringLiteral("сервер не сообщает время изменения файлов"));
    learnServerClock((*entry)->modified, writtenBy);
    return {};
}

void CurlStore::repairLeftovers(const QString& folder, const QString& prefix, const std::vector<ListingEntry>& entries,
                                FileList& files)
{
    QSet<QString> present;
    bool anyLeftover = false;
    bool judgedByTime = false;
    for (const ListingEntry& entry : entries) {
        present.insert(entry.name);
        const UploadName name = UploadName::parse(entry.name);
        // The first pass records every name, folders included, and finds out whether any leftover
        // needs the server's clock.
        if (entry.isFolder || name.kind == UploadName::Kind::None)
            continue;
        anyLeftover = true;
        // The clock is needed for a temporary file with a known time, or for a set-aside file
        // whose name holds a time; a set-aside file without one is handled without the clock.
        judgedByTime = judgedByTime || (name.kind == UploadName::Kind::Temporary && entry.modified.isValid()) ||
                       name.setAsideAt.isValid();
    }
    if (!anyLeftover)
        return;
    // Another store's upload or replace may be under way: only what has been left alone for an hour is touched.
    // A temporary file is judged by when it was last written, a set-aside one by the time in its name (its own
    // time is the old document's); one of an earlier version, which does not say, is put back at once. Both times
    // are the server's (a server may give them in its own zone), so an hour is measured on its clock; while that
    // is not known, nothing is judged stale by its time.
    QDateTime staleBefore;
    // The clock is probed only until it fails once; after that m_serverClockUnavailable skips the
    // probe upload for every later folder.
    if (judgedByTime && !m_serverClockUnavailable) {
        if (vn::Status found = findServerClock(folder); found)
            staleBefore = serverNow().addSecs(-kStaleSeconds);
        else {
            log(LogDirection::Info, QStringLiteral("Не удалось узнать время сервера, остатки прерванных передач "
                                                   "не удаляются: %1")
                                        .arg(found.error()));
            m_serverClockUnavailable = true;
        }
    }
    for (const ListingEntry& entry : entries) {
        const UploadName name = UploadName::parse(entry.name);
        if (entry.isFolder || name.kind == UploadName::Kind::None)
            continue;
        const QString path = join(folder, {}) + entry.name;
        if (name.kind == UploadName::Kind::SetAside) {
            // A set-aside file with a time in its name waits until it is stale; with no clock,
            // staleBefore is invalid and every dated one waits.
            if (name.setAsideAt.isValid() && (!staleBefore.isValid() || name.setAsideAt >= staleBefore))
                continue;
            // When its document is back in the folder, the set-aside copy is only an old version
            // and falls through to removal.
            if (!replacementPresent(name, present)) {
                if (name.original.isEmpty()) {
                    // Its name carries only the start of the document's: where it goes back is not known.
                    log(LogDirection::Info, QStringLiteral("Не удалось вернуть файл %1: имя документа слишком длинное, "
                                                           "чтобы сохраниться в имени отложенной копии")
                                                .arg(printableName(path)));
                    continue;
                }
                putBack(folder, prefix, entry, name.original, files);
                // Recording the restored name keeps a second set-aside copy of the same document
                // from being put back over it; that copy is removed instead.
                present.insert(name.original);
                continue;
            }
        } else if (!entry.modified.isValid() || !staleBefore.isValid() || entry.modified >= staleBefore) {
            continue;
        }
        if (vn::Status removed = removeFile(path); !removed)
            log(LogDirection::Info,
                QStringLiteral("Не удалось удалить %1: %2").arg(printableName(path), removed.error()));
        else
            log(LogDirection::Info, QStringLiteral("Удалён остаток прерванной передачи: %1").arg(printableName(path)));
    }
}

void CurlStore::putBack(const QString& folder, const QString& prefix, const ListingEntry& entry,
                        const QString& original, FileList& files)
{
    // The old file was set aside and its replacement never renamed in: the old one goes back.
    const QString path = join(folder, {}) + entry.name;
    const QString target = join(folder, {}) + original;
    // When the rename fails, the copy stays set aside and a later listing tries again.
    if (vn::Status back = renameFile(path, target); !back) {
        log(LogDirection::Info,
            QStringLiteral("Не удалось вернуть файл %1: %2").arg(printableName(path), back.error()));
        return;
    }
    log(LogDirection::Info,
        QStringLiteral("Возвращён файл, отложенный прерванной заменой: %1").arg(printableName(target)));
    // The restored document joins this listing under the caller's prefix, because the folder was
    // read while it was still set aside.
    FileEntry file{prefix + original, entry.size, entry.modified};
    // A listing time that is not exact is replaced by the server's own time, or left invalid when
    // that cannot be read.
    if (!entry.exactTime) {
        vn::Result<QDateTime> time = remoteTime(target);
        file.modified = time ? *time : QDateTime();
    }
    files.push_back(std::move(file));
}

vn::Result<std::vector<std::vector<ListingEntry>>> CurlStore::readFolders(const QStringList& folders)
{
    std::vector<std::vector<ListingEntry>> all;
    for (const QString& folder : folders) {
        vn::Result<std::vector<ListingEntry>> entries = readFolder(folder);
        // The first folder that cannot be read ends the whole batch, and the folders read before
        // it are dropped.
        if (!entries)
            return entries.failure();
        all.push_back(std::move(*entries));
    }
    return all;
}

vn::Result<std::vector<std::optional<QDateTime>>> CurlStore::remoteTimes(const QStringList& paths)
{
    std::vector<std::optional<QDateTime>> times;
    for (const QString& path : paths) {
        vn::Result<QDateTime> time = remoteTime(path);
        // A file that has vanished gives an empty entry, not a failure; a cancel comes back as the
        // failure it caused.
        if (!time && m_session.lastCode() == CURLE_REMOTE_FILE_NOT_FOUND && !cancelled())
            times.emplace_back();
        else if (!time)
            return time.failure();
        else
            times.emplace_back(*time);
    }
    return times;
}

vn::Status CurlStore::listInto(const QString& folder, bool recursive, FileList& files)
{
    // Breadth-first: each pass reads one whole level, and the folders found in it make up the
    // next; without recursion, next stays empty and only one pass is made.
    std::vector<FolderToList> level{{folder, QString()}};
    while (!level.empty()) {
        QStringList folders;
        for (const FolderToList& pending : level)
            folders << pending.folder;
        vn::Result<std::vector<std::vector<ListingEntry>>> read = readFolders(folders);
        if (!read)
            return read.failure();
        std::vector<FolderToList> next;
        for (size_t i = 0; i < level.size(); ++i) {
            // Subfolders are collected only when the listing is recursive.
            if (vn::Status taken = takeFolder(level[i], (*read)[i], files, recursive ? &next : nullptr); !taken)
                return taken;
        }
        level = std::move(next);
    }
    return {};
}

vn::Status CurlStore::takeFolder(const FolderToList& read, const std::vector<ListingEntry>& entries, FileList& files,
                                 std::vector<FolderToList>* subfolders)
{
    const QString& folder = read.folder;
    // Marks where this folder's files start in the shared list, so the removals below touch only
    // them.
    const size_t first = files.size();
    QStringList untimed;
    std::vector<size_t> untimedAt;
    for (const ListingEntry& entry : entries) {
        // A folder with an odd name is skipped together with everything under it, while a file
        // with one is kept.
        if (entry.isFolder && hasOddName(entry.name)) {
            log(LogDirection::Info, QStringLiteral("Пропущена папка с недопустимым именем: %1")
                                        .arg(printableName(join(folder, {}) + entry.name)));
            continue;
        }
        if (entry.isFolder) {
            if (subfolders)
                subfolders->push_back({join(folder, entry.name), read.prefix + entry.name + QLatin1Char('/')});
            continue;
        }
        // Temporary and set-aside names are never listed as documents; repairLeftovers() deals
        // with them below.
        if (UploadName::parse(entry.name).kind != UploadName::Kind::None)
            continue;
        // An odd name is listed as it is, for the caller to skip and log: the server is not asked about it.
        if (!entry.exactTime && !hasOddName(entry.name)) {
            untimed << join(folder, entry.name);
            untimedAt.push_back(files.size());
        }
        files.push_back(FileEntry{read.prefix + entry.name, entry.size, entry.modified});
    }
    if (!untimed.isEmpty()) {
        vn::Result<std::vector<std::optional<QDateTime>>> times = remoteTimes(untimed);
        if (!times)
            return times.failure();
        // Gone since the folder was read (another store set it aside or removed it): not part of this listing.
        std::vector<bool> gone(files.size() - first, false);
        for (size_t i = 0; i < untimedAt.size(); ++i) {
            if ((*times)[i])
                files[untimedAt[i]].modified = *(*times)[i];
            else
                gone[untimedAt[i] - first] = true;
        }
        // The compaction keeps the order: with [A, B, C] and B gone, C moves up and the list
        // shrinks to two.
        size_t kept = first;
        for (size_t i = first; i < files.size(); ++i)
            if (!gone[i - first])
                files[kept++] = std::move(files[i]);
        files.resize(kept);
    }
    // Leftovers are handled after the listing is built, so a document that is put back is appended
    // to it.
    repairLeftovers(folder, read.prefix, entries, files);
    // The repair only logs its own failures, so a cancel during it is reported here.
    if (cancelled())
        return cancelledFailure();
    return {};
}

vn::Result<bool> CurlStore::folderMissing(const QString& folder)
{
    // Backslashes become slashes first, so nameOf and parentOf split on one separator.
    const QString trimmed = QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString name = nameOf(trimmed);
    // An empty name (the root, or a path ending in a slash) counts as present.
    if (name.isEmpty())
        return false;
    const QString parent = parentOf(trimmed);
    vn::Result<std::vector<ListingEntry>> entries = readFolder(parent);
    if (!entries) {
        // When the parent cannot be read either, the check climbs toward the root, and a missing
        // ancestor makes this folder missing; it stops at an empty path, which counts as present.
        vn::Result<bool> parentMissing = folderMissing(parent);
        if (parentMissing.ok() && *parentMissing)
            return true;
        return entries.failure();
    }
    for (const ListingEntry& entry : *entries) {
        if (entry.name == name)
            return false;
    }
    return true;
}

vn::Result<QDateTime> CurlStore::remoteTime(const QString& path)
{
    vn::Result<CURL*> curl = begin(urlOf(path, false));
    if (!curl)
        return curl.failure();
    curl_easy_setopt(*curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(*curl, CURLOPT_FILETIME, 1L);
    if (vn::Status status = run(); !status)
        return status.failure();
    curl_off_t seconds = -1;
    curl_easy_getinfo(*curl, CURLINFO_FILETIME_T, &seconds);
    // -1 means the server gave no time, which comes back as an invalid time, not a failure.
    if (seconds < 0)
        return QDateTime();
    // libcurl gives the file time as seconds since the epoch in UTC.
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(seconds), QTimeZone::utc());
}

vn::Result<std::optional<FileEntry>> CurlStore::stat(const QString& storeFile)
{
    const QString path = QString(storeFile).replace(QLatin1Char('\\'), QLatin1Char('/'));
    vn::Result<CURL*> curl = begin(urlOf(path, false));
    if (!curl)
        return curl.failure();
    curl_easy_setopt(*curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(*curl, CURLOPT_FILETIME, 1L);
    if (vn::Status status = run(); !status) {
        // A missing file is an empty result, not a failure.
        if (m_session.lastCode() == CURLE_REMOTE_FILE_NOT_FOUND)
            return std::optional<FileEntry>();
        // FTP cannot change into a folder that is not there (yet): then there is no file either.
        if (!cancelled()) {
            vn::Result<bool> missing = folderMissing(parentOf(path));
            if (missing.ok() && *missing)
                return std::optional<FileEntry>();
        }
        return status.failure();
    }
    FileEntry entry;
    entry.name = nameOf(path);
    curl_off_t size = -1;
    // After a request without a body this is the size the server reported, or -1 when unknown.
    curl_easy_getinfo(*curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    entry.size = static_cast<qint64>(size);
    curl_off_t seconds = -1;
    curl_easy_getinfo(*curl, CURLINFO_FILETIME_T, &seconds);
    if (seconds >= 0)
        entry.modified = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(seconds), QTimeZone::utc());
    return std::optional<FileEntry>(std::move(entry));
}

vn::Status CurlStore::download(const QString& storeFile, const QString& localFile, const QDateTime& modified)
{
    log(LogDirection::Info, QStringLiteral("%1 -> %2").arg(storeFile, localFile));
    // The file is written beside localFile under a temporary name; every return before commit()
    // leaves the writer to remove it.
    AtomicFileWriter writer(localFile);
    if (vn::Status opened = writer.open(); !opened)
        return opened;
    vn::Result<CURL*> curl = begin(urlOf(storeFile, false));
    if (!curl)
        return curl.failure();
    m_context.writer = &writer;
    vn::Status status = run();
    // A local write error also fails the request, so it is read first and reported instead of the
    // network error.
    const bool writeFailed = m_context.writeFailed;
    m_context.writer = nullptr;
    if (writeFailed)
        return vn::Status::fail(QStringLiteral("Ошибка записи файла %1: %2").arg(localFile, writer.errorString()));
    if (!status)
        return status;
    return writer.commit(modified);
}

QStringList CurlStore::finishUpload(const QString&, const QString&, const QDateTime&)
{
    return {};
}

void CurlStore::uploadFinished(const QString&, const QDateTime&, const QString&)
{
}

vn::Result<CurlStore::UploadPaths> CurlStore::uploadPaths(const QString& storeFile)
{
    const QString target = QString(storeFile).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A CR or LF would end an FTP command early, and a path that ends in a slash names no file.
    if (target.contains(QLatin1Char('\r')) || target.contains(QLatin1Char('\n')) || nameOf(target).isEmpty())
        return vn::Status::fail(QStringLiteral("Недопустимое имя файла: %1").arg(storeFile)).failure();
    const QString tempName = UploadName::temporaryFor(nameOf(target));
    const QString parent = parentOf(target);
    // The temporary file sits beside its target: "docs/a.rtf" gives "docs/" followed by
    // temporaryFor("a.rtf").
    return UploadPaths{target, parent.isEmpty() ? tempName : parent + QLatin1Char('/') + tempName};
}

vn::Status CurlStore::folderInTheWay(const QString& path)
{
    return vn::Status::fail(QStringLiteral("Файл %1 не передан: на сервере под этим именем папка, а папку при передаче "
                                           "файла программа не переносит и не удаляет.")
                                .arg(printableName(path)));
}

vn::Status CurlStore::onKeptConnection(const KeptConnection& connection, const std::function<vn::Status()>& attempt)
{
    // Taken before open(): only a connection that was already up is tried a second time.
    const bool reused = connection.working();
    if (vn::Status opened = connection.open(); !opened)
        return opened;
    vn::Status status = attempt();
    // The retry happens only when a reused connection was lost during the attempt, and never after
    // a cancel.
    if (status || !reused || cancelled() || !connection.lostUnderAttempt())
        return status;
    if (vn::Status opened = connection.open(); !opened)
        return opened;
    return attempt();
}

vn::Result<CurlStore::UploadPaths> CurlStore::beginUpload(const QString& localFile, const QString& storeFile,
                                                          QFile& source) const
{
    log(LogDirection::Info, QStringLiteral("%1 -> %2").arg(localFile, storeFile));
    vn::Result<UploadPaths> paths = uploadPaths(storeFile);
    if (!paths)
        return paths;
    source.setFileName(localFile);
    // Opened here, so that a missing local file fails before any request is sent.
    if (!source.open(QIODevice::ReadOnly))
        return vn::Failure{QStringLiteral("Не удалось открыть файл %1: %2").arg(localFile, source.errorString()), {}};
    return paths;
}

vn::Status CurlStore::upload(const QString& localFile, const QString& storeFile, const QDateTime& modified)
{
    QFile source;
    vn::Result<UploadPaths> paths = beginUpload(localFile, storeFile, source);
    if (!paths)
        return paths.failure();
    const QString& target = paths->target;
    const QString& tempPath = paths->temporary;

    vn::Result<CURL*> curl = begin(urlOf(tempPath, false));
    if (!curl)
        return curl.failure();
    curl_slist* commands = nullptr;
    // The command list has to outlive run(); it is freed only after the option is cleared.
    for (const QString& command : finishUpload(tempPath, target, modified))
        commands = curl_slist_append(commands, command.toUtf8().constData());
    curl_easy_setopt(*curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(*curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(source.size()));
    curl_easy_setopt(*curl, CURLOPT_READFUNCTION, &CurlCallbacks::read);
    curl_easy_setopt(*curl, CURLOPT_READDATA, &m_context);
    // libcurl creates missing folders on the path and retries the change of folder once if its own
    // creation fails.
    curl_easy_setopt(*curl, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
    curl_easy_setopt(*curl, CURLOPT_POSTQUOTE, commands);
    m_context.source = &source;
    vn::Status status = run();
    m_context.source = nullptr;
    // Copied while the context still holds it, so that uploadFinished() receives the server's last
    // answer.
    const QString lastReply = m_context.lastReply;
    curl_easy_setopt(*curl, CURLOPT_POSTQUOTE, nullptr);
    curl_slist_free_all(commands);
    if (status) {
        uploadFinished(target, modified, lastReply);
        return status;
    }
    if (!cancelled()) {
        // What a failed upload left is removed now; what a stop or a lost connection left, the next listing does.
        (void)removeFile(tempPath);
    }
    return status;
}

} // namespace transfer
