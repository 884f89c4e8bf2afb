#include "app/Modules.h"

#include "app/Admin.Main.h"
#include "app/ClientManager.h"
#include "common/Common.Datasets.h"
#include "common/Tunning.h"
#include "handbook/HandBook.Main.h"
#include "projdoc/ProjDoc.Context.h"
#include "projdoc/ProjDoc.DM.h"
#include "projdoc/ProjDoc.Main.h"

namespace app {

TMainFormServices ProgramServices()
{
    TMainFormServices services;
    // A module not registered here tells the user it is not available. The waiting-errors count stays 0 until the
    // errors module answers it.
    services.getErrorCount = [] { return 0; };
    services.modules.emplace(QStringLiteral("TProjDoc"), TModuleClass::of<projdoc::TProjDoc>());
    RegisterAdminModule(services);
    common::RegisterTunning(services);
    services.browseHandBook = [](const QString& code) { handbook::BrowseHandBook(code); };
    services.createDataModules = [](QWidget* mainForm) {
        // The shared data module first: the register's data module works through it.
        if (!common::dmCommonDatasetsExists())
            new common::TdmCommonDatasets(ClientManager().Components(), mainForm);
        new projdoc::TProjDoc2_DM(projdoc::ClientManagerContext(), mainForm);
    };
    return services;
}

} // namespace app
