#pragma once

#include <QString>

#include <vector>

namespace session {

// Every named per-user setting of the program: its section, name, kind and default, in one place. Readers and
// writers go through these entries (TLocalSettings::Get/Set, the setting classes' Load/Save), so a name and its
// default are written once. Layout entries (grid columns, list views, control bounds) are named after their widgets
// and are not listed here.
enum class TSettingKind { Integer, Boolean, Text };

struct TSettingDef {
    const char* section;
    const char* name;
    TSettingKind kind;
    const char* defaultText; // the default as the file would hold it; empty for text settings without one

    QString Section() const { return QString::fromLatin1(section); }
    QString Name() const { return QString::fromLatin1(name); }
};

struct TIntSetting : TSettingDef {
    int defaultValue;
};
struct TBoolSetting : TSettingDef {
    bool defaultValue;
};
struct TTextSetting : TSettingDef {};

namespace settings {

#define VN_INT_SETTING(id, section, name, value)                                                                       \
    inline constexpr TIntSetting id                                                                                    \
    {                                                                                                                  \
        {section, name, TSettingKind::Integer, #value}, value                                                          \
    }
#define VN_BOOL_SETTING(id, section, name, value)                                                                      \
    inline constexpr TBoolSetting id                                                                                   \
    {                                                                                                                  \
        {section, name, TSettingKind::Boolean, #value}, value                                                          \
    }
#define VN_TEXT_SETTING(id, section, name)                                                                             \
    inline constexpr TTextSetting id                                                                                   \
    {                                                                                                                  \
        {                                                                                                              \
            section, name, TSettingKind::Text, ""                                                                      \
        }                                                                                                              \
    }

// Section "Common": the settings dialog's values and the register's current issue.
VN_INT_SETTING(PortNumber, "Common", "PortNumber", 21);
VN_BOOL_SETTING(FtpPassiveMode, "Common", "FtpPassiveMode", true);
// The SFTP server's host key must be known: a known_hosts file, or the key's base64 SHA-256 fingerprint.
VN_TEXT_SETTING(SftpKnownHostsFile, "Common", "SftpKnownHostsFile");
VN_TEXT_SETTING(SftpHostKeySha256, "Common", "SftpHostKeySha256");
VN_INT_SETTING(TaskCheckInterval, "Common", "TASK_CHECKDBINTERVAL", 60);
VN_BOOL_SETTING(CompareUseSize, "Common", "COMPAREUSESIZE", true);
VN_BOOL_SETTING(CompareUseDateModif, "Common", "COMPAREUSEDATEMODIF", true);
VN_INT_SETTING(LayoutPaperFormId, "Common", "LayoutPaperFormId", 1);
VN_INT_SETTING(LayoutMultiplicity, "Common", "LayoutMultiplicity", 1);
VN_INT_SETTING(LayoutChangeStatusId, "Common", "LayoutChangeStatusId", 8);
VN_INT_SETTING(LayoutReasonStatusId, "Common", "LayoutReasonStatusId", 15);
VN_INT_SETTING(IssueId, "Common", "IssueId", 0);
// The report preview: zoom in percent, width and visibility of the page outline.
VN_INT_SETTING(PreviewZoom, "Common", "PreviewZoom", 100);
VN_INT_SETTING(PreviewOutlineWidth, "Common", "PreviewOutlineWidth", 200);
VN_BOOL_SETTING(PreviewOutlineVisible, "Common", "PreviewOutlineVisible", true);
// The waybill module: the last chosen print kit (-1: none) and whether a kit print is previewed first.
VN_INT_SETTING(PrintKitID, "Common", "PrintKitID", -1);
VN_BOOL_SETTING(PrintKitPreview, "Common", "PrintKitPreview", true);

// The register module's filters, PDF zoom, issue view and current rows (section Common).
VN_TEXT_SETTING(FilterObjectName, "Common", "FilterObjectName");
VN_INT_SETTING(FilterObjectStatus, "Common", "FilterObjectStatus", 0);
VN_BOOL_SETTING(FilterObjectFact, "Common", "FilterObjectFact", false);
VN_BOOL_SETTING(FilterBrancheFact, "Common", "FilterBrancheFact", false);
VN_BOOL_SETTING(FilterBuildingFact, "Common", "FilterBuildingFact", false);
VN_INT_SETTING(FilterIssueStatus, "Common", "FilterIssueStatus", 0);
VN_BOOL_SETTING(FilterIssueMax, "Common", "FilterIssueMax", false);
VN_BOOL_SETTING(FilterAlbumFact, "Common", "FilterAlbumFact", false);
VN_INT_SETTING(PDFViewerZoom, "Common", "PDFViewerZoom", 100);
VN_INT_SETTING(IssueView, "Common", "IssueView", 0);
VN_INT_SETTING(ObjectId, "Common", "ObjectId", 0);
VN_INT_SETTING(BranchId, "Common", "BranchId", 0);
VN_INT_SETTING(BuildingId, "Common", "BuildingId", 0);
VN_INT_SETTING(StadyID, "Common", "StadyID", 0);
VN_INT_SETTING(TypeID, "Common", "TypeID", 0);

// Section "ProjDoc".
VN_INT_SETTING(AutoReFreshInterval, "ProjDoc", "AutoReFreshInterval", 5);
VN_INT_SETTING(AlbumTypeDefault, "ProjDoc", "AlbumTypeDefault", 1);

// Section "DBConnectSetting" (the password lives in the secret store, under this name).
VN_TEXT_SETTING(UserName, "DBConnectSetting", "UserName");
VN_TEXT_SETTING(Password, "DBConnectSetting", "Password");
VN_TEXT_SETTING(PrimaryDBServer, "DBConnectSetting", "PrimaryDBServer");
VN_TEXT_SETTING(SecondaryDBServer, "DBConnectSetting", "SecondaryDBServer");
VN_TEXT_SETTING(Database, "DBConnectSetting", "Database");
VN_BOOL_SETTING(SaveUserNamePassword, "DBConnectSetting", "SaveUserNamePassword", false);
VN_BOOL_SETTING(AutoAuthorization, "DBConnectSetting", "AutoAuthorization", false);

// Section "DocumentFolderSetting" (the folders' defaults depend on the home folder: DefaultNetWorkFolder() and
// DefaultLocalWorkFolder(); the remote store's password lives in the secret store).
VN_BOOL_SETTING(RemoteMode, "DocumentFolderSetting", "REMOTEMODE", false);
VN_TEXT_SETTING(NetworkFolder, "DocumentFolderSetting", "NETWORKFOLDER");
VN_INT_SETTING(RemoteDocServerType, "DocumentFolderSetting", "REMOTEDOCSERVERTYPE", 0);
VN_TEXT_SETTING(RemoteDocServerName, "DocumentFolderSetting", "REMOTEDOCSERVERNAME");
VN_TEXT_SETTING(RemoteDocServerUserName, "DocumentFolderSetting", "REMOTEDOCSERVERUSERNAME");
VN_TEXT_SETTING(RemoteDocServerPassword, "DocumentFolderSetting", "REMOTEDOCSERVERPASSWORD");
VN_TEXT_SETTING(RemoteWorkFolder, "DocumentFolderSetting", "REMOTEWORKFOLDER");
VN_TEXT_SETTING(LocalWorkFolder, "DocumentFolderSetting", "LOCALWORKFOLDER");

#undef VN_INT_SETTING
#undef VN_BOOL_SETTING
#undef VN_TEXT_SETTING

// The whole table, in the order above.
const std::vector<const TSettingDef*>& All();

} // namespace settings

} // namespace session
