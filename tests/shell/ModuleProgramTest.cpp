// The register module as the program puts it together: the main window makes the shared and register data modules,
// shows the module, and at the end frees the module before the data modules.
#include "base/MemorySecretStore.h"
#include "base/MemorySettingsStore.h"
#include "common/Common.Datasets.h"
#include "db/ErrorHandler.h"
#include "projdoc/ProjDoc.DM.h"
#include "projdoc/ProjDoc.Main.h"
#include "session/ClientManager.h"
#include "shell/Main.h"
#include "shell/ModuleHost.h"
#include "shell/Modules.h"
#include "support/app/SignIn.h"
#include "support/db/TestDatabase.h"
#include "support/ui/ScriptedDialogs.h"
#include "ui/ActionList.h"

#include <QAction>
#include <QPointer>

#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(ModuleProgramTest, TheMainWindowOwnsTheDataModulesAndShowsTheModule)
{
    // Clears any error handler an earlier test in the same executable left installed.
    db::ErrorHandler::uninstall();
    vntest::TestDatabase database;
    vntest::ScriptedDialogs dialogs;
    session::TClientManager manager(std::make_unique<vn::MemorySettingsStore>(),
                                    std::make_unique<vn::MemorySecretStore>());
    ASSERT_TRUE(manager.Connect(vntest::signInTo(database, QStringLiteral("IVANOV"))));
    // A QPointer turns null when the object it watches is destroyed, which lets the test see after
    // the window's scope whether the data modules went with it.
    QPointer<projdoc::TProjDoc2_DM> registerData;
    QPointer<common::TdmCommonDatasets> sharedData;
    {
        shell::TMainForm form(manager, shell::ProgramServices(manager));
        registerData = form.findChild<projdoc::TProjDoc2_DM*>();
        ASSERT_NE(registerData, nullptr);
        sharedData = form.findChild<common::TdmCommonDatasets*>();
        ASSERT_NE(sharedData, nullptr);
        // Parented to the window, so the window's destruction deletes both data modules.
        EXPECT_EQ(sharedData->parent(), &form);
        EXPECT_EQ(registerData->parent(), &form);
        form.show();
        // The module is shown by running its action, as the menu would.
        ASSERT_TRUE(form.Actions().execute(form.action(QStringLiteral("acShowProjDoc"))));
        auto* frame = dynamic_cast<projdoc::TProjDoc*>(form.ModuleHost().ShownFrame());
        ASSERT_NE(frame, nullptr);
        // The register data module's object dataset is open and holds three rows of the demo
        // database.
        EXPECT_EQ(registerData->dsetObject.recordCount(), 3);
        EXPECT_TRUE(frame->action(QStringLiteral("acCreateObject"))->isVisible());
    }
    // Both pointers are null once the form has left its scope: the data modules were freed with
    // the window.
    EXPECT_TRUE(registerData.isNull());
    EXPECT_TRUE(sharedData.isNull());
}

} // namespace
