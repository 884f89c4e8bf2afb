// Reading with a dataset: named conditions, master-detail, local sort and filter, locate, lazy fetch, controls.
#include "DataSetFixture.h"

#include "db/Error.h"
#include "db/SilentAbort.h"
#include "db/TextCollator.h"

#include <QSignalSpy>

// Keeps master and detail as members so editFirstOrder can leave both open with an unposted detail
// edit for the test to drive.
class DataSetBrowseTest : public DataSetTest {
protected:
    // People with a fixed key, name and code.
    void addPerson(qint64 id, const db::Value& name, const QString& code)
    {
        execute("insert into PERSON (ID, NAME, CODE) values (:ID, :NAME, :CODE)", {id, name, code});
        // Each added person is committed at once, as the tests that add people between reopens
        // need.
        transaction.commit();
    }
    // Two people, the first with order 1 ("a1"); both lists open on the first, the order's title edited to "a1!".
    std::vector<qint64> editFirstOrder()
    {
        const std::vector<qint64> keys = addPeople({"А", "Б"});
        addOrder(1, keys[0], 1, "a1");
        master = personList();
        detail = orderList(master.get());
        master->open();
        detail->open();
        // The edit is left unposted on purpose, so the test decides what happens when the master
        // moves.
        detail->edit();
        detail->setFieldValue(u"TITLE", QStringLiteral("a1!"));
        return keys;
    }

    std::unique_ptr<db::DataSet> master;
    std::unique_ptr<db::DataSet> detail;
};

// Enabled conditions are added to the outer WHERE of the base text, and disabled ones are left
// out. A parameter used only by a condition becomes a select parameter once that condition is
// enabled. cancelConditions returns to the base text but keeps the list.
TEST_F(DataSetBrowseTest, NamedConditionsJoinTheWhereClauseOfTheBaseText)
{
    const std::vector<qint64> keys = addPeople({"Ан", "Борис", "Ви", "Гена"});
    addOrder(1, keys[0], 1, "a");
    addOrder(2, keys[1], 2, "b");
    addOrder(3, keys[2], 1, "c");
    db::DataSet people(transaction, "dsetPerson");
    // A sub-select with its own WHERE, a line comment and ORDER BY: the conditions go into the outer WHERE.
    people.setSelectSql("select p.* from PERSON p\n"
                        "where p.ID in (select o.PERSON_ID from PERSON_ORDER o where o.KIND > 0) -- with orders\n"
                        "order by p.NAME desc");
    people.setParam(u"CODE", QStringLiteral("cБор"));

    const auto names = [&] {
        people.reopen();
        return column(people, "NAME");
    };
    // Гена has no order, so the sub-select drops him; the rest come by name descending.
    EXPECT_EQ(names(), QStringList({"Ви", "Борис", "Ан"}));

    people.conditions().set("short", "p.NAME_LEN < 3 -- short names");
    people.conditions().set("by_code", "p.CODE = :CODE", false);
    people.applyConditions();
    // Only the names of length 2 pass NAME_LEN < 3: Ви and Ан. by_code is still disabled and has
    // no effect.
    EXPECT_EQ(names(), QStringList({"Ви", "Ан"}));
    // The condition's trailing line comment is kept but closed by a newline, so it cannot comment
    // out what follows it in the query.
    EXPECT_TRUE(people.selectSql().contains("-- short names\n")) << people.selectSql().toStdString();

    people.conditions().setEnabled(u"by_code", true);
    people.applyConditions();
    // No short name carries the code that Борис has, so both conditions together match nobody.
    EXPECT_EQ(names(), QStringList());
    // CODE appears only because the enabled by_code condition uses it; the base text has no
    // parameters.
    EXPECT_EQ(people.selectParamNames(), QStringList({"CODE"}));

    people.conditions().setEnabled(u"short", false);
    people.applyConditions();
    EXPECT_EQ(names(), QStringList({"Борис"}));

    people.cancelConditions();
    EXPECT_EQ(people.selectSql(), people.baseSelectSql());
    EXPECT_EQ(names(), QStringList({"Ви", "Борис", "Ан"}));
    EXPECT_EQ(people.conditions().size(), 2) << "the list stays";

    // Without a WHERE of its own the base text gets one before ORDER BY.
    people.setSelectSql("select p.* from PERSON p order by p.ID");
    // clear drops the two kept conditions, one of them still enabled, so only SQLCond reaches the
    // new text.
    people.conditions().clear();
    people.conditions().set("SQLCond", "p.ID = :KEY");
    people.setParam(u"KEY", keys[3]);
    // keys[3] is Гена, the only person that matches the key condition.
    people.applyConditions();
    EXPECT_EQ(names(), QStringList({"Гена"}));
}

