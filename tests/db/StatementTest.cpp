/*
 * Exercises db::Statement and its helpers against a docs table with five rows, a generator and
 * three procedures, all committed in SetUp. Tests cover column descriptions and fetching row by
 * row or all at once. They check how commit, commit retaining, rollback retaining, reconnect and
 * detach affect cursors and the transaction. Others cover executable and selectable procedures,
 * RETURNING, generators and their name checks, context variables, DynVars binding, and errors from
 * read-only transactions and write conflicts.
 */
#include "db/Statement.h"

#include "DbTest.h"
#include "db/ContextVariable.h"
#include "db/DynVars.h"
#include "db/Error.h"
#include "db/Generator.h"

namespace {

class StatementTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // doc_count returns its outputs once, so it is run with execute procedure; doc_list
        // suspends per row, so it is selected from.
        run({"create table docs (id bigint not null primary key, title varchar(60), amount numeric(15,2))",
             "create generator gen_docs",
             "create procedure doc_count (min_id bigint) returns (total integer, first_title varchar(60)) as "
             "begin select count(*), min(title) from docs where id >= :min_id into :total, :first_title; end",
             "create procedure doc_list (max_id bigint) returns (id bigint, title varchar(60)) as "
             "begin for select id, title from docs where id <= :max_id order by id into :id, :title do suspend; end"});
        // Keys are drawn through a procedure, as the application's databases hand them out.
        run({"create procedure RSP_GET_NEXT_ID (GENERATOR_NAME varchar(31)) returns (NEXT_ID bigint) as begin "
             "  execute statement 'select gen_id(\"' || GENERATOR_NAME || '\", 1) from rdb$database' into :NEXT_ID; "
             "  suspend; "
             "end"});
        db::Statement insert(transaction);
        insert.prepare("insert into docs (id, title, amount) values (:id, :title, :amount)");
        for (int i = 1; i <= 5; ++i) {
            // Row i gets id i, title "Док i" and amount (i*100+5) at scale 2; row 3, for example,
            // gets 3.05.
            insert.setParams({i, QStringLiteral("Док %1").arg(i), db::Decimal(i * 100 + 5, 2)});
            insert.execute();
        }
        // Committing here means a test that rolls back or detaches returns to these five rows.
        transaction.commit();
    }
};

TEST_F(StatementTest, DescribesItsColumns)
{
    db::Statement select(transaction);
    select.prepare("select d.id, d.title as name, d.amount, d.id + 1 from docs d");
    ASSERT_EQ(select.columnCount(), 4);
    const db::ColumnList& columns = select.columns();
    EXPECT_EQ(columns.at(0).name, "ID");
    // A bigint column reports ColumnType::Integer and, being NOT NULL, is not nullable.
    EXPECT_EQ(columns.at(0).type, db::ColumnType::Integer);
    EXPECT_FALSE(columns.at(0).nullable);
    EXPECT_EQ(columns.at(1).name, "NAME");
    // The alias becomes the column name, while field and relation keep the source column and
    // table. So columnIndex finds "name" regardless of case but not "title".
    EXPECT_EQ(columns.at(1).field, "TITLE");
    EXPECT_EQ(columns.at(1).relation, "DOCS");
    EXPECT_EQ(columns.at(1).type, db::ColumnType::String);
    EXPECT_TRUE(columns.at(1).nullable);
    EXPECT_EQ(columns.at(2).type, db::ColumnType::Decimal);
    EXPECT_EQ(columns.at(2).scale, 2);
    EXPECT_EQ(select.columnIndex(u"name"), 1);
    EXPECT_EQ(select.columnIndex(u"title"), -1);
    EXPECT_EQ(select.type(), db::StatementType::Select);
}

TEST_F(StatementTest, FetchesRowByRowOrAll)
{
    db::Statement select(transaction);
    select.prepare("select id, title from docs where id > :from order by id");
    // With :from set to 3 only ids 4 and 5 remain, so the third fetch returns false and the
    // statement is no longer open.
    select.setParam(u"from", 3);
    select.execute();
    ASSERT_TRUE(select.fetch());
    EXPECT_EQ(select.value(u"ID").toInt64(), 4);
    EXPECT_EQ(select.row()[u"title"].toString(), QString::fromUtf8("Док 4"));
    ASSERT_TRUE(select.fetch());
    EXPECT_FALSE(select.fetch());
    EXPECT_FALSE(select.isOpen());

    // Executing again reopens it with the new value.
    select.setParam(u"from", 0);
    select.execute();
    const std::vector<db::Row> rows = select.fetchAll();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[4].value(u"id").toInt64(), 5);
    // Each fetched row keeps the statement's column list.
    EXPECT_EQ(rows[0].columns().at(1).name, "TITLE");
}

