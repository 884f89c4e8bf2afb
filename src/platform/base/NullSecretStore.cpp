/*
 * Answers every secret request without keeping anything: store always fails with a "disabled"
 * message, read finds nothing and erase succeeds.
 */
#include "NullSecretStore.h"

namespace vn {

Status NullSecretStore::store(const QString&, const QString&, const QString&)
{
    return Status::fail(QStringLiteral("Пароль не запомнен: хранилище паролей отключено"));
}

Result<std::optional<QString>> NullSecretStore::read(const QString&, const QString&)
{
    return std::optional<QString>();
}

Status NullSecretStore::erase(const QString&, const QString&)
{
    return {};
}

} // namespace vn
