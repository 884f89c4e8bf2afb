#pragma once

#include "session/ModuleFrame.h"

#include <QString>

#include <functional>
#include <map>

class QWidget;

namespace session {

// What the main window runs but other parts of the program provide. A part that is not built in leaves its entry
// empty; the main window then tells the user that the module is not available.
struct TMainFormServices {
    // The module frame classes by class name: "TProjDoc", "TGData_Main", "TfrmSpec", "TErrorsAndTasksFrame",
    // "TfrmWorkTime", "TfrmWayBill", "TDBServiceFrame", "TAdminFrame".
    std::map<QString, TModuleClass> modules;

    // Makes the data modules the main window owns (with it as their owner); run once by its constructor.
    std::function<void(QWidget* mainForm)> createDataModules;

    // The sign-in dialog and the connect that follows (Authorize by default); returns the dialog's result.
    std::function<int(QWidget* parent)> authorize;
    // The number of documentation errors waiting for the user; 0 when unknown or when the check fails.
    std::function<int()> getErrorCount;
    std::function<void(int count)> setErrorCount;
    // Whether the project-documentation frame has an issue chosen (it tells the user when not).
    std::function<bool(TModuleFrame* projDoc)> checkIssueSelected;

    std::function<void()> showBackupRestore;
    std::function<void()> showUpdateTables;
    // Browses the handbook of the code (PKT, STD, TYP, FRM).
    std::function<void(const QString& code)> browseHandBook;
    std::function<void()> doTunning;
    // The database update dialog (modal).
    std::function<void()> showDBUpdate;
};

// "Модуль недоступен в этой версии": what the user is told of a module or window the program does not have.
QString ModuleNotAvailableText();

} // namespace session
