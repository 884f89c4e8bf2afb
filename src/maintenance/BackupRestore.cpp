#include "maintenance/BackupRestore.h"

#include "db/Attachment.h"
#include "db/Error.h"
#include "db/ErrorHandler.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dbupdate/DatabaseService.h"
#include "dbupdate/UpdatePackage.h"
#include "maintenance/RunFailure.h"
#include "maintenance/UtilCommand.h"
#include "session/ClientManager.h"
#include "session/RuntimeFiles.h"
#include "ui/ActionBoundary.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace maintenance {

namespace {

const QString kExample = QStringLiteral("(например: c:\\work\\varnel.fdb)");
const QString kFileOnServer = QStringLiteral("Полный путь к файлу базы данных как хранится на сервере ") + kExample;
const QString kBackupScript = QStringLiteral("vn_backupdb.sh");
const QString kRestoreNewScript = QStringLiteral("vn_restoreCdb.sh");
const QString kRestoreReplaceScript = QStringLiteral("vn_restoreRdb.sh");

QLabel* wrappedText(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLineEdit* namedEdit(const char* name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QString outcomeText(const QString& failed, const TUtilResult& result)
{
    if (!result.started)
        return result.startError;
    QString text = failed + QStringLiteral(" (код завершения %1)").arg(result.exitCode);
    if (!result.lastLines.isEmpty())
        text += QStringLiteral(":\n") + result.lastLines;
    return text;
}

// Pauses while the window keeps painting.
void pause(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
}

// Whether the database is shut down, as an administrator attached over the server sees it (with RDB$ADMIN, which
// a stopped database lets in besides SYSDBA and the owner).
bool isShutDown(const QString& database, const QString& user, const QString& password)
{
    db::Attachment attachment;
    attachment.attach({database, user, password, QStringLiteral("RDB$ADMIN")});
    db::Transaction transaction(attachment, db::TransactionOptions::read());
    db::Statement statement(transaction);
    statement.prepare(QStringLiteral("select MON$SHUTDOWN_MODE from MON$DATABASE"));
    statement.execute();
    return statement.fetch() && statement.value(0).toInt64() != 0;
}

} // namespace

QString RestoreDatabaseFor(const QString& backupFile, const QString& storedDatabase)
{
    const QString name = QFileInfo(backupFile).fileName();
    const QString suffix = QFileInfo(backupFile).suffix();
    const qsizetype end = suffix.isEmpty() ? name.size() : name.indexOf(u'.' + suffix);
    const qsizetype slash = std::max(storedDatabase.lastIndexOf(u'/'), storedDatabase.lastIndexOf(u'\\'));
    return storedDatabase.left(slash + 1) + name.left(end) + QStringLiteral(".fdb");
}

TfrmBackupRestore::TfrmBackupRestore(TBackupRestoreContext context, QWidget* parent)
    : QDialog(parent)
    , m_context(std::move(context))
{
    setupUi();
    connectSignals();
    leServer->setText(m_context.server);
    leUser->setText(QStringLiteral("SYSDBA"));
    leBackupDB->setText(m_context.databasePath);
    backupDatabaseChanged();
}

TfrmBackupRestore::~TfrmBackupRestore() = default;

void TfrmBackupRestore::setupUi()
{
    setObjectName(QStringLiteral("frmBackupRestore"));
    setWindowTitle(QStringLiteral("Архивация\\Восстановление"));
    leServer = namedEdit("leServer");
    leUser = namedEdit("leUser");
    lePasswd = namedEdit("lePasswd");
    lePasswd->setEchoMode(QLineEdit::Password);
    pnlInfo = new QLabel;
    pnlInfo->setObjectName(QStringLiteral("pnlInfo"));
    pnlInfo->setVisible(false);
    m_cancelButton = new QPushButton(QStringLiteral("Прервать"));
    m_cancelButton->setObjectName(QStringLiteral("btnCancelRun"));
    m_cancelButton->setVisible(false);
    connect(m_cancelButton, &QPushButton::clicked, this, &TfrmBackupRestore::cancelRun);
    auto* account = new QFormLayout;
    account->addRow(QStringLiteral("Сервер (IP или имя компьютера)"), leServer);
    account->addRow(QStringLiteral("Пользователь"), leUser);
    account->addRow(QStringLiteral("Пароль"), lePasswd);

    m_pages = new QTabWidget;
    m_pages->setObjectName(QStringLiteral("pcBackupRestore"));
    m_pages->addTab(backupPage(), QStringLiteral("Архивация"));
    m_pages->addTab(restorePage(), QStringLiteral("Восстановление"));
    m_pages->addTab(controlPage(), QStringLiteral("Управление состоянием базы"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(account);
    auto* info = new QHBoxLayout;
    info->addWidget(pnlInfo, 1);
    info->addWidget(m_cancelButton);
    layout->addLayout(info);
    layout->addWidget(m_pages);
    resize(600, 400);
}

QWidget* TfrmBackupRestore::backupPage()
{
    leBackupDB = namedEdit("leBackupDB");
    leBackupFile = namedEdit("leBackupFile");
    auto* fileButton = new QToolButton;
    fileButton->setText(QStringLiteral("..."));
    fileButton->setToolTip(QStringLiteral("Указать файл архивной копии"));
    connect(fileButton, &QToolButton::clicked, this, [this] { chooseBackupFile(leBackupFile); });
    auto* run = new QPushButton(QStringLiteral("Архивировать"));
    run->setObjectName(QStringLiteral("btnBackup"));
    connect(run, &QPushButton::clicked, this, [this] { ui::runAction(this, [this] { btnBackupClick(); }); });

    auto* page = new QWidget;
    auto* file = new QHBoxLayout;
    file->addWidget(leBackupFile);
    file->addWidget(fileButton);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(wrappedText(QStringLiteral(
        "Архивация - это создание архивной копии БД (\"снимок\" БД на дату архивирования).  В дальнейшем архивная "
        "копия может быть использована при восстановлении.")));
    layout->addWidget(new QLabel(kFileOnServer));
    layout->addWidget(leBackupDB);
    layout->addWidget(new QLabel(QStringLiteral("Архивировать в файл")));
    layout->addLayout(file);
    layout->addStretch();
    layout->addWidget(run, 0, Qt::AlignRight);
    return page;
}

QWidget* TfrmBackupRestore::restorePage()
{
    leRestoreFile = namedEdit("leRestoreFile");
    leRestoreDB = namedEdit("leRestoreDB");
    m_replaceCheck = new QCheckBox(QStringLiteral("Восстановить с заменой существующей базы"));
    m_replaceCheck->setObjectName(QStringLiteral("chbReplaseDB"));
    auto* fileButton = new QToolButton;
    fileButton->setText(QStringLiteral("..."));
    fileButton->setToolTip(QStringLiteral("Указать файл архивной копии"));
    connect(fileButton, &QToolButton::clicked, this, [this] { chooseBackupFile(leRestoreFile); });
    auto* run = new QPushButton(QStringLiteral("Восстановить"));
    run->setObjectName(QStringLiteral("btnRestore"));
    connect(run, &QPushButton::clicked, this, [this] { ui::runAction(this, [this] { btnRestoreClick(); }); });

    auto* page = new QWidget;
    auto* file = new QHBoxLayout;
    file->addWidget(leRestoreFile);
    file->addWidget(fileButton);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(wrappedText(QStringLiteral(
        "Восстановление - это создание новой базы данных (или полная замена существующей базы данных) из "
        "существующей архивной копии базы данных.")));
    layout->addWidget(new QLabel(QStringLiteral("Архивная копия")));
    layout->addLayout(file);
    layout->addWidget(
        new QLabel(QStringLiteral("Восстановить в (как хранится на сервере ") + kExample + QStringLiteral("):")));
    layout->addWidget(leRestoreDB);
    layout->addWidget(m_replaceCheck);
    layout->addStretch();
    layout->addWidget(run, 0, Qt::AlignRight);
    return page;
}

QWidget* TfrmBackupRestore::controlPage()
{
    leControlledDB = namedEdit("leControlledDB");
    acStartupDB = new QAction(QStringLiteral("Перевести базу в работу"), this);
    acStartupDB->setObjectName(QStringLiteral("acStartupDB"));
    acStopDB = new QAction(QStringLiteral("Остановить базу"), this);
    acStopDB->setObjectName(QStringLiteral("acStopDB"));
    auto* buttons = new QHBoxLayout;
    for (QAction* action : {acStartupDB, acStopDB}) {
        auto* button = new QPushButton(action->text());
        button->setObjectName(QStringLiteral("btn") + action->objectName().mid(2));
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        buttons->addWidget(button);
    }

    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(wrappedText(QStringLiteral(
        "Состояние базы определяет возможность пользователей работать с ней. Обычно база находится в состоянии "
        "\"работа\" и к ней могут подключаться пользователи. В состоянии \"Остановлено\" к базе может подключиться "
        "только администратор сервера SYSDBA, например для восстановления базы; подключения остальных "
        "пользователей при остановке разрываются.")));
    layout->addWidget(new QLabel(kFileOnServer));
    layout->addWidget(leControlledDB);
    layout->addStretch();
    layout->addLayout(buttons);
    return page;
}

void TfrmBackupRestore::connectSignals()
{
    connect(leBackupDB, &QLineEdit::textChanged, this, &TfrmBackupRestore::backupDatabaseChanged);
    connect(leRestoreFile, &QLineEdit::textChanged, this, &TfrmBackupRestore::restoreFileChanged);
    connect(m_replaceCheck, &QCheckBox::toggled, this, &TfrmBackupRestore::replaceToggled);
    connect(acStopDB, &QAction::triggered, this, [this] { ui::runAction(this, [this] { acStopDBExecute(); }); });
    connect(acStartupDB, &QAction::triggered, this, [this] { ui::runAction(this, [this] { acStartupDBExecute(); }); });
}

QLineEdit* TfrmBackupRestore::edit(const QString& objectName) const
{
    return findChild<QLineEdit*>(objectName);
}

// An ISO date: the local short format may hold "/", which no file name can. The folder is the program's when the
// user may write there (an installed program's folder is not), else the user's documents folder.
QString TfrmBackupRestore::proposedBackupFile() const
{
    const QFileInfo program(m_context.programFolder);
    const QString base = program.isDir() && program.isWritable() ? m_context.programFolder
                         : m_context.documentsFolder.isEmpty()  ? QDir::homePath()
                                                                : m_context.documentsFolder;
    return QDir(base).filePath(QStringLiteral("DBBackup/varnel_") + m_context.today.toString(Qt::ISODate) +
                               QStringLiteral(".fbk"));
}

// The proposal follows the database only while the field holds the program's own proposal: a typed name stays.
void TfrmBackupRestore::backupDatabaseChanged()
{
    const QString current = leBackupFile->text();
    if (!current.trimmed().isEmpty() && current != m_proposedBackupFile)
        return;
    m_proposedBackupFile = proposedBackupFile();
    leBackupFile->setText(m_proposedBackupFile);
}

void TfrmBackupRestore::restoreFileChanged()
{
    leRestoreDB->setText(RestoreDatabaseFor(leRestoreFile->text(), m_context.databasePath));
}

void TfrmBackupRestore::replaceToggled(bool checked)
{
    if (checked)
        ui::currentDialogs().InfoBox(QStringLiteral("Внимание: вся информация в заменяемой базе будет утеряна"));
}

// A cancelled choice leaves the field as it was.
void TfrmBackupRestore::chooseBackupFile(QLineEdit* edit)
{
    if (!m_context.chooseBackupFile)
        return;
    const QString chosen = m_context.chooseBackupFile(this, edit->text());
    if (!chosen.isEmpty())
        edit->setText(chosen);
}

bool TfrmBackupRestore::CheckEditFilled(QLineEdit* edit, const QString& message)
{
    if (!edit->text().trimmed().isEmpty())
        return true;
    ui::currentDialogs().ErrorBox(message);
    return false;
}

// A server named like a switch would be read by the tools as one.
bool TfrmBackupRestore::CheckAccountFields()
{
    if (!CheckEditFilled(leServer, QStringLiteral("Укажите сервер")))
        return false;
    if (leServer->text().trimmed().startsWith(u'-')) {
        ui::currentDialogs().ErrorBox(QStringLiteral("Недопустимое имя сервера: ") + leServer->text());
        return false;
    }
    return CheckEditFilled(leUser, QStringLiteral("Укажите пользователя")) &&
           CheckEditFilled(lePasswd, QStringLiteral("Укажите пароль"));
}

bool TfrmBackupRestore::CheckBackupFields()
{
    return CheckAccountFields() && CheckEditFilled(leBackupFile, QStringLiteral("Укажите файл для архивной копии")) &&
           CheckEditFilled(leBackupDB, QStringLiteral("Укажите базу данных"));
}

bool TfrmBackupRestore::CheckRestoreFields()
{
    return CheckAccountFields() && CheckEditFilled(leRestoreFile, QStringLiteral("Укажите архивную копию")) &&
           CheckEditFilled(leRestoreDB, QStringLiteral("Укажите базу данных"));
}

bool TfrmBackupRestore::PrepareControlledDB()
{
    return CheckAccountFields() && CheckEditFilled(leControlledDB, QStringLiteral("Укажите базу данных"));
}

QString TfrmBackupRestore::controlledDatabase() const
{
    return leServer->text().trimmed() + u':' + leControlledDB->text().trimmed();
}

void TfrmBackupRestore::ShowInfoPanel(bool visible, const QString& text)
{
    pnlInfo->setText(text);
    pnlInfo->setVisible(visible);
    if (visible)
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool TfrmBackupRestore::running() const
{
    return m_command && m_command->running();
}

void TfrmBackupRestore::cancelRun()
{
    if (!running())
        return;
    m_cancelButton->setEnabled(false);
    pnlInfo->setText(QStringLiteral("Выполнение прерывается..."));
    m_command->cancel();
}

void TfrmBackupRestore::reject()
{
    if (running()) {
        cancelRun();
        return;
    }
    QDialog::reject();
}

// Everything but the cancel button is disabled while the script runs; the window keeps working, so the cancel
// button can be pressed.
TUtilResult TfrmBackupRestore::runScript(const QString& script, const QStringList& arguments)
{
    m_command = std::make_unique<TUtilCommand>(m_context.utilFolder);
    QList<QWidget*> disabled;
    for (QWidget* widget : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (widget != m_cancelButton && widget != pnlInfo && widget->isEnabled()) {
            widget->setEnabled(false);
            disabled << widget;
        }
    m_cancelButton->setEnabled(true);
    m_cancelButton->setVisible(true);
    const auto restore = qScopeGuard([&] {
        m_cancelButton->setVisible(false);
        for (QWidget* widget : disabled)
            widget->setEnabled(true);
    });
    return m_command->run(script, arguments, lePasswd->text());
}

bool TfrmBackupRestore::isShutDown() const
{
    return maintenance::isShutDown(controlledDatabase(), leUser->text().trimmed(), lePasswd->text());
}

void TfrmBackupRestore::btnBackupClick()
{
    if (!CheckBackupFields())
        return;
    // An absolute path never starts with "-", so the tool cannot take it for a switch.
    const QString file = QFileInfo(leBackupFile->text().trimmed()).absoluteFilePath();
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir(folder).exists() && !QDir().mkdir(folder)) {
        ui::currentDialogs().ErrorBox(QStringLiteral("Не удалось создать папку ") + QDir::toNativeSeparators(folder));
        return;
    }
    ShowInfoPanel(true, QStringLiteral("Выполняется архивация..."));
    const auto hide = qScopeGuard([this] { ShowInfoPanel(false); });
    const TUtilResult result =
        runScript(kBackupScript,
                  {leServer->text().trimmed(), leBackupDB->text().trimmed(), file, leUser->text().trimmed()});
    if (result.succeeded())
        ui::currentDialogs().InfoBox(QStringLiteral("Архивация завершена: ") + QDir::toNativeSeparators(file));
    else if (result.cancelled)
        ui::currentDialogs().InfoBox(QStringLiteral("Архивация прервана; файл ") + QDir::toNativeSeparators(file) +
                                     QStringLiteral(" не является архивной копией."));
    else
        ui::currentDialogs().ErrorBox(outcomeText(QStringLiteral("Архивация не выполнена"), result));
}

void TfrmBackupRestore::btnRestoreClick()
{
    const bool replace = m_replaceCheck->isChecked();
    if (!CheckRestoreFields())
        return;
    if (replace) {
        if (ui::currentDialogs().WarningBox(QStringLiteral(
                "Перед обновлением все пользователи будут принудительно отключены от базы данных. Существующая "
                "информация в заменяемой базе будет заменена на информацию из архивной копии. Продолжить?")) !=
            ui::Answer::Yes)
            return;
        leControlledDB->setText(leRestoreDB->text());
        if (!stopDatabase())
            return;
    }
    const QString file = QFileInfo(leRestoreFile->text().trimmed()).absoluteFilePath();
    const QString database = leRestoreDB->text().trimmed();
    QStringList arguments{leServer->text().trimmed(), database, file, leUser->text().trimmed()};
    // The old database's copy, made by the server beside the database and kept whatever happens.
    QString safetyCopy;
    if (replace) {
        safetyCopy = dbupdate::UpdatePackage::safetyCopyPath(controlledDatabase(), m_context.now());
        arguments << safetyCopy;
    }
    ShowInfoPanel(true, QStringLiteral("Выполняется восстановление..."));
    const QString script = replace ? kRestoreReplaceScript : kRestoreNewScript;
    const TUtilResult result = runScript(script, arguments);
    ShowInfoPanel(false);
    restoreOutcome(result, replace, safetyCopy, TUtilCommand::describe(script, arguments));
}

// The summary names what went wrong when gbak's output tells it; the output itself goes on the technical page.
void TfrmBackupRestore::showRestoreFailure(const QString& summary, const TUtilResult& result, const QString& command)
{
    QString technical = QStringLiteral("Команда: ") + command;
    if (result.started)
        technical += QStringLiteral("\nКод завершения: %1").arg(result.exitCode);
    if (!result.lastLines.isEmpty())
        technical += QStringLiteral("\n\n") + result.lastLines;
    if (m_context.showFailure)
        m_context.showFailure(this, summary, technical);
    else
        ui::currentDialogs().ErrorBox(summary + QStringLiteral("\n\n") + technical);
}

// The exit status of the replacing script: 0 restored; 1 not restored, the old database put back; 2 the old database
// not put back either; 3 the safety copy could not be made, nothing changed; 4 interrupted, the old database put back.
void TfrmBackupRestore::restoreOutcome(const TUtilResult& result, bool replace, const QString& safetyCopy,
                                       const QString& command)
{
    const QString database = leRestoreDB->text().trimmed();
    const QString fault = GbakFault(result.lastLines);
    const QString failed = QStringLiteral("Восстановление не выполнено") +
                           (fault.isEmpty() ? QString() : QStringLiteral(": ") + fault) + u'.';
    if (!replace) {
        if (result.succeeded())
            ui::currentDialogs().InfoBox(QStringLiteral("Восстановление завершено: ") + database);
        else if (result.cancelled)
            ui::currentDialogs().InfoBox(QStringLiteral("Восстановление прервано; база ") + database +
                                         QStringLiteral(" не создана или неполна, работать с ней нельзя."));
        else
            showRestoreFailure(result.started ? failed : result.startError, result, command);
        return;
    }
    // The database stopped for the restore goes back to work, whether the restore replaced it or not; what the
    // message says is what the server then reports.
    bool online = false;
    QString onlineError;
    if (result.started && result.exitCode != 2) {
        try {
            const db::ErrorHandler::Suspension quiet;
            if (isShutDown())
                dbupdate::DatabaseService(controlledDatabase(), leUser->text().trimmed(), lePasswd->text())
                    .bringOnline();
            online = !isShutDown();
        } catch (const db::Error& error) {
            onlineError = error.serverMessage().isEmpty() ? error.message() : error.serverMessage();
        }
    }
    const QString copyLine = result.started && result.exitCode != 3
                                 ? QStringLiteral("\nКопия прежней базы сохранена на сервере: ") + safetyCopy
                                 : QString();
    const QString stateLine =
        online ? QStringLiteral("\nБаза данных работает.")
               : QStringLiteral("\nБаза данных не возвращена в работу") +
                     (onlineError.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + onlineError);
    if (result.succeeded()) {
        const QString text = QStringLiteral("Восстановление завершено: ") + database + copyLine + stateLine;
        if (online)
            ui::currentDialogs().InfoBox(text);
        else
            ui::currentDialogs().ErrorBox(text);
        return;
    }
    QString text;
    if (!result.started)
        text = result.startError;
    else if (result.exitCode == 3 && result.cancelled)
        text = QStringLiteral("Восстановление прервано до замены базы, база не изменена.");
    else if (result.exitCode == 3)
        text = QStringLiteral("Восстановление не выполнено: прежнюю базу не удалось сохранить, база не изменена.");
    else if (result.exitCode == 2 || result.exitCode == -1)
        text = failed + QStringLiteral(" Прежняя база данных из копии не восстановлена.");
    else if (result.cancelled)
        text = QStringLiteral("Восстановление прервано, прежняя база данных восстановлена из копии.");
    else
        text = failed + QStringLiteral(" Прежняя база данных восстановлена из копии.");
    if (online && result.exitCode != 2 && result.exitCode != -1)
        text += QStringLiteral("\nПрежняя база данных возвращена в работу.");
    else
        text += stateLine;
    showRestoreFailure(text + copyLine, result, command);
}

bool TfrmBackupRestore::stopDatabase()
{
    if (!PrepareControlledDB())
        return false;
    ShowInfoPanel(true, QStringLiteral("Выполняется остановка базы..."));
    const auto hide = qScopeGuard([this] { ShowInfoPanel(false); });
    if (leControlledDB->text().trimmed().compare(m_context.databasePath, Qt::CaseInsensitive) == 0 &&
        m_context.releaseConnection)
        m_context.releaseConnection();
    // A database stopped already (from the state page, say) stays as it is: a second shutdown would be refused.
    if (isShutDown())
        return true;
    dbupdate::DatabaseService(controlledDatabase(), leUser->text().trimmed(), lePasswd->text()).shutdown();
    pause(m_context.settleMs);
    return true;
}

void TfrmBackupRestore::acStopDBExecute()
{
    if (stopDatabase())
        ui::currentDialogs().InfoBox(QStringLiteral("База данных остановлена\nПодключения всех пользователей "
                                                    "разорваны; подключиться может только администратор."));
}

void TfrmBackupRestore::acStartupDBExecute()
{
    if (!PrepareControlledDB())
        return;
    dbupdate::DatabaseService(controlledDatabase(), leUser->text().trimmed(), lePasswd->text()).bringOnline();
    ui::currentDialogs().InfoBox(QStringLiteral("База данных готова к работе"));
}

TBackupRestoreContext BackupRestoreContext(session::TClientManager& manager)
{
    TBackupRestoreContext context;
    context.server = manager.DBConnectSetting.PrimaryDBServer;
    context.databasePath = manager.DBConnectSetting.Database;
    context.programFolder = QCoreApplication::applicationDirPath();
    context.documentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    context.utilFolder = session::findRuntimeFile(QStringLiteral("UTIL"));
    context.today = QDate::currentDate();
    context.releaseConnection = [&manager] {
        manager.ConnectionManager().CloseConnection(QStringLiteral("база данных остановлена для обслуживания"));
    };
    context.showFailure = [](QWidget* parent, const QString& summary, const QString& technical) {
        TfrmRunFailure(summary, technical, parent).exec();
    };
    context.chooseBackupFile = [](QWidget* parent, const QString& start) {
        QFileDialog dialog(parent, QStringLiteral("Файл архива"), start, QStringLiteral("Архивы базы данных (*.fbk)"));
        dialog.setDefaultSuffix(QStringLiteral("fbk"));
        dialog.setFileMode(QFileDialog::AnyFile);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    return context;
}

void ShowBackupRestore(QWidget* mainForm, session::TClientManager& manager)
{
    TfrmBackupRestore dialog(BackupRestoreContext(manager), mainForm);
    dialog.exec();
}

} // namespace maintenance
