#include "transfer/FtpStore.h"

#include "transfer/FtpConnection.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <curl/curl.h>

namespace transfer {

namespace {

// A relative path as the argument of a command, exactly as named: some servers (pure-ftpd) skip the blanks before
// an argument, so a path starting with a blank is given from the current folder ("./ name").
QString argument(const QString& relative)
{
    return relative.startsWith(QLatin1Char(' ')) ? QStringLiteral("./") + relative : relative;
}

// Commands sent before libcurl changes folder take paths from the login folder, as the URLs do.
QString fromLogin(const QString& path)
{
    QString relative = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    return argument(relative);
}

// A path MDTM is asked about: vsftpd takes "MDTM <14 digits> <name>" for setting a time, so a path starting like
// that is given from the current folder.
QString timeQueryPath(const QString& path)
{
    static const QRegularExpression likeATime(QStringLiteral("^\\d{14} "));
    return likeATime.match(path).hasMatch() ? QStringLiteral("./") + path : path;
}

// How many time queries go out in one piece: their answers fit in the socket buffers, so the server never waits
// for us to read while we still send.
constexpr qsizetype kQueriesInOnePiece = 200;

} // namespace

FtpStore::FtpStore(RemoteServer server)
    : CurlStore(std::move(server))
{
}

FtpStore::~FtpStore() = default;

vn::Status FtpStore::configure(CURL* curl)
{
    // "-": the data port on the address of the control connection.
    if (!server().passive)
        curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 1L);
    return {};
}

vn::Result<std::vector<ListingEntry>> FtpStore::readFolder(const QString& folder)
{
    if (m_machineListing != MachineListing::Missing) {
        vn::Result<std::vector<ListingEntry>> entries = readFolderWith(folder, ListingFormat::Machine);
        if (entries || m_machineListing == MachineListing::Offered || cancelled())
            return entries;
        // MLSD failed on a server not yet known to offer it: LIST tells whether the folder or the command failed.
        vn::Result<std::vector<ListingEntry>> fallback = readFolderWith(folder, ListingFormat::Long);
        if (fallback)
            m_machineListing = MachineListing::Missing;
        return fallback;
    }
    return readFolderWith(folder, ListingFormat::Long);
}

vn::Result<std::vector<ListingEntry>> FtpStore::readFolderWith(const QString& folder, ListingFormat format)
{
    vn::Result<CURL*> curl = begin(urlOf(folder, true));
    if (!curl)
        return curl.failure();
    if (format == ListingFormat::Machine)
        curl_easy_setopt(*curl, CURLOPT_CUSTOMREQUEST, "MLSD");
    vn::Result<QByteArray> body = fetch(*curl);
    if (!body)
        return body.failure();
    if (format == ListingFormat::Machine)
        m_machineListing = MachineListing::Offered;
    return parseListing(*body, format);
}

vn::Result<std::vector<std::optional<QDateTime>>> FtpStore::remoteTimes(const QStringList& paths)
{
    std::vector<std::optional<QDateTime>> times;
    for (qsizetype start = 0; start < paths.size(); start += kQueriesInOnePiece) {
        if (cancelled())
            return cancelledFailure().failure();
        QStringList queries;
        for (const QString& path : paths.mid(start, kQueriesInOnePiece))
            queries << QStringLiteral("MDTM ") + timeQueryPath(fromLogin(path));
        // A kept connection the server closed meanwhile is replaced once.
        const bool reused = m_upload && !m_upload->broken();
        vn::Result<FtpConnection*> connection = uploadConnection();
        if (!connection)
            return connection.failure();
        vn::Result<std::vector<FtpConnection::Reply>> answers = (*connection)->commands(queries);
        if (!answers && reused && (*connection)->broken() && !cancelled()) {
            connection = uploadConnection();
            if (!connection)
                return connection.failure();
            answers = (*connection)->commands(queries);
        }
        if (!answers) {
            const bool stopped = cancelled() || (*connection)->stopped();
            m_upload.reset();
            if (stopped)
                return cancelledFailure().failure();
            return vn::Failure{explain(answers.error()), {}};
        }
        for (const FtpConnection::Reply& answer : *answers) {
            // "213 YYYYMMDDHHMMSS[.sss]"; 550: no such file (any more); another refusal: the server tells no time.
            if (answer.code == 550) {
                times.emplace_back();
                continue;
            }
            QDateTime time;
            if (answer.code == 213)
                time = QDateTime::fromString(answer.text.mid(4, 14), QStringLiteral("yyyyMMddHHmmss"));
            if (time.isValid())
                time.setTimeZone(QTimeZone::utc());
            times.emplace_back(time);
        }
    }
    return times;
}

