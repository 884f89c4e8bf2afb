#pragma once

#include "base/SecretStore.h"

#include <chrono>

namespace QKeychain {
class Job;
}

namespace vn {

// Secrets in the desktop secret service (GNOME Keyring, KWallet) through QtKeychain, never in a plain file.
// QtKeychain answers asynchronously; each call here waits for the answer in a local event loop (user input held
// back) for at most `timeout`, so a secret service that never answers cannot hang the program. QtKeychain runs its
// jobs one after another, so after one timeout every later job would queue behind the stuck one: the store then
// stops asking and fails at once for the rest of its life. Without a desktop session the service fails at once
// and the call returns that failure.
class KeychainSecretStore : public SecretStore {
public:
    explicit KeychainSecretStore(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    [[nodiscard]] Status store(const QString& service, const QString& account, const QString& secret) override;
    [[nodiscard]] Result<std::optional<QString>> read(const QString& service, const QString& account) override;
    [[nodiscard]] Status erase(const QString& service, const QString& account) override;

private:
    struct Answer {
        bool received = false;
        int error = 0;
        QString errorString;
        QString text;
    };

    // Runs the job (which deletes itself) and waits for its answer; an empty answer when the service hung.
    Answer ask(QKeychain::Job* job);
    Failure failure(const QString& message, const Answer& answer) const;

    std::chrono::milliseconds m_timeout;
    bool m_serviceHung = false;
};

} // namespace vn
