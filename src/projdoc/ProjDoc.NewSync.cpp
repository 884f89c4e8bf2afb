/*
 * Compares a local document folder with its copy on a remote document store and copies the
 * differing files in one direction, showing counters, two logs and a per-file progress bar. The
 * constructor builds the three actions and both pages, then wires the store's log, progress and
 * pump callbacks and the file list's events to the dialog's handlers. Each run (compare or copy)
 * marks the dialog busy through RunningFlag for its whole length, signs in first for FTP and SFTP,
 * and logs any error before rethrowing it. Every line written to either log passes through
 * MaskedLine. ShowSyncForm must call SetLocalBaseFolder before FormShow, because FormShow reads
 * the folders it derives.
 */
#include "projdoc/ProjDoc.NewSync.h"

#include "common/Utils.h"
#include "db/Error.h"
#include "projdoc/ProjDoc.Services.h"
#include "projdoc/ProjDoc.SyncStore.h"
#include "session/ClientManager.h"
#include "session/SettingsCatalogue.h"
#include "ui/ActionList.h"

#include <QAction>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

#include <limits>
#include <stdexcept>

namespace projdoc {

namespace {

// The text put in place of a password in log lines.
const QString kMaskedPassword = QStringLiteral("**********");

// Pending window messages are processed at most this often during a run, so a long listing is not slowed down.
constexpr qint64 kPumpIntervalMs = 20;

// Counter text for a byte volume, in the unit that common::BytesToMegabytes returns.
QString megabytes(qint64 bytes)
{
    return QString::number(common::BytesToMegabytes(bytes));
}

// A button that shows an action: its text, its enabled state, and a click triggers it.
QPushButton* buttonFor(QAction* action, const QString& name)
{
    auto* button = new QPushButton(action->text());
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setEnabled(action->isEnabled());
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // The button also follows later enabling changes of the action, so setRunning and
    // UpdateCounters, which only touch the actions, grey out the buttons as well.
    QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    return button;
}

// Marks the dialog busy for one run; the run may end by an error, which the action boundary shows.
class RunningFlag {
public:
    // The busy state is set here and cleared in the destructor, so a run that leaves by an
    // exception (both runs rethrow) still frees the buttons and the close.
    explicit RunningFlag(std::function<void(bool)> setRunning)
        : m_setRunning(std::move(setRunning))
    {
        m_setRunning(true);
    }
    ~RunningFlag() { m_setRunning(false); }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

private:
    std::function<void(bool)> m_setRunning;
};

} // namespace

// The customized title-only frame has no close button, so the dialog closes only through reject,
// which refuses while a run is on.
TfrmSync::TfrmSync(session::TClientManager& session, TTransferDirection direction, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_session(session)
    , DocumentFolderSetting(session.Settings().DocumentFolderSetting)
    , dTransferDirection(direction)
    , m_store(CreateDocumentStore(session))
    , m_filesToCopy(std::make_unique<TFilesToCopy>())
{
    setObjectName(QStringLiteral("frmSync"));
    setWindowTitle(QStringLiteral("Синхронизация"));
    setupActions();
    setupUi();
    connectStore();
    // The pump interval is measured from construction until the first pump.
    m_sincePump.start();
}

TfrmSync::~TfrmSync() = default;

session::TServerType TfrmSync::ServerType() const
{
    return DocumentFolderSetting.RemoteDocServerType;
}

void TfrmSync::setupActions()
{
    m_actions = new ui::ActionList(this);
    acPrepareFiles = m_actions->addAction(QStringLiteral("acPrepareFiles"), QStringLiteral("Сравнить"));
    acStartSync = m_actions->addAction(QStringLiteral("acStartSync"), QStringLiteral("Начать"));
    acAbortSync = m_actions->addAction(QStringLiteral("acAbortSync"), QStringLiteral("Прервать"));
    m_actions->setExecuteHandler(acPrepareFiles, [this] { acPrepareFilesExecute(); });
    m_actions->setExecuteHandler(acStartSync, [this] { acStartSyncExecute(); });
    m_actions->setExecuteHandler(acAbortSync, [this] { acAbortSyncExecute(); });
}

void TfrmSync::setupUi()
{
    m_pages = new QTabWidget;
    m_pages->setObjectName(QStringLiteral("PageControl"));
    m_pages->addTab(createMainPage(), QStringLiteral("Основная"));
    m_pages->addTab(createDetailPage(), QStringLiteral("Детально"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    // The dialog cannot be resized: it is fixed at its size hint, grown to at least this size.
    setFixedSize(sizeHint().expandedTo(QSize(579, 409)));
}

QWidget* TfrmSync::createMainPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsMain"));
    auto* folders = new QFormLayout;
    QLabel* label = nullptr;
    ledSource = addLabelledEdit(page, "ledSource", QStringLiteral("Источник"), &label);
    folders->addRow(label, ledSource);
    ledDest = addLabelledEdit(page, "ledDest", QStringLiteral("Приемник"), &label);
    folders->addRow(label, ledDest);

    auto* counters = new QHBoxLayout;
    // The compare button stands beside the two counter groups.
    counters->addWidget(buttonFor(acPrepareFiles, QStringLiteral("btnExtMode")));
    counters->addWidget(createToCopyGroup(), 1);
    counters->addWidget(createCopiedGroup(), 1);

    mmSimpleInfo = new QPlainTextEdit(page);
    mmSimpleInfo->setObjectName(QStringLiteral("mmSimpleInfo"));
    mmSimpleInfo->setReadOnly(true);
    mmSimpleInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pbSyncProcess = new QProgressBar(page);
    pbSyncProcess->setObjectName(QStringLiteral("pbSyncProcess"));
    pbSyncProcess->setTextVisible(false);
    QPalette errorColour = pbSyncProcess->palette();
    // The bar fills in red.
    errorColour.setColor(QPalette::Highlight, Qt::red);
    pbSyncProcess->setPalette(errorColour);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(folders);
    layout->addLayout(counters);
    layout->addWidget(createButtons());
    layout->addWidget(mmSimpleInfo, 1);
    layout->addWidget(pbSyncProcess);
    return page;
}

QGroupBox* TfrmSync::createToCopyGroup()
{
    auto* group = new QGroupBox(QStringLiteral(" Копировать: "));
    group->setObjectName(QStringLiteral("gbToCopy"));
    auto* layout = new QFormLayout(group);
    QLabel* label = nullptr;
    ledFilesToCopyCount = addLabelledEdit(group, "ledFilesToCopyCount", QStringLiteral("Файлов, шт: "), &label);
    layout->addRow(label, ledFilesToCopyCount);
    ledFilesToCopyVolume = addLabelledEdit(group, "ledFilesToCopyVolume", QStringLiteral("Обьем, МБ: "), &label);
    layout->addRow(label, ledFilesToCopyVolume);
    ledProcessedFiles = addLabelledEdit(group, "ledProcessedFiles", QStringLiteral("Обработано, шт: "), &label);
    layout->addRow(label, ledProcessedFiles);
    return group;
}

QGroupBox* TfrmSync::createCopiedGroup()
{
    auto* group = new QGroupBox(QStringLiteral(" Скопировано: "));
    group->setObjectName(QStringLiteral("gbCopied"));
    auto* layout = new QFormLayout(group);
    QLabel* label = nullptr;
    ledFilesCopiedCount = addLabelledEdit(group, "ledFilesCopiedCount", QStringLiteral("Файлов, шт"), &label);
    layout->addRow(label, ledFilesCopiedCount);
    ledFilesCopiedVolume = addLabelledEdit(group, "ledFilesCopiedVolume", QStringLiteral("Обьем, МБ: "), &label);
    layout->addRow(label, ledFilesCopiedVolume);
    // The error row gets lblSyncErrorsCount as its label so that UpdateCounters can show it; it
    // stays hidden while the error count is zero.
    ledSyncErrorsCount = addLabelledEdit(group, "ledSyncErrorsCount", QStringLiteral("Ошибки "), &lblSyncErrorsCount);
    layout->addRow(lblSyncErrorsCount, ledSyncErrorsCount);
    lblSyncErrorsCount->hide();
    ledSyncErrorsCount->hide();
    return group;
}

QWidget* TfrmSync::createButtons()
{
    btnCancel = new QPushButton(QStringLiteral("Закрыть"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Enter closes the dialog, except during a run, when the button is disabled and reject refuses
    // anyway.
    btnCancel->setDefault(true);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmSync::reject);
    auto* panel = new QWidget;
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buttonFor(acStartSync, QStringLiteral("btnStartSync")));
    layout->addWidget(buttonFor(acAbortSync, QStringLiteral("btnAbortSync")));
    layout->addStretch();
    layout->addWidget(btnCancel);
    return panel;
}

QWidget* TfrmSync::createDetailPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsDetail"));
    mmExtInfo = new QPlainTextEdit(page);
    mmExtInfo->setObjectName(QStringLiteral("mmExtInfo"));
    mmExtInfo->setReadOnly(true);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(mmExtInfo);
    return page;
}

QLineEdit* TfrmSync::addLabelledEdit(QWidget* parent, const char* name, const QString& caption, QLabel** label)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    auto* own = new QLabel(caption, parent);
    // The label's name is the edit's without its first three letters, prefixed with "lbl":
    // "ledSource" gives "lblSource".
    own->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(name).mid(3));
    own->setBuddy(edit);
    // label may be null when the caller wants only the edit.
    if (label)
        *label = own;
    return edit;
}

