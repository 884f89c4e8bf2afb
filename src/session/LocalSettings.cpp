#include "session/LocalSettings.h"

#include "base/Logging.h"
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

namespace {

const QString kSortedFieldsName = QStringLiteral(".SortedFieldsName");
const QString kSortedFieldsDir = QStringLiteral(".SortedFieldsDir");
const QString kViewStyle = QStringLiteral(".ViewStyle");
const QChar kListSeparator = QLatin1Char(';');

QString columnKey(const QString& gridName, const QString& fieldName)
{
    return gridName + fieldName + QStringLiteral("Width");
}

QString listColumnKey(const QString& listName, const QString& caption)
{
    return listName + QLatin1Char('.') + caption + QStringLiteral(".Width");
}

QString directionText(const std::optional<bool>& ascending)
{
    return ascending.value_or(true) ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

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
    if (m_arguments)
        return *m_arguments;
    return QCoreApplication::arguments().mid(1);
}

vn::Status TLocalSettings::Load()
{
    vn::Status status = m_store->load();
    if (!status)
        qCWarning(lcApp).noquote() << "settings not read, defaults used:" << status.error() << status.failure().detail;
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
    m_loadedLists = m_lists.table();
}

vn::Status TLocalSettings::Save()
{
    DBConnectSetting.Save(*m_store, kDBConnectSection, m_vault);
    DocumentFolderSetting.Save(*m_store, kDocumentFolderSection, m_vault);
    for (const QString& section : {kCommonSection, kGridsSection, kListViewsSection, kControlsSection})
        WriteSectionValues(section);
    m_loadedLists = m_lists.table();
    m_store->setInteger(kProjDocSection, settings::AutoReFreshInterval.Name(), AutoReFreshInterval);
    m_store->setInteger(kProjDocSection, settings::AlbumTypeDefault.Name(), AlbumTypeDefault);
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
        if (m_loadedLists.value(section, name) != value)
            m_store->setValue(section, name, value);
    }
}

QString TLocalSettings::GetSettingValue(const QString& section, const QString& name, const QString& defValue) const
{
    return m_lists.value(section, name).value_or(defValue);
}

void TLocalSettings::SetSettingValue(const QString& section, const QString& name, const QString& value)
{
    m_lists.setValue(section, name, value);
}

int TLocalSettings::GetIntSettingValue(const QString& section, const QString& name, int defValue) const
{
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

void TLocalSettings::KeepColumnSetting(const TGridColumnLayout& column, const QString& gridName)
{
    // A hidden or collapsed column keeps the width it had when it was last shown.
    if (column.visible && column.width > 0)
        SetIntSettingValue(kGridsSection, columnKey(gridName, column.fieldName), column.width);
}

void TLocalSettings::ApplayColumnSetting(TGridColumnLayout& column, const QString& gridName) const
{
    column.width = GetIntSettingValue(kGridsSection, columnKey(gridName, column.fieldName), column.width);
}

void TLocalSettings::KeepGridSortSetting(const TGridLayout& grid, const QString& gridName)
{
    if (!grid.hasDataSource)
        return;
    QStringList names;
    QStringList directions;
    for (const TGridSortField& field : grid.sortFields) {
        names << field.fieldName;
        directions << directionText(field.ascending);
    }
    SetSettingValue(kGridsSection, gridName + kSortedFieldsName, names.join(kListSeparator));
    SetSettingValue(kGridsSection, gridName + kSortedFieldsDir, directions.join(kListSeparator));
}

void TLocalSettings::ApplayGridSortSetting(TGridLayout& grid, const QString& gridName) const
{
    const QStringList names = GetSettingValue(kGridsSection, gridName + kSortedFieldsName, {}).split(kListSeparator);
    const QStringList directions =
        GetSettingValue(kGridsSection, gridName + kSortedFieldsDir, {}).split(kListSeparator);
    QList<TGridSortField> sortFields;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).isEmpty())
            continue;
        std::optional<bool> ascending;
        if (i < directions.size())
            ascending = vn::SettingsStore::parseBoolean(directions.at(i));
        sortFields.append({names.at(i), ascending});
    }
    if (!sortFields.isEmpty())
        grid.sortFields = sortFields;
}

void TLocalSettings::KeepListViewSetting(const TListViewLayout& list)
{
    SetIntSettingValue(kListViewsSection, list.name + kViewStyle, list.viewStyle);
}

void TLocalSettings::ApplayListViewSetting(TListViewLayout& list) const
{
    list.viewStyle = GetIntSettingValue(kListViewsSection, list.name + kViewStyle, list.viewStyle);
    if (list.viewStyle != vsReport)
        return;
    for (TListViewColumnLayout& column : list.columns)
        column.width = GetLVColumnWidth(list, column.caption, column.width);
}

void TLocalSettings::KeepListViewColumnSetting(const TListViewLayout& list, const TListViewColumnLayout& column)
{
    SetIntSettingValue(kListViewsSection, listColumnKey(list.name, column.caption), column.width);
}

int TLocalSettings::GetLVColumnWidth(const TListViewLayout& list, const QString& columnCaption, int defValue) const
{
    return GetIntSettingValue(kListViewsSection, listColumnKey(list.name, columnCaption), defValue);
}

void TLocalSettings::KeepControlSetting(const TControlBounds& control, const QString& controlName)
{
    const QString name = controlName.isEmpty() ? control.name : controlName;
    SetIntSettingValue(kControlsSection, name + QStringLiteral(".Top"), control.geometry.top());
    SetIntSettingValue(kControlsSection, name + QStringLiteral(".Left"), control.geometry.left());
    SetIntSettingValue(kControlsSection, name + QStringLiteral(".Height"), control.geometry.height());
    SetIntSettingValue(kControlsSection, name + QStringLiteral(".Width"), control.geometry.width());
    if (control.windowState)
        SetIntSettingValue(kControlsSection, name + QStringLiteral(".WindowState"), *control.windowState);
}

void TLocalSettings::ApplayControlSetting(TControlBounds& control, const QString& controlName) const
{
    const QString name = controlName.isEmpty() ? control.name : controlName;
    QRect& r = control.geometry;
    r.moveTop(GetIntSettingValue(kControlsSection, name + QStringLiteral(".Top"), r.top()));
    r.moveLeft(GetIntSettingValue(kControlsSection, name + QStringLiteral(".Left"), r.left()));
    r.setHeight(GetIntSettingValue(kControlsSection, name + QStringLiteral(".Height"), r.height()));
    r.setWidth(GetIntSettingValue(kControlsSection, name + QStringLiteral(".Width"), r.width()));
    if (control.windowState) {
        const int state =
            GetIntSettingValue(kControlsSection, name + QStringLiteral(".WindowState"), *control.windowState);
        if (state >= 0 && state <= 2)
            control.windowState = state;
    }
}

} // namespace session
