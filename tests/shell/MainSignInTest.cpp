// The main window's sign-in flow against a copy of the demo database: version check, update offer, waiting errors,
// the first module, and the caption and user panel of both states.
#include "ModuleFrames.h"
#include "db/Error.h"
#include "session/DBErrorHook.h"
#include "shell/Main.h"
#include "shell/ModuleBar.h"
#include "shell/ModuleHost.h"
#include "support/app/ClientManagerTestSupport.h"
#include "support/app/RecordingExeptionForm.h"
#include "support/ui/ScriptedDialogs.h"
#include "ui/ActionList.h"

#include <QAction>
#include <QDialog>
#include <QDir>

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using namespace vntest;

// The fields below are read by the lambdas in services() when the sign-in runs, not when
// services() is called, so a test can change them between two sign-ins on the same form.
class MainSignInTest : public ClientManagerTest {
protected:
    // The window's services with fake modules and a sign-in that connects as `user` without a dialog.
    session::TMainFormServices services()
    {
        session::TMainFormServices result;
        result.modules.emplace(QStringLiteral("TProjDoc"), session::TModuleClass::of<FakeProjDoc>());
        result.modules.emplace(QStringLiteral("TErrorsAndTasksFrame"), session::TModuleClass::of<FakeErrors>());
        // On cancel it returns Rejected without calling Connect, so any connection made by an
        // earlier sign-in stays.
        result.authorize = [this](QWidget*) {
            if (!cancel)
                manager->Connect(signIn(user, asSysdba));
            return int(cancel ? QDialog::Rejected : QDialog::Accepted);
        };
        // The getter and setter only record values; errorCountSet keeps -1 unless the form calls
        // the setter, which lets a test tell a call with zero from no call at all.
        result.getErrorCount = [this] { return waitingErrors; };
        result.setErrorCount = [this](int count) { errorCountSet = count; };
        return result;
    }

    void signInThrough(shell::TMainForm& form)
    {
        // Goes through the form's action list, not authorize, so the form's own work after the
        // dialog (version check, first module, caption, user panel) runs too.
        form.Actions().execute(form.action(QStringLiteral("acAutorisation")));
    }

    void setClientVersion(const QString& version)
    {
        runAsSysdba(QStringLiteral("execute procedure RSP_SETSETTING('ClientVersion', 1, :v, null, null, null)"),
                    {version});
    }

    // A fixed prefix followed by the path of the database copy.
    QString connectedCaption() const { return QStringLiteral("VARNEL Tessan - ") + database.path(); }

    QString user = QStringLiteral("IVANOV");
    bool asSysdba = false;
    bool cancel = false;
    int waitingErrors = 0;
    int errorCountSet = -1;
};

TEST_F(MainSignInTest, SignInShowsProjectDocumentationTheUserAndTheDatabase)
{
    vntest::ScriptedDialogs dialogs;
    shell::TMainForm form(*manager, services());
    signInThrough(form);
    EXPECT_TRUE(manager->Connected());
    EXPECT_EQ(form.windowTitle(), connectedCaption());
    EXPECT_EQ(form.UserInfoText(), QStringLiteral("Имя:Иванов Иван Иванович   Орг:ПБ «Варнель»"));
    EXPECT_TRUE(form.ModuleBar().moduleButtons()->isEnabled());
    EXPECT_EQ(form.ModuleHost().ShownFrame(), form.GetModuleFrame<FakeProjDoc>());
    EXPECT_FALSE(form.action(QStringLiteral("acShowAdminModule"))->isVisible()) << "not an administrator";
    // With no waiting errors the form never calls setErrorCount.
    EXPECT_EQ(errorCountSet, -1);
}

// SYSDBA, used for maintenance, has no register user: told once at sign-in what it can and cannot do.
TEST_F(MainSignInTest, AnAccountWithoutARegisterUserIsToldOnce)
{
    vntest::ScriptedDialogs dialogs;
    user = QStringLiteral("SYSDBA");
    dialogs.expectInfo(QStringLiteral("Учётная запись «SYSDBA» не связана с пользователем реестра"));
    shell::TMainForm form(*manager, services());
    signInThrough(form);
    dialogs.verify();
    EXPECT_TRUE(manager->Connected());
    EXPECT_FALSE(manager->HasRegisterUser());
    EXPECT_EQ(form.ModuleHost().ShownFrame(), form.GetModuleFrame<FakeProjDoc>());
    // The only dialog is the info about the missing register user.
    EXPECT_EQ(dialogs.shown().size(), 1u);
    // CurrentUserID must throw for such an account; the message text is checked so that some other
    // runtime_error does not pass.
    try {
        manager->CurrentUserID();
        ADD_FAILURE() << "no register user, no key";
    } catch (const std::runtime_error& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("это действие ей недоступно")))
            << error.what();
    }

    // A register user is not told.
    user = QStringLiteral("IVANOV");
    // A second sign-in on the same form as a register user adds no dialog, so the count stays at
    // one.
    signInThrough(form);
    EXPECT_TRUE(manager->HasRegisterUser());
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

