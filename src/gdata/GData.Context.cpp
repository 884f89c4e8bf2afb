#include "gdata/GData.Context.h"

#include "session/ClientManager.h"

namespace gdata {

TGDataContext SessionContext(session::TClientManager& manager, report::DataRegistry& registry, QWidget* mainWindow)
{
    TGDataContext context;
    context.components = &manager.Components();
    context.session = &manager;
    context.registry = &registry;
    context.mainWindow = mainWindow;
    return context;
}

} // namespace gdata
