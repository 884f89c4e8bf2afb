#include "db/detail/FbClient.h"

namespace db::fb {

Firebird::IMaster* master()
{
    static Firebird::IMaster* const instance = Firebird::fb_get_master_interface();
    return instance;
}

Firebird::IUtil* util()
{
    static Firebird::IUtil* const instance = master()->getUtilInterface();
    return instance;
}

Firebird::IProvider* provider()
{
    // Kept for the life of the process, like the library itself.
    static Firebird::IProvider* const instance = master()->getDispatcher();
    return instance;
}

} // namespace db::fb