void TfrmSync::connectStore()
{
    transfer::TransferCallbacks callbacks;
    // The store's detailed lines go to the "Детально" page; its progress drives the bar; its pump
    // keeps the window responsive during long network waits.
    callbacks.log = [this](transfer::LogDirection direction, const QString& line) { addExtInfo(direction, line); };
    callbacks.progress = [this](qint64 done, qint64 total) { showProgress(done, total); };
    callbacks.pump = [this] { keepResponding(); };
    m_store->setCallbacks(std::move(callbacks));

    // Each processed, started, copied or failed file and each engine log line lands in the
    // counters or the main log.
    m_filesToCopy->setOnProcessFileEvent([this](TFilesToCopy&) { UpdateCounters(); });
    m_filesToCopy->setOnCopyFileStartEvent([this](TFilesToCopy&) { CopyFileStartHandler(); });
    m_filesToCopy->setOnCopiedFileEvent([this](TFilesToCopy&) { CopiedFileHandler(); });
    m_filesToCopy->setOnCopyFileFailureEvent([this](TFilesToCopy&) { CopyFileFailureHandler(); });
    m_filesToCopy->setOnLogEvent([this](TFilesToCopy&, const QString& line) { addSimpleInfo(line); });
}

void TfrmSync::SetLocalBaseFolder(const QString& folder)
{
    fLocalBaseFolder = folder;
    // The remote folder is derived from the local one by StoreFolderOf, using the local and remote
    // work folders and the store's path separator.
    fRemoteBaseFolder = StoreFolderOf(folder, DocumentFolderSetting.WorkFolder(),
                                      DocumentFolderSetting.RemoteWorkFolder, m_store->separator());
}

