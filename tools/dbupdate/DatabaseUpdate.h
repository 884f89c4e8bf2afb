#pragma once

#include "base/Clock.h"
#include "base/Result.h"
#include "db/ConnectParams.h"

#include <QString>

#include <functional>

namespace dbupdate {

// The account the update runs under: the database string and an administrator's name and password (SYSDBA, or a
// user holding RDB$ADMIN, which the update connection asks for). The password is never logged or stored.
struct UpdateAccount {
    QString database;
    QString user;
    QString password;

    db::ConnectParams connectParams() const;
};

// Brings a database up to date with a script, the one routine behind both the update dialog and varnel-makedb:
//  1. the script is split into statements (fewer than two: "Скрипт обновления пуст", nothing touched);
//  2. the account must be an administrator of the database (checked on a connection of its own);
//  3. the caller's connections are released (hook), the database is shut down for everybody else (one an
//     interrupted run left shut down is taken as it is);
//  4. a safety copy is made on this computer, readable by its owner only and never over an existing file (a local
//     file copied; a database on a server backed up by the server and sent here, into safetyFolder()) - without it
//     the run does not start;
//  5. the statements run one by one on a connection of the update's own; the rows a statement answers (what the
//     script found and reports) go to the log; the first failure stops the run and rolls back what its
//     transaction had not committed;
//  6. the database is brought online again, whatever happened after step 3.
class DatabaseUpdate {
public:
    struct Hooks {
        std::function<void()> releaseConnections;          // before the shutdown: close the caller's attachments
        std::function<void(int done, int total)> progress; // after every statement
        std::function<void(const QString& line)> log;      // the run's log, line by line
        std::function<void(const QString& line)> report{}; // what the script found in the data (logged as well)
    };

    DatabaseUpdate(UpdateAccount account, const vn::Clock& clock);

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    // Off for a database nobody else can reach (varnel-makedb's new file): no shutdown and no safety copy.
    void setSafeguards(bool on) { m_safeguards = on; }
    // Where the safety copy of a database on a server goes on this computer; by default the folder DBBackup of the
    // program's data folder.
    void setSafetyFolder(QString folder) { m_safetyFolder = std::move(folder); }
    QString safetyFolder() const;

    // Whether the account may update the database: it connects as an administrator (SYSDBA, or with RDB$ADMIN).
    [[nodiscard]] static vn::Status checkAccount(const UpdateAccount& account);
    // The number of statements the script splits into.
    static int statementCount(const QString& script);

    [[nodiscard]] vn::Status run(const QString& script);

    // The safety copy of the last run (empty before one was made).
    const QString& safetyCopy() const { return m_safetyCopy; }

private:
    [[nodiscard]] vn::Status makeSafetyCopy();
    [[nodiscard]] vn::Status runStatements(const QString& script, int total);
    QString logFailure(const QString& script, int lastDone, const QString& message, int sqlCode);
    void log(const QString& line) const;

    UpdateAccount m_account;
    const vn::Clock& m_clock;
    Hooks m_hooks;
    bool m_safeguards = true;
    QString m_safetyFolder;
    QString m_safetyCopy;
};

} // namespace dbupdate
