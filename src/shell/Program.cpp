// The program: the client manager and per-user settings, the error dialog, the splash, the main window and the
// sign-in over it.
#include "base/IniSettingsStore.h"
#include "base/KeychainSecretStore.h"
#include "base/Logging.h"
#include "base/TerminationSignal.h"
#include "db/ShutdownSignal.h"
#include "session/ClientManager.h"
#include "session/DBErrorHook.h"
#include "session/ExeptionForm.h"
#include "session/RuntimeFiles.h"
#include "session/Version.h"
#include "shell/Main.h"
#include "shell/Modules.h"
#include "shell/QtTranslations.h"
#include "ui/ActionList.h"
#include "ui/Dialogs.h"
#include "ui/QtDesktop.h"
#include "ui/QtDialogs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLocale>
#include <QTimer>

#include <memory>

namespace {

// "-db:~/..." as typed in a shell reaches the program unexpanded (the shell expands "~" only at a word's start).
QStringList programArguments()
{
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString prefix = QStringLiteral("-db:~/");
    for (QString& argument : arguments) {
        if (argument.startsWith(prefix))
            argument = QStringLiteral("-db:") + QDir::home().filePath(argument.mid(prefix.size()));
    }
    return arguments;
}

} // namespace

int main(int argc, char** argv)
{
    shell::RussianSystemLocale russianLocale;
    QApplication application(argc, argv);
    russianLocale.Restore();
    QApplication::setApplicationName(QStringLiteral("varnel"));
    QApplication::setApplicationVersion(QString::fromUtf8(session::kVersionText));
    QApplication::setDesktopFileName(QStringLiteral("varnel"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/varnel.svg")));
    vn::installMessageHandler();
    // The interface is Russian whatever the machine's locale: dates, numbers and sorting as the office reads them.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const std::unique_ptr<QTranslator> qtTranslations = shell::InstallQtTranslations();
    const std::unique_ptr<QTranslator> missingQtTranslations = shell::InstallMissingQtTranslations();
    // A termination signal (log-out, shut-down) ends the program in order, as closing it would, without the question:
    // our own handler from the start, and the database library's callback once that library has taken the signal.
    // exit(), not quit(): quit() would go through the windows' close handlers (the question) and may be refused, and
    // exit() also ends a modal dialog's loop, such as the sign-in dialog's.
    const auto quitInOrder = [] {
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    };
    vn::setTerminationSignalHandler(quitInOrder);
    db::setShutdownSignalHandler(quitInOrder);

    ui::QtDialogs dialogs;
    ui::setCurrentDialogs(&dialogs);
    ui::QtDesktop desktop;
    ui::setCurrentDesktop(&desktop);

    session::TClientManager clientManager(std::make_unique<vn::IniSettingsStore>(),
                                          std::make_unique<vn::KeychainSecretStore>());
    clientManager.Settings().SetCommandLine(programArguments());
    clientManager.Settings().SetPasswordNotRememberedHandler(
        [](const QString& message) { ui::currentDialogs().InfoBox(message); });

    auto mainForm = std::make_unique<shell::TMainForm>(clientManager, shell::ProgramServices(clientManager));
    auto exeptionForm = std::make_unique<session::TExeptionForm>(
        session::findRuntimeFile(QStringLiteral("err_rus.txt")), mainForm.get());
    auto errorHook = std::make_unique<session::DBErrorHook>(*exeptionForm);

    mainForm->Actions().execute(mainForm->action(QStringLiteral("acShowHello")));
    mainForm->show();
    // The sign-in dialog comes over the shown main window.
    QTimer::singleShot(0, mainForm.get(), [&mainForm] {
        mainForm->Actions().execute(mainForm->action(QStringLiteral("acAutorisation")));
    });
    const int result = QApplication::exec();

    // Module frames go first, while everything they may use on their way out still exists; then the rest in the
    // reverse order of creation, the main window (which writes the settings) last but for the client manager.
    mainForm->FreeModuleFrames();
    errorHook.reset();
    exeptionForm.reset();
    mainForm.reset();
    vn::setTerminationSignalHandler({});
    return result;
}
