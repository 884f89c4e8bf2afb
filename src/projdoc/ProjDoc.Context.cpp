/*
 * Builds a context from a live session. The lambdas capture the manager by reference, so each call
 * reads the session's current user, organisation, work folder and refresh state rather than values
 * copied at construction.
 */
#include "projdoc/ProjDoc.Context.h"

#include "common/Common.Datasets.h"
#include "session/ClientManager.h"

namespace projdoc {

TProjDocContext SessionContext(session::TClientManager& manager, common::TdmCommonDatasets& common)
{
    TProjDocContext context;
    context.components = &manager.Components();
    context.common = &common;
    context.currentUserId = [&manager] { return manager.CurrentUserID(); };
    context.currentOrgId = [&manager] { return manager.CurrentOrgID(); };
    context.workFolder = [&manager] { return manager.Settings().DocumentFolderSetting.WorkFolder(); };
    context.isAutoRefreshable = [&manager] { return manager.Connected() && manager.AutoRefreshAllowed(); };
    context.session = &manager;
    return context;
}

} // namespace projdoc