// orders binds the master's ID and opens only when opened by hand, while kinds is set to open with
// its master. Every master move reopens both details. Three openings come from the explicit open
// plus two next calls, and first() makes the fourth.
TEST_F(DataSetBrowseTest, DetailFollowsItsMaster)
{
    const std::vector<qint64> keys = addPeople({"А", "Б", "В"});
    addOrder(1, keys[0], 1, "a1");
    addOrder(2, keys[0], 2, "a2");
    addOrder(3, keys[1], 1, "b1");
    addOrder(4, keys[1], 1, "b2");
    addOrder(5, keys[2], 2, "c1");
    auto people = personList();
    auto orders = orderList(people.get());
    // A second detail binding the master's key by the same name and keeping a parameter of its own.
    db::DataSet kinds(transaction, "dsetKinds");
    kinds.setSelectSql("select * from PERSON_ORDER where PERSON_ID = :ID and KIND = :KIND order by ID");
    kinds.setParam(u"KIND", 1);
    kinds.setMaster(people.get());
    kinds.setOpenWithMaster(true);
    QSignalSpy ordersOpened(orders.get(), &db::DataSet::opened);

    people->open();
    EXPECT_FALSE(orders->isOpen()) << "opens with its master only when told to";
    orders->open();
    EXPECT_EQ(column(*orders, "TITLE"), QStringList({"a1", "a2"}));
    EXPECT_EQ(column(kinds, "TITLE"), QStringList({"a1"}));

    people->next();
    EXPECT_EQ(column(*orders, "TITLE"), QStringList({"b1", "b2"}));
    EXPECT_EQ(column(kinds, "TITLE"), QStringList({"b1", "b2"}));
    people->next();
    EXPECT_EQ(column(*orders, "TITLE"), QStringList({"c1"}));
    // The third person's only order has KIND 2, so the KIND 1 detail is empty.
    EXPECT_TRUE(kinds.isEmpty());
    EXPECT_EQ(ordersOpened.count(), 3);

    // The detail's own parameter stays when the master moves.
    kinds.setParam(u"KIND", 2);
    people->first();
    EXPECT_EQ(column(kinds, "TITLE"), QStringList({"a2"}));

    // Posting in the master without changing the key does not reopen the detail.
    people->edit();
    people->setFieldValue(u"NAME", QStringLiteral("Аа"));
    people->post();
    // The count stays at the four openings reached by first(); the post without a key change adds
    // none.
    EXPECT_EQ(ordersOpened.count(), 4);

    people->close();
    EXPECT_FALSE(orders->isOpen());
    EXPECT_FALSE(kinds.isOpen());
    people->open();
    EXPECT_TRUE(orders->isOpen()) << "closed with the master, opens with it";
    EXPECT_TRUE(kinds.isOpen());
    EXPECT_EQ(column(*orders, "TITLE"), QStringList({"a1", "a2"}));

    // A new master row has no key yet: its detail is empty.
    people->append();
    EXPECT_TRUE(orders->isEmpty());
    people->cancel();
    // Cancelling the append returns to the first person, whose two orders come back.
    EXPECT_EQ(orders->recordCount(), 2);
}

// Moving the master posts the pending detail edit first. The committed title shows the post
// reached the database, and the second person has no orders, so the detail is then empty.
TEST_F(DataSetBrowseTest, DetailPostsItsEditBeforeFollowingTheMaster)
{
    editFirstOrder();
    master->next();
    EXPECT_EQ(committedValue("select TITLE from PERSON_ORDER where ID = 1").toString(), "a1!");
    EXPECT_TRUE(detail->isEmpty());
}

