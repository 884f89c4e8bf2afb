#pragma once

#include "db/Attachment.h"
#include "db/Row.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "db/Value.h"

#include <QString>

#include <functional>
#include <vector>

namespace session {

// The data-access objects every module shares: the one attachment, the long-lived read transaction of all data
// sets, the update transaction their changes are posted in, and the procedure object for calls that change data.
//
// The read transaction is read-only, so procedure calls have a write transaction of their own, which is committed
// after every call; committing it ends no cursor of the data sets.
class TClientManagerComponents {
public:
    TClientManagerComponents();
    ~TClientManagerComponents();
    TClientManagerComponents(const TClientManagerComponents&) = delete;
    TClientManagerComponents& operator=(const TClientManagerComponents&) = delete;

    // Runs `sql` (an EXECUTE PROCEDURE text) with `values` bound by position and commits; a failure rolls back and
    // goes on through the database error handler. The outputs, when the procedure has any, are the returned row.
    db::Row ExecProc(const QString& sql, const std::vector<db::Value>& values = {});
    // Runs `sql` once for each list of values and commits them together: a failure rolls all of them back.
    void ExecProcEach(const QString& sql, const std::vector<std::vector<db::Value>>& valueLists);

    // How long a change waits for a row another user is changing before it reports the conflict: long enough for
    // the other user's post to commit, short enough not to leave the window frozen.
    static constexpr int kLockTimeoutSeconds = 5;
    // The write transactions of the program.
    static db::TransactionOptions UpdateOptions()
    {
        return {db::TransactionOptions::Access::Write, kLockTimeoutSeconds};
    }

    db::Attachment pFIBDatabase;
    db::Transaction pFIBTransaction{pFIBDatabase, db::TransactionOptions::read()};
    db::Transaction pFIBUpdateTransaction{pFIBDatabase, UpdateOptions()};
    db::Transaction pFIBProcTransaction{pFIBDatabase, UpdateOptions()};
    // "Для вызова процедур БД"
    db::Statement pFIBStoredProc{pFIBProcTransaction, QStringLiteral("pFIBStoredProc")};

private:
    db::Row callProc(const QString& sql, const std::vector<db::Value>& values);
    // Runs calls in the procedure transaction and commits; a failure rolls back and goes on to the caller.
    void inProcTransaction(const std::function<void()>& calls);
};

} // namespace session
