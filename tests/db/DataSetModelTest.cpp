// The table model over a dataset, checked by Qt's model tester through every kind of change.
#include "db/DataSetModel.h"

#include "DataSetFixture.h"
#include "support/ModelTesterLog.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>

namespace {

// Fixture: each test starts with a closed dataset of three people, added as Вера, анна, Борис, a
// model over it, and Qt's model tester set only to warn. Any tester warning fails the test at
// teardown.
class DataSetModelTest : public DataSetTest {
protected:
    void SetUp() override
    {
        DataSetTest::SetUp();
        // addPeople returns the keys in the order given, so keys[2] belongs to Борис; a later test
        // uses it to read his committed name.
        keys = addPeople({"Вера", "анна", "Борис"});
        people = personList();
        model = std::make_unique<db::DataSetModel>(people.get());
        tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    void TearDown() override
    {
        // The tester watches the model and the model reads the dataset, so each is destroyed
        // before the object it points at.
        tester.reset();
        model.reset();
        people.reset();
        // Every tester complaint recorded during the test fails it here, with the messages listed
        // one per line.
        const QStringList& complaints = vntest::ModelTesterLog::messages();
        EXPECT_TRUE(complaints.isEmpty()) << complaints.join('\n').toStdString();
        DataSetTest::TearDown();
    }

    // Reads the NAME column of every row the model shows, top to bottom, so one check compares
    // both visible order and content.
    QStringList shownNames() const
    {
        QStringList names;
        const int column = model->columnOfField(u"NAME");
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->data(model->index(row, column)).toString();
        return names;
    }

    vntest::ModelTesterLog log;
    std::vector<qint64> keys;
    std::unique_ptr<db::DataSet> people;
    std::unique_ptr<db::DataSetModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

TEST_F(DataSetModelTest, ShowsTheRowsAndFollowsEveryChange)
{
    // Before open the model has no rows; open fills it with all three people in insertion order.
    EXPECT_EQ(model->rowCount(), 0);
    people->open();
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->columnCount(), people->fieldCount());
    EXPECT_EQ(shownNames(), QStringList({"Вера", "анна", "Борис"}));
    EXPECT_EQ(model->data(model->index(0, model->columnOfField(u"AMOUNT"))).toString(), "1.00");
    // A null field reads as an invalid QVariant, not as an empty string.
    EXPECT_FALSE(model->data(model->index(0, model->columnOfField(u"BORN"))).isValid()) << "null";

    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    // An unposted append already shows as a new last row with one rowsInserted, and cancel takes
    // it away with one rowsRemoved. The second append is posted, leaving four rows.
    people->append();
    people->setFieldValue(u"NAME", QStringLiteral("Глеб"));
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(shownNames().last(), "Глеб");
    people->cancel();
    EXPECT_EQ(removed.count(), 1);
    people->append();
    people->setFieldValue(u"NAME", QStringLiteral("Глеб"));
    people->post();
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_GE(changed.count(), 2);

    // Row 1 is анна, so deleting it leaves Вера, Борис and the posted Глеб.
    people->moveTo(1);
    people->deleteRecord();
    EXPECT_EQ(shownNames(), QStringList({"Вера", "Борис", "Глеб"}));

    const int name = people->fieldIndex(u"NAME");
    // The filter keeps names containing the letter е: Вера and Глеб pass and Борис does not.
    people->setFilter([name](const db::RecordValues& row) { return row[name].toString().contains(u"е"); });
    EXPECT_EQ(shownNames(), QStringList({"Вера", "Глеб"}));
    // Closing empties the rows, while the column count still matches the dataset's fields.
    people->close();
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(model->columnCount(), people->fieldCount()) << "the columns stay for the view";
}

TEST_F(DataSetModelTest, SortGoesThroughTheDatasetAndKeepsPersistentIndexes)
{
    people->open();
    // The persistent index taken on Вера at row 0 must follow her through the sort to row 2.
    const QPersistentModelIndex vera = model->index(0, model->columnOfField(u"NAME"));
    const int nameColumn = model->columnOfField(u"NAME");

    // Sorting through the model sorts the dataset, and names compare regardless of case.
    // Lower-case анна therefore comes before Борис and Вера, although in plain code-point order it
    // would come last.
    model->sort(nameColumn, Qt::AscendingOrder);
    EXPECT_EQ(shownNames(), QStringList({"анна", "Борис", "Вера"}));
    EXPECT_EQ(vera.row(), 2);
    EXPECT_EQ(vera.data().toString(), "Вера");
    // SortPositionRole gives the column's 1-based place among the sort keys, and SortOrderRole
    // gives its direction.
    EXPECT_EQ(model->headerData(nameColumn, Qt::Horizontal, db::DataSetModel::SortPositionRole).toInt(), 1);
    EXPECT_EQ(model->headerData(nameColumn, Qt::Horizontal, db::DataSetModel::SortOrderRole).toInt(),
              Qt::AscendingOrder);

    // With CODE first and NAME second, descending, NAME's position becomes 2 and its order
    // descending. Column 0, ID, is no sort key, so it has position 0 and no order.
    people->setSort({{"CODE", true}, {"NAME", false}});
    EXPECT_EQ(model->headerData(nameColumn, Qt::Horizontal, db::DataSetModel::SortPositionRole).toInt(), 2);
    EXPECT_EQ(model->headerData(nameColumn, Qt::Horizontal, db::DataSetModel::SortOrderRole).toInt(),
              Qt::DescendingOrder);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal, db::DataSetModel::SortPositionRole).toInt(), 0) << "ID";
    EXPECT_FALSE(model->headerData(0, Qt::Horizontal, db::DataSetModel::SortOrderRole).isValid());
}

