/*
 * Drives the sign-in dialog through its named child widgets. It checks the two remember boxes and
 * their enabling, the administrator box that clears and locks them, the values returned on OK, and
 * the tabs. It also covers the Authorize entry point, both when cancelled and when signing in to a
 * test database from command-line arguments. Dialogs that Authorize runs modally are answered from
 * a zero-delay QTimer, which fires once the modal event loop is running.
 */
#include "session/Authorization.h"

#include "base/MemorySecretStore.h"
#include "base/MemorySettingsStore.h"
#include "session/ClientManager.h"
#include "support/db/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Uses fixed values so tests can compare whole settings; only the remember and automatic flags
// vary.
session::TDBConnectSetting storedSettings(bool remember, bool automatic)
{
    session::TDBConnectSetting setting;
    setting.UserName = QStringLiteral("IVANOV");
    setting.Password = QStringLiteral("secret");
    setting.PrimaryDBServer = QStringLiteral("dbhost");
    setting.SecondaryDBServer = QStringLiteral("dbspare");
    setting.Database = QStringLiteral("/data/varnel.fdb");
    setting.SaveUserNamePassword = remember;
    setting.AutoAuthorization = automatic;
    return setting;
}

// Looks up the three check boxes by object name once, so each test can read their state as one
// tuple.
struct Boxes {
    explicit Boxes(const QDialog& form)
        : admin(form.findChild<QCheckBox*>(QStringLiteral("cbSysdba")))
        , remember(form.findChild<QCheckBox*>(QStringLiteral("cbSaveUserNamePassword")))
        , automatic(form.findChild<QCheckBox*>(QStringLiteral("cbAutoAuthorization")))
    {
    }
    // checked/enabled of remember and automatic
    std::tuple<bool, bool, bool, bool> state() const
    {
        return {remember->isChecked(), remember->isEnabled(), automatic->isChecked(), automatic->isEnabled()};
    }
    QCheckBox* admin;
    QCheckBox* remember;
    QCheckBox* automatic;
};

// With remember stored off and automatic on, automatic keeps its tick but is disabled. Ticking
// remember enables it, and unticking disables it again without clearing the tick.
TEST(AuthorizationTest, AutomaticSignInIsEditableOnlyWhileRememberIsTicked)
{
    const session::TDBConnectSetting stored = storedSettings(false, true);
    session::TAuthorizationForm form(stored);
    Boxes boxes(form);
    EXPECT_EQ(boxes.state(), std::make_tuple(false, true, true, false)) << "disabled, its tick kept";
    boxes.remember->click();
    EXPECT_EQ(boxes.state(), std::make_tuple(true, true, true, true));
    boxes.remember->click();
    EXPECT_EQ(boxes.state(), std::make_tuple(false, true, true, false));
}

// For each stored pair, the administrator box clears and disables both boxes. Unticking it
// restores the stored ticks, with remember enabled and automatic enabled only if remember is
// ticked; for example, {true, false} gives (true, true, false, true).
TEST(AuthorizationTest, AsAdministratorClearsAndLocksTheRememberBoxesAndUntickingRestoresTheSettings)
{
    struct Case {
        bool remember;
        bool automatic;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "remember " << c.remember << ", automatic " << c.automatic);
        const session::TDBConnectSetting stored = storedSettings(c.remember, c.automatic);
        session::TAuthorizationForm form(stored);
        Boxes boxes(form);
        EXPECT_FALSE(boxes.admin->isChecked()) << "never stored: starts unticked";
        EXPECT_EQ(boxes.admin->focusPolicy(), Qt::ClickFocus) << "skipped by the Tab key";
        boxes.admin->click();
        EXPECT_EQ(boxes.state(), std::make_tuple(false, false, false, false));
        boxes.admin->click();
        EXPECT_EQ(boxes.state(), std::make_tuple(c.remember, true, c.automatic, c.remember));
    }
}

