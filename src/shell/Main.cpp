/*
 * Builds and runs the program's main window around a session client manager. Actions are made
 * first; the menus and the module bar then fetch those same QAction objects by object name, so
 * enabling or hiding one action changes it everywhere it appears. Injected services supply the
 * modules and dialogs, and a missing service or module shows the common not-available box instead.
 * The settings store is loaded in the constructor before the window position is read from it, and
 * saved in the destructor after the position is written into it. UpdateConnectionState re-derives
 * enabled items, caption and user panel after every connection change.
 */
#include "shell/Main.h"

#include "base/Logging.h"
#include "session/Authorization.h"
#include "session/ClientManager.h"
#include "session/PassWD.h"
#include "session/Version.h"
#include "session/WidgetBounds.h"
#include "shell/About.h"
#include "shell/Hello.h"
#include "shell/ModuleBar.h"
#include "shell/ModuleHost.h"
#include "ui/ActionList.h"
#include "ui/ActionUtils.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>

namespace shell {

namespace {

// Set by the constructor before anything else runs, so MainForm() already returns the window
// during construction; the destructor clears it only if it still points at that same window.
TMainForm* g_mainForm = nullptr;

// Section of the settings store holding the Left, Top, Width, Height and WindowState keys.
const QString kMainWindowSection = QStringLiteral("MainWindow");
const QString kModuleGroup = QStringLiteral("ModuleGroup");
const QString kTopMenuGroup = QStringLiteral("TopMenuGroup");
// Lower bound for the first-start size, and the area assumed when the window has no screen.
constexpr QSize kDesignSize(791, 564);

// Without kept bounds the window takes most of the screen, centred: the register shows several lists side by side.
QRect firstStartBounds(const QRect& available)
{
    // Example: an available area of 1920x1080 gives 1728x972, larger than the design size and
    // kept; an 800x600 area gives 720x540, which expandedTo raises to 791x564.
    QRect bounds(QPoint(0, 0), (available.size() * 9 / 10).expandedTo(kDesignSize));
    bounds.moveCenter(available.center());
    return bounds;
}

QIcon moduleIcon(const char* name)
{
    // A name such as "errors" resolves to the resource path :/app/icons/errors.svg.
    return QIcon(QStringLiteral(":/app/icons/%1.svg").arg(QLatin1String(name)));
}

} // namespace

// Computed once during static initialisation and used by every not-available box in this file.
const QString TMainForm::kNotAvailableText = session::ModuleNotAvailableText();

TMainForm* MainForm()
{
    return g_mainForm;
}

TMainForm::TMainForm(session::TClientManager& manager, session::TMainFormServices services, QWidget* parent)
    : QMainWindow(parent)
    , m_manager(manager)
    , m_services(std::move(services))
{
    // Assigned before setupUi so code running during construction can already reach the window
    // through MainForm().
    g_mainForm = this;
    setupUi();
    createActions();
    // Menus and module bar look actions up by name, so they must come after createActions.
    createMenus();
    createModuleBar();
    // The whole store is read here, once; the window's own section is part of it.
    if (const vn::Status loaded = m_manager.Settings().Load(); !loaded) {
        qCWarning(lcApp).noquote() << "settings not read:" << loaded.error() << loaded.failure().detail;
        ui::currentDialogs().ErrorBox(loaded.error());
    }
    // Reads from the store just loaded above; before the Load call it would only see defaults.
    LoadWindowPosition();
    // Bounds kept for the control "MainForm" win over the window's own section.
    m_manager.Layouts().Apply(*this, QString());
    // Runs after the window is fully built, with the window passed to the service.
    if (m_services.createDataModules)
        m_services.createDataModules(this);
    connect(&m_manager.ConnectionManager(), &session::TConnectionManager::connectionClosed, this,
            &TMainForm::connectionClosed);
    // Sets the initial enabled state, caption and user panel; needs every action named in
    // UpdateConnectionState to exist already.
    UpdateConnectionState();
}

void TMainForm::connectionClosed(const QString& reason)
{
    // The window shows the disconnected state before the modal box appears, not after it is
    // dismissed.
    UpdateConnectionState();
    QString text = QStringLiteral("Соединение с базой данных закрыто: сервер отказал в работе");
    // An empty reason ends the sentence with a period; otherwise the reason goes in parentheses
    // before the period.
    text += reason.isEmpty() ? QStringLiteral(".") : QStringLiteral(" (%1).").arg(reason);
    ui::currentDialogs().InfoBox(text + QStringLiteral(" Для продолжения работы выполните вход заново."));
}

TMainForm::~TMainForm()
{
    // Written into the store before Save below, so the position is part of what reaches disk.
    SaveWindowPosition();
    // Frames are freed before the layouts are kept and the store is saved.
    FreeModuleFrames();
    m_manager.Layouts().Keep(*this, QString());
    if (const vn::Status saved = m_manager.Settings().Save(); !saved) {
        qCWarning(lcApp).noquote() << "settings not written:" << saved.error() << saved.failure().detail;
        ui::currentDialogs().ErrorBox(saved.error());
    }
    if (g_mainForm == this)
        g_mainForm = nullptr;
}

void TMainForm::setupUi()
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowIcon(QIcon(QStringLiteral(":/app/varnel.svg")));
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    m_moduleHost = new TModuleHost(client);
    m_moduleBar = new TModuleBar(client, client);
    auto* layout = new QHBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_moduleBar);
    layout->addWidget(m_moduleHost, 1);
    setCentralWidget(client);
    // A click on the host while no frame is shown runs the sign-in action.
    connect(m_moduleHost, &TModuleHost::clicked, this, [this] {
        if (!m_moduleHost->ShownFrame())
            ActionList->execute(action(QStringLiteral("acAutorisation")));
    });
}

