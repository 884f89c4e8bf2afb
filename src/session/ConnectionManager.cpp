#include "session/ConnectionManager.h"

#include "base/Logging.h"
#include "db/Attachment.h"
#include "db/Error.h"
#include "db/SilentAbort.h"
#include "session/ClientManager.Components.h"

namespace session {

namespace {

const QString kAdminRole = QStringLiteral("RDB$ADMIN");
const QString kUserRole = QStringLiteral("VN_USERS");

// Clears a flag when the scope ends, however it ends.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~FlagGuard() { m_flag = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& m_flag;
};

} // namespace

TConnectionManager::TConnectionManager(TLocalSettings& localSettings, TClientManagerComponents& components,
                                       QObject* parent)
    : QObject(parent)
    , m_localSettings(localSettings)
    , m_components(components)
    , m_context(components)
{
    m_keepConnectionTimer.setInterval(kKeepConnectionIntervalMs);
    connect(&m_keepConnectionTimer, &QTimer::timeout, this, &TConnectionManager::OnKeepConnectionTimer);
    connect(&m_taskCheckDBTimer, &QTimer::timeout, this, &TConnectionManager::taskCheckDue);
}

TConnectionManager::~TConnectionManager() = default;

db::Attachment& TConnectionManager::FIBDatabase() const
{
    return m_components.pFIBDatabase;
}

bool TConnectionManager::Connected() const
{
    return m_components.pFIBDatabase.isConnected();
}

bool TConnectionManager::Connect(const TDBConnectSetting& dbParam)
{
    if (Connected())
        Disconnect();
    m_dbParam.SetEqual(dbParam);
    const bool result = DoConnect();
    if (Connected()) {
        SetKeepConnection(true);
        try {
            m_context.INIT_USERCONTEXT();
        } catch (...) {
            // The server refused the session: keep-alive must not bring it back.
            Disconnect();
            throw;
        }
        m_taskCheckWanted = true;
        RestartTaskCheckTimer();
    }
    return result;
}

bool TConnectionManager::DoConnect()
{
    db::Attachment& database = m_components.pFIBDatabase;
    if (database.ping())
        return true;
    db::ConnectParams params;
    params.database = m_dbParam.ConnectionString();
    params.user = m_dbParam.UserName;
    params.password = m_dbParam.Password;
    params.role = m_dbParam.AsSysdba ? kAdminRole : kUserRole;
    params.charset = QStringLiteral("UTF8");
    database.attach(params);
    return database.ping();
}

void TConnectionManager::Disconnect()
{
    m_taskCheckWanted = false;
    m_taskCheckDBTimer.stop();
    SetKeepConnection(false);
    m_components.pFIBDatabase.detach();
    m_context.Clear();
}

void TConnectionManager::SetKeepConnection(bool keep)
{
    if (keep == KeepConnection())
        return;
    if (!keep) {
        m_keepConnectionTimer.stop();
        return;
    }
    m_keepConnectionTimer.start();
    OnKeepConnectionTimer();
}

void TConnectionManager::OnKeepConnectionTimer()
{
    // A tick inside the error dialog of the attempt still running would open a second dialog.
    if (m_reconnecting)
        return;
    const FlagGuard guard(m_reconnecting);
    if (m_components.pFIBDatabase.ping())
        return;
    Reconnect();
}

void TConnectionManager::Reconnect()
{
    qCInfo(lcApp) << "the database connection is lost, connecting again";
    m_context.Clear();
    db::Attachment& database = m_components.pFIBDatabase;
    try {
        if (DoConnect()) {
            m_context.INIT_USERCONTEXT();
            qCInfo(lcApp) << "the database connection is back";
            emit reconnected();
        }
        return;
    } catch (const db::Error&) {
        // Shown by the error handler already; the timer stays on and tries again.
    } catch (const db::SilentAbort&) {
    }
    if (database.ping()) {
        // Connected, but the server refused the session values: trying again would only repeat the refusal.
        Disconnect();
        return;
    }
    database.detach();
}

void TConnectionManager::SetTaskCheckInterval(int milliseconds)
{
    m_taskCheckInterval = qMax(0, milliseconds);
    if (m_taskCheckWanted)
        RestartTaskCheckTimer();
}

void TConnectionManager::RestartTaskCheckTimer()
{
    // A zero interval would make a Qt timer fire at every pass of the event loop.
    if (m_taskCheckInterval <= 0 || !Connected()) {
        m_taskCheckDBTimer.stop();
        return;
    }
    m_taskCheckDBTimer.start(m_taskCheckInterval);
}

} // namespace session
