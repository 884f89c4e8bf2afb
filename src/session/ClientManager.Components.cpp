#include "session/ClientManager.Components.h"

namespace session {

TClientManagerComponents::TClientManagerComponents() = default;

TClientManagerComponents::~TClientManagerComponents()
{
    // The statement and the transactions go before the attachment they belong to (members end in reverse order),
    // and detaching rolls back whatever is still open.
    pFIBStoredProc.close();
}

db::Row TClientManagerComponents::ExecProc(const QString& sql, const std::vector<db::Value>& values)
{
    db::Row outputs;
    inProcTransaction([&] { outputs = callProc(sql, values); });
    return outputs;
}

void TClientManagerComponents::ExecProcEach(const QString& sql, const std::vector<std::vector<db::Value>>& valueLists)
{
    inProcTransaction([&] {
        for (const std::vector<db::Value>& values : valueLists)
            callProc(sql, values);
    });
}

db::Row TClientManagerComponents::callProc(const QString& sql, const std::vector<db::Value>& values)
{
    // The same text again reuses the prepared statement (which prepares anew after a reconnect).
    if (pFIBStoredProc.sql() != sql)
        pFIBStoredProc.prepare(sql);
    pFIBStoredProc.clearParams();
    pFIBStoredProc.setParams(values);
    pFIBStoredProc.execute();
    db::Row outputs;
    if (pFIBStoredProc.fetch())
        outputs = pFIBStoredProc.row();
    pFIBStoredProc.close();
    return outputs;
}

void TClientManagerComponents::inProcTransaction(const std::function<void()>& calls)
{
    try {
        calls();
        pFIBProcTransaction.commit();
    } catch (...) {
        // Rolls back without a second error: the first one is the one the user hears about.
        pFIBProcTransaction.abandon();
        throw;
    }
}

} // namespace session
