/*
 * Reads and writes the sign-in parameters in one section of a settings store, with the password
 * going through the vault. Load clears SettingsFromCommandLine, and every switch found through
 * FromSwitchOr sets it again. Save and SavePassword then read that flag to leave stored values
 * alone for a run that used a switch. ConnectionString joins server and path into the text the
 * client opens.
 */
#include "session/DBConnectSetting.h"

#include "base/SettingsStore.h"
#include "session/PasswordVault.h"
#include "session/SettingsCatalogue.h"

namespace session {

namespace {

const QString kUserName = settings::UserName.Name();
const QString kPassword = settings::Password.Name();
const QString kPrimaryDBServer = settings::PrimaryDBServer.Name();
const QString kSecondaryDBServer = settings::SecondaryDBServer.Name();
const QString kDatabase = settings::Database.Name();
const QString kSaveUserNamePassword = settings::SaveUserNamePassword.Name();
const QString kAutoAuthorization = settings::AutoAuthorization.Name();

} // namespace

// The first match wins, so a later repeat of the same switch is ignored. A bare "-u:" gives an
// empty value and true, which overrides the stored text with an empty one.
bool GetCommandLineValue(const QStringList& arguments, const QString& prefix, QString& value)
{
    for (const QString& argument : arguments) {
        if (argument.startsWith(prefix, Qt::CaseSensitive)) {
            value = argument.mid(prefix.size());
            return true;
        }
    }
    return false;
}

QString TDBConnectSetting::FromSwitchOr(const QStringList& arguments, const QString& prefix, const QString& storedValue)
{
    QString value;
    if (!GetCommandLineValue(arguments, prefix, value))
        return storedValue;
    SettingsFromCommandLine = true;
    return value;
}

void TDBConnectSetting::Load(vn::SettingsStore& store, const QString& sectionPath, TPasswordVault& vault,
                             const QStringList& arguments)
{
    // FromSwitchOr only ever sets this flag, so it must be cleared first. Otherwise a reload
    // without switches would still keep Save from writing.
    SettingsFromCommandLine = false;
    UserName = FromSwitchOr(arguments, QStringLiteral("-u:"), store.text(sectionPath, kUserName));
    SaveUserNamePassword =
        store.boolean(sectionPath, kSaveUserNamePassword, settings::SaveUserNamePassword.defaultValue);
    AutoAuthorization = store.boolean(sectionPath, kAutoAuthorization, settings::AutoAuthorization.defaultValue);
    // No switch replaces the password. A failure to read it matters only when it was meant to be remembered.
    Password = vault.Read(store, sectionPath, kPassword, SaveUserNamePassword);
    PrimaryDBServer = FromSwitchOr(arguments, QStringLiteral("-s1:"), store.text(sectionPath, kPrimaryDBServer));
    SecondaryDBServer = FromSwitchOr(arguments, QStringLiteral("-s2:"), store.text(sectionPath, kSecondaryDBServer));
    Database = FromSwitchOr(arguments, QStringLiteral("-db:"), store.text(sectionPath, kDatabase));
}

void TDBConnectSetting::Save(vn::SettingsStore& store, const QString& sectionPath, TPasswordVault& vault) const
{
    // Turning remembering off erases the user name even in a run driven by switches. Only writing
    // a new name is held back by a switch.
    if (!SaveUserNamePassword)
        store.erase(sectionPath, kUserName);
    else if (!SettingsFromCommandLine)
        store.setValue(sectionPath, kUserName, UserName);
    SavePassword(store, sectionPath, vault);
    // One switch is enough to skip every remaining value, including both flags that no switch
    // touches.
    if (SettingsFromCommandLine)
        return;
    store.setValue(sectionPath, kPrimaryDBServer, PrimaryDBServer);
    store.setValue(sectionPath, kSecondaryDBServer, SecondaryDBServer);
    store.setValue(sectionPath, kDatabase, Database);
    store.setBoolean(sectionPath, kSaveUserNamePassword, SaveUserNamePassword, vn::BoolText::Digit);
    store.setBoolean(sectionPath, kAutoAuthorization, AutoAuthorization, vn::BoolText::Digit);
}

void TDBConnectSetting::SavePassword(vn::SettingsStore& store, const QString& sectionPath, TPasswordVault& vault) const
{
    if (!SaveUserNamePassword)
        vault.Erase(store, sectionPath, kPassword);
    else if (!SettingsFromCommandLine)
        vault.Write(store, sectionPath, kPassword, Password);
}

QString TDBConnectSetting::ConnectionString() const
{
    // Only the server is trimmed: "  host " with "/data/x.fdb" gives "host:/data/x.fdb", while the
    // path is used as typed.
    if (PrimaryDBServer.trimmed().isEmpty())
        return Database;
    return PrimaryDBServer.trimmed() + QLatin1Char(':') + Database;
}

} // namespace session