TEST_F(StatementTest, CommitRetainingKeepsTheCursorOpen)
{
    db::Statement select(transaction);
    select.prepare("select id from docs order by id");
    select.execute();
    ASSERT_TRUE(select.fetch());

    db::Statement update(transaction);
    update.prepare("update docs set title = 'changed' where id = 5");
    update.execute();
    EXPECT_EQ(update.rowsAffected(), 1);
    // The update is committed while the cursor goes on from id 2 and the transaction stays active.
    transaction.commitRetaining();

    QList<qint64> rest;
    while (select.fetch())
        rest << select.value(0).toInt64();
    EXPECT_EQ(rest, (QList<qint64>{2, 3, 4, 5}));
    EXPECT_TRUE(transaction.isActive());
}

TEST_F(StatementTest, CommitEndsTheCursor)
{
    db::Statement select(transaction);
    select.prepare("select id from docs order by id");
    select.execute();
    ASSERT_TRUE(select.fetch());
    transaction.commit();
    EXPECT_FALSE(transaction.isActive());
    // Commit ends the transaction, so fetching from the old cursor throws.
    EXPECT_THROW(select.fetch(), db::Error);

    // The next execute starts the transaction again by itself.
    select.execute();
    EXPECT_TRUE(transaction.isActive());
    EXPECT_TRUE(select.fetch());
}

TEST_F(StatementTest, RollbackRetainingUndoesButKeepsTheTransaction)
{
    db::Statement del(transaction);
    del.prepare("delete from docs");
    del.execute();
    EXPECT_EQ(del.rowsAffected(), 5);
    // All five deletes are undone, yet the same transaction can still run the count.
    transaction.rollbackRetaining();
    EXPECT_TRUE(transaction.isActive());

    db::Statement count(transaction);
    count.prepare("select count(*) from docs");
    count.execute();
    ASSERT_TRUE(count.fetch());
    EXPECT_EQ(count.value(0).toInt64(), 5);
}

TEST_F(StatementTest, ExecuteProcedureReturnsItsOutputsAsOneRow)
{
    db::Statement call(transaction);
    call.prepare("execute procedure doc_count(:min_id)");
    call.setParam(u"min_id", 2);
    call.execute();
    EXPECT_EQ(call.type(), db::StatementType::ExecProcedure);
    // With min_id 2, ids 2 to 5 give a total of 4 and the smallest title "Док 2". One fetch
    // returns the outputs, and the next returns false.
    EXPECT_EQ(call.value(u"TOTAL").toInt64(), 4) << "the outputs are there right after execute";
    ASSERT_TRUE(call.fetch());
    EXPECT_EQ(call.value(u"first_title").toString(), QString::fromUtf8("Док 2"));
    EXPECT_FALSE(call.fetch());
}

TEST_F(StatementTest, SelectableProcedureGivesRows)
{
    db::Statement select(transaction);
    select.prepare("select id, title from doc_list(:max_id)");
    select.setParam(u"max_id", 3);
    select.execute();
    // max_id 3 yields the rows with ids 1, 2 and 3.
    EXPECT_EQ(select.fetchAll().size(), 3u);
}

TEST_F(StatementTest, InsertReturningGivesTheNewKey)
{
    db::Statement insert(transaction);
    insert.prepare("insert into docs (id, title) values (gen_id(gen_docs, 1) + 100, :title) returning id");
    insert.setParam(u"title", QStringLiteral("new"));
    insert.execute();
    ASSERT_TRUE(insert.fetch());
    // gen_docs has not been used since SetUp created it, so gen_id gives 1 and the key is 101.
    EXPECT_EQ(insert.value(u"id").toInt64(), 101);
}

TEST_F(StatementTest, GeneratorGivesItsNextValue)
{
    run({"set generator gen_docs to 4294967296"});
    // Starting at 2^32 makes the next values exceed 32 bits; the lower- and upper-case names reach
    // the same generator.
    EXPECT_EQ(db::nextGeneratorValue(transaction, u"gen_docs"), 4294967297LL);
    EXPECT_EQ(db::nextGeneratorValue(transaction, u"GEN_DOCS"), 4294967298LL);
}

