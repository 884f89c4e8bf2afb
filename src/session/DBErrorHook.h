#pragma once

#include "ui/ActionBoundary.h"

#include <exception>

class QWidget;

namespace session {

class TExeptionForm;

// Connects the error dialog to the program while it lives: every database error raised by the data-access layer
// goes to HandleFIBError, and so does a database error that reaches a user action's boundary without having been
// shown; a silent abort, or an error already shown, ends the action without another message.
class DBErrorHook {
public:
    explicit DBErrorHook(TExeptionForm& form);
    ~DBErrorHook();
    DBErrorHook(const DBErrorHook&) = delete;
    DBErrorHook& operator=(const DBErrorHook&) = delete;

    // What the action boundary does with an exception; true when it was a database one and has been dealt with.
    static bool handleActionException(TExeptionForm& form, const std::exception_ptr& error);

private:
    ui::ExceptionHandler m_previousHandler;
};

} // namespace session
