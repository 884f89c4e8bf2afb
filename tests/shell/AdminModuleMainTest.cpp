// The administration module as the main window offers it: only to an administrator.
#include "admin/Admin.Main.h"
#include "common/Common.Datasets.h"
#include "shell/Main.h"
#include "shell/ModuleHost.h"
#include "support/app/ClientManagerTestSupport.h"
#include "support/ui/ScriptedDialogs.h"
#include "ui/ActionList.h"

#include <QAction>
#include <QDialog>

#include <gtest/gtest.h>

namespace {

// Builds the main window's services with the admin module registered and sign-in replaced by a
// direct connect as the current user.
class AdminModuleMainTest : public vntest::ClientManagerTest {
protected:
    session::TMainFormServices services(common::TdmCommonDatasets& datasets)
    {
        session::TMainFormServices result;
        // The admin module gets the test's datasets from the first provider, while the second
        // provider gives nullptr.
        admin::RegisterAdminModule(
            result, *manager, [&datasets] { return &datasets; }, [] { return nullptr; });
        // Signs in as administrator only for VNADMIN and always reports Accepted. Whether the
        // connect succeeded is checked afterwards through Connected.
        result.authorize = [this](QWidget*) {
            manager->Connect(signIn(user, user == QStringLiteral("VNADMIN")));
            return int(QDialog::Accepted);
        };
        return result;
    }

    // Set by each case before the form and its services are built.
    QString user;
};

TEST_F(AdminModuleMainTest, OnlyAnAdministratorSeesTheModuleWhichShowsTheUsers)
{
    const struct {
        const char* user;
        bool visible;
    } cases[] = {{"IVANOV", false}, {"VNADMIN", true}};
    for (const auto& c : cases) {
        user = QString::fromLatin1(c.user);
        vntest::ScriptedDialogs dialogs;
        dialogs.expectInfo(shell::TMainForm::kNotAvailableText); // the register module is not part of this program
        // New datasets for each case, over the manager's components.
        common::TdmCommonDatasets datasets(manager->Components());
        shell::TMainForm form(*manager, services(datasets));
        // Running acAutorisation calls the authorize service above.
        form.Actions().execute(form.action(QStringLiteral("acAutorisation")));
        ASSERT_TRUE(manager->Connected());
        QAction* admin = form.action(QStringLiteral("acShowAdminModule"));
        EXPECT_EQ(admin->isVisible(), c.visible) << c.user;
        if (c.visible) {
            form.Actions().execute(admin);
            auto* shown = qobject_cast<admin::TAdminFrame*>(form.ModuleHost().ShownFrame());
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(datasets.dsetUsersControl.isOpen());
            // More than one user row shows the users list was really loaded.
            EXPECT_GT(datasets.dsetUsersControl.recordCount(), 1);
        }
        // Frames are freed and the manager disconnected, so the next case starts signed out.
        form.FreeModuleFrames();
        manager->Disconnect();
    }
}

} // namespace
