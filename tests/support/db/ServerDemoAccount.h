#pragma once

#include "db/Attachment.h"
#include "db/ConnectParams.h"

#include <QString>

namespace vntest {

class TestDatabase;

// A demo user (IVANOV or VNADMIN) as an account of the loopback Firebird server, where passwords and grants are real:
// a throwaway account (VNS<hex digits>, the pattern the test servers' stop script drops) takes over the demo row and
// that row's grants, so that the test signs in through the server with the role the program uses (RDB$ADMIN for the
// administrator, VN_USERS for everybody else) and acts on the demo user's rights. The account is dropped again when
// the object goes and the demo row gets its name back. Only when vntest::testServer() names the server.
class ServerDemoAccount {
public:
    // The role is the one the program gives the demo user when none is named.
    ServerDemoAccount(const TestDatabase& database, const QString& demoUser, const QString& role = {});
    ~ServerDemoAccount();
    ServerDemoAccount(const ServerDemoAccount&) = delete;
    ServerDemoAccount& operator=(const ServerDemoAccount&) = delete;

    // The account's name on the server, which is the demo row's NAME now.
    const QString& name() const { return m_name; }
    // Sign-in through the server as the program does it for this kind of user.
    db::ConnectParams params() const;

private:
    const TestDatabase& m_database;
    QString m_demoUser;
    db::Attachment m_sysdba;
    QString m_name;
    QString m_password;
    QString m_role;
};

} // namespace vntest