QAction* TMainForm::addAction(const QString& name, const QString& text, const QString& hint, const QString& category,
                              std::function<void()> handler)
{
    // The hint doubles as tooltip and status tip; the returned action lets the caller add an icon
    // or shortcut.
    QAction* created = ActionList->addAction(name, text);
    created->setToolTip(hint);
    created->setStatusTip(hint);
    ui::SetActionCategory(created, category);
    ActionList->setExecuteHandler(created, std::move(handler));
    return created;
}

void TMainForm::createActions()
{
    ActionList = new ui::ActionList(this);
    ActionList->setObjectName(QStringLiteral("ActionList"));
    // Wraps a class name in a handler that looks the module up only when triggered, so the
    // services' module map is consulted each time.
    const auto module = [this](const char* className) {
        return [this, name = QString::fromLatin1(className)] { showModuleByName(name); };
    };
    addAction(QStringLiteral("acShowProjDoc"), QStringLiteral("Проектная документация"),
              QStringLiteral("Проектная документация"), kModuleGroup, module("TProjDoc"))
        ->setIcon(moduleIcon("projdoc"));
    addAction(QStringLiteral("acCommonData"), QStringLiteral("Общие данные"), QStringLiteral("Общие данные"),
              kModuleGroup, [this] { acCommonDataExecute(); })
        ->setIcon(moduleIcon("gdata"));
    addAction(QStringLiteral("acShowSpecModule"), QStringLiteral("Спецификация"), QStringLiteral("Расчет спецификаций"),
              kModuleGroup, module("TfrmSpec"))
        ->setIcon(moduleIcon("materials"));
    // Filed under its own category rather than kModuleGroup.
    addAction(QStringLiteral("acErrorsAndTasks"), QStringLiteral("Ошибки документации"),
              QStringLiteral("Ошибки и задания"), QStringLiteral("ER01"), module("TErrorsAndTasksFrame"))
        ->setIcon(moduleIcon("errors"));
    addAction(QStringLiteral("acShowWorkTimeModule"), QStringLiteral("Рабочее время"), QStringLiteral("Рабочее время"),
              kModuleGroup, module("TfrmWorkTime"))
        ->setIcon(moduleIcon("worktime"));
    addAction(QStringLiteral("acShowWayBillModule"), QStringLiteral("Печать накладных"),
              QStringLiteral("Печать накладных"), kModuleGroup, module("TfrmWayBill"))
        ->setIcon(moduleIcon("waybill"));
    addAction(QStringLiteral("acShowDBBuildModule"), QStringLiteral("Обслуживание БД"),
              QStringLiteral("Обслуживание БД"), kModuleGroup, module("TDBServiceFrame"))
        ->setIcon(moduleIcon("dbservice"));
    addAction(QStringLiteral("acShowAdminModule"), QStringLiteral("Администрирование"),
              QStringLiteral("Открывает модуль Администрирование"), kModuleGroup, module("TAdminFrame"))
        ->setIcon(moduleIcon("materials"));

    addAction(QStringLiteral("acAutorisation"), QStringLiteral("Авторизация"), QStringLiteral("Подключиться к серверу"),
              kTopMenuGroup, [this] { acAutorisationExecute(); });
    addAction(QStringLiteral("acBackupRestore"), QStringLiteral("Архивация\\Восстановление"),
              QStringLiteral("Архивация\\Восстановление"), kTopMenuGroup,
              [this] { runService(m_services.showBackupRestore); });
    addAction(QStringLiteral("acShowUpdateTablesForm"), QStringLiteral("Обновление справочников"),
              QStringLiteral("Обновление справочников"), kTopMenuGroup,
              [this] { runService(m_services.showUpdateTables); });
    // Each reference-book action passes its code to browseHandBook, or shows the not-available box
    // when that service is absent.
    const auto handBook = [this](const char* code) {
        return [this, code = QString::fromLatin1(code)] {
            if (m_services.browseHandBook)
                m_services.browseHandBook(code);
            else
                ui::currentDialogs().InfoBox(kNotAvailableText);
        };
    };
    addAction(QStringLiteral("acPrintKit"), QStringLiteral("Печатные комплекты"), QStringLiteral("Печатные комплекты"),
              kTopMenuGroup, handBook("PKT"));
    addAction(QStringLiteral("acShowStady"), QStringLiteral("Стадии"), QStringLiteral("Стадии"), kTopMenuGroup,
              handBook("STD"));
    addAction(QStringLiteral("acTypes"), QStringLiteral("Разделы"), QStringLiteral("Разделы"), kTopMenuGroup,
              handBook("TYP"));
    addAction(QStringLiteral("acFormats"), QStringLiteral("Форматы бумаги"), QStringLiteral("Форматы бумаги"),
              kTopMenuGroup, handBook("FRM"));
    addAction(QStringLiteral("acDoTunning"), QStringLiteral("Параметры"),
              QStringLiteral("Просмотр и изменение параметров"), kTopMenuGroup,
              [this] {
                  // Every existing frame is told settingsChanged after the service returns,
                  // including when the service was not available.
                  runService(m_services.doTunning);
                  for (session::TModuleFrame* frame : m_moduleHost->ModuleFrames())
                      frame->settingsChanged();
              });
    addAction(QStringLiteral("acChangePWD"), QStringLiteral("Сменить пароль"), QStringLiteral("Сменить пароль"),
              kTopMenuGroup, [this] { acChangePWDExecute(); });
    addAction(QStringLiteral("acAbout"), QStringLiteral("О программе"), QStringLiteral("О программе"), kTopMenuGroup,
              [this] { ShowAbout(this); });
    // Has no text, so it appears in no menu and is only reachable through the action list.
    addAction(QStringLiteral("acShowHello"), QString(), QString(), kTopMenuGroup, [this] { ShowHello(this); });
    QAction* update =
        addAction(QStringLiteral("acDBUpdate"), QString(), QString(), QString(), [this] { acDBUpdateExecute(); });
    update->setShortcut(Qt::Key_F12);
    update->setShortcutContext(Qt::WindowShortcut);
    // TMainForm::addAction hides QWidget::addAction, hence the qualification; the action appears
    // in no menu, so the window itself must carry it for F12 to fire.
    QWidget::addAction(update);
}

