#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace session {
class TClientManager;
struct TMainFormServices;
}

namespace maintenance {

// Hands the main window this folder's windows over the session `manager`: the backup-and-restore and
// handbook-update dialogs and the module "TDBServiceFrame", which opens handbooks through `openHandBook`.
void RegisterMaintenanceServices(session::TMainFormServices& services, session::TClientManager& manager,
                                 std::function<QWidget*()> mainForm,
                                 std::function<void(const QString& code)> openHandBook);

} // namespace maintenance
