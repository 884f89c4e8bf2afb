// Posting, deleting and refreshing rows of a dataset through procedures and plain statements.
#include "DataSetFixture.h"

#include "db/Error.h"
#include "db/ErrorHandler.h"
#include "db/SilentAbort.h"
#include "db/Transaction.h"

#include <QSignalSpy>

using State = db::DataSet::State;

namespace {

// Counts the errors that reach the handler hook and lets each go on as the error.
struct CountingHook {
    // Number of errors the installed hook has seen; lastMessage keeps the server message of the
    // most recent one.
    int calls = 0;
    QString lastMessage;

    // Installs the hook on construction and removes it in the destructor, so it counts only while
    // the object lives; a hook made inside a loop is removed and installed again on each pass.
    CountingHook()
    {
        db::ErrorHandler::install([this](db::Error& error, db::Attachment*) {
            ++calls;
            lastMessage = error.serverMessage();
            return db::ErrorDecision::Raise;
        });
    }
    ~CountingHook() { db::ErrorHandler::uninstall(); }
};

} // namespace

TEST_F(DataSetTest, SelectableInsertProcedureGivesTheNewKeyBack)
{
    auto people = personList();
    people->open();
    ASSERT_TRUE(people->isEmpty());

    people->append();
    EXPECT_EQ(people->state(), State::Insert);
    people->setFieldValue(u"NAME", QStringLiteral("Иванов"));
    people->setFieldValue(u"CODE", QStringLiteral("iv"));
    people->setFieldValue(u"AMOUNT", QStringLiteral("12.5"));
    // The insert text selects NEW_ID as ID from P_PERSON_INS, so the procedure's output fills the
    // key of the new row.
    people->post();

    EXPECT_EQ(people->state(), State::Browse);
    ASSERT_EQ(people->recordCount(), 1);
    const qint64 key = people->fieldValue(u"ID").toInt64();
    // gen_id with an increment of 0 reads the generator's current value without advancing it,
    // which is the key the procedure just drew.
    EXPECT_EQ(key, committedValue("select gen_id(GEN_PERSON, 0) from rdb$database").toInt64());
    // Committed at once, and read back through the refresh text: the computed column came with it.
    EXPECT_EQ(committedValue("select NAME from PERSON where ID = :ID", {key}).toString(), "Иванов");
    // "Иванов" has six characters; NAME_LEN is computed on the server and only arrives through the
    // refresh.
    EXPECT_EQ(people->fieldValue(u"NAME_LEN").toInt64(), 6);
    // The text "12.5" is converted to the column's scale of 2, giving 1250 units of 0.01.
    EXPECT_EQ(people->fieldValue(u"AMOUNT"), db::Value(db::Decimal(1250, 2)));
}

TEST_F(DataSetTest, UpdateThroughExecuteProcedureUsesOldValuesAndTakesOutputsBack)
{
    const std::vector<qint64> keys = addPeople({"Петров", "Сидоров"});
    auto people = personList();
    // Without the refresh the written-back output is all that changes the row besides the edit.
    people->setRefreshAfterPost(false);
    people->open();
    // Row 1 is "Сидоров", whose key is the one bound to :OLD_ID.
    people->moveTo(1);

    people->edit();
    people->setFieldValue(u"NAME", QStringLiteral("Сидорова"));
    people->setFieldValue(u"CODE", QStringLiteral("sd"));
    // The value from before the edit stays readable while the new one is being set.
    EXPECT_EQ(people->oldFieldValue(u"NAME").toString(), "Сидоров");
    people->post();

    // P_PERSON_UPD returns its CODE output upper-cased, and that output is written back into the
    // field of the same name.
    EXPECT_EQ(people->fieldValue(u"CODE").toString(), "SD");
    EXPECT_EQ(people->fieldValue(u"CHANGES").toInt64(), 0) << "no refresh: the server's counter is not read";
    EXPECT_EQ(committedValue("select NAME || '/' || CODE || '/' || CHANGES from PERSON where ID = :ID", {keys[1]})
                  .toString(),
              "Сидорова/SD/1");
    // The other row is untouched, so :OLD_ID bound the edited row's key.
    EXPECT_EQ(committedValue("select NAME from PERSON where ID = :ID", {keys[0]}).toString(), "Петров");

    // An explicit refresh now reads the counter and the length of "Сидорова", 8 characters, from
    // the server.
    people->refreshRecord();
    EXPECT_EQ(people->fieldValue(u"CHANGES").toInt64(), 1);
    EXPECT_EQ(people->fieldValue(u"NAME_LEN").toInt64(), 8);
}