void TfrmSync::FormShow()
{
    // On upload the local folder is the source and the remote one the destination; otherwise the
    // other way round.
    const bool upload = dTransferDirection == dUpload;
    ledSource->setText(upload ? fLocalBaseFolder : fRemoteBaseFolder);
    ledDest->setText(upload ? fRemoteBaseFolder : fLocalBaseFolder);
    setWindowTitle(upload ? QStringLiteral("Синхронизировать на сервер") : QStringLiteral("Получить копии с сервера"));
}

void TfrmSync::reject()
{
    // While a run is on, Escape and "Закрыть" do nothing; the run must end or be aborted first.
    if (!m_running)
        QDialog::reject();
}

// --- Runs -----------------------------------------------------------------------------------------------------------

void TfrmSync::acPrepareFilesExecute()
{
    // keepResponding processes window events during a run, so a second trigger could arrive
    // mid-run; this guard turns it away.
    if (m_running)
        return;
    const RunningFlag run([this](bool running) { setRunning(running); });
    PrepareFiles();
}

void TfrmSync::acStartSyncExecute()
{
    if (m_running)
        return;
    const RunningFlag run([this](bool running) { setRunning(running); });
    UpdateCounters();
    AddLogLine(llCopying);
    ConnectToServer();
    // With nothing listed yet, the copy run compares first, and stops quietly if that compare was
    // aborted.
    if (m_filesToCopy->Count() == 0) {
        PrepareFiles();
        if (m_filesToCopy->Stoped())
            return;
    }
    try {
        m_filesToCopy->CopyFiles();
    } catch (const std::exception& error) {
        // The run ends here (the database server went away, say) and the error goes to the user: the log first
        // says what became of the file in hand and of the run.
        AddLogLine(llFailure);
        logCutShort(error);
        // Rethrown so that the action boundary shows the error to the user.
        throw;
    }
}

