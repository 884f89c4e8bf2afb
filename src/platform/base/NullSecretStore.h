#pragma once

#include "base/SecretStore.h"

namespace vn {

// Remembers nothing: storing fails (so the caller can say the password is not remembered), reading finds nothing
// and erasing succeeds. For a program that is told not to use the desktop secret service.
class NullSecretStore : public SecretStore {
public:
    [[nodiscard]] Status store(const QString& service, const QString& account, const QString& secret) override;
    [[nodiscard]] Result<std::optional<QString>> read(const QString& service, const QString& account) override;
    [[nodiscard]] Status erase(const QString& service, const QString& account) override;
};

} // namespace vn
