#pragma once

#include <QString>
#include <QStringList>

namespace vn {
class SettingsStore;
}

namespace session {

class TPasswordVault;

// The first command-line argument that begins with `prefix` (compared with case) gives `value`, the rest of that
// argument, and true; none gives false. "-db:/data/varnel.fdb" with the prefix "-db:" yields "/data/varnel.fdb".
bool GetCommandLineValue(const QStringList& arguments, const QString& prefix, QString& value);

// How to connect: the parameters of the sign-in, kept in the section DBConnectSetting. The switches "-u:", "-s1:",
// "-s2:" and "-db:" override the stored values for one run; a run that used one writes neither the servers,
// the database nor the flags back.
class TDBConnectSetting {
public:
    QString UserName;
    QString Password; // plain in memory only; remembered through TPasswordVault
    QString PrimaryDBServer;
    QString SecondaryDBServer;
    QString Database;
    bool SaveUserNamePassword = false;
    bool AutoAuthorization = false;
    // Sign in as administrator (role RDB$ADMIN); chosen in the sign-in dialog, never stored.
    bool AsSysdba = false;
    // A command-line switch supplied a value at load.
    bool SettingsFromCommandLine = false;

    void Load(vn::SettingsStore& store, const QString& sectionPath, TPasswordVault& vault,
              const QStringList& arguments);
    void Save(vn::SettingsStore& store, const QString& sectionPath, TPasswordVault& vault) const;
    // Copies the five texts and the four flags.
    void SetEqual(const TDBConnectSetting& source) { *this = source; }
    // Remembers or forgets the password as Save would, at once (after a sign-in).
    void SavePassword(vn::SettingsStore& store, const QString& sectionPath, TPasswordVault& vault) const;

    // What the database client opens: "server:path" when a server is named, else the path (embedded engine).
    QString ConnectionString() const;

    friend bool operator==(const TDBConnectSetting&, const TDBConnectSetting&) = default;

private:
    QString FromSwitchOr(const QStringList& arguments, const QString& prefix, const QString& storedValue);
};

} // namespace session
