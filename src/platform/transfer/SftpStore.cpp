#include "transfer/SftpStore.h"

#include <QLocale>

#include <curl/curl.h>

namespace transfer {

struct SftpKeyCheck {
    static int check(CURL*, const curl_khkey*, const curl_khkey*, enum curl_khmatch match, void* user)
    {
        auto* store = static_cast<SftpStore*>(user);
        switch (match) {
        case CURLKHMATCH_OK:
            store->m_keyCheck = SftpStore::KeyCheck::Matched;
            return CURLKHSTAT_FINE;
        case CURLKHMATCH_MISMATCH:
            store->m_keyCheck = SftpStore::KeyCheck::Changed;
            return CURLKHSTAT_REJECT;
        default:
            store->m_keyCheck = SftpStore::KeyCheck::Unknown;
            return CURLKHSTAT_REJECT;
        }
    }
};

namespace {

constexpr long requestLimitSeconds = 20L * 24 * 3600;

// An argument of libcurl's SFTP commands: quoted, with quotes and backslashes escaped.
QString quoted(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString absolute(const QString& path)
{
    return path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
}

} // namespace

SftpStore::SftpStore(RemoteServer server)
    : CurlStore(std::move(server))
{
}

vn::Status SftpStore::configure(CURL* curl)
{
    const RemoteServer& s = server();
    if (s.knownHostsFile.isEmpty() && s.hostKeySha256.isEmpty())
        return vn::Status::fail(
            QStringLiteral("Ключ сервера SFTP %1 неизвестен: укажите файл known_hosts или отпечаток "
                           "SHA-256 ключа. Соединение с непроверенным сервером не выполняется.")
                .arg(s.host));
    m_keyCheck = KeyCheck::NotChecked;
    if (!s.hostKeySha256.isEmpty())
        curl_easy_setopt(curl, CURLOPT_SSH_HOST_PUBLIC_KEY_SHA256, s.hostKeySha256.toUtf8().constData());
    if (!s.knownHostsFile.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_SSH_KNOWNHOSTS, s.knownHostsFile.toLocal8Bit().constData());
        curl_easy_setopt(curl, CURLOPT_SSH_KEYFUNCTION, &SftpKeyCheck::check);
        curl_easy_setopt(curl, CURLOPT_SSH_KEYDATA, this);
    }
    long auth = CURLSSH_AUTH_PASSWORD;
    if (!s.privateKeyFile.isEmpty()) {
        auth |= CURLSSH_AUTH_PUBLICKEY;
        curl_easy_setopt(curl, CURLOPT_SSH_PRIVATE_KEYFILE, s.privateKeyFile.toLocal8Bit().constData());
        if (!s.publicKeyFile.isEmpty())
            curl_easy_setopt(curl, CURLOPT_SSH_PUBLIC_KEYFILE, s.publicKeyFile.toLocal8Bit().constData());
    }
    curl_easy_setopt(curl, CURLOPT_SSH_AUTH_TYPES, auth);
    // libcurl closes the remote file and runs the commands after an upload in a loop of its own that waits for the
    // server's answer at most as long as the request may still take; with no limit at all it does not wait but
    // spins on the socket, a whole processor core for every command. A limit no real transfer reaches makes it wait
    // (a second at most, then it looks at the stop flag and the stall limit again).
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, requestLimitSeconds);
    return {};
}

vn::Result<std::vector<ListingEntry>> SftpStore::readFolder(const QString& folder)
{
    vn::Result<CURL*> curl = begin(urlOf(absolute(folder), true));
    if (!curl)
        return curl.failure();
    vn::Result<QByteArray> body = fetch(*curl);
    if (!body)
        return body.failure();
    return parseListing(*body, ListingFormat::Long);
}

QStringList SftpStore::finishUpload(const QString& tempPath, const QString& finalPath, const QDateTime& modified)
{
    // The server's rename does not replace a file. The old one is set aside under a hidden name first and removed
    // only once the new one is in place, so that a lost connection never leaves the document missing: the next
    // listing puts a set-aside file back when its replacement never arrived ("*": no matter when there is none).
    const QString aside = join(parentOf(finalPath), asideNameFor(nameOf(finalPath)));
    QStringList commands{QStringLiteral("*rename %1 %2").arg(quoted(absolute(finalPath)), quoted(absolute(aside))),
                         QStringLiteral("rename %1 %2").arg(quoted(absolute(tempPath)), quoted(absolute(finalPath)))};
    if (modified.isValid()) {
        const QString date = QLocale::c().toString(modified.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
        commands << QStringLiteral("mtime %1 %2").arg(quoted(date), quoted(absolute(finalPath)));
    }
    commands << QStringLiteral("*rm ") + quoted(absolute(aside));
    return commands;
}

QStringList SftpStore::renameCommands(const QString& from, const QString& to) const
{
    return {QStringLiteral("rename %1 %2").arg(quoted(absolute(from)), quoted(absolute(to)))};
}

QString SftpStore::removeCommand(const QString& path) const
{
    return QStringLiteral("rm ") + quoted(absolute(path));
}

QString SftpStore::explain(const QString& curlMessage) const
{
    switch (m_keyCheck) {
    case KeyCheck::Changed:
        return QStringLiteral("Ключ сервера SFTP %1 изменился и не совпадает с известным: соединение отклонено. "
                              "(%2)")
            .arg(server().host, curlMessage);
    case KeyCheck::Unknown:
        return QStringLiteral("Ключ сервера SFTP %1 неизвестен: соединение отклонено. (%2)")
            .arg(server().host, curlMessage);
    default:
        break;
    }
    if (curlMessage.contains(QStringLiteral("host key"), Qt::CaseInsensitive) ||
        curlMessage.contains(QStringLiteral("fingerprint"), Qt::CaseInsensitive) ||
        curlMessage.contains(QStringLiteral("SHA256"), Qt::CaseInsensitive))
        return QStringLiteral("Ключ сервера SFTP %1 не совпадает с заданным отпечатком: соединение отклонено. (%2)")
            .arg(server().host, curlMessage);
    if (server().port == 21)
        return curlMessage + QStringLiteral(" (Указан порт 21 - порт FTP; сервер SFTP обычно принимает соединения на "
                                            "порту 22.)");
    return curlMessage;
}

} // namespace transfer