TEST_F(MainSignInTest, AdministratorSeesTheAdministrationItem)
{
    vntest::ScriptedDialogs dialogs;
    user = QStringLiteral("VNADMIN");
    asSysdba = true;
    shell::TMainForm form(*manager, services());
    signInThrough(form);
    ASSERT_TRUE(manager->Connected());
    EXPECT_TRUE(form.action(QStringLiteral("acShowAdminModule"))->isVisible());
    // The item is visible, but with no administration module supplied, executing it only shows the
    // not-available message.
    dialogs.expectInfo(QStringLiteral("Модуль недоступен в этой версии"));
    form.Actions().execute(form.action(QStringLiteral("acShowAdminModule")));
}

// The account is closed while the user works; the keep-alive rebuilds the lost attachment and the server refuses
// the session: the window shows the signed-out state and says why once.
TEST_F(MainSignInTest, ASessionTheKeepAliveGivesUpShowsTheSignedOutStateAndWhyOnce)
{
    vntest::ScriptedDialogs dialogs;
    shell::TMainForm form(*manager, services());
    signInThrough(form);
    ASSERT_TRUE(manager->Connected());
    // Closing the account and then killing the attachment makes the keep-alive rebuild it, and the
    // server then refuses IVANOV.
    runAsSysdba(QStringLiteral("update RUSERS set N_STATUS = 0 where NAME = 'IVANOV'"));
    killAttachment(attachmentId());
    // Every database error is answered with Raise, so the refusal from the rebuilt attachment is
    // raised as an error.
    db::ErrorHandler::install([](db::Error&, db::Attachment*) { return db::ErrorDecision::Raise; });
    dialogs.expectInfo(QStringLiteral("Соединение с базой данных закрыто: сервер отказал в работе (Работа в системе "
                                      "для пользователя IVANOV запрещена). Для продолжения работы выполните вход "
                                      "заново."));
    // Called directly instead of waiting for the keep-alive timer to fire.
    manager->ConnectionManager().OnKeepConnectionTimer();
    dialogs.verify();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Вход в БД не выполнен"));
    EXPECT_TRUE(form.UserInfoText().isEmpty());
    EXPECT_FALSE(form.ModuleBar().moduleButtons()->isEnabled());
    EXPECT_EQ(form.ModuleHost().ShownFrame(), nullptr);
}

TEST_F(MainSignInTest, WaitingErrorsAreCountedAnnouncedAndTheErrorsModuleShown)
{
    vntest::ScriptedDialogs dialogs;
    // Three waiting errors: the form must pass 3 to setErrorCount, announce them and open the
    // errors module instead of project documentation.
    waitingErrors = 3;
    dialogs.expectInfo(QStringLiteral("Имеются ошибки. Просмотрите"));
    shell::TMainForm form(*manager, services());
    signInThrough(form);
    EXPECT_EQ(errorCountSet, 3);
    EXPECT_EQ(form.ModuleHost().ShownFrame(), form.GetModuleFrame<FakeErrors>());
    // Only the errors frame exists, so the project-documentation frame was never made.
    EXPECT_EQ(form.ModuleHost().ModuleFrames().size(), 1u) << "project documentation is not opened";
}

// One answer to the update offer: the answer given, whether showDBUpdate is supplied, the infos
// expected after the question, and whether the connection survives.
struct MismatchCase {
    const char* what;
    ui::Answer answer;
    bool updateBuiltIn;
    QStringList infos;
    bool stillConnected;
};

