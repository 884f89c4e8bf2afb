/*
 * Puts the errors module into the main window's services. It provides a frame factory over the
 * data module found when the frame is made, a getter and a setter for the waiting-error count that
 * go through the same source, and a connection that runs the errors check on each due tick. The
 * source is called at each use, so a data module made after registration is still found.
 */
#include "workflow/ErrorsAndTasks.Register.h"

#include "session/ConnectionManager.h"
#include "workflow/ErrorsAndTasks.DM.h"
#include "workflow/ErrorsAndTasks.Main.h"

namespace workflow {

session::TModuleClass ErrorsModuleClass(TErrorsSource errors)
{
    session::TModuleClass moduleClass{std::type_index(typeid(TErrorsAndTasksFrame)), {}};
    // An empty source or a null data module aborts through qFatal, because the frame holds a
    // reference to the data module.
    moduleClass.create = [errors = std::move(errors)]() -> std::unique_ptr<session::TModuleFrame> {
        TdmErrorsAndTasks* dm = errors ? errors() : nullptr;
        if (!dm)
            qFatal("the errors module was asked for before its data module was made");
        return std::make_unique<TErrorsAndTasksFrame>(*dm);
    };
    return moduleClass;
}

void RegisterErrorsModule(session::TMainFormServices& services, TErrorsSource errors)
{
    // insert_or_assign replaces an earlier registration under the same name.
    services.modules.insert_or_assign(QStringLiteral("TErrorsAndTasksFrame"), ErrorsModuleClass(errors));
    services.getErrorCount = [errors] {
        TdmErrorsAndTasks* dm = errors();
        // With no data module the count is 0.
        return dm ? dm->SignInErrorCount() : 0;
    };
    services.setErrorCount = [errors](int count) {
        if (TdmErrorsAndTasks* dm = errors())
            dm->SetErrorCount(count);
    };
}

QMetaObject::Connection ConnectErrorsCheck(session::TConnectionManager& connection, TdmErrorsAndTasks& errors)
{
    // With the data module as the context object, Qt drops the connection when it is destroyed, so
    // the captured reference is never used afterwards.
    return QObject::connect(&connection, &session::TConnectionManager::taskCheckDue, &errors,
                            [&errors] { errors.aclErrors.execute(errors.acCheck4Errors); });
}

} // namespace workflow
