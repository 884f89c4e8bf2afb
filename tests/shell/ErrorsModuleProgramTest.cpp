// The error tracker as the program puts it together: made with the main window's data modules, its module frame,
// the sign-in count, the errors-check timer and the register's "Новая ошибка".
#include "base/MemorySecretStore.h"
#include "base/MemorySettingsStore.h"
#include "db/ErrorHandler.h"
#include "projdoc/ProjDoc.DM.h"
#include "projdoc/ProjDoc.Main.h"
#include "projdoc/ProjDoc.Types.h"
#include "session/ClientManager.h"
#include "shell/Main.h"
#include "shell/ModuleHost.h"
#include "shell/Modules.h"
#include "support/app/SignIn.h"
#include "support/db/TestDatabase.h"
#include "support/ui/ScriptedDialogs.h"
#include "ui/ActionList.h"
#include "workflow/ErrorsAndTasks.Actions.h"
#include "workflow/ErrorsAndTasks.DM.h"
#include "workflow/ErrorsAndTasks.Edit.h"
#include "workflow/ErrorsAndTasks.Main.h"

#include <QAction>
#include <QDialog>
#include <QMenu>

#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(ErrorsModuleProgramTest, TheProgramWiresTheErrorTracker)
{
    db::ErrorHandler::uninstall();
    vntest::TestDatabase database;
    // One error waiting for IVANOV before he signs in.
    database.administer(QStringLiteral("insert into RERROR (PK_ERROR_ID, FK_ISSUED_ID, N_ORDER_NUM, N_PRIORITY, "
                                       "FK_ERROR_STATUS_ID, FK_QUS_USER_ID, FK_ANS_USER_ID, FK_SOLUTION_STATUS_ID) "
                                       "values (100, 1, 1, 5, 1, 1, 2, 7)"));
    vntest::ScriptedDialogs dialogs;
    session::TClientManager manager(std::make_unique<vn::MemorySettingsStore>(),
                                    std::make_unique<vn::MemorySecretStore>());
    ASSERT_TRUE(manager.Connect(vntest::signInTo(database, QStringLiteral("IVANOV"))));
    session::TMainFormServices services = shell::ProgramServices(manager);
    ASSERT_TRUE(services.getErrorCount && services.setErrorCount);
    shell::TMainForm form(manager, services);
    auto* tracker = form.findChild<workflow::TdmErrorsAndTasks*>();
    ASSERT_NE(tracker, nullptr);

    // The sign-in count, then the timer's check announces only what comes after it.
    EXPECT_EQ(services.getErrorCount(), 1);
    EXPECT_EQ(tracker->LastErrorCount(), 1);
    database.administer(QStringLiteral("insert into RERROR (PK_ERROR_ID, FK_ISSUED_ID, N_ORDER_NUM, N_PRIORITY, "
                                       "FK_ERROR_STATUS_ID, FK_QUS_USER_ID, FK_ANS_USER_ID, FK_SOLUTION_STATUS_ID) "
                                       "values (101, 1, 2, 5, 1, 1, 2, 7)"));
    dialogs.expectInfo(workflow::TdmErrorsAndTasks::kNewErrorsText);
    emit manager.ConnectionManager().taskCheckDue();
    EXPECT_EQ(tracker->LastErrorCount(), 2);

    form.show();
    ASSERT_TRUE(form.Actions().execute(form.action(QStringLiteral("acErrorsAndTasks"))));
    EXPECT_NE(dynamic_cast<workflow::TErrorsAndTasksFrame*>(form.ModuleHost().ShownFrame()), nullptr);

    // The register's new-error action opens the dialog for its current issue.
    ASSERT_TRUE(form.Actions().execute(form.action(QStringLiteral("acShowProjDoc"))));
    auto* register_ = dynamic_cast<projdoc::TProjDoc*>(form.ModuleHost().ShownFrame());
    ASSERT_NE(register_, nullptr);
    auto* registerData = form.findChild<projdoc::TProjDoc2_DM*>();
    ASSERT_NE(registerData, nullptr);
    db::DataSet& issues = registerData->dsetIssued;
    ASSERT_FALSE(issues.isEmpty());
    const qint64 issue = issues.fieldValue(u"ID").toInt64();
    qint64 dialogIssue = 0;
    workflow::TActionType dialogMode = workflow::atCloseError;
    auto* windows = form.findChild<workflow::TErrorsActions*>();
    ASSERT_NE(windows, nullptr);
    windows->SetExecDialog([&](QDialog& dialog) {
        auto& editor = dynamic_cast<workflow::TfrmErrorEdit&>(dialog);
        dialogIssue = editor.Id();
        dialogMode = editor.ActionType();
        return static_cast<int>(QDialog::Rejected);
    });
    // Like the register's other issue actions, it runs while the issue grid is the active one.
    register_->DBGridEhControlEnter(register_->Grid(projdoc::gIsuies));
    QAction* newError = register_->action(QStringLiteral("acNewError"));
    ASSERT_NE(newError, nullptr);
    EXPECT_TRUE(register_->ContextMenu()->actions().contains(newError));
    ASSERT_TRUE(register_->Actions().execute(newError));
    EXPECT_EQ(dialogIssue, issue);
    EXPECT_EQ(dialogMode, workflow::atNewError);
}

} // namespace