void TMainForm::createMenus()
{
    auto* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenuBar"));
    QMenu* database = bar->addMenu(QStringLiteral("База данных"));
    database->setObjectName(QStringLiteral("mnuDatabase"));
    database->addAction(action(QStringLiteral("acAutorisation")));
    database->addAction(action(QStringLiteral("acBackupRestore")));
    database->addAction(action(QStringLiteral("acShowUpdateTablesForm")));
    // The administration module has no button on the module bar; administrators reach it here.
    database->addAction(action(QStringLiteral("acShowAdminModule")));

    QMenu* handBooks = bar->addMenu(QStringLiteral("Справочники"));
    handBooks->setObjectName(QStringLiteral("mnuHandBooks"));
    for (const char* name : {"acPrintKit", "acShowStady", "acTypes", "acFormats"})
        handBooks->addAction(action(QString::fromLatin1(name)));

    QMenu* tuning = bar->addMenu(QStringLiteral("Настройка"));
    tuning->setObjectName(QStringLiteral("mnuTuning"));
    tuning->addAction(action(QStringLiteral("acDoTunning")));
    tuning->addAction(action(QStringLiteral("acChangePWD")));

    // About sits on the bar itself as a top-level item, not inside a menu.
    bar->addAction(action(QStringLiteral("acAbout")));

    // Its text is filled by UpdateConnectionState; it starts empty.
    UserInfoPanel = new QLabel(bar);
    UserInfoPanel->setObjectName(QStringLiteral("UserInfoPanel"));
    UserInfoPanel->setContentsMargins(8, 0, 10, 0);
    bar->setCornerWidget(UserInfoPanel, Qt::TopRightCorner);
}

