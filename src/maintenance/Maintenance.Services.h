#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace common {
class TdmCommonDatasets;
}

namespace session {
class TClientManager;
struct TMainFormServices;
} // namespace session

namespace maintenance {

// Hands the main window this folder's windows over the session `manager`: the backup-and-restore and
// handbook-update dialogs and the module "TDBServiceFrame", which works on the shared data module `datasets`
// gives (made before the module is asked for) and opens handbooks through `openHandBook`.
void RegisterMaintenanceServices(session::TMainFormServices& services, session::TClientManager& manager,
                                 std::function<QWidget*()> mainForm,
                                 std::function<common::TdmCommonDatasets*()> datasets,
                                 std::function<void(const QString& code)> openHandBook);

} // namespace maintenance
