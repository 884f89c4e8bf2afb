/*
 * Runs an update script against a Firebird database, by default wrapped in a shutdown, a safety
 * copy and a return online. run checks the script's size and the account and calls the release
 * hook. It then either goes straight to runStatements or shuts the database down through
 * DatabaseService, arms an OnlineGuard and calls makeSafetyCopy. runStatements executes the script
 * with db::ScriptRunner on its own attachment and feeds the progress, report and log hooks; on the
 * first error, logFailure finds the failing statement and builds the message. Every logged line
 * goes both to the lcDb category and to the log hook.
 */
#include "DatabaseUpdate.h"

#include "DatabaseService.h"
#include "UpdatePackage.h"
#include "base/Logging.h"
#include "db/Attachment.h"
#include "db/ErrorHandler.h"
#include "db/ScriptParser.h"
#include "db/ScriptRunner.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace dbupdate {

namespace {

const QString kEmptyScript = QStringLiteral("Скрипт обновления пуст");
const QString kFailed = QStringLiteral("В процессе обновления произошла ошибка");

// Prefers the server's own text and falls back to the error's message when the server sent none.
QString serverText(const db::Error& error)
{
    return error.serverMessage().isEmpty() ? error.message() : error.serverMessage();
}

// Brings the database online when it goes, so that every way out of a run after the shutdown reopens it.
class OnlineGuard {
public:
    // Holds a reference, so the service must outlive the guard; in run, `service` is declared
    // before the guard and is therefore destroyed after it.
    OnlineGuard(const DatabaseService& service, std::function<void(const QString&)> log)
        : m_service(service)
        , m_log(std::move(log))
    {
    }
    ~OnlineGuard()
    {
        // Every db::Error is caught here, so the destructor never throws; a failure to reopen is
        // only logged and leaves the run's returned status unchanged.
        try {
            m_service.bringOnline();
            m_log(QStringLiteral("База данных снова доступна пользователям (online)"));
        } catch (const db::Error& error) {
            m_log(QStringLiteral("Не удалось вернуть базу данных в работу (online): ") + serverText(error));
        }
    }
    OnlineGuard(const OnlineGuard&) = delete;
    OnlineGuard& operator=(const OnlineGuard&) = delete;

private:
    const DatabaseService& m_service;
    std::function<void(const QString&)> m_log;
};

// Copies the file into `copy` block by block; empty when done, else why not.
QString copyFile(const QString& path, QFile& copy)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return source.errorString();
    // Blocks are 1 << 20 = 1048576 bytes. An empty read ends the loop both at end of file and on a
    // read error, which is why the source's error is checked after it.
    for (QByteArray block = source.read(1 << 20); !block.isEmpty(); block = source.read(1 << 20))
        if (copy.write(block) != block.size())
            return copy.errorString();
    return source.error() == QFileDevice::NoError ? QString() : source.errorString();
}

// Whether the server reports the database shut down (MON$SHUTDOWN_MODE other than 0).
bool isShutDown(const UpdateAccount& account)
{
    // A connection of its own under the RDB$ADMIN role; if no row is fetched, the database counts
    // as not shut down.
    db::Attachment attachment;
    attachment.attach(account.connectParams());
    db::Transaction transaction(attachment, db::TransactionOptions::read());
    db::Statement statement(transaction, QStringLiteral("DatabaseUpdate"));
    statement.prepare(QStringLiteral("select MON$SHUTDOWN_MODE from MON$DATABASE"));
    statement.execute();
    return statement.fetch() && statement.value(0).toInt64() != 0;
}

} // namespace

db::ConnectParams UpdateAccount::connectParams() const
{
    // The fourth field asks for the RDB$ADMIN role on every update connection.
    return {database, user, password, QStringLiteral("RDB$ADMIN")};
}

DatabaseUpdate::DatabaseUpdate(UpdateAccount account, const vn::Clock& clock)
    : m_account(std::move(account))
    , m_clock(clock)
{
}

