/*
 * Registers the maintenance windows with the main window's services: two functions that show
 * dialogs, and a factory for the module "TDBServiceFrame". Each lambda holds the session manager
 * by reference, so the manager must live longer than the services. The factory asks for the shared
 * data module each time it creates a frame, and aborts the program when there is none.
 */
#include "maintenance/Maintenance.Services.h"

#include "common/Common.Datasets.h"
#include "maintenance/BackupRestore.h"
#include "maintenance/DBService.h"
#include "maintenance/Main.UpdateTables.h"
#include "session/ClientManager.h"
#include "session/MainFormServices.h"

#include <typeindex>

namespace maintenance {

void RegisterMaintenanceServices(session::TMainFormServices& services, session::TClientManager& manager,
                                 std::function<QWidget*()> mainForm,
                                 std::function<common::TdmCommonDatasets*()> datasets,
                                 std::function<void(const QString& code)> openHandBook)
{
    // mainForm() is called on each show, so the dialog opens over whatever it returns at that
    // moment.
    services.showBackupRestore = [&manager, mainForm] { ShowBackupRestore(mainForm(), manager); };
    services.showUpdateTables = [&manager, mainForm] { ShowUpdateTables(mainForm(), manager.Database()); };
    // The module is identified by the frame's type_index; its second member is left empty.
    session::TModuleClass moduleClass{std::type_index(typeid(TDBServiceFrame)), {}};
    moduleClass.create = [&manager, datasets = std::move(datasets), openHandBook = std::move(openHandBook)] {
        common::TdmCommonDatasets* shared = datasets ? datasets() : nullptr;
        // Both an empty datasets function and a null result end the program through qFatal.
        if (!shared)
            qFatal("the service module was asked for before the shared data module was made");
        TDBServiceContext context;
        context.datasets = shared;
        // The frame gets the address of the manager's own read transaction.
        context.readTransaction = &manager.Components().pFIBTransaction;
        // Administrator rights are asked for at each call rather than fixed when the frame is
        // made.
        context.isAdministrator = [&manager] { return manager.IsAdministrator(); };
        context.openHandBook = openHandBook;
        // The frame is converted to the base pointer so the factory returns its declared type.
        return std::unique_ptr<session::TModuleFrame>(std::make_unique<TDBServiceFrame>(std::move(context)));
    };
    // insert_or_assign replaces any earlier registration under the same name.
    services.modules.insert_or_assign(QStringLiteral("TDBServiceFrame"), std::move(moduleClass));
}

} // namespace maintenance
