#include "session/DBErrorHook.h"

#include "db/ErrorHandler.h"
#include "db/SilentAbort.h"
#include "session/ExeptionForm.h"
#include "session/ParseErrors.h"

namespace session {

DBErrorHook::DBErrorHook(TExeptionForm& form)
{
    db::ErrorHandler::install([&form](db::Error& error, db::Attachment* attachment) {
        return HandleFIBError(form, attachment, error, error.exceptionNumber()) ? db::ErrorDecision::Raise
                                                                                : db::ErrorDecision::Swallow;
    });
    m_previousHandler = ui::setExceptionHandler(
        [&form](std::exception_ptr error, QWidget*) { return handleActionException(form, error); });
}

DBErrorHook::~DBErrorHook()
{
    ui::setExceptionHandler(std::move(m_previousHandler));
    db::ErrorHandler::uninstall();
}

bool DBErrorHook::handleActionException(TExeptionForm& form, const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const db::SilentAbort&) {
        return true;
    } catch (db::Error& dbError) {
        // Raised past the hook (none installed then, or suspended): the dialog shows it now; whether it would have
        // gone on no longer matters, the action has ended.
        if (!dbError.shown()) {
            HandleFIBError(form, nullptr, dbError, dbError.exceptionNumber());
            dbError.setShown(true);
        }
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace session