vn::Status DatabaseUpdate::checkAccount(const UpdateAccount& account)
{
    // While the handler is suspended, connection errors are caught below as db::Error and returned
    // as a Status.
    const db::ErrorHandler::Suspension quiet;
    try {
        db::Attachment attachment;
        attachment.attach(account.connectParams());
        db::Transaction transaction(attachment, db::TransactionOptions::read());
        db::Statement statement(transaction, QStringLiteral("DatabaseUpdate"));
        statement.prepare(QStringLiteral("select trim(current_user), trim(current_role) from rdb$database"));
        statement.execute();
        QString user;
        QString role;
        if (statement.fetch()) {
            user = statement.value(0).toString();
            role = statement.value(1).toString();
        }
        statement.close();
        transaction.commit();
        // Both names are trimmed and compared without case, so "sysdba" passes. If no row came
        // back, the user is empty and the message names no one.
        if (user.compare(u"SYSDBA", Qt::CaseInsensitive) == 0 || role.compare(u"RDB$ADMIN", Qt::CaseInsensitive) == 0)
            return vn::Status::success();
        return vn::Status::fail(
            QStringLiteral("Пользователь %1 не является администратором базы данных. Обновление невозможно.")
                .arg(user));
    } catch (const db::Error& error) {
        return vn::Status::fail(QStringLiteral("Не удалось подключиться для обновления"), serverText(error));
    }
}

int DatabaseUpdate::statementCount(const QString& script)
{
    return static_cast<int>(db::ScriptParser::split(script).size());
}

vn::Status DatabaseUpdate::run(const QString& script)
{
    m_safetyCopy.clear();
    const int total = statementCount(script);
    // A script that splits into zero or one statement is refused before the account is even
    // checked.
    if (total < 2)
        return vn::Status::fail(kEmptyScript);
    if (vn::Status account = checkAccount(m_account); !account.ok())
        return account;
    // The hook runs before the shutdown, and before runStatements when safeguards are off, so the
    // caller's own attachments are gone first.
    if (m_hooks.releaseConnections)
        m_hooks.releaseConnections();
    if (!m_safeguards)
        return runStatements(script, total);

    const db::ErrorHandler::Suspension quiet;
    const DatabaseService service(m_account.database, m_account.user, m_account.password);
    try {
        // A database an interrupted run left stopped is taken as it is: the server refuses a second shutdown.
        if (isShutDown(m_account)) {
            log(QStringLiteral("База данных уже закрыта для других пользователей (shutdown)"));
        } else {
            service.shutdown();
            log(QStringLiteral("База данных закрыта для других пользователей (shutdown)"));
        }
    } catch (const db::Error& error) {
        return vn::Status::fail(QStringLiteral("Не удалось закрыть базу данных для других пользователей (shutdown)"),
                                serverText(error));
    }
    // The guard is built only after a shutdown succeeded or one was found, so every return below,
    // a failed safety copy included, brings the database online again.
    const OnlineGuard online(service, [this](const QString& line) { log(line); });
    // A failed copy returns before any statement runs.
    if (vn::Status copy = makeSafetyCopy(); !copy.ok())
        return copy;
    return runStatements(script, total);
}

// The copy is made on this computer in a new file only its owner may read: a database on a server is backed up by
// the server and sent here (a file the server wrote would be readable by every account of the server's machine), a
// local file is copied. An existing file is never overwritten.
vn::Status DatabaseUpdate::makeSafetyCopy()
{
    const QString stamped = UpdatePackage::safetyCopyPath(m_account.database, m_clock.now());
    const bool onServer = UpdatePackage::onServer(m_account.database);
    const QString folder = onServer ? safetyFolder() : QString();
    if (onServer && !QDir().mkpath(folder))
        return vn::Status::fail(QStringLiteral("Не удалось создать папку %1").arg(folder));
    const QString target =
        onServer
            ? QDir(folder).filePath(stamped.mid(std::max(stamped.lastIndexOf(u'/'), stamped.lastIndexOf(u'\\')) + 1))
            : stamped;
    if (QFileInfo::exists(target))
        return vn::Status::fail(QStringLiteral("Файл резервной копии уже существует: %1").arg(target));
    QFile copy(target);
    // NewOnly makes the open fail if the file appeared after the exists check, and the permissions
    // give read and write to the owner only.
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return vn::Status::fail(QStringLiteral("Не удалось создать файл резервной копии %1").arg(target),
                                copy.errorString());
    // The guard deletes the partial file on every early return; it is dismissed only once the copy
    // is flushed and closed.
    auto removeCopy = qScopeGuard([&copy] { copy.remove(); });
    QString failure;
    if (onServer) {
        try {
            DatabaseService(m_account.database, m_account.user, m_account.password)
                .backupInto([&](const char* data, int length) {
                    // After the first short write, the remaining pieces are skipped but the stream
                    // is still drained to its end, and the first error text is kept.
                    if (failure.isEmpty() && copy.write(data, length) != length)
                        failure = copy.errorString();
                });
        } catch (const db::Error& error) {
            return vn::Status::fail(QStringLiteral("Не удалось сделать резервную копию %1").arg(target),
                                    serverText(error));
        }
    } else {
        failure = copyFile(m_account.database, copy);
    }
    // A flush error is recorded only if no earlier failure is already held.
    if (failure.isEmpty() && !copy.flush())
        failure = copy.errorString();
    if (!failure.isEmpty())
        return vn::Status::fail(QStringLiteral("Не удалось записать резервную копию %1").arg(target), failure);
    copy.close();
    removeCopy.dismiss();
    m_safetyCopy = target;
    log(QStringLiteral("Резервная копия: %1").arg(target));
    return vn::Status::success();
}