void TMainForm::createModuleBar()
{
    // Each pair is an action name and the button's object name; the array order is the
    // top-to-bottom order of buttons.
    const std::pair<const char*, const char*> buttons[] = {
        {"acShowProjDoc", "tbProjDoc"},
        {"acCommonData", "tbCommonData"},
        {"acShowSpecModule", "tbSpecCalculation"},
        {"acErrorsAndTasks", "tbErrorsAndTasks"},
        {"acShowWorkTimeModule", "tbWorkTime"},
        {"acShowWayBillModule", "tbWaybillPrint"},
        {"acShowDBBuildModule", "tbExplorer"},
    };
    for (const auto& [actionName, buttonName] : buttons)
        m_moduleBar->addModuleAction(action(QString::fromLatin1(actionName)), QString::fromLatin1(buttonName));
}

QAction* TMainForm::action(const QString& objectName) const
{
    // Returns whatever findAction yields; callers here dereference it, so the name must belong to
    // an action made in createActions.
    return ActionList->findAction(objectName);
}

session::TModuleFrame* TMainForm::GetModuleFrame(const session::TModuleClass& moduleClass)
{
    return m_moduleHost->GetModuleFrame(moduleClass);
}

void TMainForm::ShowModule(const session::TModuleClass* moduleClass)
{
    m_moduleHost->ShowModule(moduleClass);
    // Choosing a module from the popped-out bar also dismisses the bar.
    if (m_moduleBar->isPoppedOut())
        m_moduleBar->closePopOut();
}

void TMainForm::FreeModuleFrames()
{
    m_moduleHost->FreeModuleFrames();
}

void TMainForm::showModuleByName(const QString& className)
{
    // Keys are class names such as "TProjDoc"; an unknown name means the module is not provided by
    // the services.
    const auto found = m_services.modules.find(className);
    if (found == m_services.modules.end()) {
        ui::currentDialogs().InfoBox(kNotAvailableText);
        return;
    }
    ShowModule(&found->second);
}

void TMainForm::runService(const std::function<void()>& service)
{
    if (service)
        service();
    else
        ui::currentDialogs().InfoBox(kNotAvailableText);
}

void TMainForm::acCommonDataExecute()
{
    const auto projDoc = m_services.modules.find(QStringLiteral("TProjDoc"));
    // All three pieces must be present: the TProjDoc entry, the check service and the TGData_Main
    // entry.
    if (projDoc == m_services.modules.end() || !m_services.checkIssueSelected ||
        !m_services.modules.contains(QStringLiteral("TGData_Main"))) {
        ui::currentDialogs().InfoBox(kNotAvailableText);
        return;
    }
    // The check receives the TProjDoc frame, which GetModuleFrame creates on first use; the
    // common-data module opens only when the check returns true.
    if (m_services.checkIssueSelected(GetModuleFrame(projDoc->second)))
        showModuleByName(QStringLiteral("TGData_Main"));
}

