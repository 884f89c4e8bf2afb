/*
 * Keeps the per-user settings between one Load and one Save. Load reads the store, then copies the
 * non-empty pairs of Common, Grids, ListViews and Controls into an in-memory store and keeps a
 * snapshot of them. The typed getters and setters work only on that copy, turning integers and
 * Booleans to and from text. Save writes back the settings and only the pairs that differ from the
 * snapshot, then has the store write the file.
 */
#include "session/LocalSettings.h"

#include "base/Logging.h"
#include "db/DataSet.h"
#include "session/SettingsCatalogue.h"

#include <QCoreApplication>

namespace session {

const QString TLocalSettings::kCommonSection = QStringLiteral("Common");
const QString TLocalSettings::kGridsSection = QStringLiteral("Grids");
const QString TLocalSettings::kListViewsSection = QStringLiteral("ListViews");
const QString TLocalSettings::kControlsSection = QStringLiteral("Controls");
const QString TLocalSettings::kDBConnectSection = QStringLiteral("DBConnectSetting");
const QString TLocalSettings::kDocumentFolderSection = QStringLiteral("DocumentFolderSetting");
const QString TLocalSettings::kProjDocSection = QStringLiteral("ProjDoc");

// m_vault binds to *m_secrets, so m_secrets must stay declared before m_vault; the member order in
// the header is what makes the pointer filled by then.
TLocalSettings::TLocalSettings(std::unique_ptr<vn::SettingsStore> store, std::unique_ptr<vn::SecretStore> secrets)
    : m_store(std::move(store))
    , m_secrets(std::move(secrets))
    , m_vault(*m_secrets)
{
}

TLocalSettings::~TLocalSettings() = default;

void TLocalSettings::SetPasswordNotRememberedHandler(TPasswordVault::NotifyHandler handler)
{
    m_vault.SetNotRememberedHandler(std::move(handler));
}

QStringList TLocalSettings::Arguments() const
{
    // A list given to SetCommandLine wins, even an empty one; otherwise mid(1) drops the program
    // name from the process arguments.
    if (m_arguments)
        return *m_arguments;
    return QCoreApplication::arguments().mid(1);
}

vn::Status TLocalSettings::Load()
{
    // A failed read is only logged: the settings below are still taken from the store with their
    // defaults, and the status goes back to the caller.
    vn::Status status = m_store->load();
    if (!status)
        qCWarning(lcApp).noquote() << "settings not read, defaults used:" << status.error() << status.failure().detail;
    // Only the connection setting gets the arguments, so its switches are looked for in them.
    DBConnectSetting.Load(*m_store, kDBConnectSection, m_vault, Arguments());
    DocumentFolderSetting.Load(*m_store, kDocumentFolderSection, m_vault);
    AutoReFreshInterval = m_store->integer(kProjDocSection, settings::AutoReFreshInterval.Name(),
                                           settings::AutoReFreshInterval.defaultValue);
    AlbumTypeDefault =
        m_store->integer(kProjDocSection, settings::AlbumTypeDefault.Name(), settings::AlbumTypeDefault.defaultValue);
    LoadLists();
    return status;
}

void TLocalSettings::LoadLists()
{
    // Empties the in-memory pairs first so a second Load keeps no names the store no longer has.
    for (const QString& section : m_lists.sections())
        m_lists.eraseSection(section);
    for (const QString& section : {kCommonSection, kGridsSection, kListViewsSection, kControlsSection}) {
        for (const QString& name : m_store->names(section)) {
            // An empty value comes back as missing, so callers get their defaults.
            const QString value = m_store->text(section, name);
            if (!value.isEmpty())
                m_lists.setValue(section, name, value);
        }
    }
    // Taken after the copy, so the snapshot holds exactly what was loaded.
    m_loadedLists = m_lists.table();
}

vn::Status TLocalSettings::Save()
{
    DBConnectSetting.Save(*m_store, kDBConnectSection, m_vault);
    DocumentFolderSetting.Save(*m_store, kDocumentFolderSection, m_vault);
    // A pair written to the file through Store() since Load is kept unless the same name was also
    // changed in the in-memory pairs.
    for (const QString& section : {kCommonSection, kGridsSection, kListViewsSection, kControlsSection})
        WriteSectionValues(section);
    // Renews the snapshot so a later Save writes only what changed after this one.
    m_loadedLists = m_lists.table();
    m_store->setInteger(kProjDocSection, settings::AutoReFreshInterval.Name(), AutoReFreshInterval);
    m_store->setInteger(kProjDocSection, settings::AlbumTypeDefault.Name(), AlbumTypeDefault);
    // Nothing reaches the file before this call; a failure is logged and returned.
    vn::Status status = m_store->save();
    if (!status)
        qCWarning(lcApp).noquote() << "settings not written:" << status.error() << status.failure().detail;
    return status;
}

void TLocalSettings::SavePasswords()
{
    DBConnectSetting.SavePassword(*m_store, kDBConnectSection, m_vault);
}

void TLocalSettings::WriteSectionValues(const QString& section)
{
    for (const QString& name : m_lists.names(section)) {
        const QString value = m_lists.text(section, name);
        // A name missing from the snapshot compares unequal, so new names are written. For
        // example, a width loaded as "120" and still "120" is skipped, while "140" is written.
        // Nothing is erased here.
        if (m_loadedLists.value(section, name) != value)
            m_store->setValue(section, name, value);
    }
}

QString TLocalSettings::GetSettingValue(const QString& section, const QString& name, const QString& defValue) const
{
    // A name kept with an empty value returns that empty text; only a missing name gives defValue.
    return m_lists.value(section, name).value_or(defValue);
}

void TLocalSettings::SetSettingValue(const QString& section, const QString& name, const QString& value)
{
    m_lists.setValue(section, name, value);
}

int TLocalSettings::GetIntSettingValue(const QString& section, const QString& name, int defValue) const
{
    // A missing name reaches parseInteger as empty text and gives defValue, as does unreadable
    // text such as "12a".
    return vn::SettingsStore::parseInteger(GetSettingValue(section, name, QString())).value_or(defValue);
}

void TLocalSettings::SetIntSettingValue(const QString& section, const QString& name, int value)
{
    SetSettingValue(section, name, QString::number(value));
}

QString TLocalSettings::GetStrSetting(const QString& keyName, const QString& defValue) const
{
    return GetSettingValue(kCommonSection, keyName, defValue);
}

void TLocalSettings::SetStrSetting(const QString& keyName, const QString& keyValue)
{
    SetSettingValue(kCommonSection, keyName, keyValue);
}

int TLocalSettings::GetLocalSetting(const QString& settingName, int defaultValue) const
{
    return GetIntSettingValue(kCommonSection, settingName, defaultValue);
}

QString TLocalSettings::GetLocalSetting(const QString& settingName, const QString& defaultValue) const
{
    const QString value = GetSettingValue(kCommonSection, settingName, QString());
    // Unlike GetStrSetting, an empty kept text counts as missing here.
    return value.isEmpty() ? defaultValue : value;
}

QString TLocalSettings::GetLocalSetting(const QString& settingName, const char* defaultValue) const
{
    return GetLocalSetting(settingName, QString::fromUtf8(defaultValue));
}

bool TLocalSettings::GetLocalSetting(const QString& settingName, bool defaultValue) const
{
    const QString value = GetSettingValue(kCommonSection, settingName, QString());
    return vn::SettingsStore::parseBoolean(value).value_or(defaultValue);
}

void TLocalSettings::SetLocalSetting(const QString& settingName, bool boolValue)
{
    SetSettingValue(kCommonSection, settingName, vn::SettingsStore::booleanText(boolValue, vn::BoolText::Word));
}

void TLocalSettings::SetLocalSetting(const QString& settingName, const QString& strValue)
{
    SetSettingValue(kCommonSection, settingName, strValue);
}

void TLocalSettings::SetLocalSetting(const QString& settingName, const char* strValue)
{
    SetLocalSetting(settingName, QString::fromUtf8(strValue));
}

void TLocalSettings::SetLocalSetting(const QString& settingName, int intValue)
{
    SetIntSettingValue(kCommonSection, settingName, intValue);
}

void TLocalSettings::SetLocalSetting(const QString& settingName, const db::DataSet& dset, const QString& fieldName)
{
    // While the dataset is closed, the kept value is left as it was.
    if (dset.isOpen())
        SetSettingValue(kCommonSection, settingName, QString::number(dset.fieldValue(fieldName).toInt64()));
}

int TLocalSettings::Get(const TIntSetting& setting) const
{
    // Goes through GetLocalSetting, so catalogue entries follow the same missing, empty and
    // unreadable rules as the named getters.
    return GetLocalSetting(setting.Name(), setting.defaultValue);
}

bool TLocalSettings::Get(const TBoolSetting& setting) const
{
    return GetLocalSetting(setting.Name(), setting.defaultValue);
}

QString TLocalSettings::Get(const TTextSetting& setting) const
{
    // The catalogue's default is Latin-1 text; an empty kept value also falls back to it.
    return GetLocalSetting(setting.Name(), QString::fromLatin1(setting.defaultText));
}

void TLocalSettings::Set(const TIntSetting& setting, int value)
{
    SetLocalSetting(setting.Name(), value);
}

void TLocalSettings::Set(const TBoolSetting& setting, bool value)
{
    SetLocalSetting(setting.Name(), value);
}

void TLocalSettings::Set(const TTextSetting& setting, const QString& value)
{
    SetLocalSetting(setting.Name(), value);
}

} // namespace session
