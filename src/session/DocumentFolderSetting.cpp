/*
 * Reads and writes the document-folder settings of one section through a settings store, with the
 * remote server's password going through the vault. Load takes the fallback for each entry from a
 * default-constructed instance, so the defaults are defined in one place. Save writes each field
 * back under the same key names, which come from the settings catalogue.
 */
#include "session/DocumentFolderSetting.h"

#include "base/SettingsStore.h"
#include "session/PasswordVault.h"
#include "session/SettingsCatalogue.h"

#include <QDir>

namespace session {

QString DefaultNetWorkFolder()
{
    return QDir::home().filePath(QStringLiteral("NetWorkFolder")) + QLatin1Char('/');
}

QString DefaultLocalWorkFolder()
{
    return QDir::home().filePath(QStringLiteral("Varnel_WorkFolder")) + QLatin1Char('/');
}

namespace {

const QString kRemoteMode = settings::RemoteMode.Name();
const QString kNetworkFolder = settings::NetworkFolder.Name();
const QString kServerType = settings::RemoteDocServerType.Name();
const QString kServerName = settings::RemoteDocServerName.Name();
const QString kServerUserName = settings::RemoteDocServerUserName.Name();
const QString kServerPassword = settings::RemoteDocServerPassword.Name();
const QString kRemoteWorkFolder = settings::RemoteWorkFolder.Name();
const QString kLocalWorkFolder = settings::LocalWorkFolder.Name();

TServerType serverTypeOf(int number)
{
    // Any stored number outside 0..3, such as 7 or -1, falls back to the network-folder kind.
    return number >= tNetServer && number <= tSQLServer ? static_cast<TServerType>(number) : tNetServer;
}

} // namespace

void TDocumentFolderSetting::Load(vn::SettingsStore& store, const QString& sectionPath, TPasswordVault& vault)
{
    // The fallbacks come from the class's member initialisers, so changing a default there changes
    // what Load yields for a missing entry.
    const TDocumentFolderSetting defaults;
    RemoteMode = store.boolean(sectionPath, kRemoteMode, defaults.RemoteMode);
    NetWorkFolder = store.text(sectionPath, kNetworkFolder, defaults.NetWorkFolder);
    RemoteDocServerType = serverTypeOf(store.integer(sectionPath, kServerType, defaults.RemoteDocServerType));
    RemoteDocServerName = store.text(sectionPath, kServerName);
    RemoteDocServerUserName = store.text(sectionPath, kServerUserName);
    // A failure to read the password matters only when one is used: remote mode through FTP or SFTP with an account.
    const bool passwordUsed = RemoteMode &&
                              (RemoteDocServerType == tFTPServer || RemoteDocServerType == tSFTPServer) &&
                              !RemoteDocServerUserName.isEmpty();
    // Read only after the mode, server type and user name, since passwordUsed depends on all
    // three.
    RemoteDocServerPassword = vault.Read(store, sectionPath, kServerPassword, passwordUsed);
    RemoteWorkFolder = store.text(sectionPath, kRemoteWorkFolder, defaults.RemoteWorkFolder);
    // The root as older versions wrote it: the servers' folders are separated by "/".
    if (RemoteWorkFolder == QStringLiteral("\\"))
        RemoteWorkFolder = defaults.RemoteWorkFolder;
    LocalWorkFolder = store.text(sectionPath, kLocalWorkFolder, defaults.LocalWorkFolder);
}

void TDocumentFolderSetting::Save(vn::SettingsStore& store, const QString& sectionPath, TPasswordVault& vault) const
{
    // The flag is written as a digit; Load reads it back through store.boolean.
    store.setBoolean(sectionPath, kRemoteMode, RemoteMode, vn::BoolText::Digit);
    store.setValue(sectionPath, kNetworkFolder, NetWorkFolder);
    store.setInteger(sectionPath, kServerType, RemoteDocServerType);
    store.setValue(sectionPath, kServerName, RemoteDocServerName);
    store.setValue(sectionPath, kServerUserName, RemoteDocServerUserName);
    // The password is handed to the vault under the same key that Load reads it from.
    vault.Write(store, sectionPath, kServerPassword, RemoteDocServerPassword);
    store.setValue(sectionPath, kRemoteWorkFolder, RemoteWorkFolder);
    store.setValue(sectionPath, kLocalWorkFolder, LocalWorkFolder);
}

} // namespace session
