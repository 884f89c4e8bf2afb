/*
 * Runs failing statements against the test database and checks what db::Error carries: SQL and GDS
 * codes, SQLSTATE, user exception numbers, the server message, the raiser name and the statement
 * text. Several tests install an ErrorHandler hook. They check that the hook sees each error with
 * its attachment, that its decision either rethrows the error marked as shown or throws
 * SilentAbort, and that an error already shown passes without calling the hook again. The
 * remaining tests cover errors raised before the server is reached: an empty parameter, an unknown
 * parameter name or index, and an unknown column.
 */
#include "DbTest.h"
#include "db/ErrorHandler.h"
#include "db/SilentAbort.h"
#include "db/Statement.h"

#include <ibase.h>

namespace {

// Runs `action`, which must raise a db::Error, and returns that error.
template <typename Action> db::Error errorOf(Action action)
{
    try {
        action();
    } catch (const db::Error& error) {
        return error;
    }
    ADD_FAILURE() << "no db::Error was raised";
    // After recording the failure, an empty error is returned so the test can still read its
    // fields.
    return db::Error();
}

class ErrorTest : public DbTest {
protected:
    // The raiser name given to the statement comes back in any error it raises, as error.raiser().
    void execute(const QString& sql, const QString& raiser = {})
    {
        db::Statement statement(transaction, raiser);
        statement.prepare(sql);
        statement.execute();
    }
};

TEST_F(ErrorTest, UniqueViolationCarriesItsCodes)
{
    run({"create table users (id bigint not null primary key, login varchar(31))"});
    execute("insert into users values (1, 'a')");

    const db::Error error = errorOf([&] { execute("insert into users values (1, 'b')", "qryUsers"); });

    // -803 with isc_unique_key_violation is the server's report of a duplicate key;
    // exceptionNumber is -1 because no user exception was raised.
    EXPECT_EQ(error.sqlCode(), -803);
    EXPECT_EQ(error.gdsCode(), isc_unique_key_violation);
    EXPECT_EQ(error.exceptionNumber(), -1);
    EXPECT_EQ(error.sqlState(), "23000");
    EXPECT_TRUE(error.serverMessage().contains("violation of PRIMARY or UNIQUE KEY")) << error.what();
    EXPECT_FALSE(error.sqlMessage().isEmpty());
    EXPECT_EQ(error.raiser(), "qryUsers");
    EXPECT_EQ(error.statementText(), "insert into users values (1, 'b')");
    EXPECT_EQ(error.message(), error.serverMessage());
    EXPECT_FALSE(error.shown());
}

TEST_F(ErrorTest, UserExceptionKeepsItsNumberAndTheBracedText)
{
    run({"create exception e_onlyown 'Не разрешено'",
         "create procedure change_pwd as begin exception e_onlyown '{Можно менять только свой пароль}'; end"});

    const db::Error error = errorOf([&] { execute("execute procedure change_pwd"); });

    EXPECT_EQ(error.sqlCode(), -836);
    EXPECT_EQ(error.gdsCode(), isc_except);
    // The number is 1 because e_onlyown is the first exception created in this database; the
    // braced text raised by the procedure appears in the server message unchanged.
    EXPECT_EQ(error.exceptionNumber(), 1);
    const QString message = error.serverMessage();
    EXPECT_TRUE(message.startsWith("exception 1")) << error.what();
    EXPECT_TRUE(message.contains("E_ONLYOWN")) << error.what();
    EXPECT_TRUE(message.contains(QString::fromUtf8("{Можно менять только свой пароль}"))) << error.what();
    EXPECT_TRUE(message.contains("CHANGE_PWD")) << error.what();
}

TEST_F(ErrorTest, ExceptionNumbersFollowTheOrderOfCreation)
{
    // Twelve exceptions e1 to e12 get numbers 1 to 12 in creation order. The procedure raises e11
    // when n is 11 and e12 otherwise, so each call's exception number equals n.
    for (int i = 1; i <= 12; ++i) {
        const QByteArray ddl = QStringLiteral("create exception e%1 'text %1'").arg(i).toUtf8();
        run({ddl.constData()});
    }
    run({"create procedure fail (n integer) as begin if (n = 11) then exception e11; exception e12; end"});

    for (int n : {11, 12}) {
        SCOPED_TRACE(n);
        db::Statement call(transaction);
        call.prepare("execute procedure fail(:n)");
        call.setParam(u"n", n);
        const db::Error error = errorOf([&] { call.execute(); });
        EXPECT_EQ(error.exceptionNumber(), n);
        EXPECT_EQ(error.sqlCode(), -836);
    }
}

TEST_F(ErrorTest, MissingDatabaseIsAConnectionError)
{
    db::Attachment other;
    db::ConnectParams p = params();
    p.database = path() + ".missing";

    // A failed attach reports -902 with the database path as raiser, and it leaves the attachment
    // unconnected.
    const db::Error error = errorOf([&] { other.attach(p); });

    EXPECT_EQ(error.sqlCode(), -902);
    EXPECT_EQ(error.raiser(), p.database);
    EXPECT_TRUE(error.serverMessage().contains("missing")) << error.what();
    EXPECT_FALSE(other.isConnected());
}

TEST_F(ErrorTest, TheHookDecidesBetweenRaiseAndSilentAbort)
{
    run({"create table t (id integer not null primary key)", "insert into t values (1)"});
    std::vector<std::pair<int, db::Attachment*>> seen;
    db::ErrorDecision decision = db::ErrorDecision::Raise;
    // The hook records each error's SQL code and attachment, then returns whatever `decision`
    // holds at that moment, so the test can switch the outcome between calls.
    db::ErrorHandler::install([&](db::Error& error, db::Attachment* where) {
        seen.emplace_back(error.sqlCode(), where);
        return decision;
    });

    const db::Error raised = errorOf([&] { execute("insert into t values (1)"); });
    // With Raise, the same error is rethrown marked as shown; with Swallow, SilentAbort is thrown
    // instead.
    EXPECT_TRUE(raised.shown());
    EXPECT_EQ(raised.sqlCode(), -803);

    decision = db::ErrorDecision::Swallow;
    EXPECT_THROW(execute("insert into t values (1)"), db::SilentAbort);

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(-803, &attachment));
    EXPECT_EQ(seen[1], std::make_pair(-803, &attachment));

