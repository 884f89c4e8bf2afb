/*
 * Shows a dialog that checks the database's version against the update package and runs the
 * package's script as the database administrator. The constructor builds the widgets, connects the
 * actions and enables "Обновить БД" only when the package accepts the database version. A run
 * shows the script on the "SQL" page and counts its statements for the progress bar. It then hands
 * DatabaseUpdate hooks that release the program's connection, report progress, collect log lines
 * and note findings. Shutdown and StartUp act on the server directly and stay hidden until Ctrl+S.
 * DBUpdateContext gathers the inputs from the session, and ShowDBUpdate runs the dialog modally.
 */
#include "maintenance/Main.DBUpdate.h"

#include "base/SystemClock.h"
#include "dbupdate/DatabaseService.h"
#include "dbupdate/UpdatePackage.h"
#include "session/ClientManager.h"
#include "ui/ActionBoundary.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace maintenance {

namespace {

// checkVersion shows one of these two texts in the information box.
const QString kPossible = QStringLiteral("Обновление возможно.");
const QString kImpossible = QStringLiteral("ОБНОВЛЕНИЕ НЕВОЗМОЖНО. Обратитесь в техническую поддержку для "
                                           "получения обновления для вашей версии БД");

// The button mirrors the action: a click triggers the action, and the action's changed signal
// keeps the button's enabled state in step. The state is copied once at the start because changed
// fires only on later changes.
QPushButton* buttonFor(QAction* action, const QString& objectName)
{
    auto* button = new QPushButton(action->text());
    button->setObjectName(objectName);
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    button->setEnabled(action->isEnabled());
    return button;
}

// Adding the action to the dialog makes its shortcut work while the dialog is active, even when no
// button or menu shows the action.
QAction* makeAction(QWidget* owner, const QString& name, const QString& text)
{
    auto* action = new QAction(text, owner);
    action->setObjectName(name);
    owner->addAction(action);
    return action;
}

} // namespace

TfrmDBUpdate::TfrmDBUpdate(TDBUpdateContext context, QWidget* parent)
    : QDialog(parent)
    , m_context(std::move(context))
{
    // setupUi must come first because connectSignals and checkVersion use the actions and labels
    // it creates.
    setupUi();
    connectSignals();
    checkVersion();
}

