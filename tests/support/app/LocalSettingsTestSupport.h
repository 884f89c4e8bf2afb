#pragma once

#include "base/IniSettingsStore.h"
#include "base/MemorySecretStore.h"
#include "base/SecretStore.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace vntest {

// Hands every call to a secret store the test owns, so that successive settings objects (one per "run") share the
// secrets the way runs of the program share the desktop's secret service.
class SharedSecretStore : public vn::SecretStore {
public:
    explicit SharedSecretStore(vn::SecretStore& target)
        : m_target(target)
    {
    }

    vn::Status store(const QString& service, const QString& account, const QString& secret) override
    {
        return m_target.store(service, account, secret);
    }
    vn::Result<std::optional<QString>> read(const QString& service, const QString& account) override
    {
        return m_target.read(service, account);
    }
    vn::Status erase(const QString& service, const QString& account) override
    {
        return m_target.erase(service, account);
    }

private:
    vn::SecretStore& m_target;
};

// A settings file in a temporary folder and a secret service in memory, shared by every run a test makes.
class SettingsFiles {
public:
    QString iniPath() const { return m_dir.filePath(QStringLiteral("VarnelTS.ini")); }

    std::unique_ptr<vn::SettingsStore> settingsStore() const
    {
        return std::make_unique<vn::IniSettingsStore>(iniPath());
    }
    std::unique_ptr<vn::SecretStore> secretStore() { return std::make_unique<SharedSecretStore>(secrets); }

    QString iniText() const
    {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    void writeIni(const QString& text) const
    {
        QFile file(iniPath());
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text.toUtf8());
    }

    vn::MemorySecretStore secrets;

private:
    QTemporaryDir m_dir;
};

} // namespace vntest
