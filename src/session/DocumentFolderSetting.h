#pragma once

#include <QString>

namespace vn {
class SettingsStore;
}

namespace session {

class TPasswordVault;

// Default folders: the same names as on the office's Windows machines, under the user's home folder.
QString DefaultNetWorkFolder();
QString DefaultLocalWorkFolder();

// The kind of remote document store.
enum TServerType { tNetServer = 0, tFTPServer = 1, tSFTPServer = 2, tSQLServer = 3 };

// Where the document folders are: the network folder, or in remote mode a local folder kept in step with a remote
// store. Kept in the section DocumentFolderSetting and written back at every exit.
class TDocumentFolderSetting {
public:
    QString NetWorkFolder = DefaultNetWorkFolder();
    QString LocalWorkFolder = DefaultLocalWorkFolder();
    bool RemoteMode = false;
    TServerType RemoteDocServerType = tNetServer;
    QString RemoteDocServerName;
    QString RemoteDocServerUserName;
    QString RemoteDocServerPassword; // plain in memory only; remembered through TPasswordVault
    QString RemoteWorkFolder = QStringLiteral("/");

    void Load(vn::SettingsStore& store, const QString& sectionPath, TPasswordVault& vault);
    void Save(vn::SettingsStore& store, const QString& sectionPath, TPasswordVault& vault) const;

    // The folder documents are worked on: the local one in remote mode, else the network one.
    QString WorkFolder() const { return RemoteMode ? LocalWorkFolder : NetWorkFolder; }
    void SetWorkFolder(const QString& folder) { (RemoteMode ? LocalWorkFolder : NetWorkFolder) = folder; }
    QString NetFolder() const { return NetWorkFolder; }
    QString LocalFolder() const { return LocalWorkFolder; }

    friend bool operator==(const TDocumentFolderSetting&, const TDocumentFolderSetting&) = default;
};

} // namespace session
