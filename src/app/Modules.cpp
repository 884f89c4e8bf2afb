#include "app/Modules.h"

namespace app {

TMainFormServices ProgramServices()
{
    TMainFormServices services;
    // No functional module is built in yet: their actions tell the user so. The waiting-errors count stays 0
    // until the errors module answers it.
    services.getErrorCount = [] { return 0; };
    return services;
}

} // namespace app
