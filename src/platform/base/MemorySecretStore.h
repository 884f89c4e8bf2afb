#pragma once

#include "base/SecretStore.h"

#include <QHash>
#include <QPair>

namespace vn {

// Keeps secrets in memory for the life of the object. setAvailable(false) makes every call fail the way an absent
// secret service does, for testing the "password not remembered" path.
class MemorySecretStore : public SecretStore {
public:
    [[nodiscard]] Status store(const QString& service, const QString& account, const QString& secret) override;
    [[nodiscard]] Result<std::optional<QString>> read(const QString& service, const QString& account) override;
    [[nodiscard]] Status erase(const QString& service, const QString& account) override;

    void setAvailable(bool available) { m_available = available; }
    qsizetype size() const { return m_secrets.size(); }

private:
    Status unavailable() const;

    QHash<QPair<QString, QString>, QString> m_secrets;
    bool m_available = true;
};

} // namespace vn
