/*
 * Tests of the lookup combo box, which lists the rows of a select as captions with keys. The
 * fixture puts five kinds into a table through the test transaction. It then points the combo at
 * that table by setting its SQLText, CaptionFieldName and KeyFieldName properties. Each test calls
 * fill with the transaction and reads the items back through the captions and keys helpers.
 * Together the tests cover how properties become select parameters, how a condition narrows the
 * rows, how a given key is chosen without extra signals, and how the combo follows a bound dataset
 * field.
 */
#include "ui/LookupCombo.h"

#include "UiDatabase.h"
#include "db/Error.h"
#include "db/Statement.h"
#include "ui/FieldBinder.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class LookupComboTest : public vntest::UiDatabaseTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so that the transaction exists before the insert is prepared
        // on it.
        UiDatabaseTest::SetUp();
        db::Statement insert(*transaction);
        insert.prepare("insert into UI_KINDS (ID, CH_KIND_NAME, FK_GROUP_ID) values (:ID, :NAME, :GROUP_ID)");
        const struct {
            int id;
            const char* name;
            int group;
        } kinds[] = {{10, "Архитектура", 1},
                     {20, "Конструкции", 2},
                     {21, "Конструкции железобетонные", 2},
                     {30, "Сети", 3},
                     {40, "Ёмкости", 2}};
        // There are five kinds in three groups. Group 2 holds IDs 20, 21 and 40, and only 20 and
        // 21 have names starting with the prefix the filter test uses, which is where that test's
        // expected keys come from.
        for (const auto& kind : kinds) {
            insert.setParams({kind.id, QString::fromUtf8(kind.name), kind.group});
            insert.execute();
        }
        transaction->commit();
        combo.setObjectName(QStringLiteral("cbbKind"));
        // The select orders by ID, so the items hold keys 10, 20, 21, 30 and 40 at indexes 0 to 4,
        // and the expected indexes below rely on that.
        combo.setProperty("SQLText", QStringLiteral("select ID, CH_KIND_NAME from UI_KINDS order by ID"));
        combo.setProperty("CaptionFieldName", QStringLiteral("CH_KIND_NAME"));
        combo.setProperty("KeyFieldName", QStringLiteral("ID"));
    }

    QStringList captions() const
    {
        QStringList out;
        for (int i = 0; i < combo.count(); ++i)
            out << combo.itemText(i);
        return out;
    }

    std::vector<qint64> keys() const
    {
        std::vector<qint64> out;
        for (int i = 0; i < combo.count(); ++i)
            out.push_back(combo.keyAt(i).toInt64());
        return out;
    }

    ui::LookupCombo combo;
};

TEST_F(LookupComboTest, SettingsAreThePropertiesOfTheirNames)
{
    const QMetaObject* meta = combo.metaObject();
    // Each setting must be a declared meta-object property that indexOfProperty finds, not only a
    // dynamic property added at run time.
    for (const char* name : {"HandBookCode", "KeyFieldName", "SQLText", "SQLCond", "CaptionFieldName"})
        EXPECT_GE(meta->indexOfProperty(name), 0) << name;
    combo.setProperty("HandBookCode", QStringLiteral("ORG"));
    EXPECT_EQ(combo.handBookCode(), QString("ORG"));
    // HandBookCode also reaches the select parameters, under the lower-case name handbookcode.
    EXPECT_EQ(combo.dynVars().value(u"handbookcode").toString(), QString("ORG"));
    // Any other property is a parameter of the select.
    combo.setProperty("GROUP_ID", 2);
    EXPECT_EQ(combo.dynVars().value(u"GROUP_ID").toInt64(), 2);
    // Setting an invalid QVariant removes the parameter instead of storing a null.
    combo.setProperty("GROUP_ID", QVariant());
    EXPECT_FALSE(combo.dynVars().contains(u"GROUP_ID"));
}

TEST_F(LookupComboTest, FillsFromTheSelectWithConditionAndParameters)
{
    struct Case {
        QString condition;
        QVariant group;
        std::vector<qint64> keys;
    };
    const std::vector<Case> cases = {
        {{}, {}, {10, 20, 21, 30, 40}},
        {"FK_GROUP_ID = :GROUP_ID", 2, {20, 21, 40}},
        {"FK_GROUP_ID = :GROUP_ID and CH_KIND_NAME starting with :PREFIX", 2, {20, 21}},
        // A missing parameter binds null: nothing matches.
        {"FK_GROUP_ID = :NO_SUCH_PARAM", {}, {}},
    };
    // PREFIX is set once through setParam and stays for every fill below. GROUP_ID is set only
    // when a case gives one, so the last case still carries group 2, which its condition does not
    // use.
    combo.setParam(u"PREFIX", QStringLiteral("Конструкции"));
    for (const Case& c : cases) {
        combo.setProperty("SQLCond", c.condition);
        if (c.group.isValid())
            combo.setProperty("GROUP_ID", c.group);
        // Each fill replaces the items, and with no key given nothing is chosen, so the index
        // stays at -1.
        combo.fill(*transaction);
        EXPECT_EQ(keys(), c.keys) << c.condition.toStdString();
        EXPECT_EQ(combo.currentIndex(), -1);
    }
    combo.setProperty("SQLCond", QStringLiteral("FK_GROUP_ID = :GROUP_ID"));
    combo.fill(*transaction);
    // The captions of group 2 come back in ID order: keys 20, 21 and 40.
    EXPECT_EQ(captions(), (QStringList{"Конструкции", "Конструкции железобетонные", "Ёмкости"}));
}

