#pragma once

#include <QString>

#include <functional>

namespace session {
class TClientManager;
class TClientManagerComponents;
} // namespace session

namespace common {
class TdmCommonDatasets;
}

namespace projdoc {

// What the register's data module takes from the rest of the program: the connection objects, the shared
// procedure object, the signed-in user's keys, the work folder and the refresh flag. The program passes its
// session's (SessionContext); a test passes its own connection and values, so that the data module runs without
// the main window.
struct TProjDocContext {
    session::TClientManagerComponents* components = nullptr;
    common::TdmCommonDatasets* common = nullptr;
    std::function<qint64()> currentUserId;
    std::function<qint64()> currentOrgId;
    // The folder every document folder lies under (TDocumentFolderSetting::WorkFolder()).
    std::function<QString()> workFolder;
    // Timed refreshes run only while this answers true: connected, and none of the session's pauses held (an editor
    // open, an update or a backup running).
    std::function<bool()> isAutoRefreshable;
    // The session: its connection state and per-user settings (null when a test runs the data module alone).
    session::TClientManager* session = nullptr;
};

// The context of a signed-in session and its shared data module; both must outlive the data module.
TProjDocContext SessionContext(session::TClientManager& manager, common::TdmCommonDatasets& common);

} // namespace projdoc
