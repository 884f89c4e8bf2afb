/*
 * Turns the user's document-folder settings into the remote store that folder synchronisation
 * talks to, and maps work-folder paths to paths in that store. CreateDocumentStore chooses the
 * store class from the configured server type. Only the FTP and SFTP stores get the server details
 * that RemoteServerSetting reads from the settings.
 */
#include "projdoc/ProjDoc.SyncStore.h"

#include "session/ClientManager.h"
#include "session/SettingsCatalogue.h"
#include "transfer/DatabaseStore.h"
#include "transfer/FtpStore.h"
#include "transfer/NetworkFolderStore.h"
#include "transfer/SftpStore.h"

namespace projdoc {

transfer::RemoteServer RemoteServerSetting(session::TClientManager& settings)
{
    const session::TDocumentFolderSetting& folders = settings.Settings().DocumentFolderSetting;
    transfer::RemoteServer server;
    // Host and both SFTP host-key settings are trimmed, so stray spaces typed into the settings do
    // not reach the connection.
    server.host = folders.RemoteDocServerName.trimmed();
    server.port = settings.Settings().Get(session::settings::PortNumber);
    server.passive = settings.Settings().Get(session::settings::FtpPassiveMode);
    server.user = folders.RemoteDocServerUserName;
    server.password = folders.RemoteDocServerPassword;
    server.knownHostsFile = settings.Settings().Get(session::settings::SftpKnownHostsFile).trimmed();
    server.hostKeySha256 = settings.Settings().Get(session::settings::SftpHostKeySha256).trimmed();
    return server;
}

std::unique_ptr<transfer::DocumentStore> CreateDocumentStore(session::TClientManager& settings)
{
    // Any server type not handled here, tNetServer included, falls out of the switch to the
    // network-folder store.
    switch (settings.Settings().DocumentFolderSetting.RemoteDocServerType) {
    case session::tFTPServer:
        return std::make_unique<transfer::FtpStore>(RemoteServerSetting(settings));
    case session::tSFTPServer:
        return std::make_unique<transfer::SftpStore>(RemoteServerSetting(settings));
    case session::tSQLServer:
        // The database store works on the session's own connection rather than a server login.
        return std::make_unique<transfer::DatabaseStore>(settings.Database());
    case session::tNetServer:
        break;
    }
    return std::make_unique<transfer::NetworkFolderStore>();
}

QString StoreFolderOf(const QString& localFolder, const QString& workFolder, const QString& remoteWorkFolder,
                      QChar separator)
{
    QString path = localFolder;
    // An empty workFolder would match at position 0, so it is treated as not occurring and only
    // the separators are rewritten.
    const qsizetype at = workFolder.isEmpty() ? -1 : path.indexOf(workFolder, 0, Qt::CaseInsensitive);
    if (at >= 0)
        path.replace(at, workFolder.size(), remoteWorkFolder);
    QString written;
    written.reserve(path.size());
    // Example: "D:\Work\P1\" with workFolder "d:\work", remoteWorkFolder "/docs" and separator '/'
    // becomes "/docs\P1\" after the replacement, then "/docs/P1/" here. The match may sit anywhere
    // in the path, not only at its start. A run such as "//" or "\/" collapses to one separator.
    for (QChar c : path) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            c = separator;
        if (c == separator && written.endsWith(separator))
            continue;
        written += c;
    }
    return written;
}

} // namespace projdoc
