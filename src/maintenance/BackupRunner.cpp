#include "maintenance/BackupRunner.h"

#include "db/Attachment.h"
#include "db/Error.h"
#include "db/ErrorHandler.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dbupdate/DatabaseService.h"
#include "dbupdate/UpdatePackage.h"
#include "maintenance/UtilCommand.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QTimer>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace maintenance {

namespace {

const QString kBackupScript = QStringLiteral("vn_backupdb.sh");
const QString kRestoreNewScript = QStringLiteral("vn_restoreCdb.sh");
const QString kRestoreReplaceScript = QStringLiteral("vn_restoreRdb.sh");

struct KnownFault {
    const char* part; // a piece of gbak's English text, compared without regard to case
    const char* text;
};

// The first that occurs wins: the more particular before the more general.
constexpr std::array<KnownFault, 10> kFaults{{
    {"user name and password are not defined", "неверное имя пользователя или пароль"},
    {"no permission", "у пользователя нет прав на эту операцию"},
    {"already exists", "база данных с таким именем уже существует"},
    {"end of file", "архивная копия неполна: файл обрывается"},
    {"volume", "архивная копия неполна: файл обрывается"},
    {"expected", "файл не является архивной копией базы данных или повреждён"},
    {"unsupported", "файл не является архивной копией базы данных или повреждён"},
    {"no space", "на диске нет места"},
    {"unavailable database", "сервер базы данных недоступен"},
    {"i/o error", "файл не удалось прочитать или записать"},
}};

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// An absolute path never starts with "-", so the tools cannot take it for a switch.
QString absolute(const QString& file)
{
    return QFileInfo(file.trimmed()).absoluteFilePath();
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

// The technical page of a failed restore: the command, its exit status and the tool's output.
QString technical(const QString& command, const TUtilResult& result)
{
    QString text = QStringLiteral("Команда: ") + command;
    if (result.started)
        text += QStringLiteral("\nКод завершения: %1").arg(result.exitCode);
    if (!result.lastLines.isEmpty())
        text += QStringLiteral("\n\n") + result.lastLines;
    return text;
}

QString restoreFailed(const TUtilResult& result)
{
    const QString fault = GbakFault(result.lastLines);
    return QStringLiteral("Восстановление не выполнено") +
           (fault.isEmpty() ? QString() : QStringLiteral(": ") + fault) + u'.';
}

QString serverText(const db::Error& error)
{
    return error.serverMessage().isEmpty() ? error.message() : error.serverMessage();
}

// A refused service: the summary names a known fault in Russian, the server's own text is the detail.
vn::Status serviceFailure(const QString& what, const db::Error& error)
{
    const QString fault = GbakFault(serverText(error));
    return vn::Status::fail(what + (fault.isEmpty() ? QString() : QStringLiteral(": ") + fault) + u'.',
                            serverText(error));
}

} // namespace

QString GbakFault(const QString& output)
{
    for (const KnownFault& fault : kFaults)
        if (output.contains(QLatin1String(fault.part), Qt::CaseInsensitive))
            return QString::fromUtf8(fault.text);
    return {};
}

// Marks the runner busy for one operation.
class TBackupRunner::Run {
public:
    explicit Run(TBackupRunner& runner)
        : m_runner(runner)
    {
        m_runner.m_running = true;
        m_runner.m_stopped = false;
        m_runner.m_outcome.clear();
    }
    ~Run() { m_runner.m_running = false; }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

private:
    TBackupRunner& m_runner;
};

// Brings a database stopped for a restore back online when it goes, whatever ended the restore; bringBack() does it
// at once and tells the outcome, dismiss() leaves the database as it is.
class TBackupRunner::OnlineGuard {
public:
    OnlineGuard(const TBackupRunner& runner, QString database)
        : m_runner(runner)
        , m_database(std::move(database))
    {
    }
    ~OnlineGuard()
    {
        if (!m_armed)
            return;
        try {
            (void)bringBack();
        } catch (...) {
            // A destructor may run while an exception is on its way; the database stays as the server has it.
        }
    }
    OnlineGuard(const OnlineGuard&) = delete;
    OnlineGuard& operator=(const OnlineGuard&) = delete;

