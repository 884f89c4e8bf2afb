#pragma once

#include <QString>

#include <functional>

namespace app {
class TClientManagerComponents;
}

namespace common {
class TdmCommonDatasets;
}

namespace projdoc {

// What the register's data module takes from the rest of the program: the connection objects, the shared
// procedure object, the signed-in user's keys, the work folder and the refresh flag. The program passes the client
// manager's (ClientManagerContext); a test passes its own connection and values, so that the data module runs
// without the main window.
struct TProjDocContext {
    app::TClientManagerComponents* components = nullptr;
    common::TdmCommonDatasets* common = nullptr;
    std::function<qint64()> currentUserId;
    std::function<qint64()> currentOrgId;
    // The folder every document folder lies under (TDocumentFolderSetting::WorkFolder()).
    std::function<QString()> workFolder;
    // Timed refreshes run only while this answers true (editors clear it while they are open).
    std::function<bool()> isAutoRefreshable;
};

// The context of the running program: ClientManager() and dmCommonDatasets(), which must exist.
TProjDocContext ClientManagerContext();

} // namespace projdoc
