/*
 * Fills a general-data context with pointers to the session's components, the session itself and
 * the registry, which must all outlive the context.
 */
#include "gdata/GData.Context.h"

#include "session/ClientManager.h"

namespace gdata {

TGDataContext SessionContext(session::TClientManager& manager, report::DataRegistry& registry)
{
    TGDataContext context;
    context.components = &manager.Components();
    context.session = &manager;
    context.registry = &registry;
    return context;
}

} // namespace gdata
