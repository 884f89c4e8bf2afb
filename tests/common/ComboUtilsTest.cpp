/*
 * Tests the helpers that fill Qt combo boxes and radio groups from database rows. Each item keeps
 * its key under common::kComboKeyRole, and the getters read back the current item's key, text or
 * value. One test builds its own DataSet over a literal union query; the others read RROLE,
 * ROBJECT and a shared status list through the fixture's transaction. The captions and keys
 * helpers flatten a box into lists, so a whole box can be compared in one check.
 */
#include "common/ComboUtils.h"

#include "base/PrintQt.h"
#include "db/DataSet.h"
#include "db/Error.h"
#include "support/app/CommonDatasetsFixture.h"
#include "ui/LookupCombo.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using ComboUtilsTest = CommonDatasetsFixture;

// Collects every item's display text in index order; an empty box gives an empty list.
QStringList captions(const QComboBox& box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i);
    return texts;
}

// Reads each item's key from common::kComboKeyRole. toLongLong turns an item without data into 0,
// so here a missing key and a key of 0 look the same.
QList<qint64> keys(const QComboBox& box)
{
    QList<qint64> values;
    for (int i = 0; i < box.count(); ++i)
        values << box.itemData(i, common::kComboKeyRole).toLongLong();
    return values;
}

TEST_F(ComboUtilsTest, FillComboBoxExKeepsKeysPerItemAndChoosesTheSelectedKey)
{
    // Keys 7 and 8 twice each: the last item of a key is the one chosen.
    db::DataSet rows(components.pFIBTransaction, QStringLiteral("rows"));
    // Sorted by the first column, the rows come back as (1,7,a), (2,8,b), (3,7,c), (4,8,d), so
    // keys 7 and 8 each sit at two indexes.
    rows.setSelectSql(QStringLiteral("select 1 as N, 7 as K, 'a' as C from rdb$database union all "
                                     "select 2, 8, 'b' from rdb$database union all "
                                     "select 3, 7, 'c' from rdb$database union all "
                                     "select 4, 8, 'd' from rdb$database order by 1"));
    rows.open();
    struct Case {
        qint64 selectedKey;
        int index;
    };
    // Key 8 lands on index 3 and key 7 on index 2, the later of each pair. Key 9 is in no row, so
    // no item is current and the index is -1.
    const Case cases[] = {{8, 3}, {7, 2}, {9, -1}};
    QComboBox box;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selectedKey);
        // The spy is created again for each case, so its count covers a single fill: one refill
        // may change the current index at most once.
        QSignalSpy changes(&box, &QComboBox::currentIndexChanged);
        common::FillComboBoxEx(box, rows, QStringLiteral("C"), QStringLiteral("K"), c.selectedKey);
        EXPECT_EQ(box.count(), 4);
        EXPECT_EQ(keys(box), (QList<qint64>{7, 8, 7, 8}));
        EXPECT_EQ(captions(box),
                  (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
        EXPECT_EQ(box.currentIndex(), c.index);
        EXPECT_LE(changes.count(), 1);
        // Filling walks the dataset to its end and leaves it there.
        EXPECT_TRUE(rows.isEof());
        // With no current item the integer getter falls back to 0, while the variant getter gives
        // the empty parameter. Only the variant tells "nothing chosen" apart from a key of 0.
        EXPECT_EQ(common::GetComboBoxExKey(box), c.index < 0 ? 0 : c.selectedKey);
        const db::Value key = common::GetComboBoxExKeyVariant(box);
        EXPECT_EQ(key, c.index < 0 ? db::Value::emptyParameter() : db::Value(c.selectedKey));
    }

    rows.close();
    // The where clause is never true, so the dataset opens with no rows; the box is emptied and
    // the selected key 1 chooses nothing.
    rows.setSelectSql(QStringLiteral("select 1 as K, 'x' as C from rdb$database where 1 = 0"));
    rows.open();
    common::FillComboBoxEx(box, rows, QStringLiteral("C"), QStringLiteral("K"), 1);
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(common::GetComboBoxExKey(box), 0);
    EXPECT_TRUE(common::GetComboBoxExKeyVariant(box).isEmptyParameter());

    // A caption field that the rows lack raises db::Error.
    EXPECT_THROW(common::FillComboBoxEx(box, rows, QStringLiteral("NOPE"), QStringLiteral("K"), 1), db::Error);
}

