/*
 * Gives each test a fresh database that is dropped afterwards, removing the error hook at both
 * ends so one test's hook cannot reach the next; run() commits after every statement, so later
 * statements see earlier DDL.
 */
#include "DbTest.h"

#include "db/ErrorHandler.h"
#include "db/Statement.h"

void DbTest::SetUp()
{
    db::ErrorHandler::uninstall();
    attachment.createDatabase(params());
}

void DbTest::TearDown()
{
    db::ErrorHandler::uninstall();
    if (attachment.isConnected())
        attachment.dropDatabase();
}

void DbTest::run(std::initializer_list<const char*> statements)
{
    for (const char* sql : statements) {
        db::Statement statement(transaction);
        statement.prepare(QString::fromUtf8(sql), db::ParameterStyle::Verbatim);
        statement.execute();
        transaction.commit();
    }
}

db::ConnectParams DbTest::params() const
{
    return m_database.sysdbaParams();
}
