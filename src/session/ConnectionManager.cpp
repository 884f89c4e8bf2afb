#include "session/ConnectionManager.h"

#include "base/Logging.h"
#include "db/Attachment.h"
#include "db/Error.h"
#include "db/ErrorHandler.h"
#include "db/SilentAbort.h"
#include "db/Statement.h"
#include "session/ClientManager.Components.h"
#include "session/DatabaseFileCheck.h"
#include "session/ParseErrors.h"

#include <optional>
#include <utility>

namespace session {

namespace {

const QString kAdminRole = QStringLiteral("RDB$ADMIN");
const QString kUserRole = QStringLiteral("VN_USERS");
constexpr int kNoPermission = -551;
constexpr int kLoginFailedSqlCode = -902;
constexpr qint64 kLoginFailedGdsCode = 335544472; // isc_login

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
    const bool result = DoFirstConnect();
    if (Connected()) {
        if (m_dbParam.AsSysdba && !ActsAsAdministrator()) {
            Disconnect();
            throw TSignInRefused(QStringLiteral("Учетная запись \"%1\" не является администратором. Для входа "
                                                "снимите отметку \"как администратор\".")
                                     .arg(m_dbParam.UserName)
                                     .toStdString());
        }
        SetKeepConnection(true);
        try {
            InitUserContext();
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

bool TConnectionManager::DoFirstConnect()
{
    if (!m_dbParam.PrimaryDBServer.trimmed().isEmpty())
        return DoConnect();
    // A local file the engine cannot open: when the file is there, the error dialog says what is wrong with it and
    // names it (as a server text in braces, which the dialog shows instead of its own), not the engine's "not
    // found" or "no permission". The failure goes through the error handler once either way.
    std::optional<db::Error> failure;
    {
        const db::ErrorHandler::Suspension quiet;
        try {
            return DoConnect();
        } catch (const db::Error& error) {
            failure = error;
        }
    }
    QString problem = DatabaseFileProblem(m_dbParam.Database);
    // Only a file the embedded engine opens is looked for on this machine; a server's path is the server's.
    if (problem.isEmpty() && m_dbParam.PrimaryDBServer.trimmed().isEmpty())
        problem = MissingDatabaseFileText(m_dbParam.Database);
    if (!problem.isEmpty())
        failure->setServerMessage(u'{' + problem + QStringLiteral("}\n") + failure->serverMessage());
    db::ErrorHandler::raise(std::move(*failure), &m_components.pFIBDatabase);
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

bool ConnectionActsAsAdministrator(db::Transaction& transaction)
{
    try {
        // Quietly: a refusal (an account without the program's role may not even ask) only means no.
        const db::ErrorHandler::Suspension quiet;
        db::Statement query(transaction, QStringLiteral("qryIsAdmin"));
        query.prepare(QStringLiteral("select B_ADMIN from RV11_SESSION"));
        query.execute();
        const bool admin = query.fetch() && query.value(0).toInt64() == 1;
        query.close();
        return admin;
    } catch (const std::exception& error) {
        qCInfo(lcApp) << "the connection does not act as administrator:" << error.what();
        return false;
    }
}

bool TConnectionManager::ActsAsAdministrator() const
{
    return Connected() && ConnectionActsAsAdministrator(m_components.pFIBTransaction);
}

// An account the database does not know holds none of the program's grants, so the server answers the session
// procedure with missing rights; to the user that is a wrong name or password.
void TConnectionManager::InitUserContext()
{
    try {
        const db::ErrorHandler::Suspension quiet;
        m_context.INIT_USERCONTEXT();
        return;
    } catch (db::Error& error) {
        if (error.sqlCode() != kNoPermission)
            db::ErrorHandler::raise(std::move(error), &m_components.pFIBDatabase);
        qCInfo(lcApp).noquote() << "the session was refused for missing rights:" << error.message();
    }
    db::Error login(QStringLiteral("Your user name and password are not defined"), kLoginFailedSqlCode,
                    kLoginFailedGdsCode);
    db::ErrorHandler::raise(std::move(login), &m_components.pFIBDatabase);
}

void TConnectionManager::Disconnect()
{
    m_taskCheckWanted = false;
    m_taskCheckDBTimer.stop();
    SetKeepConnection(false);
    m_components.pFIBDatabase.detach();
    m_context.Clear();
}

void TConnectionManager::CloseConnection(const QString& reason)
{
    const bool wasConnected = Connected();
    Disconnect();
    if (!wasConnected)
        return;
    if (m_noticeHolds > 0)
        m_heldNotice = reason;
    else
        emit connectionClosed(reason);
}

TClosedNoticeHold::TClosedNoticeHold(TConnectionManager& connection)
    : m_connection(connection)
{
    ++m_connection.m_noticeHolds;
}

TClosedNoticeHold::~TClosedNoticeHold()
{
    if (--m_connection.m_noticeHolds > 0 || !m_connection.m_heldNotice)
        return;
    const QString reason = *std::exchange(m_connection.m_heldNotice, std::nullopt);
    emit m_connection.connectionClosed(reason);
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
    QString reason;
    try {
        if (DoConnect()) {
            InitUserContext();
            qCInfo(lcApp) << "the database connection is back";
            emit reconnected();
        }
        return;
    } catch (const db::Error& error) {
        // Shown by the error handler already; the timer stays on and tries again.
        reason = bracedText(error.message());
    } catch (const db::SilentAbort&) {
    }
    if (database.ping()) {
        // Connected, but the server refused the session values: trying again would only repeat the refusal.
        Disconnect();
        emit connectionClosed(reason);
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
