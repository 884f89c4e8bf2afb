// Every module of the program as a user signed in through the loopback Firebird server sees it: the main window,
// made as the program makes it, shows each module the user may open, and every dataset the window, its data modules
// and its module frames hold is opened with the parameters it has. None may be refused for want of a grant
// ("no permission for ..."). Runs only when VARNEL_TEST_FB_SERVER names the server.
#include "base/MemorySecretStore.h"
#include "base/MemorySettingsStore.h"
#include "common/Common.Datasets.h"
#include "db/DataSet.h"
#include "db/Error.h"
#include "db/ErrorHandler.h"
#include "gdata/GData.Context.h"
#include "gdata/GData.DM.h"
#include "report/DataRegistry.h"
#include "session/ClientManager.h"
#include "shell/Main.h"
#include "shell/Modules.h"
#include "support/db/ServerDemoAccount.h"
#include "support/db/TestDatabase.h"
#include "support/ui/ScriptedDialogs.h"
#include "ui/ActionList.h"
#include "workflow/WayBill.Context.h"
#include "workflow/WayBill.DM.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

bool isPermissionError(const db::Error& error)
{
    return error.sqlCode() == -551 || error.serverMessage().contains(QStringLiteral("no permission")) ||
           error.message().contains(QStringLiteral("no permission"));
}

// Opens every dataset under owner that is closed and has a statement; what else the server answers (a master
// without a row, a rule) is no matter here.
void openEveryDataset(QObject& owner)
{
    for (db::DataSet* dataSet : owner.findChildren<db::DataSet*>()) {
        if (dataSet->isOpen() || dataSet->baseSelectSql().trimmed().isEmpty())
            continue;
        try {
            dataSet->open();
        } catch (const std::exception&) {
        }
    }
}

TEST(ModuleDatasetsServerTest, EveryDatasetOfEveryModuleOpensForTheDemoUserAndTheDemoAdministrator)
{
    if (vntest::testServer().isEmpty())
        GTEST_SKIP() << "VARNEL_TEST_FB_SERVER is not set: no loopback Firebird server";
    for (const auto& [demoUser, role] :
         {std::pair{"IVANOV", "VN_USERS"}, std::pair{"VNADMIN", "RDB$ADMIN"}, std::pair{"VNADMIN", "VN_USERS"}}) {
        SCOPED_TRACE(std::string(demoUser) + " as " + role);
        vntest::TestDatabase database;
        const vntest::ServerDemoAccount account(database, QString::fromLatin1(demoUser), QString::fromLatin1(role));
        session::TClientManager manager(std::make_unique<vn::MemorySettingsStore>(),
                                        std::make_unique<vn::MemorySecretStore>());
        session::TDBConnectSetting signIn;
        signIn.UserName = account.name();
        signIn.Password = account.params().password;
        signIn.PrimaryDBServer = vntest::testServer();
        signIn.Database = database.path();
        signIn.AsSysdba = account.params().role == QStringLiteral("RDB$ADMIN");
        ASSERT_TRUE(manager.Connect(signIn));
        QStringList refused;
        db::ErrorHandler::install([&](db::Error& error, db::Attachment*) {
            if (isPermissionError(error))
                refused << QStringLiteral("%1: %2").arg(error.serverMessage(), error.statementText().simplified());
            return db::ErrorDecision::Raise;
        });
        int datasets = 0;
        {
            vntest::ScriptedDialogs dialogs;
            shell::TMainForm form(manager, shell::ProgramServices(manager));
            form.show();
            for (const char* module : {"acShowProjDoc", "acCommonData", "acShowSpecModule", "acErrorsAndTasks",
                                       "acShowWorkTimeModule", "acShowWayBillModule", "acShowAdminModule"}) {
                SCOPED_TRACE(module);
                QAction* show = form.action(QString::fromLatin1(module));
                if (!show->isVisible() || !show->isEnabled())
                    continue;
                form.Actions().execute(show);
                openEveryDataset(form);
            }
            // The general data's and the waybills' data modules are held outside the window's object tree: made
            // here again, as the program makes them, on the same session.
            report::DataRegistry gdataRegistry;
            gdata::TGData_DM gdataData(gdata::SessionContext(manager, gdataRegistry));
            report::DataRegistry wayBillRegistry;
            workflow::TWayBillContext wayBillContext;
            wayBillContext.manager = &manager;
            wayBillContext.common = form.findChild<common::TdmCommonDatasets*>();
            wayBillContext.registry = &wayBillRegistry;
            workflow::TdmWayBill wayBillData(wayBillContext);
            openEveryDataset(gdataData);
            openEveryDataset(wayBillData);
            datasets = static_cast<int>(form.findChildren<db::DataSet*>().size() +
                                        gdataData.findChildren<db::DataSet*>().size() +
                                        wayBillData.findChildren<db::DataSet*>().size());
        }
        db::ErrorHandler::uninstall();
        EXPECT_GT(datasets, 60) << "every module's data module is made and holds its datasets";
        EXPECT_TRUE(refused.isEmpty()) << refused.size() << " refused:\n" << refused.join(u'\n').toStdString();
    }
}

} // namespace