TEST_F(ComboUtilsTest, FillComboBoxExBySQLTakesTheFirstTwoColumnsUnlessNamed)
{
    const QString sql = QStringLiteral("select PK_ROLE_ID, CH_ROLE_NAME_FULL, B_ADMIN from RROLE order by PK_ROLE_ID");
    QComboBox box;
    // Empty field names take the first column as the key and the second as the caption; key 2
    // selects the second role.
    common::FillComboBoxExBySQL(box, dm->qry.transaction(), sql, {}, {}, 2);
    EXPECT_EQ(captions(box), (QStringList{QStringLiteral("Администратор"), QStringLiteral("Проектировщик"),
                                          QStringLiteral("Главный инженер проекта")}));
    EXPECT_EQ(keys(box), (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(common::GetComboBoxExText(box), QStringLiteral("Проектировщик"));

    // Named fields override the column positions. B_ADMIN becomes the key, so only the first role
    // has key 1 and the others read as 0; selecting 1 picks index 0.
    common::FillComboBoxExBySQL(box, dm->qry.transaction(), sql, QStringLiteral("CH_ROLE_NAME_FULL"),
                                QStringLiteral("B_ADMIN"), 1);
    EXPECT_EQ(keys(box), (QList<qint64>{1, 0, 0}));
    EXPECT_EQ(box.currentIndex(), 0);
    // The shared query is no longer busy after the fill, so it can be used again at once.
    EXPECT_FALSE(dm->qry.isBusy());
}

TEST_F(ComboUtilsTest, FillDBRadioGroupReplacesTheButtonsByTheListsItems)
{
    dm->dsetCHANGESTATUS_L.open();
    QGroupBox box;
    QButtonGroup group;
    // Filling twice shows that a second call replaces the buttons rather than adding to them; each
    // time the count matches the list's record count.
    for (int fill = 0; fill < 2; ++fill) {
        common::FillDBRadioGroup(box, group, dm->dsetCHANGESTATUS_L, QStringLiteral("CH_STATUS_NAME"),
                                 QStringLiteral("PK_STATUS_ID"));
        ASSERT_EQ(group.buttons().size(), dm->dsetCHANGESTATUS_L.recordCount());
        EXPECT_EQ(box.findChildren<QRadioButton*>().size(), dm->dsetCHANGESTATUS_L.recordCount());
        // Each button is registered in the group under its key, so status 8 is found by its id.
        ASSERT_NE(group.button(8), nullptr);
        EXPECT_EQ(group.button(8)->text(), QStringLiteral("Нов."));
    }
    // With the two field names swapped, the key column holds text and the fill raises db::Error.
    EXPECT_THROW(common::FillDBRadioGroup(box, group, dm->dsetCHANGESTATUS_L, QStringLiteral("PK_STATUS_ID"),
                                          QStringLiteral("CH_STATUS_NAME")),
                 db::Error);
}

TEST_F(ComboUtilsTest, FillDBComboBoxEhBindsItsNamedValuesAndChoosesTheKey)
{
    ui::LookupCombo box;
    box.setSqlText(QStringLiteral("select ID, CH_OBJECT_S_NAME from ROBJECT order by ID"));
    box.setKeyFieldName(QStringLiteral("ID"));
    box.setCaptionFieldName(QStringLiteral("CH_OBJECT_S_NAME"));
    // ROBJECT gives three rows here; key 2 is chosen and read back as a db::Value.
    common::FillDBComboBoxEh(box, dm->qry.transaction(), 2);
    EXPECT_EQ(box.count(), 3);
    EXPECT_EQ(common::GetDBComboBoxEhValue(box), db::Value(2));

    // The condition is added to the box's SQL and bound from the box's parameter, which drops
    // object 2. The requested key 2 is then absent, so the value reads as the empty parameter.
    box.setSqlCond(QStringLiteral("ID <> :OBJECT_ID"));
    box.setParam(u"OBJECT_ID", 2);
    common::FillDBComboBoxEh(box, dm->qry.transaction(), 2);
    EXPECT_EQ(box.count(), 2);
    EXPECT_TRUE(common::GetDBComboBoxEhValue(box).isEmptyParameter());
}

} // namespace
