#pragma once

#include "db/Error.h"

#include <functional>

namespace db {

class Attachment;

enum class ErrorDecision {
    Raise,   // the error goes on as a db::Error, marked shown
    Swallow, // the operation ends with db::SilentAbort
};

// The one place every database failure passes through before it leaves the layer.
// The program installs its error dialog here; with no hook the error is thrown as it is.
class ErrorHandler {
public:
    using Hook = std::function<ErrorDecision(Error& error, Attachment* attachment)>;

    static void install(Hook hook);
    static void uninstall();
    static bool isInstalled();

    // Passes the error to the hook (unless it was shown already or the hook is suspended) and throws
    // the Error or SilentAbort accordingly. `attachment` is the connection that reported it, or null.
    [[noreturn]] static void raise(Error error, Attachment* attachment);

    // While one exists, errors are thrown unmarked without reaching the hook: for callers that report
    // errors their own way (the script runner's error callback).
    class Suspension {
    public:
        Suspension();
        ~Suspension();
        Suspension(const Suspension&) = delete;
        Suspension& operator=(const Suspension&) = delete;
    };
};

} // namespace db