    // An error that was shown passes again without a second dialog.
    EXPECT_THROW(db::ErrorHandler::raise(raised, &attachment), db::Error);
    EXPECT_EQ(seen.size(), 2u);

    // Without a hook the error goes on unmarked.
    db::ErrorHandler::uninstall();
    EXPECT_FALSE(errorOf([&] { execute("insert into t values (1)"); }).shown());
}

TEST_F(ErrorTest, HookCanCloseALostConnection)
{
    // What the error dialog does with -902: close the connection and end the operation quietly.
    db::ErrorHandler::install([](db::Error& error, db::Attachment* where) {
        // `where` is a pointer that may be null, so it is checked before detaching.
        if (error.sqlCode() == -902 && where)
            where->detach();
        return db::ErrorDecision::Swallow;
    });
    db::Attachment other;
    db::ConnectParams p = params();
    p.database = path() + ".missing";
    EXPECT_THROW(other.attach(p), db::SilentAbort);
    EXPECT_FALSE(other.isConnected());

    // A statement on a closed connection fails with -902 through the same hook, and works again after a reconnect.
    db::Transaction t(other);
    db::Statement statement(t);
    // Preparing on the detached attachment raises -902, which the hook swallows. After the same
    // attachment is attached again, the statement executes without being prepared a second time.
    EXPECT_THROW(statement.prepare("select 1 from rdb$database"), db::SilentAbort);
    other.attach(params());
    statement.execute();
    ASSERT_TRUE(statement.fetch());
    EXPECT_EQ(statement.value(0).toInt64(), 1);
}

TEST_F(ErrorTest, EmptyParameterIsRefusedBeforeTheServer)
{
    db::Statement statement(transaction, "qryLookup");
    statement.prepare("select 1 from rdb$database where 1 = :ORG_ID");
    // The parameter is set by its lower-case name. The error, raised on execute, names it
    // upper-cased as :ORG_ID. Binding a real value afterwards lets the same statement run.
    statement.setParam(u"org_id", db::Value::emptyParameter());

    const db::Error error = errorOf([&] { statement.execute(); });

    EXPECT_TRUE(error.message().contains(":ORG_ID")) << error.what();
    EXPECT_TRUE(error.message().contains("empty parameter")) << error.what();
    EXPECT_EQ(error.raiser(), "qryLookup");
    statement.setParam(u"org_id", 1);
    statement.execute();
    EXPECT_TRUE(statement.fetch());
}

TEST_F(ErrorTest, UnknownParameterOrColumnIsAnError)
{
    db::Statement statement(transaction);
    statement.prepare("select 1 as one from rdb$database where 1 = :a");
    // Only :a exists, so the name b and the index 1 are both errors, while index 0 binds :a.
    // Column lookup by name ignores case (ONE finds "one"), and an unknown column name appears in
    // the message.
    EXPECT_TRUE(errorOf([&] { statement.setParam(u"b", 1); }).message().contains(":B"));
    EXPECT_THROW(statement.setParam(1, 1), db::Error);
    statement.setParam(0, 1);
    statement.execute();
    ASSERT_TRUE(statement.fetch());
    EXPECT_EQ(statement.value(u"ONE").toInt64(), 1);
    EXPECT_TRUE(errorOf([&] { statement.value(u"two"); }).message().contains("two"));
}

TEST_F(ErrorTest, SyntaxErrorIsRaisedByPrepare)
{
    // The syntax error already surfaces from prepare, with -104 and the raiser name kept.
    const db::Error error = errorOf([&] { execute("selec 1 from rdb$database", "qryBroken"); });
    EXPECT_EQ(error.sqlCode(), -104);
    EXPECT_EQ(error.raiser(), "qryBroken");
}

} // namespace