TEST_F(DataSetTest, RefreshAfterPostReadsServerComputedColumns)
{
    addPeople({"Орлов"});
    auto people = personList();
    people->open();
    people->edit();
    people->setFieldValue(u"NAME", QStringLiteral("Орловский"));
    people->post();

    // P_PERSON_UPD raised CHANGES to 1 and "Орловский" has 9 characters; both values can only come
    // from reading the row again after the post.
    EXPECT_EQ(people->fieldValue(u"CHANGES").toInt64(), 1);
    EXPECT_EQ(people->fieldValue(u"NAME_LEN").toInt64(), 9);
}

TEST_F(DataSetTest, RowTheRefreshNoLongerFindsLeavesTheList)
{
    const std::vector<qint64> keys = addPeople({"Первый", "Второй", "Третий"});
    auto people = personList();
    people->open();
    people->moveTo(1);

    // As a "free object" action does: the update text is swapped for the archiving procedure for one post.
    const QString updateSql = people->updateSql();
    // P_PERSON_ARCHIVE sets ARCHIVED = 1, while the refresh text asks for ARCHIVED = 0, so after
    // the post the refresh finds nothing and the row is dropped.
    people->setUpdateSql(QStringLiteral("execute procedure P_PERSON_ARCHIVE(:OLD_ID)"));
    people->edit();
    people->post();
    // Restores the regular update text so later edits go through P_PERSON_UPD again.
    people->setUpdateSql(updateSql);

    EXPECT_EQ(people->recordCount(), 2);
    EXPECT_EQ(column(*people, "NAME"), QStringList({"Первый", "Третий"}));
    // The current index stays 1 and now points at the row that followed the removed one.
    EXPECT_EQ(people->currentRow(), 1);
    EXPECT_EQ(people->fieldValue(u"ID").toInt64(), keys[2]);
    // committedCount just returns the first column as an integer; here that is the ARCHIVED flag,
    // not a count.
    EXPECT_EQ(committedCount("select ARCHIVED from PERSON where ID = :ID", {keys[1]}), 1);
}

