/*
 * A dialog that backs up a database to a file, restores a file into a new or an existing database,
 * and stops or restarts a database on a server, all under the account typed at its top. Each run
 * checks its fields, then builds a fresh TBackupRunner from the dialog's context and the account.
 * It disables the window except the info line and the cancel button, and reports the runner's
 * outcome or failure. BackupRestoreContext fills that context from the session's settings and
 * supplies the callbacks for the file chooser, the failure window and closing the program's
 * connection. ShowBackupRestore shows the dialog with timed refresh paused and closed-connection
 * notices held.
 */
#include "maintenance/BackupRestore.h"

#include "maintenance/BackupRunner.h"
#include "maintenance/RunFailure.h"
#include "session/ClientManager.h"
#include "session/RuntimeFiles.h"
#include "ui/ActionBoundary.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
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
QLabel* wrappedText(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The object name lets edit() find the field by name.
QLineEdit* namedEdit(const char* name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

} // namespace

QString RestoreDatabaseFor(const QString& backupFile, const QString& storedDatabase)
{
    // Example: backup D:/arch/copy.fbk and stored c:\work\varnel.fdb give c:\work\copy.fdb, which
    // is the name up to its suffix, placed in the stored database's folder, with .fdb.
    const QString name = QFileInfo(backupFile).fileName();
    const QString suffix = QFileInfo(backupFile).suffix();
    // The name ends before the first "." plus suffix; with no suffix the whole name is kept.
    const qsizetype end = suffix.isEmpty() ? name.size() : name.indexOf(u'.' + suffix);
    // Either kind of separator counts. With none, slash is -1 and the result has no folder; an
    // empty backup name leaves just the folder and .fdb.
    const qsizetype slash = std::max(storedDatabase.lastIndexOf(u'/'), storedDatabase.lastIndexOf(u'\\'));
    return storedDatabase.left(slash + 1) + name.left(end) + QStringLiteral(".fdb");
}

TfrmBackupRestore::TfrmBackupRestore(TBackupRestoreContext context, QWidget* parent)
    : QDialog(parent)
    , m_context(std::move(context))
    , m_serverEdit(namedEdit("leServer"))
    , m_userEdit(namedEdit("leUser"))
    , m_passwordEdit(namedEdit("lePasswd"))
    , m_infoLabel(new QLabel)
    , m_cancelButton(new QPushButton(QStringLiteral("Прервать")))
    , m_backupDatabaseEdit(namedEdit("leBackupDB"))
    , m_backupFileEdit(namedEdit("leBackupFile"))
    , m_restoreFileEdit(namedEdit("leRestoreFile"))
    , m_restoreDatabaseEdit(namedEdit("leRestoreDB"))
    , m_replaceCheck(new QCheckBox(QStringLiteral("Восстановить с заменой существующей базы")))
    , m_controlledDatabaseEdit(namedEdit("leControlledDB"))
    , m_startAction(new QAction(QStringLiteral("Перевести базу в работу"), this))
    , m_stopAction(new QAction(QStringLiteral("Остановить базу"), this))
{
    setupUi();
    // Signals are connected before the fields are filled, so setting the database text already
    // reaches backupDatabaseChanged.
    connectSignals();
    m_serverEdit->setText(m_context.server);
    // The account name starts as SYSDBA, and the password field is left empty.
    m_userEdit->setText(QStringLiteral("SYSDBA"));
    m_backupDatabaseEdit->setText(m_context.databasePath);
    // Also called directly, because setText emits textChanged only on a change; an empty database
    // path would otherwise leave the file field without a proposal.
    backupDatabaseChanged();
}

TfrmBackupRestore::~TfrmBackupRestore() = default;

void TfrmBackupRestore::setupUi()
{
    setObjectName(QStringLiteral("frmBackupRestore"));
    setWindowTitle(QStringLiteral("Архивация\\Восстановление"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_infoLabel->setObjectName(QStringLiteral("pnlInfo"));
    m_infoLabel->setTextFormat(Qt::PlainText);
    // The info line and the cancel button stay hidden until run shows them.
    m_infoLabel->setVisible(false);
    m_cancelButton->setObjectName(QStringLiteral("btnCancelRun"));
    m_cancelButton->setVisible(false);
    auto* account = new QFormLayout;
    account->addRow(QStringLiteral("Сервер (IP или имя компьютера)"), m_serverEdit);
    account->addRow(QStringLiteral("Пользователь"), m_userEdit);
    account->addRow(QStringLiteral("Пароль"), m_passwordEdit);

    auto* pages = new QTabWidget;
    pages->setObjectName(QStringLiteral("pcBackupRestore"));
    pages->addTab(backupPage(), QStringLiteral("Архивация"));
    pages->addTab(restorePage(), QStringLiteral("Восстановление"));
    pages->addTab(controlPage(), QStringLiteral("Управление состоянием базы"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(account);
    auto* info = new QHBoxLayout;
    info->addWidget(m_infoLabel, 1);
    info->addWidget(m_cancelButton);
    layout->addLayout(info);
    layout->addWidget(pages);
    resize(600, 400);
}

QWidget* TfrmBackupRestore::backupPage()
{
    auto* fileButton = new QToolButton;
    fileButton->setText(QStringLiteral("..."));
    fileButton->setToolTip(QStringLiteral("Указать файл архивной копии"));
    // Both pages' "..." buttons share chooseBackupFile, each passing its own field.
    connect(fileButton, &QToolButton::clicked, this, [this] { chooseBackupFile(m_backupFileEdit); });
    auto* run = new QPushButton(QStringLiteral("Архивировать"));
    run->setObjectName(QStringLiteral("btnBackup"));
    connect(run, &QPushButton::clicked, this, [this] { ui::runAction(this, [this] { runBackup(); }); });

    auto* page = new QWidget;
    auto* file = new QHBoxLayout;
    file->addWidget(m_backupFileEdit);
    file->addWidget(fileButton);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(wrappedText(QStringLiteral(
        "Архивация - это создание архивной копии БД (\"снимок\" БД на дату архивирования).  В дальнейшем архивная "
        "копия может быть использована при восстановлении.")));
    layout->addWidget(new QLabel(kFileOnServer));
    layout->addWidget(m_backupDatabaseEdit);
    layout->addWidget(new QLabel(QStringLiteral("Архивировать в файл")));
    layout->addLayout(file);
    layout->addStretch();
    layout->addWidget(run, 0, Qt::AlignRight);
    return page;
}

QWidget* TfrmBackupRestore::restorePage()
{
    m_replaceCheck->setObjectName(QStringLiteral("chbReplaseDB"));
    auto* fileButton = new QToolButton;
    fileButton->setText(QStringLiteral("..."));
    fileButton->setToolTip(QStringLiteral("Указать файл архивной копии"));
    connect(fileButton, &QToolButton::clicked, this, [this] { chooseBackupFile(m_restoreFileEdit); });
    auto* run = new QPushButton(QStringLiteral("Восстановить"));
    run->setObjectName(QStringLiteral("btnRestore"));
    connect(run, &QPushButton::clicked, this, [this] { ui::runAction(this, [this] { runRestore(); }); });

    auto* page = new QWidget;
    auto* file = new QHBoxLayout;
    file->addWidget(m_restoreFileEdit);
    file->addWidget(fileButton);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(wrappedText(QStringLiteral(
        "Восстановление - это создание новой базы данных (или полная замена существующей базы данных) из "
        "существующей архивной копии базы данных.")));
    layout->addWidget(new QLabel(QStringLiteral("Архивная копия")));
    layout->addLayout(file);
    layout->addWidget(
        new QLabel(QStringLiteral("Восстановить в (как хранится на сервере ") + kExample + QStringLiteral("):")));
    layout->addWidget(m_restoreDatabaseEdit);
    layout->addWidget(m_replaceCheck);
    layout->addStretch();
    layout->addWidget(run, 0, Qt::AlignRight);
    return page;
}

QWidget* TfrmBackupRestore::controlPage()
{
    m_startAction->setObjectName(QStringLiteral("acStartupDB"));
    m_stopAction->setObjectName(QStringLiteral("acStopDB"));
    auto* buttons = new QHBoxLayout;
    for (QAction* action : {m_startAction, m_stopAction}) {
        auto* button = new QPushButton(action->text());
        // The button's name is "btn" plus the action's name without "ac": acStartupDB gives
        // btnStartupDB, and acStopDB gives btnStopDB.
        button->setObjectName(QStringLiteral("btn") + action->objectName().mid(2));
        // The button only triggers the action; the work hangs on the action's triggered signal in
        // connectSignals.
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        buttons->addWidget(button);
    }

    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(wrappedText(QStringLiteral(
        "Состояние базы определяет возможность пользователей работать с ней. Обычно база находится в состоянии "
        "\"работа\" и к ней могут подключаться пользователи. В состоянии \"Остановлено\" к базе могут подключаться "
        "только администраторы: SYSDBA, владелец базы и пользователи с ролью RDB$ADMIN; подключения остальных "
        "пользователей при остановке разрываются. Восстановление с заменой перед самой заменой базы разрывает и "
        "подключения администраторов.")));
    layout->addWidget(new QLabel(kFileOnServer));
    layout->addWidget(m_controlledDatabaseEdit);
    layout->addStretch();
    layout->addLayout(buttons);
    return page;
}

void TfrmBackupRestore::connectSignals()
{
    connect(m_cancelButton, &QPushButton::clicked, this, &TfrmBackupRestore::cancelRun);
    // Only two fields update others: the backup database refreshes the file proposal, and the
    // restore file refreshes the restore database.
    connect(m_backupDatabaseEdit, &QLineEdit::textChanged, this, &TfrmBackupRestore::backupDatabaseChanged);
    connect(m_restoreFileEdit, &QLineEdit::textChanged, this, &TfrmBackupRestore::restoreFileChanged);
    connect(m_replaceCheck, &QCheckBox::toggled, this, &TfrmBackupRestore::replaceToggled);
    connect(m_stopAction, &QAction::triggered, this, [this] { ui::runAction(this, [this] { stopDatabase(); }); });
    connect(m_startAction, &QAction::triggered, this, [this] { ui::runAction(this, [this] { startDatabase(); }); });
}

QLineEdit* TfrmBackupRestore::edit(const QString& objectName) const
{
    // Returns any descendant line edit with that object name, or nullptr when none has it.
    return findChild<QLineEdit*>(objectName);
}

// An ISO date: the local short format may hold "/", which no file name can. The folder is the program's when the
// user may write there (an installed program's folder is not), else the user's documents folder.
QString TfrmBackupRestore::proposedBackupFile() const
{
    const QFileInfo program(m_context.programFolder);
    // The program folder is used when it is a writable directory; otherwise the documents folder,
    // and the home folder when the platform gives no documents folder.
    const QString base = program.isDir() && program.isWritable() ? m_context.programFolder
                         : m_context.documentsFolder.isEmpty()  ? QDir::homePath()
                                                                : m_context.documentsFolder;
    // The file is varnel_ plus the ISO date with .fbk, in a DBBackup subfolder of that base; the
    // folder is not created here.
    return QDir(base).filePath(QStringLiteral("DBBackup/varnel_") + m_context.today.toString(Qt::ISODate) +
                               QStringLiteral(".fbk"));
}

// The proposal follows the database only while the field holds the program's own proposal: a typed name stays.
void TfrmBackupRestore::backupDatabaseChanged()
{
    const QString current = m_backupFileEdit->text();
    // An empty, blank or unchanged proposal is replaced, while anything else the user typed is
    // kept. The proposal depends only on the context, not on the database text.
    if (!current.trimmed().isEmpty() && current != m_proposedBackupFile)
        return;
    m_proposedBackupFile = proposedBackupFile();
    m_backupFileEdit->setText(m_proposedBackupFile);
}

void TfrmBackupRestore::restoreFileChanged()
{
    // Rewrites the restore database on every change of the restore file, replacing whatever was
    // typed there.
    m_restoreDatabaseEdit->setText(RestoreDatabaseFor(m_restoreFileEdit->text(), m_context.databasePath));
}

void TfrmBackupRestore::replaceToggled(bool checked)
{
    // Only ticking the box warns; unticking says nothing.
    if (checked)
        ui::currentDialogs().InfoBox(QStringLiteral("Внимание: вся информация в заменяемой базе будет утеряна"));
}

// A cancelled choice leaves the field as it was.
void TfrmBackupRestore::chooseBackupFile(QLineEdit* edit)
{
    // With no chooser in the context, the button does nothing.
    if (!m_context.chooseBackupFile)
        return;
    const QString chosen = m_context.chooseBackupFile(this, edit->text());
    if (!chosen.isEmpty())
        edit->setText(chosen);
}

bool TfrmBackupRestore::checkFilled(QLineEdit* edit, const QString& message)
{
    // Text made only of spaces counts as empty.
    if (!edit->text().trimmed().isEmpty())
        return true;
    ui::currentDialogs().ErrorBox(message);
    return false;
}

// A server named like a switch would be read by the tools as one.
bool TfrmBackupRestore::checkAccountFields()
{
    // Checks the server, then its form, then user and password; the first field that fails shows
    // its message, and the rest are not checked.
    if (!checkFilled(m_serverEdit, QStringLiteral("Укажите сервер")))
        return false;
    // The text is trimmed first, so " -x" is refused as well.
    if (m_serverEdit->text().trimmed().startsWith(u'-')) {
        ui::currentDialogs().ErrorBox(QStringLiteral("Недопустимое имя сервера: ") + m_serverEdit->text());
        return false;
    }
    return checkFilled(m_userEdit, QStringLiteral("Укажите пользователя")) &&
           checkFilled(m_passwordEdit, QStringLiteral("Укажите пароль"));
}

bool TfrmBackupRestore::checkBackupFields()
{
    // Checks the account first, then the file, then the database, each stopping at its first
    // failure so that only one message shows.
    return checkAccountFields() && checkFilled(m_backupFileEdit, QStringLiteral("Укажите файл для архивной копии")) &&
           checkFilled(m_backupDatabaseEdit, QStringLiteral("Укажите базу данных"));
}

bool TfrmBackupRestore::checkRestoreFields()
{
    return checkAccountFields() && checkFilled(m_restoreFileEdit, QStringLiteral("Укажите архивную копию")) &&
           checkFilled(m_restoreDatabaseEdit, QStringLiteral("Укажите базу данных"));
}

bool TfrmBackupRestore::checkControlFields()
{
    return checkAccountFields() && checkFilled(m_controlledDatabaseEdit, QStringLiteral("Укажите базу данных"));
}

// Repainted at once: the step before a long call to the server shows while the call runs.
void TfrmBackupRestore::showInfo(const QString& text)
{
    m_infoLabel->setText(text);
    m_infoLabel->setVisible(true);
    // User input stays queued, so no click is handled inside this call.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool TfrmBackupRestore::running() const
{
    // False before the first run; the runner itself stays after a run ends.
    return m_runner && m_runner->running();
}

void TfrmBackupRestore::cancelRun()
{
    if (!running())
        return;
    // Disabling the button also stops logLine from overwriting the label, so the interruption
    // notice stays until the run ends; a second press cannot reach stop again.
    m_cancelButton->setEnabled(false);
    m_infoLabel->setText(QStringLiteral("Выполнение прерывается..."));
    m_runner->stop();
}

void TfrmBackupRestore::reject()
{
    // Esc or the close button during a run asks the runner to stop and leaves the window open;
    // only an idle dialog closes.
    if (running()) {
        cancelRun();
        return;
    }
    QDialog::reject();
}

// The window keeps working while the runner waits for a script or a pause, so the cancel button can be pressed.
vn::Status TfrmBackupRestore::run(const std::function<vn::Status(TBackupRunner&)>& operation)
{
    TBackupRunnerContext context;
    context.utilFolder = m_context.utilFolder;
    context.ownDatabase = m_context.databasePath;
    context.releaseConnection = m_context.releaseConnection;
    context.now = m_context.now;
    context.settleMs = m_context.settleMs;
    // The step is remembered so each log line can be shown under it.
    context.progress = [this](const QString& step) {
        m_step = step;
        showInfo(step);
    };
    context.logLine = [this](const QString& line) {
        if (m_cancelButton->isEnabled())
            m_infoLabel->setText(m_step + u'\n' + line);
    };
    // A new runner is made for each run; it stays in m_runner afterwards because showOutcome reads
    // its outcome and whether it was stopped.
    m_runner = std::make_unique<TBackupRunner>(
        std::move(context), TBackupAccount{m_serverEdit->text(), m_userEdit->text(), m_passwordEdit->text()});

    QList<QWidget*> disabled;
    // Only direct children that are enabled now are disabled and remembered, so a widget that was
    // already disabled stays so afterwards; the tab pages go with the tab widget.
    for (QWidget* widget : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (widget != m_cancelButton && widget != m_infoLabel && widget->isEnabled()) {
            widget->setEnabled(false);
            disabled << widget;
        }
    m_cancelButton->setEnabled(true);
    m_cancelButton->setVisible(true);
    // The guard restores the window when operation returns and also when it throws.
    const auto restore = qScopeGuard([&] {
        m_cancelButton->setVisible(false);
        m_infoLabel->setVisible(false);
        for (QWidget* widget : disabled)
            widget->setEnabled(true);
    });
    return operation(*m_runner);
}

// A failure with a technical part opens the failure window; a stop the user asked for is told, not reported as an
// error.
void TfrmBackupRestore::showOutcome(const vn::Status& status)
{
    if (status.ok()) {
        ui::currentDialogs().InfoBox(m_runner->outcome());
        return;
    }
    const vn::Failure& failure = status.failure();
    // With no technical part, the user's own stop gives an information box and anything else an
    // error box. With a technical part, the failure window opens, or one error box holds both
    // parts when the context has no failure window.
    if (failure.detail.isEmpty()) {
        if (m_runner->stopped())
            ui::currentDialogs().InfoBox(failure.message);
        else
            ui::currentDialogs().ErrorBox(failure.message);
    } else if (m_context.showFailure) {
        m_context.showFailure(this, failure.message, failure.detail);
    } else {
        ui::currentDialogs().ErrorBox(failure.message + QStringLiteral("\n\n") + failure.detail);
    }
}

void TfrmBackupRestore::runBackup()
{
    if (!checkBackupFields())
        return;
    // The fields are read trimmed after the checks; the lambda captures them by reference, which
    // holds because run calls it before returning.
    const QString database = m_backupDatabaseEdit->text().trimmed();
    const QString file = m_backupFileEdit->text().trimmed();
    showOutcome(run([&](TBackupRunner& runner) { return runner.backup(database, file); }));
}

void TfrmBackupRestore::runRestore()
{
    const bool replace = m_replaceCheck->isChecked();
    if (!checkRestoreFields())
        return;
    const QString file = m_restoreFileEdit->text().trimmed();
    const QString database = m_restoreDatabaseEdit->text().trimmed();
    // Without replace, the restore goes to restoreNew and no warning is asked.
    if (!replace) {
        showOutcome(run([&](TBackupRunner& runner) { return runner.restoreNew(file, database); }));
        return;
    }
    // Anything but Yes ends the restore before any runner is made.
    if (ui::currentDialogs().WarningBox(QStringLiteral(
            "Перед обновлением все пользователи будут принудительно отключены от базы данных. Существующая "
            "информация в заменяемой базе будет заменена на информацию из архивной копии. Продолжить?")) !=
        ui::Answer::Yes)
        return;
    // The control page then names the replaced database, ready for bringing it online or stopping
    // it.
    m_controlledDatabaseEdit->setText(database);
    showOutcome(run([&](TBackupRunner& runner) { return runner.restoreOver(file, database); }));
}

void TfrmBackupRestore::stopDatabase()
{
    if (!checkControlFields())
        return;
    const QString database = m_controlledDatabaseEdit->text().trimmed();
    // Stop and start differ only in the runner call, shutDown or bringOnline of the controlled
    // database.
    showOutcome(run([&](TBackupRunner& runner) { return runner.shutDown(database); }));
}

void TfrmBackupRestore::startDatabase()
{
    if (!checkControlFields())
        return;
    const QString database = m_controlledDatabaseEdit->text().trimmed();
    showOutcome(run([&](TBackupRunner& runner) { return runner.bringOnline(database); }));
}

DatabaseOnServer SplitDatabase(const QString& server, const QString& database)
{
    const qsizetype colon = database.indexOf(u':');
    // One letter before the colon is a drive ("c:\work\varnel.fdb"), a leading slash a local path.
    if (!server.trimmed().isEmpty() || colon <= 1 || database.startsWith(u'/') || database.startsWith(u'\\'))
        return {server.trimmed(), database};
    // Only a host prefix of two or more characters before the first colon is split off:
    // srv:c:\work\varnel.fdb gives srv and c:\work\varnel.fdb, and a path with no colon stays
    // whole.
    return {database.left(colon).trimmed(), database.mid(colon + 1)};
}

TBackupRestoreContext BackupRestoreContext(session::TClientManager& manager)
{
    TBackupRestoreContext context;
    // Server and path come from the session's primary connection settings, split when the path
    // carries its host.
    const DatabaseOnServer stored = SplitDatabase(manager.Settings().DBConnectSetting.PrimaryDBServer,
                                                  manager.Settings().DBConnectSetting.Database);
    context.server = stored.server;
    context.databasePath = stored.path;
    context.programFolder = QCoreApplication::applicationDirPath();
    context.documentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    context.utilFolder = session::findRuntimeFile(QStringLiteral("UTIL"));
    context.today = QDate::currentDate();
    // Captures the manager by reference, so the context must not outlive it; ShowBackupRestore
    // keeps both inside the one call.
    context.releaseConnection = [&manager] {
        manager.ConnectionManager().CloseConnection(QStringLiteral("база данных остановлена для обслуживания"));
    };
    // Runs the failure window modally over the given parent.
    context.showFailure = [](QWidget* parent, const QString& summary, const QString& technical) {
        TfrmRunFailure(summary, technical, parent).exec();
    };
    context.chooseBackupFile = [](QWidget* parent, const QString& start) {
        QFileDialog dialog(parent, QStringLiteral("Файл архива"), start, QStringLiteral("Архивы базы данных (*.fbk)"));
        dialog.setDefaultSuffix(QStringLiteral("fbk"));
        // Any file may be chosen, so a new archive name can be typed, and .fbk is added when a
        // name has no suffix. A cancel gives an empty string, which chooseBackupFile ignores.
        dialog.setFileMode(QFileDialog::AnyFile);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    return context;
}

// While the dialog is open the rest of the program leaves the database alone: no timed refresh reads it, and the
// closed connection is told once, when the dialog has gone.
void ShowBackupRestore(QWidget* mainForm, session::TClientManager& manager)
{
    const session::TAutoRefreshPause refreshPause(manager);
    const session::TClosedNoticeHold closedNotice(manager.ConnectionManager());
    // Declared after the two guards, so the dialog is destroyed first and the held notice and the
    // refresh pause end only after it.
    TfrmBackupRestore dialog(BackupRestoreContext(manager), mainForm);
    dialog.exec();
}

} // namespace maintenance