void TfrmDBUpdate::setupUi()
{
    setObjectName(QStringLiteral("frmDBUpdate"));
    setWindowTitle(QStringLiteral("Обновление базы данных"));
    m_executeAction = makeAction(this, QStringLiteral("acExecuteSQL"), QStringLiteral("Обновить БД"));
    m_closeAction = makeAction(this, QStringLiteral("acClose"), QStringLiteral("Закрыть"));
    m_loadSqlAction = makeAction(this, QStringLiteral("acLoadSQL"), QStringLiteral("Загрузить из файла"));
    // This action has no text and no button, so Ctrl+S is the only way to reach it.
    m_showSqlAction = makeAction(this, QStringLiteral("acShowSQL"), QString());
    m_showSqlAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    m_shutdownAction = makeAction(this, QStringLiteral("acShutdown"), QStringLiteral("Shutdown"));
    m_startUpAction = makeAction(this, QStringLiteral("acStartUp"), QStringLiteral("StartUp"));

    m_parametersPage = new QWidget;
    m_packageVersionLabel = new QLabel;
    m_databaseVersionLabel = new QLabel;
    m_infoMemo = new QPlainTextEdit;
    m_infoMemo->setObjectName(QStringLiteral("mmInfo"));
    m_infoMemo->setReadOnly(true);
    m_sysdbaPasswordEdit = new QLineEdit;
    m_sysdbaPasswordEdit->setObjectName(QStringLiteral("edSysdbaPassword"));
    m_sysdbaPasswordEdit->setEchoMode(QLineEdit::Password);
    auto* versions = new QFormLayout;
    versions->addRow(QStringLiteral("Пакет обновлений для БД:"), m_packageVersionLabel);
    versions->addRow(QStringLiteral("Обновляемая БД:"), m_databaseVersionLabel);
    // An administrator's sign-in carries its own rights; anybody else names the server administrator's password.
    if (!m_context.signedInAsAdmin)
        versions->addRow(QStringLiteral("Пароль SYSDBA:"), m_sysdbaPasswordEdit);

    m_progressGroup = new QGroupBox(QStringLiteral(" Обновление  "));
    m_progressBar = new QProgressBar;
    m_progressBar->setObjectName(QStringLiteral("pbUpdateProcess"));
    m_resultLabel = new QLabel;
    m_resultLabel->setObjectName(QStringLiteral("lbResult"));
    QFont bold = m_resultLabel->font();
    bold.setBold(true);
    m_resultLabel->setFont(bold);
    auto* progress = new QFormLayout(m_progressGroup);
    progress->addRow(m_progressBar);
    progress->addRow(QStringLiteral("Результат:"), m_resultLabel);
    // The progress group stays hidden until the first run.
    m_progressGroup->setVisible(false);

    m_shutdownButton = buttonFor(m_shutdownAction, QStringLiteral("btnShutdown"));
    m_startUpButton = buttonFor(m_startUpAction, QStringLiteral("btnStartUp"));
    // These two buttons stay hidden until acShowSQLExecute shows them.
    m_shutdownButton->setVisible(false);
    m_startUpButton->setVisible(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_shutdownButton);
    buttons->addWidget(m_startUpButton);
    buttons->addStretch();
    buttons->addWidget(buttonFor(m_executeAction, QStringLiteral("btnExecuteSQL")));
    buttons->addWidget(buttonFor(m_closeAction, QStringLiteral("btnClose")));

    auto* parameters = new QVBoxLayout(m_parametersPage);
    parameters->addLayout(versions);
    parameters->addWidget(m_infoMemo);
    parameters->addWidget(m_progressGroup);
    parameters->addLayout(buttons);

    // The "SQL" and log pages are not added as tabs here; showPage adds each one the first time it
    // is needed.
    m_sqlPage = new QWidget;
    m_sqlMemo = new QPlainTextEdit;
    m_sqlMemo->setObjectName(QStringLiteral("mmSQLtext"));
    auto* sql = new QVBoxLayout(m_sqlPage);
    sql->addWidget(m_sqlMemo);
    sql->addWidget(buttonFor(m_loadSqlAction, QStringLiteral("btnLoadSQL")));

    m_logPage = new QWidget;
    m_logMemo = new QPlainTextEdit;
    m_logMemo->setObjectName(QStringLiteral("mmLog"));
    m_logMemo->setReadOnly(true);
    (new QVBoxLayout(m_logPage))->addWidget(m_logMemo);

    m_pages = new QTabWidget;
    m_pages->addTab(m_parametersPage, QStringLiteral("Параметры"));
    (new QVBoxLayout(this))->addWidget(m_pages);
    resize(640, 480);
}

void TfrmDBUpdate::connectSignals()
{
    // Wraps a handler so that it runs inside ui::runAction with the dialog. The outer lambda
    // copies the member pointer into the connected lambda, so the pointer is still valid when the
    // signal fires.
    const auto guarded = [this](void (TfrmDBUpdate::*method)()) {
        return [this, method] { ui::runAction(this, [this, method] { (this->*method)(); }); };
    };
    connect(m_executeAction, &QAction::triggered, this, guarded(&TfrmDBUpdate::acExecuteSQLExecute));
    // Close is not wrapped, because reject only ends the modal loop.
    connect(m_closeAction, &QAction::triggered, this, &QDialog::reject);
    connect(m_loadSqlAction, &QAction::triggered, this, guarded(&TfrmDBUpdate::acLoadSQLExecute));
    connect(m_showSqlAction, &QAction::triggered, this, guarded(&TfrmDBUpdate::acShowSQLExecute));
    connect(m_shutdownAction, &QAction::triggered, this, guarded(&TfrmDBUpdate::acShutdownExecute));
    connect(m_startUpAction, &QAction::triggered, this, guarded(&TfrmDBUpdate::acStartUpExecute));
}

