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
constexpr std::array<KnownFault, 11> kFaults{{
    {"user name and password are not defined", "неверное имя пользователя или пароль"},
    {"for create access to database", "сервер не разрешает этому пользователю создавать базы данных"},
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

// The technical page of a failed backup or restore: the command, its exit status and the tool's output.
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

// gbak says the same of a backup file it could not write to the end ("Done with volume ..., Backup incomplete") and
// of one it could not read to the end; writing, that means the destination had no room left for it.
bool noRoomFor(const QString& output)
{
    return output.contains(QLatin1String("done with volume"), Qt::CaseInsensitive) ||
           output.contains(QLatin1String("backup incomplete"), Qt::CaseInsensitive) ||
           output.contains(QLatin1String("no space"), Qt::CaseInsensitive);
}

QString backupFailed(const TUtilResult& result, const QString& folder)
{
    const QString& output = result.lastLines;
    QString fault;
    if (noRoomFor(output))
        fault = QStringLiteral("в папке ") + native(folder) +
                QStringLiteral(" не хватило места для архивной копии (диск заполнен)");
    else
        fault = GbakFault(output);
    return QStringLiteral("Архивация не выполнена") +
           (fault.isEmpty() ? QStringLiteral(" (код завершения %1)").arg(result.exitCode)
                            : QStringLiteral(": ") + fault) +
           u'.';
}

// The server's answer to a database that is not there: no file at that path.
bool noSuchFile(const QString& text)
{
    return text.contains(QLatin1String("No such file or directory"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("cannot find the file"), Qt::CaseInsensitive);
}

// The name of the replacing restore's files, made from the database's: "<database>_Y.M.D_h.m.s" (the safety copy's
// name of the update) without its ending.
QString stampedName(const QString& onServer, const QDateTime& when)
{
    return dbupdate::UpdatePackage::safetyCopyPath(onServer, when).chopped(4);
}

QString fileNameOf(const QString& serverPath)
{
    return serverPath.mid(std::max(serverPath.lastIndexOf(u'/'), serverPath.lastIndexOf(u'\\')) + 1);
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
    // The database is brought online first and looked at afterwards: what an interrupted gbak left shut down may
    // refuse an attachment while the service's request goes through, and an online database only makes the server
    // refuse the request.
    [[nodiscard]] bool bringBack()
    {
        m_armed = false;
        const db::ErrorHandler::Suspension quiet;
        QString refusal;
        try {
            dbupdate::DatabaseService(m_runner.onServer(m_database), m_runner.m_account.user,
                                      m_runner.m_account.password)
                .bringOnline();
        } catch (const db::Error& error) {
            refusal = serverText(error);
        }
        try {
            if (!m_runner.isShutDown(m_database))
                return true;
            m_error = refusal;
        } catch (const db::Error& error) {
            m_error = refusal.isEmpty() ? serverText(error) : refusal;
        }
        return false;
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

bool TBackupRunner::absent(const QString& database) const
{
    try {
        const db::ErrorHandler::Suspension quiet;
        db::Attachment attachment;
        attachment.attach({onServer(database), m_account.user, m_account.password, QStringLiteral("RDB$ADMIN")});
        return false;
    } catch (const db::Error& error) {
        return noSuchFile(serverText(error));
    }
}

// gbak leaves a restore it did not finish shut down for anybody but one administrator, and the server may hold the
// attachment of a gbak that was just interrupted for a moment longer: the drop is tried again for a few seconds.
QString TBackupRunner::removeLeftover(const QString& database) const
{
    constexpr int kTries = 20;
    constexpr int kPauseMs = 250;
    QString why;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (attempt > 0) {
            QEventLoop loop;
            QTimer::singleShot(kPauseMs, &loop, &QEventLoop::quit);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
        try {
            const db::ErrorHandler::Suspension quiet;
            db::Attachment attachment;
            attachment.attach({onServer(database), m_account.user, m_account.password, QStringLiteral("RDB$ADMIN")});
            attachment.dropDatabase();
            return {};
        } catch (const db::Error& error) {
            why = serverText(error);
            if (noSuchFile(why))
                return {};
        }
    }
    return why;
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
    if (!result.started)
        return vn::Status::fail(result.startError);
    if (!result.succeeded())
        return vn::Status::fail(backupFailed(result, folder),
                                technical(TUtilCommand::describe(kBackupScript, {m_account.server, database,
                                                                                 part.fileName(), m_account.user}),
                                          result));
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
    // Only what this restore made is removed after a failure: a database that was there already stays untouched.
    const bool wasAbsent = absent(database);
    const QStringList arguments{m_account.server, database, absolute(file), m_account.user};
    report(QStringLiteral("Выполняется восстановление..."));
    const TUtilResult result = runScript(kRestoreNewScript, arguments);
    if (result.succeeded()) {
        m_outcome = QStringLiteral("Восстановление завершено: ") + database;
        return {};
    }
    const QString left = wasAbsent && result.started ? removeLeftover(database) : QString();
    const QString leftLine = left.isEmpty()
                                 ? QString()
                                 : QStringLiteral("\nНеполная база ") + database +
                                       QStringLiteral(" осталась на сервере, работать с ней нельзя: ") + left;
    const QString interrupted = wasAbsent && left.isEmpty()
                                    ? QStringLiteral("Восстановление прервано; база ") + database +
                                          QStringLiteral(" не создана, на сервере от неё ничего не осталось.")
                                    : QStringLiteral("Восстановление прервано; база ") + database +
                                          QStringLiteral(" не создана или неполна, работать с ней нельзя.") + leftLine;
    if (result.cancelled)
        return vn::Status::fail(interrupted);
    // A gbak ended by a signal from outside (the script ran it in its place) was stopped as well.
    if (result.started && result.exitCode == -1)
        return vn::Status::fail(interrupted, technical(TUtilCommand::describe(kRestoreNewScript, arguments), result));
    return vn::Status::fail((result.started ? restoreFailed(result) : result.startError) + leftLine,
                            technical(TUtilCommand::describe(kRestoreNewScript, arguments), result));
}

// The backup restored as a new database beside the old one: nothing of the old one is touched, and whatever a failure
// or a stop leaves there is dropped again.
vn::Status TBackupRunner::restoreBeside(const QString& file, const QString& beside)
{
    const QString unchanged = QStringLiteral(" База данных не изменена.");
    const bool wasAbsent = absent(beside);
    const QStringList arguments{m_account.server, beside, absolute(file), m_account.user};
    report(QStringLiteral("Выполняется восстановление в новую базу..."));
    const TUtilResult result = runScript(kRestoreNewScript, arguments);
    if (result.succeeded())
        return {};
    const QString left = wasAbsent && result.started ? removeLeftover(beside) : QString();
    const QString leftLine = left.isEmpty() ? QString()
                                            : QStringLiteral("\nНеполная новая база ") + beside +
                                                  QStringLiteral(" осталась на сервере: ") + left;
    if (result.cancelled)
        return vn::Status::fail(QStringLiteral("Восстановление прервано до замены базы, база не изменена.") + leftLine);
    QString text;
    if (!result.started)
        text = result.startError;
    else if (result.lastLines.contains(QLatin1String("for create access to database"), Qt::CaseInsensitive))
        text = QStringLiteral("Восстановление с заменой невозможно: сервер не разрешает пользователю ") +
               m_account.user +
               QStringLiteral(" создавать базы данных, а без этого права заменяемую базу нельзя было бы вернуть при "
                              "сбое. Восстановление с заменой может выполнить администратор сервера (например, "
                              "SYSDBA).") +
               unchanged;
    else
        text = restoreFailed(result) + unchanged;
    return vn::Status::fail(text + leftLine, technical(TUtilCommand::describe(kRestoreNewScript, arguments), result));
}

vn::Status TBackupRunner::restoreOver(const QString& file, const QString& database)
{
    const Run run(*this);
    m_safetyCopy.clear();
    if (vn::Status account = checkAccount(); !account)
        return account;
    const QString stamped = stampedName(onServer(database), m_context.now());
    if (vn::Status made = restoreBeside(file, stamped + QStringLiteral(".new.fdb")); !made)
        return made;
    // Whatever ends the run before the replacement has had its outcome, the new database goes again.
    const QString beside = stamped + QStringLiteral(".new.fdb");
    auto dropBeside = qScopeGuard([this, &beside] {
        try {
            (void)removeLeftover(beside);
        } catch (...) {
            // A scope guard may run while an exception is on its way; the database then stays beside the old one.
        }
    });
    OnlineGuard online(*this, database);
    // Administrators may still attach to the stopped database; the script cuts them off again right before each gbak
    // that replaces it.
    if (vn::Status stopped = stopForMaintenance(database); !stopped)
        return stopped;
    if (m_stopped) {
        const bool back = online.bringBack();
        return vn::Status::fail(QStringLiteral("Восстановление прервано до замены базы, база не изменена.") +
                                stateLine(back, online.error(), true));
    }
    // The old database's copy, written on this computer beside the backup file and kept whatever happens.
    m_safetyCopy = QFileInfo(absolute(file)).dir().filePath(fileNameOf(stamped) + QStringLiteral(".fbk"));
    const QStringList arguments{m_account.server, database, absolute(file), m_account.user, m_safetyCopy};
    report(QStringLiteral("Выполняется замена базы..."));
    const TUtilResult result = runScript(kRestoreReplaceScript, arguments);
    dropBeside.dismiss(); // the outcome drops or keeps it
    return replaced(result, database, online, beside, TUtilCommand::describe(kRestoreReplaceScript, arguments));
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
// not put back either; 3 the safety copy could not be made, nothing changed; 4 stopped, the old database put back;
// 5 another attachment held the database all along, nothing changed.
// The database goes back to work unless what is there is neither the old one nor a restored one (2): the new database
// beside it then stays, so that one complete database is left besides the safety copy. What the text says is what
// the server then reports.
vn::Status TBackupRunner::replaced(const TUtilResult& result, const QString& database, OnlineGuard& online,
                                   const QString& beside, const QString& command)
{
    const bool lost = result.started && result.exitCode == 2;
    const bool unsure = result.started && result.exitCode == -1; // the script was killed: what it did is not known
    bool back = false;
    QString besideLine;
    if (lost)
        online.dismiss();
    else
        back = online.bringBack();
    if (lost || unsure) {
        besideLine = QStringLiteral("\nВосстановленная из архивной копии база сохранена на сервере: ") + beside;
    } else {
        if (const QString left = removeLeftover(beside); !left.isEmpty())
            besideLine =
                QStringLiteral("\nНе удалось удалить промежуточную базу ") + beside + QStringLiteral(": ") + left;
    }
    const QString copyLine = result.started && result.exitCode != 3
                                 ? QStringLiteral("\nКопия прежней базы сохранена: ") + m_safetyCopy
                                 : QString();
    if (result.succeeded()) {
        const QString text = QStringLiteral("Восстановление завершено: ") + database + copyLine +
                             stateLine(back, online.error(), false) + besideLine;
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
    else if (result.exitCode == 3 && noRoomFor(result.lastLines))
        text = QStringLiteral("Восстановление не выполнено: в папке ") +
               native(QFileInfo(m_safetyCopy).absolutePath()) +
               QStringLiteral(" не хватило места для копии прежней базы (диск заполнен), база не изменена.");
    else if (result.exitCode == 3)
        text = QStringLiteral("Восстановление не выполнено: прежнюю базу не удалось сохранить, база не изменена.");
    else if (result.exitCode == 5)
        text = QStringLiteral("Восстановление не выполнено: базу данных всё время занимало другое подключение, база не "
                              "изменена.");
    else if (lost || result.exitCode == -1)
        text = restoreFailed(result) + QStringLiteral(" Прежняя база данных из копии не восстановлена.");
    else if (result.cancelled)
        text = QStringLiteral("Восстановление прервано, прежняя база данных восстановлена из копии.");
    else
        text = restoreFailed(result) + QStringLiteral(" Прежняя база данных восстановлена из копии.");
    text += stateLine(back, online.error(), result.started && !lost && result.exitCode != -1);
    return vn::Status::fail(text + copyLine + besideLine, technical(command, result));
}

vn::Status TBackupRunner::shutDown(const QString& database)
{
    const Run run(*this);
    if (vn::Status account = checkAccount(); !account)
        return account;
    if (vn::Status stopped = stopForMaintenance(database); !stopped)
        return stopped;
    m_outcome =
        QStringLiteral("База данных остановлена\nПодключения пользователей разорваны; подключиться могут только "
                       "администраторы: SYSDBA, владелец базы и пользователи с ролью RDB$ADMIN.");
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