QStringList FtpStore::finishUpload(const QString& tempPath, const QString& finalPath, const QDateTime& modified)
{
    // libcurl has changed into the file's folder for the upload: the commands take bare names. The time may be
    // refused ("*"): the file is in place by then, and uploadFinished() looks at the answer.
    QStringList commands{QStringLiteral("RNFR ") + argument(nameOf(tempPath)),
                         QStringLiteral("RNTO ") + argument(nameOf(finalPath))};
    if (const QString time = timeCommand(argument(nameOf(finalPath)), modified); !time.isEmpty())
        commands << QLatin1Char('*') + time;
    return commands;
}

void FtpStore::uploadFinished(const QString& finalPath, const QDateTime& modified, const QString& lastReply)
{
    if (timeCommand(finalPath, modified).isEmpty())
        return;
    int code = lastReply.left(3).toInt();
    QString text = lastReply;
    while (code >= 400 && timeRefused(code, text, finalPath)) {
        QStringList replies;
        (void)runCommands({QLatin1Char('*') + timeCommand(fromLogin(finalPath), modified)}, &replies);
        text = replies.isEmpty() ? QString() : replies.last();
        code = text.left(3).toInt();
    }
    if (code > 0 && code < 400)
        m_timeWorked = true;
}

vn::Result<FileList> FtpStore::list(const QString& folder, bool recursive)
{
    learnTimeCommand();
    return CurlStore::list(folder, recursive);
}

void FtpStore::learnTimeCommand()
{
    if (m_timeCommand != TimeCommand::Unknown || cancelled())
        return;
    QStringList replies;
    if (!runCommands({QStringLiteral("FEAT")}, &replies)) {
        m_timeCommand = TimeCommand::Mfmt; // no list of features: tried in turn
        return;
    }
    bool mfmt = false;
    bool mdtm = false;
    for (const QString& line : replies) {
        const QString feature = line.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
        mfmt = mfmt || feature == QLatin1String("MFMT");
        mdtm = mdtm || feature == QLatin1String("MDTM");
    }
    m_timeCommand = mfmt ? TimeCommand::Mfmt : mdtm ? TimeCommand::MdtmWithTime : TimeCommand::None;
    if (m_timeCommand == TimeCommand::None)
        timeRefused(0, QString(), QString());
}

QString FtpStore::timeCommand(const QString& path, const QDateTime& modified) const
{
    if (!modified.isValid())
        return {};
    return timeCommandWith(path, modified.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")));
}

QString FtpStore::timeCommandWith(const QString& path, const QString& time) const
{
    switch (m_timeCommand) {
    case TimeCommand::Unknown:
    case TimeCommand::Mfmt:
        return QStringLiteral("MFMT %1 %2").arg(time, path);
    case TimeCommand::MdtmWithTime:
        return QStringLiteral("MDTM %1 %2").arg(time, path);
    case TimeCommand::None:
        break;
    }
    return {};
}

bool FtpStore::timeRefused(int code, const QString& text, const QString& path)
{
    // Until a time has been set once, a refusal says the server does not take the command: 500-504 for one it
    // does not know, any other for MDTM, which the server then reads as the name of a file to look up.
    if (!m_timeWorked && m_timeCommand != TimeCommand::None) {
        if (m_timeCommand != TimeCommand::MdtmWithTime && code >= 500 && code <= 504) {
            m_timeCommand = TimeCommand::MdtmWithTime;
            return true;
        }
        if (m_timeCommand == TimeCommand::MdtmWithTime && code >= 500)
            m_timeCommand = TimeCommand::None;
    }
    if (m_timeCommand == TimeCommand::None) {
        if (!m_toldNoTime)
            log(LogDirection::Info, QStringLiteral("Сервер FTP не позволяет задать время изменения файла: файлы "
                                                   "сохраняются со временем передачи, и сравнение идет по размеру."));
        m_toldNoTime = true;
        return false;
    }
    log(LogDirection::Info, QStringLiteral("Не удалось задать время файла %1: %2").arg(printableName(path), text));
    return false;
}

vn::Status FtpStore::renameFile(const QString& from, const QString& to)
{
    return runCommands({QStringLiteral("RNFR ") + fromLogin(from), QStringLiteral("RNTO ") + fromLogin(to)});
}

vn::Status FtpStore::removeFile(const QString& path)
{
    return runCommands({QStringLiteral("DELE ") + fromLogin(path)});
}

} // namespace transfer

