/*
 * Runs a user action inside a catch-all. An exception is offered first to one process-wide
 * handler, and only if that handler declines is it logged and shown in an error box, through the
 * given Dialogs or the current ones. The handler lives in a function-local static that
 * setExceptionHandler swaps. A handler that throws, and an error box that cannot be shown, are
 * both logged and swallowed, so no exception leaves the boundary.
 */
#include "ActionBoundary.h"

#include "Dialogs.h"

#include "base/Logging.h"

#include <QString>

#include <utility>

namespace ui {

namespace {

ExceptionHandler& installedHandler()
{
    // A function-local static is built on first use, so a handler can be installed before any
    // action runs.
    static ExceptionHandler handler;
    return handler;
}

QString messageOf(const std::exception_ptr& error)
{
    // Rethrowing is the only way to read an exception_ptr. Anything not derived from
    // std::exception gets the fixed fallback text.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Неизвестная ошибка");
    }
}

bool handledElsewhere(const std::exception_ptr& error, QWidget* parent)
{
    const ExceptionHandler& handler = installedHandler();
    if (!handler)
        return false;
    // A handler that throws counts as not having dealt with the error, so the error box still
    // shows the original error.
    try {
        return handler(error, parent);
    } catch (...) {
        qCWarning(lcApp) << "exception handler failed:" << messageOf(std::current_exception());
        return false;
    }
}

// dialogs: nullptr for the current ones, looked up only when there is something to show.
void report(const std::exception_ptr& error, QWidget* parent, Dialogs* dialogs)
{
    if (handledElsewhere(error, parent))
        return;
    const QString message = messageOf(error);
    qCWarning(lcApp) << "action failed:" << message;
    // Failing to show the box is only logged at critical level: the boundary must not throw
    // itself.
    try {
        (dialogs ? *dialogs : currentDialogs()).showMessage(PromptKind::Error, caption::error, message, parent);
    } catch (...) {
        qCCritical(lcApp) << "could not show the error:" << messageOf(std::current_exception());
    }
}

bool runActionReportingTo(Dialogs* dialogs, QWidget* parent, const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (...) {
        report(std::current_exception(), parent, dialogs);
        return false;
    }
}

} // namespace

ExceptionHandler setExceptionHandler(ExceptionHandler handler)
{
    // Returns the previous handler so that a caller can put it back later.
    return std::exchange(installedHandler(), std::move(handler));
}

bool runAction(QWidget* parent, const std::function<void()>& action)
{
    return runActionReportingTo(nullptr, parent, action);
}

bool runAction(QWidget* parent, const std::function<void()>& action, Dialogs& dialogs)
{
    return runActionReportingTo(&dialogs, parent, action);
}

} // namespace ui
