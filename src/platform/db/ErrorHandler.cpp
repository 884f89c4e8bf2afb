#include "db/ErrorHandler.h"

#include "base/Logging.h"
#include "db/SilentAbort.h"

namespace db {

namespace {

ErrorHandler::Hook& hook()
{
    static ErrorHandler::Hook instance;
    return instance;
}

int suspensions = 0;

} // namespace

void ErrorHandler::install(Hook newHook)
{
    hook() = std::move(newHook);
}

void ErrorHandler::uninstall()
{
    hook() = nullptr;
}

bool ErrorHandler::isInstalled()
{
    return static_cast<bool>(hook());
}

void ErrorHandler::raise(Error error, Attachment* attachment)
{
    // Codes only: server texts can quote statement text, and with it values that must not reach a log.
    qCInfo(lcDb).noquote() << "database error, SQLCODE" << error.sqlCode() << "code" << error.gdsCode() << "raiser"
                           << error.raiser();
    if (error.shown() || suspensions > 0 || !hook())
        throw error;
    // A copy of the hook: the hook may install another one while it runs.
    const Hook current = hook();
    const ErrorDecision decision = current(error, attachment);
    if (decision == ErrorDecision::Swallow)
        throw SilentAbort();
    error.setShown(true);
    throw error;
}

ErrorHandler::Suspension::Suspension()
{
    ++suspensions;
}

ErrorHandler::Suspension::~Suspension()
{
    --suspensions;
}

} // namespace db
