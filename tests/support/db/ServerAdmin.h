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

} // namespace vntest