TEST_F(LookupComboTest, ValuesAreBoundNeverPasted)
{
    combo.setProperty("SQLCond", QStringLiteral("CH_KIND_NAME = :NAME"));
    // This value carries quotes and an always-true clause. Bound as a parameter, it is compared as
    // plain text, matches no name and leaves the list empty.
    combo.setParam(u"NAME", QStringLiteral("Сети' or 1=1 or '' = '"));
    combo.fill(*transaction);
    EXPECT_EQ(combo.count(), 0);
    combo.setParam(u"NAME", QStringLiteral("Сети"));
    combo.fill(*transaction);
    EXPECT_EQ(keys(), std::vector<qint64>{30});
}

TEST_F(LookupComboTest, ChoosesTheSelectedKeyQuietly)
{
    QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);
    QSignalSpy filled(&combo, &ui::LookupCombo::filled);
    // Key 21 is the third item in ID order, so the index is 2.
    combo.fill(*transaction, 21);
    EXPECT_EQ(combo.currentIndex(), 2);
    EXPECT_EQ(combo.currentKey().toInt64(), 21);
    // Replacing the items sends nothing; only the final choice does.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(filled.count(), 1);

    // A key that no item has leaves nothing chosen, and currentKey then reports an empty parameter
    // instead of the earlier key.
    combo.fill(*transaction, 99);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_TRUE(combo.currentKey().isEmptyParameter());
    // selectKey reports whether an item with that key was found; a null key matches none.
    EXPECT_TRUE(combo.selectKey(30));
    EXPECT_EQ(combo.currentText(), QString("Сети"));
    EXPECT_FALSE(combo.selectKey(db::Value::null()));
}

TEST_F(LookupComboTest, OnlyTheNamedListsAreFilled)
{
    // With no key column the captions still load, but each item's key is null.
    combo.setProperty("KeyFieldName", QString());
    combo.fill(*transaction);
    EXPECT_EQ(captions().size(), 5);
    EXPECT_TRUE(combo.keyAt(0).isNull());

    combo.setProperty("CaptionFieldName", QStringLiteral("NO_SUCH_COLUMN"));
    // An unknown caption column surfaces from fill as db::Error, not as an empty list.
    EXPECT_THROW(combo.fill(*transaction), db::Error);
}

TEST_F(LookupComboTest, HandbookButtonAsks)
{
    QSignalSpy requested(&combo, &ui::LookupCombo::handBookRequested);
    combo.resize(200, 26);
    combo.setHandBookButtonVisible(true);
    combo.show();
    // Waiting for the window to be exposed lets the layout place the button before its visibility
    // is checked and its geometry is required to lie inside the combo.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo));
    ASSERT_TRUE(combo.handBookButton()->isVisible());
    EXPECT_TRUE(combo.rect().contains(combo.handBookButton()->geometry()));
    // One click on the button emits handBookRequested exactly once.
    QTest::mouseClick(combo.handBookButton(), Qt::LeftButton);
    EXPECT_EQ(requested.count(), 1);
}

TEST_F(LookupComboTest, BoundToAKeyField)
{
    insertDocs(sampleDocs());
    std::unique_ptr<db::DataSet> docs = docsDataSet();
    docs->open();
    // Row 1 of the sample documents holds kind 20, which the combo must pick up once it is filled.
    docs->moveTo(1);
    ui::FieldBinder binder(*docs);
    binder.bind(&combo, "FK_KIND_ID");
    // Filled after binding, the list chooses the row's key, whatever key the fill was given.
    combo.fill(*transaction);
    EXPECT_EQ(combo.currentKey().toInt64(), 20);

    // Key Down moves from index 1 (key 20) to index 2, and the binder writes key 21 into the
    // field, which post then stores.
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(docs->fieldValue(u"FK_KIND_ID").toInt64(), 21);
    docs->post();
    EXPECT_EQ(storedValue(2, "FK_KIND_ID").toInt64(), 21);
    // Moving the dataset to row 0 selects that row's kind, 10, without a new fill.
    docs->moveTo(0);
    EXPECT_EQ(combo.currentKey().toInt64(), 10);
}

} // namespace
