/*
 * Gathers the setting definitions declared in the header into one list, for code that walks every
 * setting instead of naming one.
 */
#include "session/SettingsCatalogue.h"

namespace session::settings {

const std::vector<const TSettingDef*>& All()
{
    // The function-local static is built on the first call and reused afterwards. Its entries
    // point at inline constexpr objects with static storage, so the pointers stay valid for the
    // whole run. A setting added to the header is seen by callers of All only once it is also
    // listed here.
    static const std::vector<const TSettingDef*> all = {
        &PortNumber,
        &FtpPassiveMode,
        &SftpKnownHostsFile,
        &SftpHostKeySha256,
        &TaskCheckInterval,
        &CompareUseSize,
        &CompareUseDateModif,
        &LayoutPaperFormId,
        &LayoutMultiplicity,
        &LayoutChangeStatusId,
        &LayoutReasonStatusId,
        &IssueId,
        &PreviewZoom,
        &PreviewOutlineWidth,
        &PreviewOutlineVisible,
        &PrintKitID,
        &PrintKitPreview,
        &FilterObjectName,
        &FilterObjectStatus,
        &FilterObjectFact,
        &FilterBrancheFact,
        &FilterBuildingFact,
        &FilterIssueStatus,
        &FilterIssueMax,
        &FilterAlbumFact,
        &PDFViewerZoom,
        &IssueView,
        &ObjectId,
        &BranchId,
        &BuildingId,
        &StadyID,
        &TypeID,
        &AutoReFreshInterval,
        &AlbumTypeDefault,
        &UserName,
        &Password,
        &PrimaryDBServer,
        &SecondaryDBServer,
        &Database,
        &SaveUserNamePassword,
        &AutoAuthorization,
        &RemoteMode,
        &NetworkFolder,
        &RemoteDocServerType,
        &RemoteDocServerName,
        &RemoteDocServerUserName,
        &RemoteDocServerPassword,
        &RemoteWorkFolder,
        &LocalWorkFolder,
    };
    return all;
}

} // namespace session::settings