void TfrmSync::logCutShort(const std::exception& error)
{
    // A database error contributes its own message; any other exception its what() text.
    const auto* dbError = dynamic_cast<const db::Error*>(&error);
    const QString why = dbError ? dbError->message() : QString::fromUtf8(error.what());
    addSimpleInfo(QStringLiteral("Синхронизация прервана: %1").arg(why.trimmed()));
    UpdateCounters();
}

void TfrmSync::acAbortSyncExecute()
{
    // m_connectStopped is the cancel flag given to the store in ConnectToServer, so a sign-in in
    // progress sees it; setStoped stops the file list. The click reaches here only while a run
    // pumps events.
    m_connectStopped = true;
    m_filesToCopy->setStoped(true);
    addSimpleInfo(QStringLiteral("ОПЕРАЦИЯ ПРЕРВАНА"));
}

// Compares by the user's comparison settings: without the size criterion every file counts as new, and the date
// criterion applies only under it.
void TfrmSync::PrepareFiles()
{
    UpdateCounters();
    AddLogLine(llConnecting);
    ConnectToServer();
    AddLogLine(llOk);
    AddLogLine(llCounting);
    const bool bySize = m_session.Settings().Get(session::settings::CompareUseSize);
    // Example: size off and date on gives bySize false and byDate false, so every file is new.
    const bool byDate = bySize && m_session.Settings().Get(session::settings::CompareUseDateModif);
    vn::Status prepared;
    try {
        prepared = m_filesToCopy->PrepareFiles(dTransferDirection, *m_store, fLocalBaseFolder, fRemoteBaseFolder, true,
                                               bySize, byDate);
    } catch (const std::exception& error) {
        logCutShort(error);
        throw;
    }
    UpdateCounters();
    // A failed status, unlike an exception, is turned into a runtime_error with the masked
    // message, logged and thrown like one.
    if (!prepared) {
        const std::runtime_error failed(
            MaskedLine(prepared.error(), DocumentFolderSetting.RemoteDocServerPassword).toStdString());
        logCutShort(failed);
        throw failed;
    }
    // An aborted compare ends without the "- OK" line.
    if (!m_filesToCopy->Stoped())
        AddLogLine(llOk);
}

// FTP and SFTP only: signs in (and for SFTP checks the host key) by reading the store folder once, so that a wrong
// server, login or key is told before anything is listed.
void TfrmSync::ConnectToServer()
{
    // Signing in happens once per dialog: after success m_connected stays true for every later
    // run; other server types skip it.
    if (m_connected || (ServerType() != session::tFTPServer && ServerType() != session::tSFTPServer))
        return;
    m_connectStopped = false;
    // Clearing the flag first lets an earlier abort not cancel this sign-in.
    m_store->setCancelFlag(&m_connectStopped);
    const vn::Result<transfer::FileList> probe = m_store->list(fRemoteBaseFolder, false);
    if (!probe)
        throw std::runtime_error(
            MaskedLine(probe.error(), DocumentFolderSetting.RemoteDocServerPassword).toStdString());
    m_connected = true;
}

// --- Engine events --------------------------------------------------------------------------------------------------

void TfrmSync::UpdateCounters()
{
    const TProcessInfo& info = m_filesToCopy->ProcessInfo();
    ledFilesToCopyCount->setText(QString::number(info.ToCopy.Count));
    ledFilesToCopyVolume->setText(megabytes(info.ToCopy.Volume));
    ledFilesCopiedCount->setText(QString::number(info.Copied.Count));
    ledFilesCopiedVolume->setText(megabytes(info.Copied.Volume));
    ledProcessedFiles->setText(QString::number(info.ProcessedCount));
    // "Начать" is enabled only when idle and the copied count differs from the count to copy: 10
    // to copy and 10 copied, or 0 and 0, disables it.
    acStartSync->setEnabled(!m_running && info.ToCopy.Count != info.Copied.Count);
    ledSyncErrorsCount->setText(QString::number(info.ErrorCount));
    lblSyncErrorsCount->setVisible(info.ErrorCount > 0);
    ledSyncErrorsCount->setVisible(info.ErrorCount > 0);
    // Every counter update is also a chance to process pending window events.
    keepResponding();
}