TEST_F(DataSetTest, DeleteAndRefreshAfterDelete)
{
    struct Case {
        const char* name;
        const char* deleteSql;
        bool refreshAfterDelete;
        int rowsLeft;
        qint64 rowsInTable;
    };
    // Each case sets the delete text and whether the row is read again afterwards; rowsLeft is the
    // expected list size and rowsInTable the committed row count.
    const Case cases[] = {
        {"plain delete", "execute procedure P_PERSON_DEL(:OLD_ID)", false, 2, 2},
        {"refreshed delete that removed the row", "execute procedure P_PERSON_DEL(:OLD_ID)", true, 2, 2},
        // The delete only archives; the refresh text still finds the row in the table, so it stays.
        {"refreshed delete that kept the row", "update PERSON set CHANGES = 99 where ID = :ID", true, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the table and commits so each case starts from three fresh rows; the generator
        // is not reset, so the keys differ from case to case.
        execute("delete from PERSON");
        transaction.commit();
        const std::vector<qint64> keys = addPeople({"А", "Б", "В"});
        auto people = personList();
        people->setDeleteSql(QString::fromUtf8(c.deleteSql));
        people->setRefreshAfterDelete(c.refreshAfterDelete);
        people->open();
        people->moveTo(1);

        people->deleteRecord();

        EXPECT_EQ(people->recordCount(), c.rowsLeft);
        EXPECT_EQ(committedCount("select count(*) from PERSON"), c.rowsInTable);
        // The third case's delete text only updates the row, so the refresh still finds it and
        // reads back CHANGES = 99.
        if (c.rowsLeft == 3) {
            EXPECT_EQ(people->fieldValue(u"ID").toInt64(), keys[1]);
            EXPECT_EQ(people->fieldValue(u"CHANGES").toInt64(), 99);
        } else {
            EXPECT_EQ(people->fieldValue(u"ID").toInt64(), keys[2]) << "the next row becomes current";
        }
    }
}

TEST_F(DataSetTest, DeletingTheLastRowMovesToThePreviousOne)
{
    const std::vector<qint64> keys = addPeople({"А", "Б"});
    auto people = personList();
    people->open();
    people->last();
    // Deleting the last row makes the previous row, at index 0, current.
    people->deleteRecord();
    EXPECT_EQ(people->currentRow(), 0);
    EXPECT_EQ(people->fieldValue(u"ID").toInt64(), keys[0]);
    people->deleteRecord();
    EXPECT_TRUE(people->isEmpty());
    // With no rows left the current index is -1 and field values read as null.
    EXPECT_EQ(people->currentRow(), -1);
    EXPECT_TRUE(people->fieldValue(u"ID").isNull());
}

TEST_F(DataSetTest, GeneratorKeyIsDrawnBeforeTheBeforePostCheck)
{
    const std::vector<qint64> people = addPeople({"Иванов"});
    auto persons = personList();
    persons->open();
    // orderList binds :MAS_ID to the current person, the only row in persons.
    auto orders = orderList(persons.get());
    orders->open();

    db::Value keySeenByCheck;
    // Records the key the check sees; returning true lets the post go on.
    orders->setOnBeforePost([&](db::DataSet& ds) {
        keySeenByCheck = ds.fieldValue(u"ID");
        return true;
    });
    orders->append();
    orders->setFieldValue(u"TITLE", QStringLiteral("Заказ"));
    orders->post();

    // The current value of GEN_ORDER is the key drawn for this insert; the check saw the same
    // value, so the key was filled in before the hook ran.
    const qint64 key = committedValue("select gen_id(GEN_ORDER, 0) from rdb$database").toInt64();
    EXPECT_EQ(keySeenByCheck, db::Value(key));
    EXPECT_EQ(orders->fieldValue(u"ID"), db::Value(key));
    // Reads the stored PERSON_ID value through committedCount.
    EXPECT_EQ(committedCount("select PERSON_ID from PERSON_ORDER where ID = :ID", {key}), people[0])
        << "MAS_ID took the master's key";
}

TEST_F(DataSetTest, BeforePostCheckCancelsSilently)
{
    addPeople({"Иванов"});
    struct Case {
        const char* name;
        std::function<bool(db::DataSet&)> check;
    };
    // Both ways of refusing inside the before-post hook are expected to end as a SilentAbort.
    const Case cases[] = {
        {"returns false", [](db::DataSet&) { return false; }},
        {"throws SilentAbort", [](db::DataSet&) -> bool { throw db::SilentAbort(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto people = personList();
        people->open();
        // Made after open and inside the loop, so each case counts its own errors from zero.
        CountingHook hook;
        people->setOnBeforePost(c.check);
        people->edit();
        people->setFieldValue(u"NAME", QStringLiteral("Другой"));

        // A silent abort leaves the dataset in Edit with the typed value and never reaches the
        // error hook.
        EXPECT_THROW(people->post(), db::SilentAbort);

        EXPECT_EQ(people->state(), State::Edit);
        EXPECT_EQ(people->fieldValue(u"NAME").toString(), "Другой");
        EXPECT_EQ(committedValue("select NAME from PERSON").toString(), "Иванов");
        EXPECT_EQ(hook.calls, 0);
        // Cancelling restores the value read from the server.
        people->cancel();
        EXPECT_EQ(people->fieldValue(u"NAME").toString(), "Иванов");
    }
}

TEST_F(DataSetTest, PostRejectedByTheDatabaseIsShownOnceAndKeepsTheEdit)
{
    addPeople({"Иванов"});
    auto people = personList();
    people->open();
    CountingHook hook;
    people->edit();
    // P_PERSON_UPD raises E_RULE for the name "bad" before it updates anything.
    people->setFieldValue(u"NAME", QStringLiteral("bad"));
    people->setFieldValue(u"CODE", QStringLiteral("xx"));

    try {
        people->post();
        FAIL() << "the post went through";
    } catch (const db::Error& error) {
        EXPECT_TRUE(error.shown());
        // The raiser is the name personList gives the dataset.
        EXPECT_EQ(error.raiser(), "dsetPerson");
    }
    EXPECT_EQ(hook.calls, 1);
    EXPECT_TRUE(hook.lastMessage.contains("{Недопустимое имя}")) << hook.lastMessage.toStdString();
    EXPECT_EQ(people->state(), State::Edit);
    EXPECT_EQ(people->fieldValue(u"NAME").toString(), "bad");
    EXPECT_EQ(people->fieldValue(u"CODE").toString(), "xx") << "no output of the failed call was written back";

    // The user corrects the row and posts again.
    people->setFieldValue(u"NAME", QStringLiteral("Иванова"));
    // The Edit state kept after the failed post lets this post retry, and the procedure now
    // upper-cases "xx" to "XX".
    people->post();
    EXPECT_EQ(committedValue("select NAME || CODE from PERSON").toString(), "ИвановаXX");
}

TEST_F(DataSetTest, PostErrorHandlerCanEndThePostSilently)
{
    addPeople({"Иванов"});
    auto people = personList();
    people->open();
    CountingHook hook;
    int handled = 0;
    // The error has already passed through the hook and is marked shown when this runs; returning
    // Abort turns it into a SilentAbort for the caller.
    people->setOnPostError([&](db::DataSet&, const db::Error& error) {
        ++handled;
        EXPECT_TRUE(error.shown());
        return db::DataSet::PostErrorAction::Abort;
    });
    people->append();
    people->setFieldValue(u"NAME", QStringLiteral("bad"));

    EXPECT_THROW(people->post(), db::SilentAbort);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(hook.calls, 1);
    // The new row stays in Insert and nothing was written: the table still holds only "Иванов".
    EXPECT_EQ(people->state(), State::Insert);
    EXPECT_EQ(committedCount("select count(*) from PERSON"), 1);
}

TEST_F(DataSetTest, NewRecordDefaultsAndCancel)
{
    const std::vector<qint64> keys = addPeople({"А", "Б"});
    auto people = personList();
    people->open();
    // Fills CODE of every new row before the caller sees it.
    people->setOnNewRecord([](db::DataSet& ds) { ds.setFieldValue(u"CODE", QStringLiteral("new")); });
    people->moveTo(1);

    // insert places the new row at the current position, pushing "Б" to index 2.
    people->insert();
    EXPECT_EQ(people->currentRow(), 1);
    EXPECT_EQ(people->recordCount(), 3);
    EXPECT_EQ(people->fieldValue(u"CODE").toString(), "new");
    // personList has no generator, so its key comes from the insert procedure and only on post.
    EXPECT_TRUE(people->fieldValue(u"ID").isNull());
    people->cancel();

    EXPECT_EQ(people->state(), State::Browse);
    EXPECT_EQ(people->recordCount(), 2);
    EXPECT_EQ(people->fieldValue(u"ID").toInt64(), keys[1]);

    // A failing default cancels the new row and goes on to the caller.
    people->setOnNewRecord([](db::DataSet&) { throw db::SilentAbort(); });
    // The new-record hook throws, so the half-made row is removed before the SilentAbort reaches
    // the caller.
    EXPECT_THROW(people->append(), db::SilentAbort);
    EXPECT_EQ(people->state(), State::Browse);
    EXPECT_EQ(people->recordCount(), 2);
}

TEST_F(DataSetTest, FieldValuesAreConvertedAndEmptyTextStoredAsNull)
{
    addPeople({"Иванов"});
    auto people = personList();
    // The lower-case "code" still matches CODE, and only CODE stores empty text as null.
    people->setEmptyAsNullFields({"code"});
    // Without a refresh, the values checked below are the ones the conversion produced.
    people->setRefreshAfterPost(false);
    people->open();
    people->edit();

    struct Case {
        const char* field;
        db::Value given;
        db::Value stored;
    };
    // Each given value is set and read back: text and numbers take the column's type, blank text
    // in the numeric AMOUNT becomes null, and an empty parameter clears any field.
    const Case cases[] = {
        {"CODE", QString(""), db::Value::null()},
        {"NAME", QString(""), QString("")},
        {"AMOUNT", QString("7.5"), db::Decimal(750, 2)},
        {"AMOUNT", 3, db::Decimal(300, 2)},
        {"AMOUNT", QString(" "), db::Value::null()},
        {"CHANGES", QString("42"), qint64(42)},
        {"BORN", QString("2024-02-29"), QDate(2024, 2, 29)},
        {"NAME", db::Value::emptyParameter(), db::Value::null()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        people->setFieldValue(QString::fromLatin1(c.field), c.given);
        EXPECT_EQ(people->fieldValue(QString::fromLatin1(c.field)), c.stored);
    }
    CountingHook hook;
    // "many" cannot become an integer and the second field does not exist; each failure passes
    // through the hook.
    EXPECT_THROW(people->setFieldValue(u"CHANGES", QStringLiteral("many")), db::Error);
    EXPECT_THROW(people->setFieldValue(u"NO_SUCH_FIELD", 1), db::Error);
    EXPECT_EQ(hook.calls, 2);
    // The last case left NAME null, so a name is set again before posting.
    people->setFieldValue(u"NAME", QStringLiteral("Иванов"));
    people->post();
    // AMOUNT was last set to blank text, so both CODE and AMOUNT are null on the server.
    EXPECT_EQ(committedValue("select coalesce(CODE, 'null') || '/' || coalesce(AMOUNT, 'null') from PERSON").toString(),
              "null/null");
}

TEST_F(DataSetTest, RefusesChangesItHasNoTextFor)
{
    addPeople({"Иванов"});
    auto people = personList();
    // Empty insert and delete texts leave only the update text, so inserting and deleting are
    // refused while editing is still allowed.
    people->setInsertSql({});
    people->setDeleteSql({});
    people->open();
    CountingHook hook;
    EXPECT_FALSE(people->canInsert());
    EXPECT_TRUE(people->canEdit());
    EXPECT_THROW(people->append(), db::Error);
    EXPECT_THROW(people->deleteRecord(), db::Error);
    EXPECT_EQ(hook.calls, 2);
    EXPECT_EQ(people->state(), State::Browse);
    // The hook count was checked before this call; in Browse state, setting a field fails.
    EXPECT_THROW(people->setFieldValue(u"NAME", QStringLiteral("x")), db::Error) << "not in edit state";
}

TEST_F(DataSetTest, LeavingAnEditedRowPostsIt)
{
    addPeople({"А", "Б"});
    auto people = personList();
    people->open();
    people->edit();
    people->setFieldValue(u"NAME", QStringLiteral("Аа"));
    // Moving to another row posts the pending edit, and auto-commit makes it committed at once.
    people->next();
    EXPECT_EQ(people->state(), State::Browse);
    EXPECT_EQ(people->currentRow(), 1);
    // committedValue returns only the first row, which in ID order is the edited one.
    EXPECT_EQ(committedValue("select NAME from PERSON order by ID").toString(), "Аа");
}

TEST_F(DataSetTest, WithoutAutoCommitTheChangeWaitsForTheTransaction)
{
    addPeople({"Иванов"});
    auto people = personList();
    // Posts now run in the fixture's transaction without committing it.
    people->setAutoCommit(false);
    people->open();
    people->edit();
    people->setFieldValue(u"NAME", QStringLiteral("Иванова"));
    people->post();
    EXPECT_EQ(people->fieldValue(u"NAME").toString(), "Иванова") << "refreshed in the posting transaction";
    EXPECT_EQ(committedValue("select NAME from PERSON").toString(), "Иванов");
    // commitRetaining commits the fixture's transaction and keeps it open for the following reads.
    transaction.commitRetaining();
    EXPECT_EQ(committedValue("select NAME from PERSON").toString(), "Иванова");
}

TEST_F(DataSetTest, SignalsOfAnEdit)
{
    addPeople({"Иванов"});
    auto people = personList();
    people->open();
    QSignalSpy states(people.get(), &db::DataSet::stateChanged);
    QSignalSpy fields(people.get(), &db::DataSet::fieldChanged);
    QSignalSpy records(people.get(), &db::DataSet::recordChanged);
    int afterPost = 0;
    people->setOnAfterPost([&](db::DataSet& ds) {
        ++afterPost;
        EXPECT_EQ(ds.state(), State::Browse);
    });

    people->edit();
    people->setFieldValue(u"CODE", QStringLiteral("z"));
    // The second call sets the same value and must not emit fieldChanged.
    people->setFieldValue(u"CODE", QStringLiteral("z"));
    people->post();

    ASSERT_EQ(states.count(), 2);
    // Each stateChanged emission carries the new state as its first argument: Edit from edit(),
    // then Browse after the post.
    EXPECT_EQ(states[0][0].value<State>(), State::Edit);
    EXPECT_EQ(states[1][0].value<State>(), State::Browse);
    ASSERT_EQ(fields.count(), 1) << "setting the same value again changes nothing";
    // fieldChanged carries the index of the changed field.
    EXPECT_EQ(fields[0][0].toInt(), people->fieldIndex(u"CODE"));
    EXPECT_EQ(records.count(), 1);
    EXPECT_EQ(afterPost, 1);
}

TEST_F(DataSetTest, ReadsThroughAReadOnlyTransactionAndPostsThroughTheUpdateTransaction)
{
    addPeople({"Иванов"});
    // Reads run in a read-only transaction, so every change must go through the separate update
    // transaction.
    db::Transaction read(attachment, db::TransactionOptions::read());
    db::Transaction update(attachment);
    auto people = personList();
    people->setTransaction(read);
    people->setUpdateTransaction(&update);
    people->open();

    people->append();
    people->setFieldValue(u"NAME", QStringLiteral("Петров"));
    // Appends "Петров", then edits the first row, "Иванов"; both posts go through the update
    // transaction.
    people->post();
    people->first();
    people->edit();
    people->setFieldValue(u"NAME", QStringLiteral("Иванова"));
    people->post();

    EXPECT_EQ(committedValue("select list(NAME, ',') from (select NAME from PERSON order by ID)").toString(),
              "Иванова,Петров");
    // CHANGES is 1 because P_PERSON_UPD ran once, and the refresh after the post read it back.
    EXPECT_EQ(people->fieldValue(u"CHANGES").toInt64(), 1);
    // Reopening reads the list again through the read transaction.
    people->reopen();
    EXPECT_EQ(column(*people, "NAME"), QStringList({"Иванова", "Петров"})) << "the read transaction sees the commits";
}

TEST_F(DataSetTest, ModifyParameterWithoutAFieldTakesTheSelectParameter)
{
    const std::vector<qint64> people = addPeople({"Иванов"});
    addOrder(100, people[0], 7, "old");
    db::DataSet orders(transaction, "dsetOrders");
    // The select returns no OWNER or ORDER_KIND fields, yet the insert text names both.
    orders.setSelectSql("select ID, PERSON_ID, TITLE from PERSON_ORDER where PERSON_ID = :OWNER and KIND = :ORDER_KIND");
    orders.setInsertSql("insert into PERSON_ORDER (ID, PERSON_ID, KIND, TITLE) values (:ID, :OWNER, :ORDER_KIND, :TITLE)");
    orders.setGenerator("GEN_ORDER", "ID");
    orders.setParam(u"OWNER", people[0]);
    orders.setParam(u"ORDER_KIND", 7);
    orders.open();
    ASSERT_EQ(orders.recordCount(), 1);

    orders.append();
    orders.setFieldValue(u"TITLE", QStringLiteral("new"));
    orders.post();
    // This dataset is not set to auto-commit, so the insert is committed here.
    transaction.commitRetaining();

    // The order added with key 100 and the new one both have KIND 7 for this person.
    EXPECT_EQ(committedCount("select count(*) from PERSON_ORDER where PERSON_ID = :P and KIND = 7", {people[0]}), 2);
}
