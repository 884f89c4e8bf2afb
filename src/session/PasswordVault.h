#pragma once

#include "base/SecretStore.h"
#include "base/SettingsStore.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>

namespace session {

// The passwords of the settings (the database password, the remote store's password). They live in the desktop
// secret service, one secret per setting slot ("DBConnectSetting/Password"), and never in the settings file.
// A password an older version left scrambled in the file is read once, moved into the secret service and removed
// from the file.
//
// When the secret service cannot keep a password, the user is told once per run through the handler; the program
// goes on without remembering it.
class TPasswordVault {
public:
    using NotifyHandler = std::function<void(const QString& message)>;

    explicit TPasswordVault(vn::SecretStore& secrets);

    void SetNotRememberedHandler(NotifyHandler handler) { m_notify = std::move(handler); }

    // The password of `section`/`name`: an old one from the file (which is then erased there), else the remembered
    // one, else empty. A secret service that cannot be read tells the user when `tellOnFailure`.
    QString Read(vn::SettingsStore& store, const QString& section, const QString& name, bool tellOnFailure);
    // Remembers the password (an empty one is forgotten). Does nothing when it is what was read or written last,
    // nor for an empty password whose remembered value could not be read at start.
    void Write(vn::SettingsStore& store, const QString& section, const QString& name, const QString& password);
    // Forgets the password, in the secret service and in the file.
    void Erase(vn::SettingsStore& store, const QString& section, const QString& name);

    static QString Service();

private:
    static QString Account(const QString& section, const QString& name);
    void Remember(const QString& account, const QString& password);
    void Tell(const vn::Failure& failure);

    vn::SecretStore& m_secrets;
    NotifyHandler m_notify;
    bool m_told = false;
    // What the secret service is known to hold per account (absent: not known).
    QHash<QString, QString> m_known;
    // Accounts whose remembered password could not be read.
    QSet<QString> m_unread;
};

} // namespace session