TEST_F(StatementTest, GeneratorNameMustBeAnIdentifier)
{
    // Each name holds a space, quote, semicolon or nothing at all; each is rejected and makes
    // nextGeneratorValue throw rather than run.
    for (const char* name : {"", "gen docs", "gen_docs\", 1) from rdb$database --", "a'b", "gen;drop"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(db::isValidGeneratorName(QString::fromUtf8(name)));
        EXPECT_THROW(db::nextGeneratorValue(transaction, QString::fromUtf8(name)), db::Error);
    }
    // Letters, an underscore, a dollar sign and a digit together pass.
    EXPECT_TRUE(db::isValidGeneratorName(u"GEN_$1"));
}

TEST_F(StatementTest, ContextVariableIsReadAsABoundParameter)
{
    // Read without a namespace the variable finds the USER_SESSION value set below, and it is null
    // before that.
    EXPECT_TRUE(db::readContextVariable(transaction, u"CURRENT_ORG_ID").isNull());
    db::Statement set(transaction);
    set.prepare("select rdb$set_context('USER_SESSION', 'CURRENT_ORG_ID', :v) from rdb$database");
    set.setParam(u"v", QString::fromUtf8("42"));
    set.execute();
    ASSERT_TRUE(set.fetch()) << "a select runs its functions as its rows are fetched";
    set.close();
    EXPECT_EQ(db::readContextVariable(transaction, u"CURRENT_ORG_ID").toString(), "42");
    // The SYSTEM namespace reports the server's engine version, which starts with "3." on the
    // server these tests run on.
    EXPECT_EQ(db::readContextVariable(transaction, u"ENGINE_VERSION", u"SYSTEM").toString().left(2), "3.");
}

TEST_F(StatementTest, DynVarsBindByNameAndMissingOnesBindNull)
{
    db::DynVars vars;
    vars[u"MIN_ID"] = 3;
    db::Statement select(transaction);
    select.prepare("select count(*) from docs where id >= :min_id and (:title is null or title = :title)");
    // MIN_ID was stored in upper case yet binds :min_id. The missing TITLE is created unassigned
    // and binds null, so the title test passes and ids 3, 4, 5 count 3.
    vars.bind(select);
    EXPECT_TRUE(vars.contains(u"title")) << "binding creates the missing variable";
    EXPECT_TRUE(vars.value(u"TITLE").isUnassigned());
    select.execute();
    ASSERT_TRUE(select.fetch());
    EXPECT_EQ(select.value(0).toInt64(), 3);

    vars[u"title"] = QString::fromUtf8("Док 4");
    // With the title set, only id 4 meets both conditions.
    vars.bind(select);
    select.execute();
    ASSERT_TRUE(select.fetch());
    EXPECT_EQ(select.value(0).toInt64(), 1);
}

TEST_F(StatementTest, StatementsSurviveAReconnect)
{
    db::Statement select(transaction);
    select.prepare("select count(*) from docs");
    select.execute();
    ASSERT_TRUE(select.fetch());
    EXPECT_TRUE(attachment.ping());

    attachment.reconnect();
    // Reconnecting unprepares the statement and ends the transaction. The next execute prepares
    // again and sees the five committed rows.
    EXPECT_FALSE(select.isPrepared());
    EXPECT_FALSE(transaction.isActive());
    select.execute();
    ASSERT_TRUE(select.fetch());
    EXPECT_EQ(select.value(0).toInt64(), 5);

    attachment.detach();
    EXPECT_FALSE(attachment.ping());
    // After detach, execute throws; the fixture is then reattached with its own params() before
    // the test ends.
    EXPECT_THROW(select.execute(), db::Error);
    attachment.attach(params());
}

TEST_F(StatementTest, DetachRollsBackWhatWasNotCommitted)
{
    db::Statement del(transaction);
    del.prepare("delete from docs");
    del.execute();
    // Detaching without a commit rolls back the delete, so after reattaching all five rows are
    // still there.
    attachment.detach();
    EXPECT_FALSE(transaction.isActive());
    attachment.attach(params());

    db::Statement count(transaction);
    count.prepare("select count(*) from docs");
    count.execute();
    ASSERT_TRUE(count.fetch());
    EXPECT_EQ(count.value(0).toInt64(), 5);
}

TEST_F(StatementTest, ReadTransactionCannotWrite)
{
    db::Transaction read(attachment, db::TransactionOptions::read());
    db::Statement del(read);
    del.prepare("delete from docs");
    // The delete prepares in the read transaction but fails when executed.
    EXPECT_THROW(del.execute(), db::Error);
}

TEST_F(StatementTest, WriteConflictIsReportedAtOnce)
{
    db::Transaction first(attachment);
    db::Transaction second(attachment);
    db::Statement a(first);
    a.prepare("update docs set title = 'a' where id = 1");
    a.execute();
    db::Statement b(second);
    b.prepare("update docs set title = 'b' where id = 1");
    try {
        // Both transactions share one attachment and update row 1. The second fails at once with
        // SQL code -913 instead of waiting for the first.
        b.execute();
        FAIL() << "the second update should conflict";
    } catch (const db::Error& error) {
        EXPECT_EQ(error.sqlCode(), -913) << error.what();
    }
}

} // namespace
