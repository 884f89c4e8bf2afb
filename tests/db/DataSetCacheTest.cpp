// Cached updates: changes kept in memory and applied together on another transaction.
#include "DataSetFixture.h"

#include "db/Error.h"
#include "db/ErrorHandler.h"
#include "db/Transaction.h"

class DataSetCacheTest : public DataSetTest {
protected:
    // Starts from personList, which commits each post at once, and switches that off before
    // turning on cached updates, so edits stay in memory until applyUpdates or cancelUpdates; the
    // list is opened last.
    std::unique_ptr<db::DataSet> cachedPeople()
    {
        auto people = personList();
        people->setAutoCommit(false);
        people->setCachedUpdates(true);
        people->open();
        return people;
    }

    // Joins the names of every PERSON row, archived or not, in key order through a separate read
    // transaction, so three committed people read back as "А,Б,В".
    QString committedNames()
    {
        return committedValue("select list(NAME, ',') from (select NAME from PERSON order by ID)").toString();
    }
};

TEST_F(DataSetCacheTest, ChangesWaitInMemoryUntilApplied)
{
    const std::vector<qint64> keys = addPeople({"А", "Б", "В"});
    auto people = cachedPeople();

    people->edit();
    people->setFieldValue(u"NAME", QStringLiteral("Аа"));
    people->post();
    // Row 0 became "Аа" and row 1 is "Б", which is removed here, so the three pending changes are
    // one update, one delete and one insert.
    people->moveTo(1);
    people->deleteRecord();
    people->append();
    people->setFieldValue(u"NAME", QStringLiteral("Г"));
    people->setFieldValue(u"CODE", QStringLiteral("g"));
    people->post();
    // A row inserted and deleted again leaves nothing to apply.
    people->append();
    people->setFieldValue(u"NAME", QStringLiteral("Д"));
    people->post();
    people->deleteRecord();

    EXPECT_EQ(people->pendingUpdateCount(), 3);
    EXPECT_EQ(column(*people, "NAME"), QStringList({"Аа", "В", "Г"}));
    EXPECT_EQ(committedNames(), "А,Б,В");

    db::Transaction apply(attachment);
    people->applyUpdates(apply);

    EXPECT_FALSE(people->updatesPending());
    EXPECT_FALSE(apply.isActive()) << "committed";
    EXPECT_EQ(committedNames(), "Аа,В,Г");
    people->last();
    // The three people drew the generator's values up to keys[2]; the cancelled "Д" never reached
    // the server, so "Г" drew the next value.
    EXPECT_EQ(people->fieldValue(u"ID").toInt64(), keys[2] + 1) << "the insert procedure's key came back";
    EXPECT_EQ(people->fieldValue(u"NAME_LEN").toInt64(), 1) << "read again after the apply";
    // The insert procedure stores the code as given; only the update procedure upper-cases it.
    EXPECT_EQ(committedValue("select CODE from PERSON where NAME = 'Г'").toString(), "g");
}

TEST_F(DataSetCacheTest, FailingApplyRollsBackAndKeepsTheCache)
{
    addPeople({"А", "Б"});
    auto people = cachedPeople();
    people->edit();
    people->setFieldValue(u"NAME", QStringLiteral("Аа"));
    people->post();
    people->append();
    people->setFieldValue(u"NAME", QStringLiteral("bad"));
    people->post();
    people->first();
    // Rows are now "Аа", "Б", "bad"; moving to row 1 selects "Б" for the delete.
    people->next();
    people->deleteRecord();
    ASSERT_EQ(people->pendingUpdateCount(), 3);

    int shown = 0;
    db::ErrorHandler::install([&](db::Error&, db::Attachment*) {
        ++shown;
        return db::ErrorDecision::Raise;
    });
    db::Transaction apply(attachment);
    EXPECT_THROW(people->applyUpdates(apply), db::Error);
    db::ErrorHandler::uninstall();

    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(apply.isActive()) << "rolled back";
    EXPECT_EQ(committedNames(), "А,Б") << "the update before the failing insert was undone";
    EXPECT_EQ(people->pendingUpdateCount(), 3);
    EXPECT_EQ(column(*people, "NAME"), QStringList({"Аа", "bad"}));
    people->last();
    EXPECT_TRUE(people->fieldValue(u"ID").isNull()) << "nothing of the failed apply was written back";

    // Corrected, the same changes apply.
    people->edit();
    people->setFieldValue(u"NAME", QStringLiteral("В"));
    people->post();
    // Editing the cached insert again changes that insert rather than adding a change, so the
    // count stays at 3.
    EXPECT_EQ(people->pendingUpdateCount(), 3);
    // The same Transaction object is passed again although the rollback left it inactive.
    people->applyUpdates(apply);
    EXPECT_EQ(committedNames(), "Аа,В");
}

TEST_F(DataSetCacheTest, CancelUpdatesRestoresTheRows)
{
    addPeople({"А", "Б", "В"});
    auto people = cachedPeople();
    people->moveTo(1);
    people->edit();
    people->setFieldValue(u"NAME", QStringLiteral("Бб"));
    people->post();
    // Deletes the edited "Бб"; "В" becomes current, and then the first row "А" is deleted too.
    people->deleteRecord();
    people->first();
    people->deleteRecord();
    people->append();
    people->setFieldValue(u"NAME", QStringLiteral("Г"));
    people->post();
    EXPECT_EQ(column(*people, "NAME"), QStringList({"В", "Г"}));
    EXPECT_THROW(people->setCachedUpdates(false), db::Error) << "not while changes wait";

    people->cancelUpdates();

    EXPECT_FALSE(people->updatesPending());
    QStringList names = column(*people, "NAME");
    // Sorted because only the restored set of rows is checked, not their order; the row that was
    // edited and then deleted comes back with its original name.
    names.sort();
    EXPECT_EQ(names, QStringList({"А", "Б", "В"}));
    EXPECT_EQ(committedNames(), "А,Б,В");
}