    // Whether the server reports the database online afterwards; error() tells why not when the server refused.
    [[nodiscard]] bool bringBack()
    {
        m_armed = false;
        try {
            const db::ErrorHandler::Suspension quiet;
            if (m_runner.isShutDown(m_database))
                dbupdate::DatabaseService(m_runner.onServer(m_database), m_runner.m_account.user,
                                          m_runner.m_account.password)
                    .bringOnline();
            return !m_runner.isShutDown(m_database);
        } catch (const db::Error& error) {
            m_error = serverText(error);
            return false;
        }
    }
    void dismiss() { m_armed = false; }
    const QString& error() const { return m_error; }

private:
    const TBackupRunner& m_runner;
    QString m_database;
    QString m_error;
    bool m_armed = true;
};

TBackupRunner::TBackupRunner(TBackupRunnerContext context, TBackupAccount account)
    : m_context(std::move(context))
    , m_account(std::move(account))
{
    m_account.server = m_account.server.trimmed();
    m_account.user = m_account.user.trimmed();
}

TBackupRunner::~TBackupRunner() = default;

QString TBackupRunner::onServer(const QString& database) const
{
    return m_account.server + u':' + database;
}

void TBackupRunner::report(const QString& step) const
{
    if (m_context.progress)
        m_context.progress(step);
}

// A server named like a switch would be read by the tools as one.
vn::Status TBackupRunner::checkAccount() const
{
    if (m_account.server.isEmpty())
        return vn::Status::fail(QStringLiteral("Укажите сервер"));
    if (m_account.server.startsWith(u'-'))
        return vn::Status::fail(QStringLiteral("Недопустимое имя сервера: ") + m_account.server);
    return {};
}

void TBackupRunner::stop()
{
    if (!m_running)
        return;
    m_stopped = true;
    if (m_command && m_command->running())
        m_command->cancel();
    if (m_endPause)
        m_endPause();
}

TUtilResult TBackupRunner::runScript(const QString& script, const QStringList& arguments)
{
    m_command = std::make_unique<TUtilCommand>(m_context.utilFolder);
    m_command->setLineHandler(m_context.logLine);
    const auto done = qScopeGuard([this] { m_command.reset(); });
    TUtilResult result = m_command->run(script, arguments, m_account.password);
    m_stopped = result.cancelled;
    return result;
}

// Whether the database is shut down, as an administrator attached over the server sees it (with RDB$ADMIN, which
// a stopped database lets in besides SYSDBA and the owner).
bool TBackupRunner::isShutDown(const QString& database) const
{
    db::Attachment attachment;
    attachment.attach({onServer(database), m_account.user, m_account.password, QStringLiteral("RDB$ADMIN")});
    db::Transaction transaction(attachment, db::TransactionOptions::read());
    db::Statement statement(transaction);
    statement.prepare(QStringLiteral("select MON$SHUTDOWN_MODE from MON$DATABASE"));
    statement.execute();
    return statement.fetch() && statement.value(0).toInt64() != 0;
}

// The pause keeps the caller's event loop turning, so that stop() can end it.
void TBackupRunner::settle()
{
    if (m_context.settleMs <= 0 || m_stopped)
        return;
    QEventLoop loop;
    QTimer::singleShot(m_context.settleMs, &loop, &QEventLoop::quit);
    m_endPause = [&loop] { loop.quit(); };
    const auto done = qScopeGuard([this] { m_endPause = nullptr; });
    loop.exec();
}

vn::Status TBackupRunner::stopForMaintenance(const QString& database)
{
    report(QStringLiteral("Выполняется остановка базы..."));
    if (database.compare(m_context.ownDatabase, Qt::CaseInsensitive) == 0 && m_context.releaseConnection)
        m_context.releaseConnection();
    try {
        const db::ErrorHandler::Suspension quiet;
        // A database stopped already (from the state page, say) stays as it is: a second shutdown would be refused.
        if (isShutDown(database))
            return {};
        dbupdate::DatabaseService(onServer(database), m_account.user, m_account.password).shutdown();
    } catch (const db::Error& error) {
        return serviceFailure(QStringLiteral("Не удалось остановить базу данных ") + database, error);
    }
    settle();
    return {};
}

vn::Status TBackupRunner::backup(const QString& database, const QString& file)
{
    const Run run(*this);
    if (vn::Status account = checkAccount(); !account)
        return account;
    const QString target = absolute(file);
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir(folder).exists() && !QDir().mkdir(folder))
        return vn::Status::fail(QStringLiteral("Не удалось создать папку ") + native(folder));
    // The copy grows under a name of its own and replaces the file at once when complete.
    QTemporaryFile part(target + QStringLiteral(".XXXXXX.part"));
    if (!part.open())
        return vn::Status::fail(QStringLiteral("Не удалось создать файл в папке ") + native(folder) +
                                QStringLiteral(": ") + part.errorString());
    part.close();
    report(QStringLiteral("Выполняется архивация..."));
    const TUtilResult result = runScript(kBackupScript, {m_account.server, database, part.fileName(), m_account.user});
    if (result.cancelled)
        return vn::Status::fail(QStringLiteral("Архивация прервана, архивная копия не создана; файл ") +
                                native(target) + QStringLiteral(" не изменён."));
    if (!result.succeeded())
        return vn::Status::fail(outcomeText(QStringLiteral("Архивация не выполнена"), result));
    if (std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return vn::Status::fail(QStringLiteral("Не удалось записать архивную копию в файл ") + native(target) +
                                QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
    part.setAutoRemove(false);
    m_outcome = QStringLiteral("Архивация завершена: ") + native(target);
    return {};
}

vn::Status TBackupRunner::restoreNew(const QString& file, const QString& database)
{
    const Run run(*this);
    if (vn::Status account = checkAccount(); !account)
        return account;
    const QStringList arguments{m_account.server, database, absolute(file), m_account.user};
    report(QStringLiteral("Выполняется восстановление..."));
    const TUtilResult result = runScript(kRestoreNewScript, arguments);
    if (result.succeeded()) {
        m_outcome = QStringLiteral("Восстановление завершено: ") + database;
        return {};
    }
    if (result.cancelled)
        return vn::Status::fail(QStringLiteral("Восстановление прервано; база ") + database +
                                QStringLiteral(" не создана или неполна, работать с ней нельзя."));
    return vn::Status::fail(result.started ? restoreFailed(result) : result.startError,
                            technical(TUtilCommand::describe(kRestoreNewScript, arguments), result));
}

vn::Status TBackupRunner::restoreOver(const QString& file, const QString& database)
{
    const Run run(*this);
    m_safetyCopy.clear();
    if (vn::Status account = checkAccount(); !account)
        return account;
    OnlineGuard online(*this, database);
    if (vn::Status stopped = stopForMaintenance(database); !stopped)
        return stopped;
    if (m_stopped) {
        const bool back = online.bringBack();
        return vn::Status::fail(QStringLiteral("Восстановление прервано до замены базы, база не изменена.") +
                                stateLine(back, online.error(), true));
    }
    // The old database's copy, made by the server beside the database and kept whatever happens.
    m_safetyCopy = dbupdate::UpdatePackage::safetyCopyPath(onServer(database), m_context.now());
    const QStringList arguments{m_account.server, database, absolute(file), m_account.user, m_safetyCopy};
    report(QStringLiteral("Выполняется восстановление..."));
    const TUtilResult result = runScript(kRestoreReplaceScript, arguments);
    return replaced(result, database, online, TUtilCommand::describe(kRestoreReplaceScript, arguments));
}

QString TBackupRunner::stateLine(bool online, const QString& error, bool old)
{
    if (online)
        return old ? QStringLiteral("\nПрежняя база данных возвращена в работу.")
                   : QStringLiteral("\nБаза данных работает.");
    return QStringLiteral("\nБаза данных не возвращена в работу") +
           (error.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + error);
}

// The exit status of the replacing script: 0 restored; 1 not restored, the old database put back; 2 the old database
// not put back either; 3 the safety copy could not be made, nothing changed; 4 stopped, the old database put back.
// The database goes back to work unless what is there is neither the old one nor a restored one (2); what the text
// says is what the server then reports.
vn::Status TBackupRunner::replaced(const TUtilResult& result, const QString& database, OnlineGuard& online,
                                   const QString& command)
{
    const bool lost = result.started && result.exitCode == 2;
    bool back = false;
    if (lost)
        online.dismiss();
    else
        back = online.bringBack();
    const QString copyLine = result.started && result.exitCode != 3
                                 ? QStringLiteral("\nКопия прежней базы сохранена на сервере: ") + m_safetyCopy
                                 : QString();
    if (result.succeeded()) {
        const QString text =
            QStringLiteral("Восстановление завершено: ") + database + copyLine + stateLine(back, online.error(), false);
        if (!back)
            return vn::Status::fail(text);
        m_outcome = text;
        return {};
    }
    QString text;
    if (!result.started)
        text = result.startError;
    else if (result.exitCode == 3 && result.cancelled)
        text = QStringLiteral("Восстановление прервано до замены базы, база не изменена.");
    else if (result.exitCode == 3)
        text = QStringLiteral("Восстановление не выполнено: прежнюю базу не удалось сохранить, база не изменена.");
    else if (lost || result.exitCode == -1)
        text = restoreFailed(result) + QStringLiteral(" Прежняя база данных из копии не восстановлена.");
    else if (result.cancelled)
        text = QStringLiteral("Восстановление прервано, прежняя база данных восстановлена из копии.");
    else
        text = restoreFailed(result) + QStringLiteral(" Прежняя база данных восстановлена из копии.");
    text += stateLine(back, online.error(), result.started && !lost && result.exitCode != -1);
    return vn::Status::fail(text + copyLine, technical(command, result));
}

vn::Status TBackupRunner::shutDown(const QString& database)
{
    const Run run(*this);
    if (vn::Status account = checkAccount(); !account)
        return account;
    if (vn::Status stopped = stopForMaintenance(database); !stopped)
        return stopped;
    m_outcome = QStringLiteral("База данных остановлена\nПодключения всех пользователей разорваны; подключиться может "
                               "только администратор.");
    return {};
}

vn::Status TBackupRunner::bringOnline(const QString& database)
{
    const Run run(*this);
    if (vn::Status account = checkAccount(); !account)
        return account;
    try {
        const db::ErrorHandler::Suspension quiet;
        dbupdate::DatabaseService(onServer(database), m_account.user, m_account.password).bringOnline();
    } catch (const db::Error& error) {
        return serviceFailure(
            QStringLiteral("Не удалось перевести базу данных ") + database + QStringLiteral(" в работу"), error);
    }
    m_outcome = QStringLiteral("База данных готова к работе");
    return {};
}

} // namespace maintenance