// A detail edit that cannot be posted keeps the master on its row, so the detail never shows another row's
// children; once the edit is given up the master moves.
TEST_F(DataSetBrowseTest, ADetailEditThatCannotBePostedKeepsTheMasterOnItsRow)
{
    const std::vector<qint64> keys = editFirstOrder();
    // A before-post hook that returns false refuses the post. next() then aborts with SilentAbort
    // and leaves the master on its row and the detail still in edit.
    detail->setOnBeforePost([](db::DataSet&) { return false; });
    EXPECT_THROW(master->next(), db::SilentAbort);
    EXPECT_EQ(master->currentRow(), 0);
    EXPECT_EQ(master->fieldValue(u"ID").toInt64(), keys[0]);
    EXPECT_EQ(detail->state(), db::DataSet::State::Edit);
    EXPECT_EQ(detail->fieldValue(u"TITLE").toString(), QStringLiteral("a1!"));
    detail->cancel();
    master->next();
    EXPECT_EQ(master->fieldValue(u"ID").toInt64(), keys[1]);
    EXPECT_TRUE(detail->isEmpty());
}

// Sort is by NAME ascending, then CODE descending, with the null name first. ЕЖИК (code 2) and
// ежик (code 1) tie on name, because case is ignored, so the higher code puts ID 5 before 2. Then
// come Ёлка (1), Ель (7) and Яблоко (3).
TEST_F(DataSetBrowseTest, LocalSortInRussianOrderIsKeptAcrossReopen)
{
    addPerson(1, QStringLiteral("Ёлка"), "2");
    addPerson(2, QStringLiteral("ежик"), "1");
    addPerson(3, QStringLiteral("Яблоко"), "1");
    addPerson(4, QStringLiteral("абрикос"), "3");
    addPerson(5, QStringLiteral("ЕЖИК"), "2");
    addPerson(6, db::Value::null(), "0");
    addPerson(7, QStringLiteral("Ель"), "1");
    auto people = personList();
    people->open();
    people->moveTo(2);
    const qint64 currentKey = people->fieldValue(u"ID").toInt64();
    QSignalSpy sortChanged(people.get(), &db::DataSet::sortChanged);

    people->setSort({{"NAME", true}, {"CODE", false}});
    // "Ёлка" before "Ель": ё and е are one letter to the order, and к comes before ь.
    EXPECT_EQ(column(*people, "ID"), QStringList({"6", "4", "5", "2", "1", "7", "3"}));
    EXPECT_EQ(people->fieldValue(u"ID").toInt64(), currentKey) << "the current row stays the same row";
    EXPECT_EQ(sortChanged.count(), 1);

    people->reopen();
    EXPECT_EQ(column(*people, "ID"), QStringList({"6", "4", "5", "2", "1", "7", "3"}));

    // The lower-case "name" still finds NAME. Descending puts the null last, and the ежик/ЕЖИК tie
    // falls to ID ascending, giving 2 then 5.
    people->setSort({{"name", false}, {"ID", true}});
    EXPECT_EQ(column(*people, "ID"), QStringList({"3", "7", "1", "2", "5", "4", "6"}));
    people->clearSort();
    people->reopen();
    // With no sort the rows come back in the query's own ID order.
    EXPECT_EQ(column(*people, "ID"), QStringList({"1", "2", "3", "4", "5", "6", "7"}));
}

// compare returns a negative value when the first text sorts first and 0 when the texts differ
// only in case. The last check expects ICU collation on the test machine.
TEST_F(DataSetBrowseTest, CollationOrdersRussianWithoutRegardToCase)
{
    const db::TextCollator& collator = db::TextCollator::instance();
    EXPECT_LT(collator.compare(u"абрикос", u"ЕЖИК"), 0);
    EXPECT_LT(collator.compare(u"ежик", u"Ёлка"), 0);
    EXPECT_LT(collator.compare(u"Ёлка", u"яблоко"), 0);
    EXPECT_EQ(collator.compare(u"ЁЛКА", u"ёлка"), 0);
    EXPECT_TRUE(collator.usesLocaleCollation()) << "the ICU collation should be there on this machine";
}

