#include "shell/Modules.h"

#include "admin/Admin.Main.h"
#include "common/Common.Datasets.h"
#include "common/Tunning.h"
#include "handbook/HandBook.Main.h"
#include "projdoc/ProjDoc.Context.h"
#include "projdoc/ProjDoc.DM.h"
#include "projdoc/ProjDoc.GroupAlbumInsert.h"
#include "projdoc/ProjDoc.Main.h"
#include "projdoc/ProjDoc.Services.h"
#include "session/ClientManager.h"
#include "shell/Main.h"
#include "ui/ActionList.h"

namespace shell {

namespace {

// The register's handbook calls run in the handbook window.
bool executeHandBook(projdoc::THandBookCall& call)
{
    handbook::THandBookData data(call.code, static_cast<handbook::TExecuteAction>(call.action), call.recordId);
    for (qsizetype i = 0; i < call.names.size() && i < static_cast<qsizetype>(call.values.size()); ++i)
        data.AddParam(call.names[i], call.values[static_cast<size_t>(i)]);
    const bool done = handbook::ExecuteHandBook(data);
    call.recordId = data.RecordID();
    return done;
}

void runMainAction(const QString& name)
{
    if (TMainForm* mainForm = MainForm())
        mainForm->Actions().execute(mainForm->action(name));
}

// Lists a module reads from another module's data module, handed down when the list is wanted (null before the
// register's data module exists).
db::DataSet* registerObjects()
{
    return projdoc::ProjDoc2_DMExists() ? &projdoc::ProjDoc2_DM().dsetObject : nullptr;
}

db::DataSet* registerPaperForms()
{
    return projdoc::ProjDoc2_DMExists() ? &projdoc::ProjDoc2_DM().dsetPaperForm_L : nullptr;
}

} // namespace

session::TMainFormServices ProgramServices()
{
    session::TMainFormServices services;
    // A module not registered here tells the user it is not available. The waiting-errors count stays 0 until the
    // errors module answers it.
    services.getErrorCount = [] { return 0; };
    services.modules.emplace(QStringLiteral("TProjDoc"), session::TModuleClass::of<projdoc::TProjDoc>());
    admin::RegisterAdminModule(services, registerObjects);
    common::RegisterTunning(services, registerPaperForms);
    services.browseHandBook = [](const QString& code) { handbook::BrowseHandBook(code); };
    services.createDataModules = [](QWidget* mainForm) {
        session::TClientManager& manager = session::ClientManager();
        // The shared data module first: the register's data module works through it.
        if (!common::dmCommonDatasetsExists())
            new common::TdmCommonDatasets(manager.Components(), mainForm);
        new projdoc::TProjDoc2_DM(projdoc::SessionContext(manager, common::dmCommonDatasets()), mainForm);
    };

    projdoc::TProjDocServices& projDoc = projdoc::ProjDocServices();
    if (!projDoc.executeHandBook)
        projDoc.executeHandBook = executeHandBook;
    projDoc.runMainAction = runMainAction;
    projDoc.showGroupAlbumInsert = [](qint64 buildingId) {
        projdoc::ShowGroupAlbumInsert(projdoc::ProjDoc2_DM(), buildingId);
    };
    return services;
}

} // namespace shell