TEST_F(MainSignInTest, DatabaseOfAnotherVersionIsNeverWorkedWithUnanswered)
{
    // No disconnects; Yes with the update supplied runs it once, asks for a restart and keeps the
    // connection; Yes without it shows the not-available message and disconnects.
    const std::vector<MismatchCase> cases = {
        {"No disconnects", ui::Answer::No, true, {}, false},
        {"Yes runs the update and ends the program",
         ui::Answer::Yes,
         true,
         {QStringLiteral("Для продолжения работы перезапустите программу")},
         true},
        {"Yes without the update built in disconnects",
         ui::Answer::Yes,
         false,
         {QStringLiteral("Модуль недоступен в этой версии")},
         false},
    };
    // Set once before the loop; each case's sign-in meets the same mismatch.
    setClientVersion(QStringLiteral("2.3.01.05"));
    for (const MismatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh ScriptedDialogs for each case, so one case's expectations cannot carry over.
        vntest::ScriptedDialogs dialogs;
        dialogs.expectError(QStringLiteral("Версия базы данных '2.3.01'. Версия приложения: '2.3.02'."));
        dialogs.expectWarning(c.answer, QStringLiteral("Желаете обновить БД?"));
        for (const QString& info : c.infos)
            dialogs.expectInfo(info);
        session::TMainFormServices withUpdate = services();
        int updates = 0;
        // Leaving showDBUpdate empty stands for an update that is not built in.
        if (c.updateBuiltIn)
            withUpdate.showDBUpdate = [&] { ++updates; };
        shell::TMainForm form(*manager, std::move(withUpdate));
        form.show();
        signInThrough(form);
        dialogs.verify();
        ASSERT_FALSE(dialogs.shown().empty());
        // The first dialog, the version error, carries the program name as its caption.
        EXPECT_EQ(dialogs.shown().front().caption, QStringLiteral("VARNEL Tessan"));
        EXPECT_EQ(manager->Connected(), c.stillConnected);
        // No module is shown in any case, even when the connection stays.
        EXPECT_EQ(form.ModuleHost().ShownFrame(), nullptr);
        EXPECT_EQ(updates, c.updateBuiltIn && c.answer == ui::Answer::Yes ? 1 : 0);
        if (!c.stillConnected) {
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Вход в БД не выполнен"));
            EXPECT_TRUE(form.UserInfoText().isEmpty());
        }
        // Each case must start its sign-in from a disconnected manager.
        manager->Disconnect();
    }
}

TEST_F(MainSignInTest, CancellingWhileConnectedHidesTheModuleButKeepsTheConnection)
{
    vntest::ScriptedDialogs dialogs;
    shell::TMainForm form(*manager, services());
    signInThrough(form);
    ASSERT_TRUE(manager->Connected());
    // Now authorize returns Rejected without connecting: the connection, caption and module
    // buttons stay, only the shown module is dropped.
    cancel = true;
    signInThrough(form);
    EXPECT_TRUE(manager->Connected());
    EXPECT_EQ(form.ModuleHost().ShownFrame(), nullptr);
    EXPECT_EQ(form.windowTitle(), connectedCaption());
    EXPECT_TRUE(form.ModuleBar().moduleButtons()->isEnabled());
}

TEST_F(MainSignInTest, FailedSignInLeavesTheWindowInTheNotConnectedState)
{
    vntest::ScriptedDialogs dialogs;
    // Copied from services() before the first form is built; its authorize is replaced below.
    session::TMainFormServices failing = services();
    // The first form signs in normally so that a connection exists before the failing sign-in.
    shell::TMainForm form(*manager, services());
    signInThrough(form);
    ASSERT_EQ(form.windowTitle(), connectedCaption());

    // A wrong database: the old connection is gone, the error has been shown by the error dialog.
    user = QStringLiteral("IVANOV");
    QString missing;
    // Points at the database path plus a suffix that names no file, and keeps that path for the
    // message check.
    failing.authorize = [this, &missing](QWidget*) {
        session::TDBConnectSetting wrong = signIn(user);
        wrong.Database += QStringLiteral(".missing");
        missing = wrong.Database;
        manager->Connect(wrong);
        return int(QDialog::Accepted);
    };
    shell::TMainForm second(*manager, std::move(failing));
    // Records errors instead of showing them; the hook sends database errors to it, with messages
    // read from err_rus.txt.
    RecordingExeptionForm errorDialog(QStringLiteral(VARNEL_RESOURCES_DIR "/err_rus.txt"));
    session::DBErrorHook hook(errorDialog);
    // execute returns false because the sign-in failed.
    EXPECT_FALSE(second.Actions().execute(second.action(QStringLiteral("acAutorisation"))));
    ASSERT_EQ(errorDialog.shown.size(), 1u);
    // The message names the file the user has to look for.
    EXPECT_EQ(errorDialog.shown[0].userMessage,
              QStringLiteral("Файл базы данных %1 не найден.").arg(QDir::toNativeSeparators(missing)));
    EXPECT_FALSE(manager->Connected());
    EXPECT_EQ(second.windowTitle(), QStringLiteral("Вход в БД не выполнен"));
    EXPECT_FALSE(second.ModuleBar().moduleButtons()->isEnabled());
}

} // namespace
