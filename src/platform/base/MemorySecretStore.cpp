/*
 * Keeps secrets in a hash keyed by the (service, account) pair. Each call first checks
 * m_available; when it is off, the call fails with the same user message as a secret service that
 * cannot store.
 */
#include "MemorySecretStore.h"

namespace vn {

Status MemorySecretStore::unavailable() const
{
    return Status::fail(QStringLiteral("Пароль не запомнен: хранилище паролей недоступно"),
                        QStringLiteral("the in-memory store is switched off"));
}

Status MemorySecretStore::store(const QString& service, const QString& account, const QString& secret)
{
    if (!m_available)
        return unavailable();
    // An existing secret for the same pair is replaced.
    m_secrets.insert({service, account}, secret);
    return {};
}

Result<std::optional<QString>> MemorySecretStore::read(const QString& service, const QString& account)
{
    if (!m_available)
        return unavailable().failure();
    const auto it = m_secrets.constFind({service, account});
    // A missing pair gives an empty optional, not a failure.
    return it == m_secrets.cend() ? std::optional<QString>() : std::optional<QString>(*it);
}

Status MemorySecretStore::erase(const QString& service, const QString& account)
{
    if (!m_available)
        return unavailable();
    m_secrets.remove({service, account});
    return {};
}

} // namespace vn