void TfrmSync::CopyFileStartHandler()
{
    addSimpleInfo(m_filesToCopy->CurrentSourceFile() + QStringLiteral(" -> ") + m_filesToCopy->CurrentDestFile());
    // The bar counts in units small enough for its int range.
    const qint64 size = m_filesToCopy->CurrentFile().Size;
    m_progressShift = 0;
    // The shift halves the size until it fits an int: 5,368,709,120 bytes needs shift 2, giving a
    // range of 0 to 1,342,177,280.
    while ((size >> m_progressShift) > std::numeric_limits<int>::max())
        ++m_progressShift;
    pbSyncProcess->setRange(0, static_cast<int>(size >> m_progressShift));
    pbSyncProcess->setValue(0);
}

void TfrmSync::CopiedFileHandler()
{
    AddLogLine(llOk);
    UpdateCounters();
}

void TfrmSync::CopyFileFailureHandler()
{
    AddLogLine(llFailure);
    UpdateCounters();
}

void TfrmSync::AddLogLine(LogLine line)
{
    // Indexed by the LogLine value, so the order of these texts must match the enumerators.
    static const QStringList texts = {
        QStringLiteral("Подключение к серверу..."), QStringLiteral("Подсчет файлов для копирования..."),
        QStringLiteral("Начато копирование..."),    QStringLiteral("- OK"),
        QStringLiteral("*** Сбой копирования ***"),
    };
    addSimpleInfo(texts.at(line));
}

void TfrmSync::addSimpleInfo(const QString& text)
{
    // Both logs are masked before display.
    mmSimpleInfo->appendPlainText(MaskedLine(text, DocumentFolderSetting.RemoteDocServerPassword));
}

void TfrmSync::addExtInfo(transfer::LogDirection, const QString& line)
{
    mmExtInfo->appendPlainText(MaskedLine(line, DocumentFolderSetting.RemoteDocServerPassword));
}

QString TfrmSync::MaskedLine(const QString& line, const QString& password)
{
    // Only where a password travels: the arguments of PASS and ACCT, and the user part of an address. Elsewhere
    // its text may be part of a file name (a short password would mangle paths) and stays.
    Q_UNUSED(password);
    // "pass secret" becomes "PASS **********"; "PASSWORD x" stays, since its fifth character is
    // not a space.
    for (const QLatin1String command : {QLatin1String("PASS"), QLatin1String("ACCT")}) {
        if (line.left(4).compare(command, Qt::CaseInsensitive) == 0 && (line.size() == 4 || line.at(4).isSpace()))
            return command + QLatin1Char(' ') + kMaskedPassword;
    }
    static const QRegularExpression userInfo(QStringLiteral("(\\b[A-Za-z][A-Za-z0-9+.-]*://[^/\\s:@]*:)[^@\\s/]*@"));
    return QString(line).replace(userInfo, QStringLiteral("\\1") + kMaskedPassword + QLatin1Char('@'));
}

void TfrmSync::showProgress(qint64 done, qint64)
{
    // The done bytes are scaled by the same shift as the range and capped at its maximum.
    pbSyncProcess->setValue(static_cast<int>(qMin(done >> m_progressShift, qint64(pbSyncProcess->maximum()))));
}

void TfrmSync::setRunning(bool running)
{
    m_running = running;
    acPrepareFiles->setEnabled(!running);
    btnCancel->setEnabled(!running);
    const TProcessInfo& info = m_filesToCopy->ProcessInfo();
    // Same rule as in UpdateCounters, so the start button is correct right after a run ends.
    acStartSync->setEnabled(!running && info.ToCopy.Count != info.Copied.Count);
}

// The window keeps painting and takes "Прервать" while a run waits on the network or works through a long list.
void TfrmSync::keepResponding()
{
    // Events are pumped only during a run, and at most once per kPumpIntervalMs.
    if (!m_running || m_sincePump.elapsed() < kPumpIntervalMs)
        return;
    m_sincePump.restart();
    // This is where clicks on "Прервать" reach acAbortSyncExecute while the run is still on the
    // stack.
    QCoreApplication::processEvents();
}

void ShowSyncForm(session::TClientManager& session, const QString& LocalFolder, TTransferDirection Direction,
                  QWidget* parent)
{
    // The dialog lives on the stack for one modal session; its store and file list go with it.
    TfrmSync dialog(session, Direction, parent);
    dialog.SetLocalBaseFolder(LocalFolder);
    dialog.FormShow();
    dialog.exec();
}

} // namespace projdoc
