#pragma once

#include "db/Value.h"

#include <QString>

#include <vector>

namespace db {
class Attachment;
}

namespace vntest {

// Runs one statement in a transaction of its own and commits it. Account changes (CREATE/ALTER/DROP USER) of tests
// running side by side meet in the server's one security database and may collide with "update conflicts with
// concurrent update"; such a collision is tried again after a short pause instead of failing the test.
void executeAsAdministrator(db::Attachment& attachment, const QString& sql, const std::vector<db::Value>& values = {});

// An account of the server's security database, made and dropped through SYSDBA's attachment to the server. The
// password is bound as a value; the name must be made of letters, digits and "_" (test accounts are).
void createServerAccount(db::Attachment& sysdba, const QString& name, const QString& password);
// Drops the account when the server has it.
void dropServerAccount(db::Attachment& sysdba, const QString& name);

} // namespace vntest
