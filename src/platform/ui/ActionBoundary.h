#pragma once

#include <exception>
#include <functional>

class QWidget;

namespace ui {

class Dialogs;

// Deals with an exception that another layer raised (the database layer registers the error dialog here, and ends
// its silent aborts here). Returns true when it dealt with the exception, false to leave it to the boundary.
using ExceptionHandler = std::function<bool(std::exception_ptr error, QWidget* parent)>;

// Installs the handler offered every exception first; returns the one installed before (an empty one by default).
ExceptionHandler setExceptionHandler(ExceptionHandler handler);

// The one boundary every user action runs through, so that no exception leaves a Qt slot: runs action; an exception
// goes to the exception handler and, when that does not take it, is shown once in an error box ("Ошибка") of
// the current Dialogs over parent. Returns true when the action ran to its end.
bool runAction(QWidget* parent, const std::function<void()>& action);
// The same, showing errors through the given dialogs.
bool runAction(QWidget* parent, const std::function<void()>& action, Dialogs& dialogs);

} // namespace ui
