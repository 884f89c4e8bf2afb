#pragma once

#include "base/Result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace maintenance {

class TUtilCommand;
struct TUtilResult;

// Who does the work: the server and the administrator the tools and the services attach as. The password stays in
// memory and reaches the tools only in their environment.
struct TBackupAccount {
    QString server;
    QString user;
    QString password;
};

// What the runner needs of the program. It shows nothing itself: it tells its steps and the tools' output through
// the callbacks, and every operation ends with a Status carrying the user's text.
struct TBackupRunnerContext {
    QString utilFolder;  // where the backup and restore scripts are
    QString ownDatabase; // the program's own database path on the server
    // Closes the program's own connection before its database is stopped.
    std::function<void()> releaseConnection;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); }; // names the safety copy
    int settleMs = 5000; // the pause after a stop, so that the server has let everybody go; a stop() ends it
    std::function<void(const QString& step)> progress; // "Выполняется восстановление..." and the like
    // Each line a script writes, as it comes; called from the event loop that waits for the script, so it must not
    // throw.
    std::function<void(const QString& line)> logLine;
};

// Backup, restore, stop and start of a database on a Firebird server, run by the scripts of the UTIL folder and the
// server's services. Each operation runs to its end (the caller's event loop keeps turning while a script runs, so
// stop() can be called) and returns a Status: on failure its message is the Russian summary and its detail, when
// there is one, the command, its exit status and the tool's output; outcome() is the text of a success.
//
// A replacing restore first restores the backup into a new database beside the old one, which shows that the file is
// whole and that the server lets the account create the database again; the old one is touched only once that new
// database is complete. It then stops the database and brings it back online whatever happens after the stop (a
// failure, a stop(), an exception), except when the old database could not be put back from its safety copy: what
// is there then is not a database anybody should work with, and the new database beside it is kept.
class TBackupRunner {
public:
    TBackupRunner(TBackupRunnerContext context, TBackupAccount account);
    ~TBackupRunner();
    TBackupRunner(const TBackupRunner&) = delete;
    TBackupRunner& operator=(const TBackupRunner&) = delete;

    // Backs `database` up into `file` on this computer, making its folder where missing. The copy is written beside
    // the file and takes its name only when complete: a failed or stopped backup leaves an older file as it was.
    [[nodiscard]] vn::Status backup(const QString& database, const QString& file);
    // Restores `file` as the new database `database`. A failed or stopped restore leaves nothing where nothing was:
    // the half-restored database it made is dropped before the outcome is told.
    [[nodiscard]] vn::Status restoreNew(const QString& file, const QString& database);
    // Restores `file` over the existing `database`: restores it into a new database beside the old one (a failure
    // or a stop there changes nothing), stops the old one (unless stopped already; the script cuts every other
    // attachment off again before each gbak that replaces it), saves it into the safety copy
    // (a file on this computer beside `file`, readable by its owner only), replaces it with gbak and brings it back
    // online. A failed or stopped replacement puts the old database back from the safety copy, which is kept in
    // every case; the new database beside it is dropped unless the old one could not be put back.
    [[nodiscard]] vn::Status restoreOver(const QString& file, const QString& database);
    // Stops `database` for everyone but administrators: SYSDBA, the owner and holders of RDB$ADMIN may still attach
    // (a database stopped already is left as it is).
    [[nodiscard]] vn::Status shutDown(const QString& database);
    [[nodiscard]] vn::Status bringOnline(const QString& database);

    // Asks the running operation to stop: the running script is interrupted, a pause ends. Safe to call at any time.
    void stop();
    bool running() const { return m_running; }
    // Whether the last operation ended because of stop().
    bool stopped() const { return m_stopped; }
    // The user's text of the last operation that succeeded.
    const QString& outcome() const { return m_outcome; }
    // The safety copy of the last replacing restore (a file on this computer).
    const QString& safetyCopy() const { return m_safetyCopy; }

private:
    class Run;
    class OnlineGuard;

    QString onServer(const QString& database) const;
    void report(const QString& step) const;
    [[nodiscard]] vn::Status checkAccount() const;
    [[nodiscard]] TUtilResult runScript(const QString& script, const QStringList& arguments);
    [[nodiscard]] vn::Status stopForMaintenance(const QString& database);
    void settle();
    [[nodiscard]] bool isShutDown(const QString& database) const;
    // Whether the server reports that no file is at the database's path (false when it cannot tell).
    [[nodiscard]] bool absent(const QString& database) const;
    // Drops what a failed restore left at the database's path; empty when nothing is left there, else why not.
    [[nodiscard]] QString removeLeftover(const QString& database) const;
    [[nodiscard]] vn::Status restoreBeside(const QString& file, const QString& beside);
    // The last line of a replacing restore's text: whether the database (`old`: the old one) works again.
    static QString stateLine(bool online, const QString& error, bool old);
    [[nodiscard]] vn::Status replaced(const TUtilResult& result, const QString& database, OnlineGuard& online,
                                      const QString& beside, const QString& command);

    TBackupRunnerContext m_context;
    TBackupAccount m_account;
    std::unique_ptr<TUtilCommand> m_command;
    std::function<void()> m_endPause;
    bool m_running = false;
    bool m_stopped = false;
    QString m_outcome;
    QString m_safetyCopy;
};

// What gbak's output (or a server's message) says went wrong, in Russian; empty when none of the known faults is
// in it.
QString GbakFault(const QString& output);

} // namespace maintenance
