#pragma once

#include "session/ClientManager.Components.h"
#include "session/ConnectionManager.h"
#include "session/LayoutStore.h"
#include "session/LocalSettings.h"
#include "session/SettingsCatalogue.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace session {

// The signed-in session, one object the shell hands to every module and window: the one connection and the
// shared data-access objects, the session values of the signed-in user, the database-side settings, the version
// check at sign-in and the pauses of the timed refreshes. It holds the per-user settings (Settings()) and the layout
// store over their pairs (Layouts()).
//
// main() creates it before the main window and destroys it after every window and data module; a test creates a
// fresh one per test the same way and hands it in.
class TClientManager {
public:
    TClientManager(std::unique_ptr<vn::SettingsStore> store, std::unique_ptr<vn::SecretStore> secrets);
    ~TClientManager();
    TClientManager(const TClientManager&) = delete;
    TClientManager& operator=(const TClientManager&) = delete;

    // Connects with `dbParam`; on success the parameters become the stored connection settings and the errors-check
    // interval is applied. A failure goes through the database error handler and raises.
    bool Connect(const TDBConnectSetting& dbParam);
    bool Connected() const;
    // Closes the connection; true when it is still open afterwards.
    bool Disconnect();
    // The server's answer whether the connection acts as administrator: the one rule for every administrator check.
    bool IsAdministrator() const { return m_connectionManager.ActsAsAdministrator(); }
    // After a password change: the keep-alive reconnects, and the settings remember, with the new password.
    void PasswordChanged(const QString& newPassword);

    QString GetDBContext(const QString& name);
    // The user's key, organisation key, organisation folder and account name from the session values. The keys
    // raise std::runtime_error when the value is empty or not a number.
    qint64 CurrentUserID();
    // Whether the account signed in is a user of the register (SYSDBA, used for maintenance, is none).
    bool HasRegisterUser();
    // What an account without a register user is told once at sign-in.
    static QString NoRegisterUserText(const QString& account);
    qint64 CurrentOrgID();
    QString CurrentOrgDirName();
    QString CurrentDBUsername();

    // A database-side setting: text, number, Boolean or date-time by its kind; a null QVariant when it is missing or
    // of no known kind.
    QVariant GetDBSetting(const QString& pk_set_name);
    void SetDBSetting(const QString& name, const QVariant& value);
    // The check right after sign-in that the database is of this client's version. A failure's text tells the user
    // why not (no version kept, or the two versions); the caller shows it. A database error raises.
    [[nodiscard]] vn::Status CheckVersion();

    // The per-user settings: loaded by the main window when it is built, saved as the last step of its destruction.
    TLocalSettings& Settings() { return m_settings; }
    const TLocalSettings& Settings() const { return m_settings; }

    // The errors-check interval from the settings: TASK_CHECKDBINTERVAL seconds (default 60).
    void ApplyTaskCheckInterval();

    // The kept layouts of windows, grids and lists, in the pairs of these settings.
    TLayoutStore& Layouts() { return m_layouts; }

    TConnectionManager& ConnectionManager() { return m_connectionManager; }
    TClientManagerComponents& Components() { return m_components; }
    db::Attachment& Database() { return m_components.pFIBDatabase; }

    // Timed refreshes of the modules run only while no pause is held (TAutoRefreshPause).
    bool AutoRefreshAllowed() const { return m_autoRefreshPauses == 0; }

private:
    friend class TAutoRefreshPause;

    qint64 ContextKey(const QString& name);

    TLocalSettings m_settings;
    TClientManagerComponents m_components;
    TConnectionManager m_connectionManager;
    TLayoutStore m_layouts;
    int m_autoRefreshPauses = 0;
};

// Holds the timed refreshes of the modules off while it lives: a record editor open, the database being updated.
// Pauses nest; the refreshes run again when the last one ends. A pause must not outlive its session.
class TAutoRefreshPause {
public:
    explicit TAutoRefreshPause(TClientManager& session);
    ~TAutoRefreshPause();
    TAutoRefreshPause(const TAutoRefreshPause&) = delete;
    TAutoRefreshPause& operator=(const TAutoRefreshPause&) = delete;

private:
    TClientManager& m_session;
};

} // namespace session
