#pragma once

#include "base/MemorySettingsStore.h"
#include "base/Result.h"
#include "base/SecretStore.h"
#include "base/SettingsStore.h"
#include "base/SettingsTable.h"
#include "session/DBConnectSetting.h"
#include "session/DocumentFolderSetting.h"
#include "session/PasswordVault.h"
#include "session/SettingsCatalogue.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace db {
class DataSet;
}

namespace session {

// The per-user settings: how to connect, where the document folders are, the pairs the layouts of windows, grids
// and lists are kept in (TLayoutStore), and the free named values the modules keep between runs (section Common).
//
// Load() reads the whole store once, when the main window is built; Save() writes it back once, as the last step of
// the main window's destruction. In between everything works on the copy in memory. Two sections are the business
// of their owners and are read and written through Store() directly: MainWindow (the main window's bounds) and
// the Size values of ProjDoc (the project-documentation module).
class TLocalSettings {
public:
    TLocalSettings(std::unique_ptr<vn::SettingsStore> store, std::unique_ptr<vn::SecretStore> secrets);
    ~TLocalSettings();
    TLocalSettings(const TLocalSettings&) = delete;
    TLocalSettings& operator=(const TLocalSettings&) = delete;

    // The arguments the switches "-u:", "-s1:", "-s2:", "-db:" are looked for in; by default the program's own
    // command line without the program name.
    void SetCommandLine(QStringList arguments) { m_arguments = std::move(arguments); }
    // Called once per run when a password cannot be remembered (or read back) by the secret service.
    void SetPasswordNotRememberedHandler(TPasswordVault::NotifyHandler handler);

    // Reads everything. A store that cannot be read leaves the defaults and reports why.
    [[nodiscard]] vn::Status Load();
    // Writes everything. Names no longer used stay in the store: nothing is deleted but the connection's user name
    // and password when they are not to be remembered.
    [[nodiscard]] vn::Status Save();
    // Remembers (or forgets) the database password now rather than at exit, so a secret service that cannot keep it
    // is reported right after the sign-in that chose to remember it.
    void SavePasswords();

    // Section Common. A missing name gives the default; a name kept with an empty value gives the empty text until
    // the next start, when it is missing.
    QString GetStrSetting(const QString& keyName, const QString& defValue) const;
    void SetStrSetting(const QString& keyName, const QString& keyValue);

    // Section Common, typed. An integer or Boolean that is missing, empty or unreadable gives the default; so does an
    // empty text.
    int GetLocalSetting(const QString& settingName, int defaultValue) const;
    QString GetLocalSetting(const QString& settingName, const QString& defaultValue) const;
    QString GetLocalSetting(const QString& settingName, const char* defaultValue) const;
    bool GetLocalSetting(const QString& settingName, bool defaultValue) const;
    void SetLocalSetting(const QString& settingName, bool boolValue);
    void SetLocalSetting(const QString& settingName, const QString& strValue);
    void SetLocalSetting(const QString& settingName, const char* strValue);
    void SetLocalSetting(const QString& settingName, int intValue);
    // The integer of the field in the current row (0 when null), only while the dataset is open.
    void SetLocalSetting(const QString& settingName, const db::DataSet& dset, const QString& fieldName);

    // A setting of the section Common by its entry in the settings catalogue.
    int Get(const TIntSetting& setting) const;
    bool Get(const TBoolSetting& setting) const;
    QString Get(const TTextSetting& setting) const;
    void Set(const TIntSetting& setting, int value);
    void Set(const TBoolSetting& setting, bool value);
    void Set(const TTextSetting& setting, const QString& value);

    // The file, for the sections their owners write themselves (MainWindow, the Size values of ProjDoc).
    vn::SettingsStore& Store() { return *m_store; }
    const vn::SettingsStore& Store() const { return *m_store; }
    // The pairs in memory of Common, Grids, ListViews and Controls, as a store of their own for the layout store and
    // the helpers that keep layouts in a store (the data grid's). They reach the file at Save().
    vn::SettingsStore& Pairs() { return m_lists; }
    const vn::SettingsStore& Pairs() const { return m_lists; }

    TDBConnectSetting DBConnectSetting;
    TDocumentFolderSetting DocumentFolderSetting;
    // Minutes between refreshes of the project-documentation module.
    int AutoReFreshInterval = 5;
    int AlbumTypeDefault = 1;

    static const QString kCommonSection;
    static const QString kGridsSection;
    static const QString kListViewsSection;
    static const QString kControlsSection;
    static const QString kDBConnectSection;
    static const QString kDocumentFolderSection;
    static const QString kProjDocSection;

protected:
    // The pairs in memory of Common, Grids, ListViews and Controls.
    QString GetSettingValue(const QString& section, const QString& name, const QString& defValue) const;
    void SetSettingValue(const QString& section, const QString& name, const QString& value);
    // The default also when the kept text is not a decimal number.
    int GetIntSettingValue(const QString& section, const QString& name, int defValue) const;
    void SetIntSettingValue(const QString& section, const QString& name, int value);

private:
    QStringList Arguments() const;
    void LoadLists();
    void WriteSectionValues(const QString& section);

    std::unique_ptr<vn::SettingsStore> m_store;
    std::unique_ptr<vn::SecretStore> m_secrets;
    TPasswordVault m_vault;
    std::optional<QStringList> m_arguments;
    vn::MemorySettingsStore m_lists;
    // The pairs as loaded: Save writes only what changed, so a value written to the file directly since is kept.
    vn::SettingsTable m_loadedLists;
};

} // namespace session