void TMainForm::acAutorisationExecute()
{
    // Every frame is hidden before the sign-in dialog opens.
    ShowModule(nullptr);
    try {
        // An injected authorize service replaces the default session::Authorize call.
        const auto authorize = m_services.authorize ? m_services.authorize : [this](QWidget* parent) {
            return session::Authorize(m_manager, parent);
        };
        // Continues only when the dialog was accepted and a connection actually exists afterwards.
        if (authorize(this) == QDialog::Accepted && m_manager.Connected())
            afterSignIn();
    } catch (...) {
        // The old connection is gone even when the new one failed: the window must not claim otherwise.
        UpdateConnectionState();
        throw;
    }
    // Runs on the normal path too, whatever the dialog's outcome.
    UpdateConnectionState();
}

void TMainForm::afterSignIn()
{
    vn::Status version;
    try {
        version = m_manager.CheckVersion();
    } catch (...) {
        // A database whose version could not be checked is not worked with.
        m_manager.Disconnect();
        // Rethrown to acAutorisationExecute, whose handler then updates the window for the lost
        // connection.
        throw;
    }
    if (!version) {
        ui::currentDialogs().showMessage(ui::PromptKind::Error, QString::fromUtf8(session::kProductName),
                                         version.error());
        // runDBUpdate is only called on Yes; a No answer, or an update service that is absent and
        // makes runDBUpdate return false, disconnects.
        if (ui::currentDialogs().WarningBox(QStringLiteral("Желаете обновить БД?")) != ui::Answer::Yes ||
            !runDBUpdate())
            m_manager.Disconnect();
        // After a failed version check the error count and first module are skipped.
        return;
    }
    // An account that is no register user (SYSDBA, for maintenance) is told once what it can and cannot do.
    if (!m_manager.HasRegisterUser()) {
        ui::currentDialogs().InfoBox(session::TClientManager::NoRegisterUserText(m_manager.CurrentDBUsername()));
    }
    // Without the service the count is 0 and sign-in ends on the project documentation module.
    const int errorCount = m_services.getErrorCount ? m_services.getErrorCount() : 0;
    if (errorCount != 0) {
        if (m_services.setErrorCount)
            m_services.setErrorCount(errorCount);
        ui::currentDialogs().InfoBox(QStringLiteral("Имеются ошибки. Просмотрите"));
        // With waiting errors the errors module is opened instead of project documentation.
        ActionList->execute(action(QStringLiteral("acErrorsAndTasks")));
    } else {
        ActionList->execute(action(QStringLiteral("acShowProjDoc")));
    }
}

void TMainForm::acDBUpdateExecute()
{
    runDBUpdate();
}

bool TMainForm::runDBUpdate()
{
    if (!m_services.showDBUpdate) {
        ui::currentDialogs().InfoBox(kNotAvailableText);
        return false;
    }
    // The pause lives in a member until the window is destroyed, so it is already held while the
    // update runs and still held as the program ends.
    m_endingPause = std::make_unique<session::TAutoRefreshPause>(m_manager);
    m_services.showDBUpdate();
    ui::currentDialogs().InfoBox(QStringLiteral("Для продолжения работы перезапустите программу"));
    // Set before quit so closeEvent accepts without asking about modules or confirmation.
    m_terminating = true;
    QCoreApplication::quit();
    return true;
}

void TMainForm::acChangePWDExecute()
{
    const QString password = session::GetNewPassword(this);
    // An empty result means no new password was given, and nothing is changed.
    if (!password.isEmpty())
        session::ChangeDBPassword(m_manager, password);
}

bool TMainForm::isAdministrator()
{
    return m_manager.IsAdministrator();
}

QString TMainForm::UserInfoText() const
{
    return UserInfoPanel->text();
}

