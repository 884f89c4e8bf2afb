#pragma once

#include "transfer/RemoteServer.h"

#include <QString>

#include <memory>

namespace session {
class TClientManager;
}

namespace transfer {
class DocumentStore;
}

namespace projdoc {

// The FTP or SFTP server of the user's settings: host, port, passive mode, login and the SFTP host key.
transfer::RemoteServer RemoteServerSetting(session::TClientManager& settings);

// The remote document store of the user's settings (network folder, FTP, SFTP or the database on the session's
// connection). The session must outlive it.
std::unique_ptr<transfer::DocumentStore> CreateDocumentStore(session::TClientManager& settings);

// The store path of a work-folder path: the first occurrence of workFolder (in any letter case) replaced by
// remoteWorkFolder, the path unchanged when it does not occur; written with the store's separator, no doubled ones.
QString StoreFolderOf(const QString& localFolder, const QString& workFolder, const QString& remoteWorkFolder,
                      QChar separator);

} // namespace projdoc
