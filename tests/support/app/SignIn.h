#pragma once

#include "base/MemorySecretStore.h"
#include "base/MemorySettingsStore.h"
#include "session/ClientManager.h"
#include "support/db/TestDatabase.h"

#include <QString>

#include <memory>

namespace vntest {

// A client manager over settings and secrets in memory, not connected.
inline std::unique_ptr<session::TClientManager> newClientManager()
{
    return std::make_unique<session::TClientManager>(std::make_unique<vn::MemorySettingsStore>(),
                                                     std::make_unique<vn::MemorySecretStore>());
}

// The sign-in of a demo account to the embedded test database (the embedded engine takes the account as given).
inline session::TDBConnectSetting signInTo(const TestDatabase& database, const QString& account, bool asSysdba = false)
{
    session::TDBConnectSetting param;
    param.UserName = account;
    param.Password = QStringLiteral("embedded-ignores-it");
    param.Database = database.path();
    param.AsSysdba = asSysdba;
    return param;
}

} // namespace vntest