void TfrmDBUpdate::checkVersion()
{
    m_packageVersionLabel->setText(dbupdate::UpdatePackage::packageVersion());
    m_databaseVersionLabel->setText(m_context.databaseVersion);
    const bool possible = dbupdate::UpdatePackage::accepts(m_context.databaseVersion);
    m_infoMemo->setPlainText(possible ? kPossible : kImpossible);
    // Disabling the action also makes acExecuteSQLExecute return at once, even when it is called
    // directly.
    m_executeAction->setEnabled(possible);
}

dbupdate::UpdateAccount TfrmDBUpdate::account() const
{
    // An administrator uses the sign-in account. Anyone else uses SYSDBA with whatever the
    // password field holds at the moment of the call.
    if (m_context.signedInAsAdmin)
        return {m_context.database, m_context.userName, m_context.password};
    return {m_context.database, QStringLiteral("SYSDBA"), m_sysdbaPasswordEdit->text()};
}

void TfrmDBUpdate::acExecuteSQLExecute()
{
    // The method is public, so this check keeps it from running when the version was refused or
    // after a successful run.
    if (!m_executeAction->isEnabled())
        return;
    m_progressGroup->setVisible(true);
    m_progressBar->setProperty("failed", false);
    m_progressBar->setValue(m_progressBar->minimum());
    // This fills the "SQL" page with the context's script. The run below uses m_context.script, so
    // edits made on that page do not change what runs.
    acLoadSQLExecute();
    const int total = dbupdate::DatabaseUpdate::statementCount(m_context.script);
    // The maximum is at least 1, so a script with no statements does not give a zero range.
    m_progressBar->setMaximum(std::max(total, 1));

    bool statementFailed = false;
    bool foundSomething = false;
    // This clock is used only when the context carries none. It is declared before routine, so it
    // lives longer than routine.
    const vn::SystemClock systemClock;
    dbupdate::DatabaseUpdate routine(account(), m_context.clock ? *m_context.clock : systemClock);
    // Any log line that starts with "StatementNo:" marks a failed statement. showFailure then
    // shows the log page instead of an error box. The last hook notes that the script reported
    // something it found in the data.
    routine.setHooks({m_context.releaseConnection, [this](int done, int all) { showProgress(done, all); },
                      [this, &statementFailed](const QString& line) {
                          statementFailed = statementFailed || line.startsWith(u"StatementNo:");
                          m_logMemo->appendPlainText(line);
                      },
                      [&foundSomething](const QString&) { foundSomething = true; }});
    const vn::Status status = routine.run(m_context.script);
    if (!status.ok()) {
        showFailure(status.failure(), statementFailed, routine.safetyCopy());
        return;
    }
    // The bar is filled because the last progress report may stop short of the maximum.
    m_progressBar->setValue(m_progressBar->maximum());
    // Disabling the action ends the update: updateAllowed() turns false and later clicks do
    // nothing.
    m_executeAction->setEnabled(false);
    m_resultLabel->setText(QStringLiteral("Обновление выполнено успешно"));
    // What the script found in the data (assignments sharing a number, files merged) is for the administrator to see.
    if (foundSomething)
        showPage(m_logPage, QStringLiteral("Лог обновления"));
}

// For example, done 3 and all 10 gives "Выполнено 3 из 10". Processing events lets the bar and
// label repaint while the run is in progress.
void TfrmDBUpdate::showProgress(int done, int total)
{
    m_progressBar->setValue(done);
    m_resultLabel->setText(QStringLiteral("Выполняется обновление. Выполнено %1 из %2").arg(done).arg(total));
    QCoreApplication::processEvents();
}

// A failed statement has its story in the log; anything else (no safety copy, no right, an empty script) is told.
// Where a safety copy was made, the information says where it is; the script finishes its work when run again.
void TfrmDBUpdate::showFailure(const vn::Failure& failure, bool statementFailed, const QString& safetyCopy)
{
    // The chunk turns red, and the "failed" property is set to true.
    m_progressBar->setProperty("failed", true);
    m_progressBar->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: #c0392b; }"));
    m_resultLabel->setText(QStringLiteral("В процессе обновления произошла ошибка"));
    // The path is shown with native separators, such as backslashes on Windows.
    if (!safetyCopy.isEmpty())
        m_infoMemo->setPlainText(QStringLiteral("Обновление не завершено. Копия базы данных до обновления: %1\n"
                                                "Обновление можно запустить снова: оно доделает то, что не успело.")
                                     .arg(QDir::toNativeSeparators(safetyCopy)));
    if (statementFailed) {
        showPage(m_logPage, QStringLiteral("Лог обновления"));
        return;
    }
    // The error box shows the message, with the detail on a second line when there is one.
    ui::currentDialogs().ErrorBox(failure.detail.isEmpty() ? failure.message
                                                           : failure.message + QLatin1Char('\n') + failure.detail);
}