// The edited fields and AsSysdba come back. SaveUserNamePassword is false because the
// administrator box cleared it, and SettingsFromCommandLine, which no control shows, keeps the
// stored true.
TEST(AuthorizationTest, OkCopiesWhatWasEnteredAndKeepsTheCommandLineFlag)
{
    session::TDBConnectSetting stored = storedSettings(true, false);
    stored.SettingsFromCommandLine = true;
    session::TAuthorizationForm form(stored);
    EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("edPassword"))->text(), QStringLiteral("secret"));
    EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("edPassword"))->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("edDatabase"))->text(), QStringLiteral("/data/varnel.fdb"));
    form.findChild<QLineEdit*>(QStringLiteral("edUserName"))->setText(QStringLiteral("PETROV"));
    form.findChild<QLineEdit*>(QStringLiteral("edPassword"))->setText(QStringLiteral("другой"));
    form.findChild<QLineEdit*>(QStringLiteral("edPrimaryDBServer"))->setText(QStringLiteral("127.0.0.1"));
    form.findChild<QCheckBox*>(QStringLiteral("cbSysdba"))->click();
    form.findChild<QPushButton*>(QStringLiteral("btnOk"))->click();

    EXPECT_EQ(form.result(), QDialog::Accepted);
    session::TDBConnectSetting expected = stored;
    expected.UserName = QStringLiteral("PETROV");
    expected.Password = QStringLiteral("другой");
    expected.PrimaryDBServer = QStringLiteral("127.0.0.1");
    expected.AsSysdba = true;
    expected.SaveUserNamePassword = false;
    EXPECT_EQ(form.DBConnectParam(), expected);
}

TEST(AuthorizationTest, TabsShowTheirPanel)
{
    const session::TDBConnectSetting stored = storedSettings(false, false);
    session::TAuthorizationForm form(stored);
    // Shows the dialog first, since isVisible stays false for children of a hidden dialog.
    form.show();
    auto* tabs = form.findChild<QTabBar*>(QStringLiteral("tsMain"));
    auto* identification = form.findChild<QWidget*>(QStringLiteral("pIdentification"));
    auto* options = form.findChild<QWidget*>(QStringLiteral("pOptions"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Идентификация"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Настройка"));
    EXPECT_TRUE(identification->isVisible());
    EXPECT_FALSE(options->isVisible());
    tabs->setCurrentIndex(1);
    EXPECT_FALSE(identification->isVisible());
    EXPECT_TRUE(options->isVisible());
}

TEST(AuthorizationTest, CancelConnectsNothing)
{
    session::TClientManager manager(std::make_unique<vn::MemorySettingsStore>(),
                                    std::make_unique<vn::MemorySecretStore>());
    manager.Settings().DBConnectSetting = storedSettings(true, true);
    const session::TDBConnectSetting before = manager.Settings().DBConnectSetting;
    // The dialog is answered once it runs modally.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    });
    EXPECT_EQ(session::Authorize(manager), QDialog::Rejected);
    EXPECT_FALSE(manager.Connected());
    EXPECT_EQ(manager.Settings().DBConnectSetting, before);
}

// As scripts/run starts the program on the demo database (an embedded file, "-db:<file> -u:VNADMIN"): the dialog
// comes up with VNADMIN and no password, and Enter signs in, the embedded engine asking for none.
TEST(AuthorizationTest, TheDemoDatabaseSignsInWithEnterAndNoPassword)
{
    vntest::TestDatabase database;
    session::TClientManager manager(std::make_unique<vn::MemorySettingsStore>(),
                                    std::make_unique<vn::MemorySecretStore>());
    // Passes the arguments as on a command line and loads them into the settings before Authorize
    // opens the dialog; Load must succeed.
    manager.Settings().SetCommandLine({QStringLiteral("-db:") + database.path(), QStringLiteral("-u:VNADMIN")});
    ASSERT_TRUE(manager.Settings().Load().ok());
    QString user;
    // Starts non-empty so that an empty result proves the field was read and held no password.
    QString password = QStringLiteral("-");
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        user = dialog->findChild<QLineEdit*>(QStringLiteral("edUserName"))->text();
        password = dialog->findChild<QLineEdit*>(QStringLiteral("edPassword"))->text();
        // Sends Return to the focused widget, or to the dialog if nothing has focus, as a key
        // press would arrive.
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Return);
    });
    EXPECT_EQ(session::Authorize(manager), QDialog::Accepted);
    EXPECT_EQ(user, QStringLiteral("VNADMIN"));
    EXPECT_TRUE(password.isEmpty());
    EXPECT_TRUE(manager.Connected());
    EXPECT_EQ(manager.CurrentDBUsername(), QStringLiteral("VNADMIN"));
}

} // namespace