// The two option flags switch on case-insensitive and partial matching, in that order. A decimal
// equal to 3 still finds integer key 3. A null value matches a null field, so the first person is
// found.
TEST_F(DataSetBrowseTest, LocateByOneOrMoreFields)
{
    addPerson(1, QStringLiteral("Иванов"), "a");
    addPerson(2, QStringLiteral("Иванова"), "b");
    addPerson(3, QStringLiteral("Петров"), "a");
    auto people = personList();
    people->open();

    struct Case {
        const char* name;
        QStringList fields;
        std::vector<db::Value> values;
        db::LocateOptions options;
        qint64 found; // 0: not found
    };
    const Case cases[] = {
        {"exact", {"NAME"}, {QString("Иванова")}, {}, 2},
        {"exact is case-sensitive", {"NAME"}, {QString("иванова")}, {}, 0},
        {"case-insensitive", {"NAME"}, {QString("иванова")}, {true, false}, 2},
        {"partial finds the first", {"NAME"}, {QString("Иван")}, {false, true}, 1},
        {"partial and case-insensitive", {"NAME"}, {QString("пет")}, {true, true}, 3},
        {"two fields", {"CODE", "NAME"}, {QString("a"), QString("Петров")}, {}, 3},
        {"key as a number of another kind", {"ID"}, {db::Decimal(300, 2)}, {}, 3},
        {"null", {"AMOUNT"}, {db::Value::null()}, {}, 1},
        {"nothing", {"NAME"}, {QString("Сидоров")}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts on the first row, so a miss shows up as staying on ID 1.
        people->first();
        const bool found = people->locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.found != 0);
        EXPECT_EQ(people->fieldValue(u"ID").toInt64(), c.found != 0 ? c.found : 1);
    }
}

// refreshAndLocate rereads the rows and moves to the row whose ID matches, with one reset and one
// scroll for the views. fullRefresh keeps the current row index.
TEST_F(DataSetBrowseTest, RefreshAndLocateKeepsTheRowByKey)
{
    const std::vector<qint64> keys = addPeople({"А", "Б", "В"});
    auto people = personList();
    people->open();
    people->moveTo(1);
    // Another user adds people and renames the current one.
    addPerson(0, QStringLiteral("Аа"), "z");
    execute("update PERSON set NAME = 'Бб' where ID = :ID", {keys[1]});
    transaction.commit();
    QSignalSpy resets(people.get(), &db::DataSet::aboutToReset);
    QSignalSpy scrolls(people.get(), &db::DataSet::afterScroll);

    people->refreshAndLocate(u"ID", keys[1]);

    EXPECT_EQ(people->recordCount(), 4);
    EXPECT_EQ(people->currentRow(), 2);
    EXPECT_EQ(people->fieldValue(u"NAME").toString(), "Бб");
    EXPECT_EQ(resets.count(), 1) << "views see one reset";
    EXPECT_EQ(scrolls.count(), 1);

    people->moveTo(3);
    people->fullRefresh();
    EXPECT_EQ(people->currentRow(), 3);
}

// The filter gets the row's values by field index, looked up once before the lambda. Alla at row 2
// passes, so the current row stays. Sort and filter are both kept across reopen.
TEST_F(DataSetBrowseTest, FilterHidesRowsAndIsKeptAcrossReopen)
{
    addPeople({"Анна", "Борис", "Алла", "Вера"});
    auto people = personList();
    people->open();
    people->moveTo(2);
    const int name = people->fieldIndex(u"NAME");
    people->setFilter([name](const db::RecordValues& row) { return row[name].toString().startsWith(u"А"); });
    EXPECT_EQ(column(*people, "NAME"), QStringList({"Анна", "Алла"}));
    EXPECT_EQ(people->fieldValue(u"NAME").toString(), "Алла") << "the current row stays when it passes";

    people->setSort({{"NAME", true}});
    EXPECT_EQ(column(*people, "NAME"), QStringList({"Алла", "Анна"}));
    people->reopen();
    EXPECT_EQ(column(*people, "NAME"), QStringList({"Алла", "Анна"}));

    // Rows posted while filtered stay visible, also through the refresh.
    people->append();
    people->setFieldValue(u"NAME", QStringLiteral("Яна"));
    people->post();
    EXPECT_EQ(column(*people, "NAME"), QStringList({"Алла", "Анна", "Яна"}));
    people->deleteRecord();
    EXPECT_EQ(people->recordCount(), 2);

    people->clearFilter();
    EXPECT_EQ(column(*people, "NAME"), QStringList({"Алла", "Анна", "Борис", "Вера"}));
}

