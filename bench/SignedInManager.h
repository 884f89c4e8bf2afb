#pragma once

#include "base/MemorySecretStore.h"
#include "base/MemorySettingsStore.h"
#include "session/ClientManager.h"

#include <QString>

#include <memory>

namespace bench {

// A client manager over settings in memory, signed in to the embedded database at path as user (the embedded
// engine takes the account as given), as the program's pieces of a module benchmark need it.
inline std::unique_ptr<session::TClientManager> signedInManager(const QString& path, const QString& user)
{
    auto manager = std::make_unique<session::TClientManager>(std::make_unique<vn::MemorySettingsStore>(),
                                                             std::make_unique<vn::MemorySecretStore>());
    session::TDBConnectSetting param;
    param.UserName = user;
    param.Password = QStringLiteral("embedded-ignores-it");
    param.Database = path;
    manager->Connect(param);
    return manager;
}

} // namespace bench