namespace transfer {

void FtpStore::disconnect()
{
    m_upload.reset();
    CurlStore::disconnect();
}

vn::Result<FtpConnection*> FtpStore::uploadConnection()
{
    if (m_upload && !m_upload->broken())
        return m_upload.get();
    m_upload =
        std::make_unique<FtpConnection>(SocketWait::Hooks{[this] { return cancelled(); }, [this] { pump(); }},
                                        [this](LogDirection direction, const QString& line) { log(direction, line); });
    vn::Status opened = m_upload->open(server());
    if (!opened) {
        const bool stopped = m_upload->stopped();
        m_upload.reset();
        if (stopped || cancelled())
            return cancelledFailure().failure();
        return vn::Failure{explain(opened.error()), {}};
    }
    return m_upload.get();
}

vn::Status FtpStore::upload(const QString& localFile, const QString& storeFile, const QDateTime& modified)
{
    learnTimeCommand();
    if (vn::Result<UploadPaths> paths = uploadPaths(storeFile); paths) {
        if (vn::Status kept = checkEdgeBlanks(paths->target); !kept) {
            log(LogDirection::Info, QStringLiteral("%1 -> %2").arg(localFile, storeFile));
            return kept;
        }
    }
    // Active mode (the server connects back for the data) stays with libcurl.
    if (!server().passive)
        return CurlStore::upload(localFile, storeFile, modified);
    QFile source;
    vn::Result<UploadPaths> paths = beginUpload(localFile, storeFile, source);
    if (!paths)
        return paths.failure();
    if (cancelled())
        return cancelledFailure();
    // A store that failed after the first bytes were read is not done again.
    const QString tempPath = fromLogin(paths->temporary);
    vn::Status status =
        onKeptConnection({[this] { return m_upload && !m_upload->broken(); },
                          [this] {
                              vn::Result<FtpConnection*> opened = uploadConnection();
                              return opened ? vn::Status() : vn::Status(opened.failure());
                          },
                          [this, &source] { return m_upload && m_upload->broken() && source.pos() == 0; }},
                         [&] { return storeTemporary(*m_upload, source, tempPath); });
    if (!m_upload)
        return status; // no connection could be opened
    FtpConnection& connection = *m_upload;
    if (status)
        status = finish(connection, tempPath, fromLogin(paths->target), modified);
    if (status)
        return status;
    if (cancelled() || connection.stopped()) {
        // What a stop left, the next listing removes; the next run works on a new connection.
        m_upload.reset();
        return cancelledFailure();
    }
    if (!connection.broken())
        (void)connection.command(QStringLiteral("DELE ") + tempPath);
    if (connection.broken())
        m_upload.reset();
    return vn::Status::fail(explain(status.error()));
}

vn::Status FtpStore::checkEdgeBlanks(const QString& target)
{
    const QStringList names = target.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const auto edgeBlank = std::find_if(names.cbegin(), names.cend(), [](const QString& name) {
        return name.startsWith(QLatin1Char(' ')) || name.endsWith(QLatin1Char(' '));
    });
    if (edgeBlank == names.cend())
        return {};
    if (m_edgeBlanks == EdgeBlanks::Unknown && !cancelled())
        probeEdgeBlanks(parentOf(target));
    if (m_edgeBlanks == EdgeBlanks::Kept)
        return {};
    const QString what = edgeBlank == names.cend() - 1
                             ? QStringLiteral("имя файла")
                             : QStringLiteral("имя папки «%1»").arg(printableName(*edgeBlank));
    if (m_edgeBlanks == EdgeBlanks::Changed)
        return vn::Status::fail(QStringLiteral("Файл %1 не передан: %2 начинается или кончается пробелом, а сервер FTP "
                                               "заменяет такой пробел другим знаком, и файл оказался бы под другим "
                                               "именем, возможно, на месте другого файла.")
                                    .arg(printableName(target), what));
    return vn::Status::fail(QStringLiteral("Файл %1 не передан: %2 начинается или кончается пробелом, а проверить, "
                                           "сохраняет ли сервер FTP такие имена, не удалось (сервер не дал создать "
                                           "пробную папку).")
                                .arg(printableName(target), what));
}

void FtpStore::probeEdgeBlanks(const QString& folder)
{
    // A name of the store's own that no document has; the pairs go out together, so that nothing stays behind.
    const QString probe =
        QStringLiteral(" ~vn-probe.%1 ").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    QStringList commands{QStringLiteral("*MKD ./") + probe, QStringLiteral("*RMD ./") + probe};
    if (!folder.isEmpty())
        commands << QStringLiteral("*MKD ") + fromLogin(folder) + QLatin1Char('/') + probe
                 << QStringLiteral("*RMD ") + fromLogin(folder) + QLatin1Char('/') + probe;
    QStringList replies;
    if (!runCommands(commands, &replies))
        return;
    // "257 "<path>" created", the quotes in the path doubled: the last name of the path is what the server made.
    const QString mark = probe.trimmed();
    for (const QString& reply : replies) {
        if (!reply.startsWith(QStringLiteral("257 ")) || !reply.contains(mark))
            continue;
        const qsizetype open = reply.indexOf(QLatin1Char('"'));
        QString path;
        for (qsizetype i = open + 1; i < reply.size(); ++i) {
            if (reply.at(i) == QLatin1Char('"') && (i + 1 >= reply.size() || reply.at(i + 1) != QLatin1Char('"')))
                break;
            if (reply.at(i) == QLatin1Char('"'))
                ++i;
            path += reply.at(i);
        }
        if (nameOf(path) != probe) {
            m_edgeBlanks = EdgeBlanks::Changed;
            log(LogDirection::Info, QStringLiteral("Сервер FTP заменяет пробел в начале и в конце имени другим знаком: "
                                                   "файлы и папки с такими именами не передаются."));
            return;
        }
        m_edgeBlanks = EdgeBlanks::Kept;
    }
}

vn::Status FtpStore::storeTemporary(FtpConnection& connection, QFile& source, const QString& tempPath)
{
    const qint64 total = source.size();
    const auto progress = [this, total](qint64 done) { reportProgress(done, total); };
    vn::Result<FtpConnection::Reply> stored = connection.store(tempPath, source, progress);
    if (stored && stored->code >= 500 && tempPath.contains(QLatin1Char('/'))) {
        // Perhaps a folder is missing: they are made level by level, all commands at once (one that exists answers
        // a refusal that does not matter), and the file is stored again.
        QStringList made;
        const QStringList names = tempPath.section(QLatin1Char('/'), 0, -2).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        QString folder;
        for (const QString& name : names) {
            folder += (folder.isEmpty() ? QString() : QStringLiteral("/")) + name;
            made << QStringLiteral("MKD ") + folder;
        }
        if (vn::Result<std::vector<FtpConnection::Reply>> answers = connection.commands(made); !answers)
            return answers.failure();
        if (!source.seek(0))
            return vn::Status::fail(
                QStringLiteral("Ошибка чтения файла %1: %2").arg(source.fileName(), source.errorString()));
        stored = connection.store(tempPath, source, progress);
    }
    if (!stored)
        return stored.failure();
    if (!stored->positive())
        return vn::Status::fail(QStringLiteral("Upload failed: ") + stored->text);
    return {};
}

vn::Status FtpStore::finish(FtpConnection& connection, const QString& tempPath, const QString& finalPath,
                            const QDateTime& modified)
{
    // The rename from and the rename to go out together; a refused rename from makes the server refuse the rename
    // to as well. The time follows the answer to the rename, as the file is in place: until then the temporary file
    // keeps the time it was written, by which a colleague's listing tells an upload under way from a leftover, and
    // a server that refuses the rename (one that does not overwrite) never gets the new time for the old file.
    vn::Result<std::vector<FtpConnection::Reply>> answers =
        connection.commands({QStringLiteral("RNFR ") + tempPath, QStringLiteral("RNTO ") + finalPath});
    if (!answers)
        return answers.failure();
    for (const FtpConnection::Reply& rename : *answers)
        if (!rename.positive())
            return vn::Status::fail(QStringLiteral("Rename failed: ") + rename.text);
    const QString time = timeCommand(finalPath, modified);
    if (time.isEmpty())
        return {};
    // The file is in place: whatever becomes of its time, the upload has worked.
    vn::Result<FtpConnection::Reply> timeReply = connection.command(time);
    while (timeReply && !timeReply->positive() && timeRefused(timeReply->code, timeReply->text, finalPath))
        timeReply = connection.command(timeCommand(finalPath, modified));
    if (timeReply && timeReply->positive())
        m_timeWorked = true;
    return {};
}

} // namespace transfer
