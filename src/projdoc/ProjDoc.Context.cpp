#include "projdoc/ProjDoc.Context.h"

#include "app/ClientManager.h"
#include "common/Common.Datasets.h"

namespace projdoc {

TProjDocContext ClientManagerContext()
{
    app::TClientManager& manager = app::ClientManager();
    TProjDocContext context;
    context.components = &manager.Components();
    context.common = &common::dmCommonDatasets();
    context.currentUserId = [] { return app::ClientManager().CurrentUserID(); };
    context.currentOrgId = [] { return app::ClientManager().CurrentOrgID(); };
    context.workFolder = [] { return app::ClientManager().DocumentFolderSetting.WorkFolder(); };
    context.isAutoRefreshable = [] { return app::ClientManager().IsAutoRefreshable; };
    return context;
}

} // namespace projdoc
