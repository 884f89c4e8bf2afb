#pragma once

#include "session/DBConnectSetting.h"
#include "session/DBSessionContext.h"
#include "session/UserOperationList.h"

#include <QObject>
#include <QTimer>

#include <optional>
#include <stdexcept>

namespace db {
class Attachment;
class Transaction;
} // namespace db

namespace session {

class TClientManagerComponents;
class TLocalSettings;

// A sign-in the program itself turns down after the server let the account in (the connection is closed again);
// what() is the text for the user.
class TSignInRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The server's answer whether the connection of `transaction` acts as administrator (its own rule, RSF_IS_ADMIN,
// through the session view); false when the question fails. Every administrator check of the program asks this.
bool ConnectionActsAsAdministrator(db::Transaction& transaction);

// The one connection of the program: connects with the parameters of a sign-in, keeps the connection alive and
// runs the periodic errors check while connected.
//
// Keep-alive: every 10 seconds a round trip tests the connection; a lost one is rebuilt with the parameters of the
// last sign-in and gets its session values again (they live per attachment on the server). A failed attempt goes
// through the database error handler (the error dialog), leaves the connection closed and is tried again at the next
// tick. A tick that comes while an attempt is still running (its error dialog is open) does nothing.
class TConnectionManager : public QObject {
    Q_OBJECT

public:
    static constexpr int kKeepConnectionIntervalMs = 10000;

    TConnectionManager(TLocalSettings& localSettings, TClientManagerComponents& components, QObject* parent = nullptr);
    ~TConnectionManager() override;

    // Closes a connection first (also when the new one then fails), connects, sets the session values and starts
    // both timers. A failure goes through the database error handler and raises; a sign-in as administrator by an
    // account that is none raises TSignInRefused.
    bool Connect(const TDBConnectSetting& dbParam);
    // Stops both timers, closes the connection and forgets the session values.
    void Disconnect();
    // Closes the connection for good for a reason outside the program (a maintenance stop of its database): the same
    // as a connection the server refused, so that the windows show it (connectionClosed) - at once, or, while a
    // TClosedNoticeHold lives, once when the last hold ends.
    void CloseConnection(const QString& reason);
    bool Connected() const;
    // The server's answer whether this connection acts as administrator; false when not connected or the question
    // fails (an account without the program's role may not even ask).
    bool ActsAsAdministrator() const;

    bool KeepConnection() const { return m_keepConnectionTimer.isActive(); }
    // On: starts the keep-alive and runs one tick at once. Setting the value it has already does nothing.
    void SetKeepConnection(bool keep);

    // The errors-check interval in milliseconds; 0 (or less) keeps the timer silent. Takes effect at once while
    // connected, else at the next connect.
    void SetTaskCheckInterval(int milliseconds);
    int TaskCheckInterval() const { return m_taskCheckInterval; }
    const QTimer& TaskCheckDBTimer() const { return m_taskCheckDBTimer; }
    const QTimer& KeepConnectionTimer() const { return m_keepConnectionTimer; }

    // The new password after a password change, for the reconnects of the keep-alive.
    void UpdatePassword(const QString& password) { m_dbParam.Password = password; }

    // The keep-alive tick.
    void OnKeepConnectionTimer();

    TLocalSettings& LocalSettings() const { return m_localSettings; }
    TDBSessionContextStrings& DBSessionContextStrings() { return m_context; }
    TUserOperationList& UserOperationList() { return m_userOperations; }
    db::Attachment& FIBDatabase() const;
    // The parameters of the last connect (the failed ones when it failed).
    const TDBConnectSetting& DBParam() const { return m_dbParam; }

signals:
    // The errors check is due (the errors module runs it when it exists).
    void taskCheckDue();
    // The keep-alive rebuilt a lost connection.
    void reconnected();
    // The keep-alive gave up: the server refused the session of a rebuilt connection, which is closed for good; or
    // the connection was closed for a maintenance stop of its database (CloseConnection).
    void connectionClosed(const QString& reason);

private:
    friend class TClosedNoticeHold;

    bool DoConnect();
    // The connect of a sign-in: as DoConnect, but the failure to open a local database file that is there says
    // what is wrong with the file.
    bool DoFirstConnect();
    void InitUserContext();
    void Reconnect();
    void RestartTaskCheckTimer();

    TLocalSettings& m_localSettings;
    TClientManagerComponents& m_components;
    TDBConnectSetting m_dbParam;
    TDBSessionContextStrings m_context;
    TUserOperationList m_userOperations;
    QTimer m_keepConnectionTimer;
    QTimer m_taskCheckDBTimer;
    int m_taskCheckInterval = 0;
    bool m_taskCheckWanted = false;
    bool m_reconnecting = false;
    int m_noticeHolds = 0;
    std::optional<QString> m_heldNotice; // the reason of a close told when the last hold ends
};

// Holds the notice of a connection closed for maintenance (connectionClosed) back while it lives, so that the windows
// stay quiet while the maintenance runs and the user is told once, at its end. Holds nest.
class TClosedNoticeHold {
public:
    explicit TClosedNoticeHold(TConnectionManager& connection);
    ~TClosedNoticeHold();
    TClosedNoticeHold(const TClosedNoticeHold&) = delete;
    TClosedNoticeHold& operator=(const TClosedNoticeHold&) = delete;

private:
    TConnectionManager& m_connection;
};

} // namespace session
