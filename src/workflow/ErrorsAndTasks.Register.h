#pragma once

#include "session/MainFormServices.h"
#include "session/ModuleFrame.h"

#include <QMetaObject>

#include <functional>

namespace session {
class TConnectionManager;
}

namespace workflow {

class TdmErrorsAndTasks;

// Where the program's error tracker data module is found (null while there is none).
using TErrorsSource = std::function<TdmErrorsAndTasks*()>;

// The module frame class "TErrorsAndTasksFrame" over the data module the source answers when the frame is made.
session::TModuleClass ErrorsModuleClass(TErrorsSource errors);
// Adds the module and the sign-in count of waiting errors to the main window's services.
void RegisterErrorsModule(session::TMainFormServices& services, TErrorsSource errors);
// Runs the data module's check (acCheck4Errors) on every tick of the connection's errors-check timer.
QMetaObject::Connection ConnectErrorsCheck(session::TConnectionManager& connection, TdmErrorsAndTasks& errors);

} // namespace workflow