// With a batch of 2, opening reads two rows. Moving past the fetched rows reads one more batch,
// which gives one rowsInserted. locate fetches until it finds a match, and last reads everything.
TEST_F(DataSetBrowseTest, LazyFetchReadsRowsAsTheyAreNeeded)
{
    addPeople({"1", "2", "3", "4", "5", "6", "7"});
    auto people = personList();
    people->setFetchAll(false);
    people->setFetchBatch(2);
    QSignalSpy inserted(people.get(), &db::DataSet::rowsInserted);
    people->open();
    EXPECT_EQ(people->recordCount(), 2);
    EXPECT_FALSE(people->isFetchedAll());

    people->next();
    people->next();
    // The second next reaches row 2, past the first batch, so a second batch makes four rows.
    EXPECT_EQ(people->currentRow(), 2);
    EXPECT_EQ(people->recordCount(), 4);
    EXPECT_EQ(inserted.count(), 1);

    EXPECT_TRUE(people->locate(u"NAME", QStringLiteral("6")));
    EXPECT_EQ(people->currentRow(), 5);
    people->last();
    EXPECT_EQ(people->recordCount(), 7);
    EXPECT_TRUE(people->isFetchedAll());
    EXPECT_TRUE(people->isEof());

    // Walking the list the usual way reads each row once.
    QStringList names;
    people->first();
    while (!people->isEof()) {
        names << people->fieldValue(u"NAME").toString();
        people->next();
    }
    EXPECT_EQ(names, QStringList({"1", "2", "3", "4", "5", "6", "7"}));
}

// The ControlsDisabled guard and the disableControls/enableControls pair nest, and notifications
// wait until the outermost level is enabled. Two moves then give a single afterScroll and one
// reopen of the detail.
TEST_F(DataSetBrowseTest, DisabledControlsHoldBackNotifications)
{
    addPeople({"А", "Б", "В"});
    auto people = personList();
    auto orders = orderList(people.get());
    people->open();
    orders->open();
    QSignalSpy scrolls(people.get(), &db::DataSet::afterScroll);
    QSignalSpy ordersOpened(orders.get(), &db::DataSet::opened);

    {
        db::DataSet::ControlsDisabled outer(*people);
        people->disableControls();
        people->next();
        people->next();
        people->enableControls();
        EXPECT_TRUE(people->controlsDisabled());
        EXPECT_EQ(scrolls.count(), 0);
        EXPECT_EQ(ordersOpened.count(), 0) << "the detail follows once the controls are back";
    }
    EXPECT_FALSE(people->controlsDisabled());
    EXPECT_EQ(scrolls.count(), 1);
    EXPECT_EQ(ordersOpened.count(), 1);
    EXPECT_EQ(people->currentRow(), 2);
}

// hasCurrentRow is false before open, when the filter hides every row, after the last row is
// deleted, on reopening an empty table and after close.
TEST_F(DataSetBrowseTest, HasCurrentRowOnlyWhenOpenAndOnARow)
{
    addPeople({"Анна", "Борис"});
    auto people = personList();
    EXPECT_FALSE(people->hasCurrentRow()) << "not opened yet";
    people->open();
    EXPECT_TRUE(people->hasCurrentRow());

    const int name = people->fieldIndex(u"NAME");
    people->setFilter([name](const db::RecordValues& row) { return row[name].toString() == "Вера"; });
    EXPECT_FALSE(people->hasCurrentRow()) << "every row filtered away";
    people->append();
    EXPECT_TRUE(people->hasCurrentRow()) << "on the new row";
    people->cancel();
    EXPECT_FALSE(people->hasCurrentRow());
    people->clearFilter();
    EXPECT_TRUE(people->hasCurrentRow());

    people->deleteRecord();
    people->deleteRecord();
    EXPECT_TRUE(people->isOpen());
    EXPECT_FALSE(people->hasCurrentRow()) << "the last row deleted";
    people->reopen();
    EXPECT_FALSE(people->hasCurrentRow());
    addPeople({"Вера"});
    people->reopen();
    EXPECT_TRUE(people->hasCurrentRow());
    people->close();
    EXPECT_FALSE(people->hasCurrentRow()) << "closed with rows";
}

// A closed dataset keeps its field definitions and reports no records. Moving it throws db::Error.
TEST_F(DataSetBrowseTest, ClosedDatasetKeepsItsFieldsAndRefusesToMove)
{
    addPeople({"А"});
    auto people = personList();
    people->open();
    people->close();
    EXPECT_EQ(people->state(), db::DataSet::State::Inactive);
    EXPECT_TRUE(people->hasField(u"NAME"));
    EXPECT_EQ(people->recordCount(), 0);
    EXPECT_THROW(people->next(), db::Error);
}
