#include "maintenance/Maintenance.Services.h"

#include "common/Common.Datasets.h"
#include "maintenance/BackupRestore.h"
#include "maintenance/DBService.h"
#include "maintenance/Main.UpdateTables.h"
#include "session/ClientManager.h"
#include "session/MainFormServices.h"

#include <typeindex>

namespace maintenance {

void RegisterMaintenanceServices(session::TMainFormServices& services, std::function<QWidget*()> mainForm,
                                 std::function<void(const QString& code)> openHandBook)
{
    services.showBackupRestore = [mainForm] { ShowBackupRestore(mainForm(), session::ClientManager()); };
    services.showUpdateTables = [mainForm] { ShowUpdateTables(mainForm(), session::ClientManager().Database()); };
    session::TModuleClass moduleClass{std::type_index(typeid(TDBServiceFrame)), {}};
    moduleClass.create = [openHandBook = std::move(openHandBook)] {
        session::TClientManager& manager = session::ClientManager();
        TDBServiceContext context;
        context.datasets = &common::dmCommonDatasets();
        context.readTransaction = &manager.Components().pFIBTransaction;
        context.isAdministrator = [] { return session::ClientManager().IsAdministrator(); };
        context.openHandBook = openHandBook;
        return std::unique_ptr<session::TModuleFrame>(std::make_unique<TDBServiceFrame>(std::move(context)));
    };
    services.modules.insert_or_assign(QStringLiteral("TDBServiceFrame"), std::move(moduleClass));
}

} // namespace maintenance
