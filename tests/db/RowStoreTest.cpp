// The rows of a dataset in memory: visible row numbers against the stored rows while a filter hides some of them.
#include "db/detail/RowStore.h"

#include "db/ColumnList.h"

#include <gtest/gtest.h>

namespace {

// One-field rows; the filter keeps even numbers, so the odd ones sit hidden between the visible ones.
class RowStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The filter is set before the six appends and refilter runs after them, so 2, 4 and 6 end
        // up at visible rows 0 to 2 while 1, 3 and 5 stay stored but hidden between them.
        rows.setFilter(evenOnly);
        for (const int number : {1, 2, 3, 4, 5, 6})
            rows.append({db::Value(number)});
        rows.refilter();
    }

    // Reads the first field of visible rows 0 to count() minus one, so a hidden row never appears
    // in the result.
    std::vector<qint64> visible() const
    {
        std::vector<qint64> numbers;
        for (int row = 0; row < rows.count(); ++row)
            numbers.push_back(rows.values(row)[0].toInt64());
        return numbers;
    }

    // Every stored row, hidden ones included, in storage order.
    std::vector<qint64> all()
    {
        // An empty filter followed by refilter makes every stored row visible. The even-only
        // filter is reapplied afterwards, which can change what is visible, so the tests call this
        // last.
        rows.setFilter({});
        rows.refilter();
        const std::vector<qint64> numbers = visible();
        rows.setFilter(evenOnly);
        rows.refilter();
        return numbers;
    }

    const db::RowFilter evenOnly = [](const db::RecordValues& row) { return row[0].toInt64() % 2 == 0; };
    db::RowStore rows;
};

TEST_F(RowStoreTest, InsertAndEraseAmongHiddenRowsKeepTheOthersInPlace)
{
    ASSERT_EQ(visible(), (std::vector<qint64>{2, 4, 6}));
    // The id stays with the row as it moves, which lets rowOfId below track where the 6 ends up.
    const quint32 idOfSix = rows.id(2);

    // Inserting at visible row 1 puts 9 just before the stored 4, after the hidden 3. That shifts
    // the 6 to visible row 3; erasing the 4 moves it back to row 2.
    rows.insert(1, {db::Value(9)});
    EXPECT_EQ(visible(), (std::vector<qint64>{2, 9, 4, 6})) << "a new row is visible whatever the filter says";
    EXPECT_EQ(rows.rowOfId(idOfSix), 3);
    rows.erase(2);
    EXPECT_EQ(visible(), (std::vector<qint64>{2, 9, 6}));
    EXPECT_EQ(rows.rowOfId(idOfSix), 2);
    rows.insert(rows.count(), {db::Value(11)});
    EXPECT_EQ(visible(), (std::vector<qint64>{2, 9, 6, 11}));
    // Storage order shows 9 placed after hidden 3, 4 gone, and 11 after the last stored row.
    // Hidden 1, 3 and 5 keep their places.
    EXPECT_EQ(all(), (std::vector<qint64>{1, 2, 3, 9, 5, 6, 11}));
}

TEST_F(RowStoreTest, SortKeepsTheSameRowsVisible)
{
    db::Column number;
    number.name = QStringLiteral("N");
    number.type = db::ColumnType::Integer;
    const db::ColumnList columns({number});
    // Pairing "N" with false gives a descending order (6, 4, 2). "MISSING" names no column in the
    // list, and the sort still runs.
    rows.setSortFields({{"N", false}, {"MISSING", true}});
    rows.sort(columns);
    EXPECT_EQ(visible(), (std::vector<qint64>{6, 4, 2}));
    // Hidden rows are sorted along with the visible ones.
    EXPECT_EQ(all(), (std::vector<qint64>{6, 5, 4, 3, 2, 1}));
}

TEST_F(RowStoreTest, HiddenRowsAreFoundByIdButHaveNoRowNumber)
{
    // The 8 is stored without becoming visible, so count() stays at 3.
    rows.appendHidden({db::Value(8)});
    EXPECT_EQ(rows.count(), 3);
    rows.setFilter({});
    rows.refilter();
    // With no filter the seven stored rows are visible in storage order, so row 6 is the 8 just
    // appended.
    const quint32 hiddenId = rows.id(6);
    rows.setFilter([](const db::RecordValues& row) { return row[0].toInt64() % 2 != 0; });
    rows.refilter();
    // The odd-only filter hides 8, so it has no row number, yet valuesOfId still reaches its
    // values.
    EXPECT_EQ(rows.rowOfId(hiddenId), -1);
    ASSERT_NE(rows.valuesOfId(hiddenId), nullptr);
    EXPECT_EQ((*rows.valuesOfId(hiddenId))[0], db::Value(8));
    EXPECT_EQ(rows.valuesOfId(0), nullptr);
}

TEST_F(RowStoreTest, UndoPutsBackWhatTheCachedChangesDid)
{
    // Row 4 changed from 40, row 6 deleted, a new row 10 inserted.
    const quint32 four = rows.id(1);
    const quint32 six = rows.id(2);
    // The row for 4 is overwritten in place, so the cache is given the old value 40 by hand.
    rows.values(1) = {db::Value(44)};
    db::UpdateCache cache;
    cache.recordUpdate(four, {db::Value(40)});
    // The delete is recorded before erase, while values(2) still reads the 6 to be restored.
    cache.recordDelete(six, rows.values(2));
    rows.erase(2);
    rows.insert(rows.count(), {db::Value(10)});
    cache.recordInsert(rows.id(rows.count() - 1));
    ASSERT_EQ(visible(), (std::vector<qint64>{2, 44, 10}));

    // Undo sets 4 back to 40, restores 6 and drops the inserted 10.
    rows.undo(cache.changes());
    EXPECT_EQ(visible(), (std::vector<qint64>{2, 40, 6}));
    EXPECT_EQ(rows.rowOfId(six), 2) << "the deleted row comes back under its id";
}

TEST(RowStore, LocateComparesTextAsAskedAndNullOnlyWithNull)
{
    db::RowStore rows;
    rows.append({db::Value(QStringLiteral("Иванов")), db::Value(7), db::Value::null()});
    struct Case {
        int field;
        db::Value sought;
        db::LocateOptions options;
        bool matches;
    };
    const Case cases[] = {
        {0, QStringLiteral("Иванов"), {}, true},
        {0, QStringLiteral("иванов"), {}, false},
        {0, QStringLiteral("иванов"), {.caseInsensitive = true}, true},
        {0, QStringLiteral("Ива"), {}, false},
        {0, QStringLiteral("ива"), {.caseInsensitive = true, .partialKey = true}, true},
        {1, 7, {}, true},
        {1, QStringLiteral("7"), {}, true},
        {1, db::Decimal(700, 2), {}, true},
        {1, db::Value::null(), {}, false},
        {2, db::Value::null(), {}, true},
        {2, 0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "field " << c.field << " sought " << c.sought.toString().toStdString());
        EXPECT_EQ(rows.matches(0, {c.field}, {c.sought}, c.options), c.matches);
    }
}

} // namespace