TEST_F(DataSetModelTest, ColumnsCaptionsAndEditing)
{
    // Only the listed fields become columns, in list order. NO_SUCH matches no field, so column 2
    // maps to field -1, shows no data and is not editable. setCaption's "name" still finds NAME.
    model->setColumns({"NAME", "CODE", "NO_SUCH"});
    model->setCaption("name", QStringLiteral("Имя"));
    people->open();
    EXPECT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Имя");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "CODE");
    EXPECT_EQ(model->fieldOfColumn(2), -1);
    EXPECT_FALSE(model->data(model->index(0, 2)).isValid());
    EXPECT_TRUE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(model->index(0, 2)) & Qt::ItemIsEditable);

    // setData makes the cell's row current and puts the dataset into edit without posting.
    EXPECT_TRUE(model->setData(model->index(2, 0), QStringLiteral("Борис Петрович")));
    EXPECT_EQ(people->currentRow(), 2);
    EXPECT_EQ(people->state(), db::DataSet::State::Edit);
    // Moving to another row posts the edit, as a grid does when the user leaves the row.
    EXPECT_TRUE(model->setData(model->index(0, 1), QStringLiteral("v")));
    // The committed name shows that the move to row 0 posted row 2 before the new edit began.
    EXPECT_EQ(committedValue("select NAME from PERSON where ID = :ID", {keys[2]}).toString(), "Борис Петрович");
    people->post();
    EXPECT_EQ(model->data(model->index(0, 1)).toString(), "V") << "the update procedure's output";

    // A refused post leaves the model unchanged and the row in edit.
    EXPECT_TRUE(model->setData(model->index(1, 0), QStringLiteral("bad")));
    // "bad" is accepted into row 1's buffer. Moving to row 2 must post it first, the post is
    // refused, and setData returns false with the dataset still on row 1 in edit.
    EXPECT_FALSE(model->setData(model->index(2, 0), QStringLiteral("x")));
    EXPECT_EQ(people->currentRow(), 1);
    EXPECT_EQ(people->state(), db::DataSet::State::Edit);
    people->cancel();

    // A read-only model refuses setData even on an editable field.
    model->setReadOnly(true);
    EXPECT_FALSE(model->setData(model->index(0, 0), QStringLiteral("x")));
}

TEST_F(DataSetModelTest, DisabledControlsGiveOneReset)
{
    people->open();
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    {
        // While the ControlsDisabled guard lives, the append, post, reopen and sort send the model
        // no row signals. When the guard ends, the model gives a single reset and the rows appear
        // in the new NAME order, with Глеб last.
        db::DataSet::ControlsDisabled disabled(*people);
        people->append();
        people->setFieldValue(u"NAME", QStringLiteral("Глеб"));
        people->post();
        people->reopen();
        people->setSort({{"NAME", true}});
    }
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(shownNames(), QStringList({"анна", "Борис", "Вера", "Глеб"}));
}

TEST_F(DataSetModelTest, FetchesMoreRowsOnRequest)
{
    // The tester fetches more rows itself while it checks a reset, inside the reset; a view does not.
    tester.reset();
    // With fetch-all off and a batch of one, open reads a single row. Each fetchMore then inserts
    // one row at the end, the first at row 1, which is the second argument of rowsInserted.
    people->setFetchAll(false);
    people->setFetchBatch(1);
    people->open();
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_TRUE(model->canFetchMore({}));
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    model->fetchMore({});
    EXPECT_EQ(model->rowCount(), 2);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 1);
    model->fetchMore({});
    // The end shows when a fetch finds no row.
    model->fetchMore({});
    EXPECT_FALSE(model->canFetchMore({}));
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(shownNames(), QStringList({"Вера", "анна", "Борис"}));
}
