/*
 * Runs isql-style scripts through ScriptRunner against the DbTest database and checks what reaches
 * the database and the callbacks. record() installs callbacks that collect the statements run,
 * plus the failing texts and their errors, with the error callback answering a fixed action.
 * itemNames() reads the items table in a separate read transaction. Tests cover continuing past or
 * stopping at a failure, statement counts, AUTODDL, COMMIT, ROLLBACK, RECONNECT and rows sent to
 * the row callback.
 */
#include "db/ScriptRunner.h"

#include "DbTest.h"
#include "db/ErrorHandler.h"
#include "db/Statement.h"

#include <QStringList>

namespace {

const char* const script = R"sql(
/* A script as isql takes it; this comment has a ; in it */
SET SQL DIALECT 3;
SET NAMES UTF8;
create table items (id integer not null primary key, name varchar(40)); -- trailing ; comment
insert into items values (1, 'one; two');
commit work;

SET TERM ^ ;
create procedure add_item (id integer, name varchar(40))
as
begin
  -- the body has its own ; terminators
  insert into items values (:id, :name);
end^
SET TERM ; ^

execute procedure add_item(2, 'два');
insert into items values (1, 'duplicate');
insert into items values (3, 'three');
)sql";

class ScriptRunnerTest : public DbTest {
protected:
    QStringList itemNames()
    {
        db::Transaction read(attachment, db::TransactionOptions::read());
        db::Statement select(read);
        select.prepare("select name from items order by id");
        select.execute();
        QStringList names;
        while (select.fetch())
            names << select.value(0).toString();
        return names;
    }

    db::ScriptRunner runner{attachment};
    QStringList ran;
    QStringList failedStatements;
    std::vector<db::Error> errors;

    void record(db::ScriptRunner::ErrorAction action)
    {
        // The int argument is ignored; only each statement's text is collected.
        runner.setStatementCallback([this](int, const QString& text) { ran << text; });
        runner.setErrorCallback([this, action](const QString& text, const db::Error& error) {
            failedStatements << text;
            errors.push_back(error);
            // The fixed action returned here decides whether the runner goes on after this
            // failure.
            return action;
        });
    }
};

TEST_F(ScriptRunnerTest, ContinuesPastAFailedStatementWhenTheCallbackSaysSo)
{
    bool hookCalled = false;
    // This hook would raise if called; the test checks it never is, because script failures go to
    // the runner's error callback.
    db::ErrorHandler::install([&](db::Error&, db::Attachment*) {
        hookCalled = true;
        return db::ErrorDecision::Raise;
    });
    record(db::ScriptRunner::ErrorAction::Continue);

    const vn::Result<int> result = runner.run(QString::fromUtf8(script));

    EXPECT_FALSE(result.ok());
    EXPECT_EQ(runner.failedCount(), 1);
    // The SET DIALECT, SET NAMES and both SET TERM lines are not counted, and neither is the
    // failed duplicate insert.
    EXPECT_EQ(runner.executedCount(), 6); // create, insert, commit, create procedure, execute, insert
    ASSERT_EQ(failedStatements, QStringList{"insert into items values (1, 'duplicate')"});
    // The expected SQL code for the duplicate primary key on id 1.
    EXPECT_EQ(errors.front().sqlCode(), -803);
    EXPECT_TRUE(result.failure().detail.contains("Line 19")) << result.failure().detail.toStdString();
    EXPECT_FALSE(hookCalled) << "script errors go to the runner's callback, not to the error dialog";
    EXPECT_EQ(ran.size(), 6);
    EXPECT_TRUE(ran.contains("execute procedure add_item(2, 'два')"));
    // Even though the run reports failure, the rows from the procedure and from the insert after
    // the failure were committed, as the read transaction sees them.
    EXPECT_EQ(itemNames(), (QStringList{"one; two", "два", "three"}));
}

TEST_F(ScriptRunnerTest, StopsAtTheFailedStatementAndRollsBackWhatWasNotCommitted)
{
    record(db::ScriptRunner::ErrorAction::Stop);

    const vn::Result<int> result = runner.run(QString::fromUtf8(script));

    EXPECT_FALSE(result.ok());
    EXPECT_EQ(failedStatements.size(), 1);
    // Stop ends the run at the duplicate, so only the five statements before it count.
    EXPECT_EQ(runner.executedCount(), 5);
    // Row 1 was committed by COMMIT WORK; row 2 (by the procedure) was not, and the script never reached row 3.
    EXPECT_EQ(itemNames(), QStringList{"one; two"});
}

TEST_F(ScriptRunnerTest, SucceedsAndCountsTheCommands)
{
    const vn::Result<int> result = runner.run(
        QStringLiteral("set autoddl off; create table a (x integer); commit; insert into a values (1); reconnect;\n"
                       "insert into a values (2); rollback; insert into a values (3);"));
    ASSERT_TRUE(result.ok()) << result.failure().detail.toStdString();
    // All eight commands count here, SET AUTODDL OFF, COMMIT, RECONNECT and ROLLBACK included.
    EXPECT_EQ(*result, 8);

    db::Statement select(transaction);
    select.prepare("select list(x) from a");
    select.execute();
    ASSERT_TRUE(select.fetch());
    EXPECT_EQ(select.value(0).toString(), "1,3") << "RECONNECT commits first; ROLLBACK undoes row 2; the end commits";
}

TEST_F(ScriptRunnerTest, AutoDdlCommitsEachDdlStatement)
{
    // A stop rolls back what was not committed; the table survives because AUTODDL committed it at once.
    runner.setErrorCallback([](const QString&, const db::Error&) { return db::ScriptRunner::ErrorAction::Stop; });
    const vn::Result<int> result = runner.run(QStringLiteral("create table kept (x integer); select * from missing;"));
    EXPECT_FALSE(result.ok());

    db::Statement select(transaction);
    // Relation names are stored in upper case, so the unquoted name kept is looked up as KEPT.
    select.prepare("select count(*) from rdb$relations where rdb$relation_name = 'KEPT'");
    select.execute();
    ASSERT_TRUE(select.fetch());
    EXPECT_EQ(select.value(0).toInt64(), 1);
}

TEST_F(ScriptRunnerTest, RowsAStatementAnswersGoToTheRowCallback)
{
    QStringList rows;
    runner.setRowCallback([&rows](const QString& row) { rows << row; });
    const vn::Result<int> result = runner.run(QStringLiteral(
        "create table a (x integer, y varchar(10)); insert into a values (1, 'один'); insert into a values (2, null);\n"
        "select x, y from a order by x;\n"
        "select x from a where x > 5;\n"
        "insert into a values (3, 'три');"));
    ASSERT_TRUE(result.ok()) << result.failure().detail.toStdString();
    // Each row arrives as one string with fields joined by a space and null as empty text, so (2,
    // null) gives "2 ". The select with no matches and the final insert add nothing.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1 один"), QStringLiteral("2 ")}));
}

} // namespace