QString DatabaseUpdate::safetyFolder() const
{
    // An empty m_safetyFolder means no folder was set, so DBBackup under the application's local
    // data location is used.
    return m_safetyFolder.isEmpty()
               ? QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).filePath(u"DBBackup"_s)
               : m_safetyFolder;
}

vn::Status DatabaseUpdate::runStatements(const QString& script, int total)
{
    const db::ErrorHandler::Suspension quiet;
    db::Attachment attachment;
    try {
        attachment.attach(m_account.connectParams());
    } catch (const db::Error& error) {
        return vn::Status::fail(QStringLiteral("Не удалось подключиться для обновления"), serverText(error));
    }
    // -1 means no statement has reported yet, so a failure on the very first statement looks for
    // it from index 0.
    int lastDone = -1;
    QString failure;
    db::ScriptRunner runner(attachment);
    runner.setStatementCallback([&](int index, const QString&) {
        lastDone = index;
        // index is 0-based, so the first statement reports 1 of total.
        if (m_hooks.progress)
            m_hooks.progress(index + 1, total);
    });
    // What the script reports (a statement that answers rows: what it found in the data) goes to the log.
    runner.setRowCallback([this](const QString& row) {
        log(row);
        if (m_hooks.report)
            m_hooks.report(row);
    });
    runner.setErrorCallback([&](const QString&, const db::Error& error) {
        failure = logFailure(script, lastDone, serverText(error), error.sqlCode());
        // Stop ends the run at the first error; failure holds the located message built by
        // logFailure.
        return db::ScriptRunner::ErrorAction::Stop;
    });
    const vn::Result<int> result = runner.run(script);
    // The update's attachment is detached before the result is examined, on success and failure
    // alike.
    attachment.detach();
    if (!result.ok()) {
        // The located message from logFailure wins; the runner's own detail is used only when the
        // error callback never ran.
        QString detail = failure.isEmpty() ? result.failure().detail : failure;
        if (!m_safetyCopy.isEmpty())
            detail += QStringLiteral("\nРезервная копия базы данных: %1").arg(m_safetyCopy);
        return vn::Status::fail(kFailed, detail);
    }
    if (m_hooks.progress)
        m_hooks.progress(total, total);
    log(QStringLiteral("Обновление выполнено успешно"));
    return vn::Status::success();
}

// Writes the failing statement's number, line, text, SQL code and message to the log and returns a
// one-line summary for the status detail.
QString DatabaseUpdate::logFailure(const QString& script, int lastDone, const QString& message, int sqlCode)
{
    // The failing statement is the first one after the last that ran which the runner executes at all.
    const std::vector<db::ScriptStatement> statements = db::ScriptParser::split(script);
    int index = lastDone + 1;
    // Example: with lastDone 4, where statement 5 is a SetTerm and statement 6 is real, index
    // becomes 6 and the statement is reported as number 7.
    while (index < static_cast<int>(statements.size()) &&
           (statements[static_cast<size_t>(index)].kind == db::ScriptStatement::Kind::SetTerm ||
            statements[static_cast<size_t>(index)].kind == db::ScriptStatement::Kind::Ignored))
        ++index;
    const bool known = index < static_cast<int>(statements.size());
    const int line = known ? statements[static_cast<size_t>(index)].line : 0;
    log(QStringLiteral("Senser: ScriptRunner"));
    log(QStringLiteral("StatementNo: %1 Line:%2").arg(index + 1).arg(line));
    if (known) {
        for (const QString& text : statements[static_cast<size_t>(index)].text.split(QLatin1Char('\n')))
            log(text);
    }
    log(QStringLiteral("SQLCode: %1 Msg:%2").arg(sqlCode).arg(message));
    return QStringLiteral("Оператор %1 (строка %2 скрипта): %3").arg(index + 1).arg(line).arg(message);
}

void DatabaseUpdate::log(const QString& line) const
{
    qCInfo(lcDb).noquote() << "update:" << line;
    if (m_hooks.log)
        m_hooks.log(line);
}

} // namespace dbupdate
