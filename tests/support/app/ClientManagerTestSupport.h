#pragma once

#include "base/MemorySecretStore.h"
#include "base/MemorySettingsStore.h"
#include "db/Attachment.h"
#include "db/ErrorHandler.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "session/ClientManager.h"
#include "support/app/SignIn.h"
#include "support/db/ServerAdmin.h"
#include "support/db/TestDatabase.h"

#include <QString>

#include <gtest/gtest.h>
#include <memory>

namespace vntest {

// A fresh copy of the demo database and a fresh client manager over settings in memory, not connected.
class ClientManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db::ErrorHandler::uninstall();
        manager = newClientManager();
    }
    void TearDown() override
    {
        db::ErrorHandler::uninstall();
        manager.reset();
    }

    // Sign-in parameters of a demo account on the embedded database.
    session::TDBConnectSetting signIn(const QString& user, bool asSysdba = false) const
    {
        return signInTo(database, user, asSysdba);
    }

    // One value through the client manager's own connection and read transaction.
    db::Value scalar(const QString& sql, const std::vector<db::Value>& values = {})
    {
        db::Statement query(manager->Components().pFIBTransaction, QStringLiteral("test"));
        query.prepare(sql);
        query.setParams(values);
        query.execute();
        db::Value value = query.fetch() ? query.value(0) : db::Value();
        query.close();
        return value;
    }

    qint64 attachmentId() { return scalar(QStringLiteral("select current_connection from rdb$database")).toInt64(); }

    // Runs a statement on a connection of its own as SYSDBA (embedded: no password), committed.
    void runAsSysdba(const QString& sql, const std::vector<db::Value>& values = {}, const QString& path = {})
    {
        db::Attachment admin;
        admin.attach(
            {path.isEmpty() ? database.path() : path, QStringLiteral("SYSDBA"), {}, {}, QStringLiteral("UTF8")});
        vntest::executeAsAdministrator(admin, sql, values);
        admin.detach();
    }

    // Ends the client manager's attachment from another connection, as a server restart or an administrator would.
    void killAttachment(qint64 id)
    {
        runAsSysdba(QStringLiteral("delete from mon$attachments where mon$attachment_id = :id"), {id});
    }

    vntest::TestDatabase database;
    std::unique_ptr<session::TClientManager> manager;
};

} // namespace vntest
