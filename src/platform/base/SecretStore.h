#pragma once

#include "base/Result.h"

#include <QString>

#include <optional>

namespace vn {

// Where passwords are remembered between runs, keyed by a service ("VarnelTS/database") and an account (the user
// name, or user@server). Nothing here ever writes a password to a file in clear.
//
// Every call answers before it returns. A failure means the password is not remembered (or cannot be read back):
// the caller tells the user once and goes on without it.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    [[nodiscard]] virtual Status store(const QString& service, const QString& account, const QString& secret) = 0;
    // The remembered secret, or nothing when none is kept for this account.
    [[nodiscard]] virtual Result<std::optional<QString>> read(const QString& service, const QString& account) = 0;
    // Forgetting a secret that is not there succeeds.
    [[nodiscard]] virtual Status erase(const QString& service, const QString& account) = 0;
};

} // namespace vn