void TfrmDBUpdate::acLoadSQLExecute()
{
    // This replaces anything the user has typed on the "SQL" page.
    m_sqlMemo->setPlainText(m_context.script);
}

void TfrmDBUpdate::acShowSQLExecute()
{
    showPage(m_sqlPage, QStringLiteral("SQL"));
    m_shutdownButton->setVisible(true);
    m_startUpButton->setVisible(true);
}

void TfrmDBUpdate::acShutdownExecute()
{
    // Processing events shows this text before the service call, which may take some time.
    m_resultLabel->setText(QStringLiteral("Подготовка базы для обновления (shutdown)...."));
    QCoreApplication::processEvents();
    const dbupdate::UpdateAccount admin = account();
    // When the account is refused, an error box shows why and the program's connection stays open.
    if (vn::Status allowed = dbupdate::DatabaseUpdate::checkAccount(admin); !allowed.ok()) {
        ui::currentDialogs().ErrorBox(allowed.error());
        return;
    }
    // The program's own connection is closed before the database is taken down.
    if (m_context.releaseConnection)
        m_context.releaseConnection();
    dbupdate::DatabaseService(admin.database, admin.user, admin.password).shutdown();
}

void TfrmDBUpdate::acStartUpExecute()
{
    // Unlike shutdown, this step does not check the account first and does not change the result
    // text.
    const dbupdate::UpdateAccount admin = account();
    dbupdate::DatabaseService(admin.database, admin.user, admin.password).bringOnline();
}

void TfrmDBUpdate::showPage(QWidget* page, const QString& title)
{
    // The title is used only when the tab is added; later calls just switch to the page.
    if (m_pages->indexOf(page) < 0)
        m_pages->addTab(page, title);
    m_pages->setCurrentWidget(page);
}

bool TfrmDBUpdate::updateAllowed() const
{
    // This reads the execute action's state, so it is false after a refused version or after a
    // successful run.
    return m_executeAction->isEnabled();
}

QString TfrmDBUpdate::resultText() const
{
    return m_resultLabel->text();
}

QString TfrmDBUpdate::logText() const
{
    return m_logMemo->toPlainText();
}

QString TfrmDBUpdate::infoText() const
{
    return m_infoMemo->toPlainText();
}

TDBUpdateContext DBUpdateContext(session::TClientManager& manager, const vn::Clock& clock)
{
    TDBUpdateContext context;
    // Without a connection the version stays empty.
    if (manager.Connected())
        context.databaseVersion = manager.GetDBSetting(QStringLiteral("ClientVersion")).toString();
    const session::TDBConnectSetting& connection = manager.Settings().DBConnectSetting;
    context.database = connection.ConnectionString();
    context.signedInAsAdmin = connection.AsSysdba;
    context.userName = connection.UserName;
    // The password is copied only for an administrator sign-in. Everyone else types the SYSDBA
    // password in the dialog.
    if (connection.AsSysdba)
        context.password = connection.Password;
    // The lambda keeps a reference to the manager, so the manager must live longer than the
    // context.
    context.releaseConnection = [&manager] { manager.Disconnect(); };
    // Only a pointer to the clock is kept, so the clock must live longer than the dialog that uses
    // it.
    context.clock = &clock;
    context.script = dbupdate::UpdatePackage::script();
    return context;
}

void ShowDBUpdate(QWidget* mainForm, session::TClientManager& manager)
{
    // The pause object lives until the function returns, so the timed refreshes stay off for the
    // whole modal run.
    const session::TAutoRefreshPause refreshPause(manager);
    const vn::SystemClock clock;
    TfrmDBUpdate dialog(DBUpdateContext(manager, clock), mainForm);
    dialog.exec();
}

} // namespace maintenance
