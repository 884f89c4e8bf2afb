#pragma once

#include "db/ConnectParams.h"
#include "db/Value.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace db {
class DataSet;
class Transaction;
} // namespace db

namespace vntest {

// A fresh copy of the template database (server schema and demo data, built with the build) for one test,
// deleted when the object goes. The copy lives in a folder the Firebird server may read and write too, so the same
// file can be opened embedded (path()) or through the loopback server (serverPath()).
class TestDatabase {
public:
    // Demo: a copy of the template. Empty: only the place; the test creates the database there (createDatabase).
    enum class Content { Demo, Empty };

    explicit TestDatabase(Content content = Content::Demo);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const QString& path() const { return m_path; }
    // "127.0.0.1:/path" when VARNEL_TEST_FB_SERVER names the loopback server; empty otherwise.
    QString serverPath() const;

    // Embedded parameters for SYSDBA (no password: the embedded engine takes the account as given).
    db::ConnectParams sysdbaParams() const;
    // SYSDBA through the loopback server (serverPath()), with its password.
    db::ConnectParams serverSysdbaParams() const;
    // Embedded parameters for a demo account: VNADMIN signs in with RDB$ADMIN, anybody else with VN_USERS.
    db::ConnectParams params(const QString& user = QStringLiteral("VNADMIN")) const;

    // The account column() and administer() sign in with instead of the embedded administrator: a test whose users
    // sign in through the server hands the administrator's server sign-in here, since the embedded engine cannot
    // open a file the server holds open.
    void setAdministrator(const db::ConnectParams& params) { m_administrator = params; }

    // The first column of every row sql answers, read as the administrator on a connection of its own, so that
    // a test sees only what was committed.
    QStringList column(const QString& sql, const std::vector<db::Value>& values = {}) const;
    // Runs a statement as the administrator on a connection of its own and commits it.
    void administer(const QString& sql, const std::vector<db::Value>& values = {}) const;

    static QString templatePath();

private:
    db::ConnectParams administrator() const;

    QString m_dir;
    QString m_path;
    std::optional<db::ConnectParams> m_administrator;
};

// The first column of the first row sql answers in `transaction` (null when none), the statement closed again.
db::Value firstValue(db::Transaction& transaction, const QString& sql, const std::vector<db::Value>& values = {});
// The values of one field over all rows of an open dataset, in list order, as text.
QStringList fieldTexts(const db::DataSet& dataSet, const QString& field);

// The loopback server's address from VARNEL_TEST_FB_SERVER, empty when the tests run without a server.
QString testServer();
// The SYSDBA password of the loopback server (Debian keeps it in /etc/firebird/3.0/SYSDBA.password).
QString sysdbaPassword();

} // namespace vntest
