/*
 * Runs administrative statements for tests, each in a transaction of its own that is committed. A
 * failure with SQL code -913 or -901 counts as a collision and is tried again after a pause that
 * grows with each attempt, up to twenty attempts. Server accounts are made and dropped through it
 * as EXECUTE BLOCK statements that build the CREATE or DROP USER text with EXECUTE STATEMENT from
 * bound parameters.
 */
#include "ServerAdmin.h"

#include "db/Attachment.h"
#include "db/Error.h"
#include "db/ErrorHandler.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QThread>

namespace vntest {

namespace {

bool isCollision(const db::Error& error)
{
    return error.sqlCode() == -913 || error.sqlCode() == -901;
}

void executeOnce(db::Attachment& attachment, const QString& sql, const std::vector<db::Value>& values)
{
    // A new transaction on each call, so each retry starts outside the transaction of the attempt
    // that failed.
    db::Transaction transaction(attachment);
    db::Statement statement(transaction);
    statement.prepare(sql);
    statement.setParams(values);
    statement.execute();
    statement.close();
    transaction.commit();
}

} // namespace

void executeAsAdministrator(db::Attachment& attachment, const QString& sql, const std::vector<db::Value>& values)
{
    constexpr int attempts = 20;
    for (int attempt = 1;; ++attempt) {
        try {
            db::ErrorHandler::Suspension quiet; // a collision is no error the test should see
            executeOnce(attachment, sql, values);
            return;
        } catch (const db::Error& error) {
            // Any other error, or a collision on the twentieth attempt, goes to the caller
            // unchanged.
            if (!isCollision(error) || attempt == attempts)
                throw;
            // The pause grows by 50 ms per attempt: 50 ms after the first failure, 950 ms after
            // the nineteenth, 9.5 s in all.
            QThread::msleep(50 * attempt);
        }
    }
}

void createServerAccount(db::Attachment& sysdba, const QString& name, const QString& password)
{
    // replace doubles each quote in the password so it stays one literal in the generated
    // statement; the name goes between double quotes as it is.
    executeAsAdministrator(sysdba,
                           QStringLiteral("execute block (name varchar(31) = :name, pwd varchar(31) = :pwd) as begin "
                                          "execute statement 'create user \"' || name || '\" password ''' || "
                                          "replace(pwd, '''', '''''') || ''''; end"),
                           {name, password});
}

void dropServerAccount(db::Attachment& sysdba, const QString& name)
{
    // The exists check on sec$users turns dropping an absent account into doing nothing instead of
    // an error.
    executeAsAdministrator(sysdba,
                           QStringLiteral("execute block (name varchar(31) = :name) as begin if "
                                          "(exists(select 1 from sec$users where sec$user_name = :name)) "
                                          "then execute statement 'drop user \"' || name || '\"'; end"),
                           {name});
}

} // namespace vntest
