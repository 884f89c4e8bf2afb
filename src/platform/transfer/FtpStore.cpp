#include "transfer/FtpStore.h"

#include <curl/curl.h>

namespace transfer {

FtpStore::FtpStore(RemoteServer server)
    : CurlStore(std::move(server))
{
}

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

QStringList FtpStore::finishUpload(const QString& tempPath, const QString& finalPath, const QDateTime& modified)
{
    // libcurl has changed into the file's folder for the upload: the commands take bare names.
    QStringList commands{QStringLiteral("RNFR ") + nameOf(tempPath), QStringLiteral("RNTO ") + nameOf(finalPath)};
    if (modified.isValid())
        commands << QStringLiteral("MFMT %1 %2")
                        .arg(modified.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")), nameOf(finalPath));
    return commands;
}

namespace {

// Commands sent before libcurl changes folder take paths from the login folder, as the URLs do.
QString fromLogin(const QString& path)
{
    QString relative = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    return relative;
}

} // namespace

QStringList FtpStore::renameCommands(const QString& from, const QString& to) const
{
    return {QStringLiteral("RNFR ") + fromLogin(from), QStringLiteral("RNTO ") + fromLogin(to)};
}

QString FtpStore::removeCommand(const QString& path) const
{
    return QStringLiteral("DELE ") + fromLogin(path);
}

} // namespace transfer