void TMainForm::UpdateConnectionState()
{
    const bool connected = m_manager.Connected();
    // The module bar returns its scroll area, so one call enables or disables every module button
    // inside it.
    m_moduleBar->moduleButtons()->setEnabled(connected);
    // What reads or changes the database waits for a sign-in.
    for (const char* name :
         {"acShowUpdateTablesForm", "acPrintKit", "acShowStady", "acTypes", "acFormats", "acChangePWD"})
        action(QString::fromLatin1(name))->setEnabled(connected);
    // isAdministrator is only asked when connected, because of the short-circuit.
    action(QStringLiteral("acShowAdminModule"))->setVisible(connected && isAdministrator());
    if (connected) {
        setWindowTitle(QString::fromUtf8(session::kProductName) + QStringLiteral(" - ") +
                       m_manager.Database().params().database);
        UserInfoPanel->setText(QStringLiteral("Имя:") + m_manager.GetDBContext(QStringLiteral("CURRENT_USERFIO")) +
                               QStringLiteral("   Орг:") +
                               m_manager.GetDBContext(QStringLiteral("CURRENT_ORGANISATION")));
    } else {
        setWindowTitle(QStringLiteral("Вход в БД не выполнен"));
        UserInfoPanel->clear();
        // Frames are hidden so no module stays visible while disconnected.
        ShowModule(nullptr);
    }
    // The menu bar sizes its corner by the text it had when laid out.
    menuBar()->setCornerWidget(UserInfoPanel, Qt::TopRightCorner);
}

void TMainForm::LoadWindowPosition()
{
    const vn::SettingsStore& store = m_manager.Settings().Store();
    // Without a screen, the design size at the origin stands in for the available area.
    const QRect available = screen() ? screen()->availableGeometry() : QRect(QPoint(0, 0), kDesignSize);
    const QRect first = firstStartBounds(available);
    // Each key falls back on its own to the first-start bounds, so a store missing only Width
    // still keeps its Left, Top and Height.
    const QRect bounds(store.integer(kMainWindowSection, QStringLiteral("Left"), first.left()),
                       store.integer(kMainWindowSection, QStringLiteral("Top"), first.top()),
                       store.integer(kMainWindowSection, QStringLiteral("Width"), first.width()),
                       store.integer(kMainWindowSection, QStringLiteral("Height"), first.height()));
    // Kept bounds are clamped to the available area before being applied.
    setGeometry(session::ClampToArea(bounds, available));
    // Codes match SaveWindowPosition: 1 minimized, 2 maximized; any other value gives the normal
    // state.
    switch (store.integer(kMainWindowSection, QStringLiteral("WindowState"), 0)) {
    case 1:
        setWindowState(Qt::WindowMinimized);
        break;
    case 2:
        setWindowState(Qt::WindowMaximized);
        break;
    default:
        setWindowState(Qt::WindowNoState);
    }
}

void TMainForm::SaveWindowPosition()
{
    vn::SettingsStore& store = m_manager.Settings().Store();
    // For a maximized or minimized window the normal geometry is stored, so restoring later gives
    // the size it had before.
    const QRect bounds = (isMaximized() || isMinimized()) ? normalGeometry() : geometry();
    store.setInteger(kMainWindowSection, QStringLiteral("Left"), bounds.left());
    store.setInteger(kMainWindowSection, QStringLiteral("Top"), bounds.top());
    store.setInteger(kMainWindowSection, QStringLiteral("Width"), bounds.width());
    store.setInteger(kMainWindowSection, QStringLiteral("Height"), bounds.height());
    // Minimized is tested first, so a window both minimized and maximized is stored as 1.
    store.setInteger(kMainWindowSection, QStringLiteral("WindowState"), isMinimized() ? 1 : isMaximized() ? 2 : 0);
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // Set only by runDBUpdate: the close goes through without module queries or confirmation.
    if (m_terminating) {
        event->accept();
        return;
    }
    // A module's unsaved edits are settled first, so that the program never ends with them unasked.
    if (!m_moduleHost->QueryClose()) {
        event->ignore();
        return;
    }
    const ui::Answer answer = ui::currentDialogs().askQuestion(
        QStringLiteral("Подтверждение завершения"), QStringLiteral("Вы действительно хотите завершить работу?"),
        ui::Buttons::YesNo, this);
    // Any answer other than Yes keeps the program running.
    if (answer == ui::Answer::Yes)
        event->accept();
    else
        event->ignore();
}

} // namespace shell
