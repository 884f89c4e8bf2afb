/*
 * Routes a signal-caused shutdown of the database client library to a program handler. The handler
 * may be replaced at any time under a mutex. The library callback is registered only once.
 */
#include "ShutdownSignal.h"

#include "base/Logging.h"

#include <ibase.h>

#include <mutex>

namespace db {

namespace {

std::mutex handlerMutex;
std::function<void()> installedHandler;

int onLibraryShutdown(const int reason, const int mask, void*)
{
    // Only the confirmation phase of a signal shutdown is handled. Any other call returns 0 and
    // lets the library proceed.
    if (mask != fb_shut_confirmation || reason != fb_shutrsn_signal)
        return 0;
    // The handler is copied under the lock and called outside it, so a handler that calls
    // setShutdownSignalHandler does not deadlock.
    std::function<void()> handler;
    {
        std::lock_guard lock(handlerMutex);
        handler = installedHandler;
    }
    if (!handler)
        return 0; // no program handler: the library shuts down as it would
    handler();
    return 1; // refused: the program ends by itself
}

} // namespace

void setShutdownSignalHandler(std::function<void()> handler)
{
    static std::once_flag registered;
    {
        std::lock_guard lock(handlerMutex);
        installedHandler = std::move(handler);
    }
    // call_once registers the callback only on the first call, however often the handler is
    // replaced.
    std::call_once(registered, [] {
        ISC_STATUS_ARRAY status{};
        fb_shutdown_callback(status, onLibraryShutdown, fb_shut_confirmation, nullptr);
        // In a status vector, an error shows as 1 followed by a nonzero code.
        if (status[0] == 1 && status[1] != 0)
            qCWarning(lcDb) << "cannot register the database library's shutdown callback";
    });
}

} // namespace db
