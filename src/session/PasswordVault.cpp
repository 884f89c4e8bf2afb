/*
 * Keeps per-slot passwords in the secret store under one service name and a "section/name"
 * account, and moves a scrambled password out of the settings file into that store. Read, Write
 * and Erase each erase the settings-file entry for the slot. m_known caches what the secret store
 * is believed to hold, so Write can skip an unchanged value. m_unread marks accounts whose read
 * failed, so that an empty value does not wipe them. Tell reports at most one failure for the
 * object's lifetime, and only once a handler is set.
 */
#include "session/PasswordVault.h"

#include "base/Logging.h"
#include "session/XorScramble.h"

namespace session {

TPasswordVault::TPasswordVault(vn::SecretStore& secrets)
    : m_secrets(secrets)
{
}

QString TPasswordVault::Service()
{
    return QStringLiteral("VarnelTS");
}

QString TPasswordVault::Account(const QString& section, const QString& name)
{
    // Example: section "DBConnectSetting" and name "Password" give the account
    // "DBConnectSetting/Password".
    return section + QLatin1Char('/') + name;
}

QString TPasswordVault::Read(vn::SettingsStore& store, const QString& section, const QString& name, bool tellOnFailure)
{
    const QString account = Account(section, name);
    const QString legacy = store.text(section, name);
    // The file entry is erased before anything else, so after this call the file no longer holds
    // it, whichever branch follows.
    store.erase(section, name);
    if (!legacy.isEmpty()) {
        qCInfo(lcApp).noquote() << "moving the password of" << account << "out of the settings file";
        const QString password = XorScramble(legacy);
        Remember(account, password);
        return password;
    }
    const auto remembered = m_secrets.read(Service(), account);
    // A failed read marks the account unread, which stops a later empty Write from erasing what
    // the store may still hold.
    if (!remembered) {
        qCWarning(lcApp).noquote() << "password of" << account << "not read:" << remembered.failure().detail;
        if (tellOnFailure)
            Tell(remembered.failure());
        m_unread.insert(account);
        return {};
    }
    // Nothing stored reads as an empty password and is cached as known, so a following empty Write
    // does nothing.
    const QString password = remembered->value_or(QString());
    m_known.insert(account, password);
    return password;
}

void TPasswordVault::Write(vn::SettingsStore& store, const QString& section, const QString& name,
                           const QString& password)
{
    store.erase(section, name);
    const QString account = Account(section, name);
    const auto known = m_known.constFind(account);
    // Skips storing what the secret store already holds, for example when settings are saved
    // unchanged right after Read.
    if (known != m_known.constEnd() && *known == password)
        return;
    // Empty only because it could not be read at start: what the secret service holds is kept.
    if (password.isEmpty() && m_unread.contains(account))
        return;
    Remember(account, password);
}

void TPasswordVault::Remember(const QString& account, const QString& password)
{
    // An empty password removes the secret instead of storing an empty one.
    const vn::Status status =
        password.isEmpty() ? m_secrets.erase(Service(), account) : m_secrets.store(Service(), account, password);
    if (status) {
        m_known.insert(account, password);
        m_unread.remove(account);
        return;
    }
    // After a failure the store's content is unknown, so the cache entry is dropped and the next
    // Write tries again.
    m_known.remove(account);
    qCWarning(lcApp).noquote() << "password of" << account << "not remembered:" << status.failure().detail;
    // A failure to forget an empty password is only logged, not shown to the user.
    if (!password.isEmpty())
        Tell(status.failure());
}

void TPasswordVault::Erase(vn::SettingsStore& store, const QString& section, const QString& name)
{
    store.erase(section, name);
    const QString account = Account(section, name);
    m_unread.remove(account);
    const auto known = m_known.constFind(account);
    // Remember is skipped only when the store is already known to hold nothing for this account.
    if (known == m_known.constEnd() || !known->isEmpty())
        Remember(account, QString());
}

void TPasswordVault::Tell(const vn::Failure& failure)
{
    if (m_told || !m_notify)
        return;
    m_told = true;
    m_notify(failure.message);
}

} // namespace session
