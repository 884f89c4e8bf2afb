/*
 * Tests the data helpers of common/DataUtils against the demo database that CommonDatasetsFixture
 * opens. It covers running shared queries with positional or named parameters, changing a data
 * set's conditions and sort, copying records, and moving named values between parameters, fields
 * and dynamic variables. It also covers reading keys, opening and closing data sets, and testing
 * variants. DataSetRoutinesTest adds a roles data set over RROLE, whose select, insert and update
 * texts are set before each test; the demo RROLE rows carry keys 1, 2 and 3.
 */
#include "common/DataUtils.h"

#include "base/PrintQt.h"
#include "db/DataSet.h"
#include "db/DynVars.h"
#include "db/Error.h"
#include "db/SilentAbort.h"
#include "db/Statement.h"
#include "support/app/CommonDatasetsFixture.h"

#include <array>
#include <gtest/gtest.h>

namespace {

using DataUtilsTest = CommonDatasetsFixture;

// Collects the named field of each buffered row as text, in row order, so a whole result column
// can be compared with one check.
QStringList fieldTexts(db::DataSet& dataSet, const QString& field)
{
    QStringList texts;
    for (int row = 0; row < dataSet.recordCount(); ++row)
        texts << dataSet.value(row, dataSet.fieldIndex(field)).toString();
    return texts;
}

// Fetches the remaining rows of an executed statement and returns column 0 of each as text,
// leaving the statement drained.
QStringList firstColumn(db::Statement& query)
{
    QStringList texts;
    while (query.fetch())
        texts << query.value(0).toString();
    return texts;
}

TEST_F(DataUtilsTest, OpenCommonQueryBindsAsManyParametersAsItHasValues)
{
    // Each parameter is cast and coalesced to '-', so the result shows which of :A and :B got a
    // value and which stayed null.
    const QString sql = QStringLiteral("select coalesce(cast(:A as varchar(5)), '-') || '|' || "
                                       "coalesce(cast(:B as varchar(5)), '-') from rdb$database");
    struct Case {
        common::Values values;
        QString expected;
    };
    // Values bind by position. Missing values leave their parameters null, a third value beyond
    // the two parameters is ignored, and emptyParameter binds as null too, giving '-|y'.
    const Case cases[] = {
        {{}, QStringLiteral("-|-")},
        {{QStringLiteral("x")}, QStringLiteral("x|-")},
        {{QStringLiteral("x"), QStringLiteral("y")}, QStringLiteral("x|y")},
        {{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}, QStringLiteral("x|y")},
        {{db::Value::emptyParameter(), QStringLiteral("y")}, QStringLiteral("-|y")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        // OpenCommonQuery hands back a query from dm->qry that has already been executed, so its
        // rows can be fetched at once.
        common::QueryLease query = common::OpenCommonQuery(dm->qry, sql, c.values);
        EXPECT_EQ(firstColumn(*query), QStringList{c.expected});
    }
}

TEST_F(DataUtilsTest, ExecQueryWithCondJoinsTheConditionAndNeedsAValuePerParameter)
{
    common::QueryLease query = dm->qry.acquire();
    const QString users = QStringLiteral("select NAME from RUSERS where N_STATUS = :STATUS order by ID");
    // {1} binds STATUS; with an empty condition the text runs as written, giving two rows in ID
    // order.
    EXPECT_TRUE(common::ExecQueryWithCond(*query, users, {1}, {}));
    EXPECT_EQ(firstColumn(*query), (QStringList{QStringLiteral("VNADMIN"), QStringLiteral("IVANOV")}));
    // The joined condition brings its own parameter, which the second value binds: MIN_ID = 1
    // leaves only one of the two rows.
    EXPECT_TRUE(common::ExecQueryWithCond(*query, users, {1, 1}, QStringLiteral("ID > :MIN_ID")));
    EXPECT_EQ(firstColumn(*query), QStringList{QStringLiteral("IVANOV")});
    // The condition is not kept for the next text.
    EXPECT_TRUE(common::ExecQueryWithCond(*query, users, {1}, {}));
    EXPECT_EQ(firstColumn(*query).size(), 2);

    // Fewer values than parameters makes the call throw, and the fixture's form then holds exactly
    // one shown entry.
    EXPECT_ANY_THROW(common::ExecQueryWithCond(*query, users, {1}, QStringLiteral("ID > :MIN_ID")));
    ASSERT_EQ(form->shown.size(), 1u);
}

TEST_F(DataUtilsTest, ExecQueryFromDynVarsBindsVariablesByNameAndAddsMissingOnes)
{
    common::QueryLease query = dm->qry.acquire();
    db::DynVars vars;
    // The statement text comes from the SQLText variable, and :ROLE_ID binds the variable of that
    // name regardless of case ('role_id').
    vars.set(u"SQLText", QStringLiteral("select NAME from RUSERS where FK_ROLE_ID = :ROLE_ID order by NAME"));
    vars.set(u"role_id", 2);
    EXPECT_TRUE(common::ExecQueryFromDynVars(*query, vars));
    EXPECT_EQ(firstColumn(*query), QStringList{QStringLiteral("IVANOV")});
    // Running adds an SQLCond variable when it was missing.
    EXPECT_TRUE(vars.contains(u"SQLCond"));

    // A variable the condition names but nobody set binds null: no row.
    vars.set(u"SQLCond", QStringLiteral("ID > :MIN_ID"));
    EXPECT_TRUE(common::ExecQueryFromDynVars(*query, vars));
    EXPECT_TRUE(firstColumn(*query).isEmpty());
    // The unset MIN_ID has been added to the variables, so setting it next is all that a rerun
    // needs.
    EXPECT_TRUE(vars.contains(u"MIN_ID"));
    vars.set(u"MIN_ID", 1);
    EXPECT_TRUE(common::ExecQueryFromDynVars(*query, vars));
    EXPECT_EQ(firstColumn(*query), QStringList{QStringLiteral("IVANOV")});
}

class DataSetRoutinesTest : public DataUtilsTest {
protected:
    void SetUp() override
    {
        DataUtilsTest::SetUp();
        roles.setSelectSql(QStringLiteral("select PK_ROLE_ID, CH_ROLE_NAME_FULL, B_ADMIN from RROLE order by 1"));
        // Insert and update bind fields by name; the update finds its row through :OLD_PK_ROLE_ID.
        roles.setInsertSql(QStringLiteral("insert into RROLE (PK_ROLE_ID, CH_ROLE_NAME_FULL, B_ADMIN) values "
                                          "(:PK_ROLE_ID, :CH_ROLE_NAME_FULL, :B_ADMIN)"));
        roles.setUpdateSql(QStringLiteral("update RROLE set CH_ROLE_NAME_FULL = :CH_ROLE_NAME_FULL, B_ADMIN = :B_ADMIN "
                                          "where PK_ROLE_ID = :OLD_PK_ROLE_ID"));
    }

    // Roles data set on the fixture's transaction; each test that needs rows opens it itself.
    db::DataSet roles{components.pFIBTransaction, QStringLiteral("roles")};
};

TEST_F(DataSetRoutinesTest, SetSingleConditionReopensWithEveryEnabledConditionOfTheList)
{
    roles.open();
    common::AddDataSetCondition(roles, QStringLiteral("above"), QStringLiteral("PK_ROLE_ID > 1"), true);
    // The condition holds only PK_ROLE_ID > 1, yet all three rows are still there, so adding it
    // doesn't reopen the data set.
    EXPECT_EQ(fieldTexts(roles, QStringLiteral("PK_ROLE_ID")).size(), 3) << "applied without reopening";

    struct Step {
        QString name;
        QString condition;
        bool enabled;
        QStringList keys;
    };
    // Conditions are keyed by name: setting 'below' again replaces its text, a disabled one stays
    // listed but is left out, and every enabled one applies together. Trace: above (> 1) with
    // below (< 3) gives 2; < 4 gives 2 and 3; disabling below keeps 2 and 3 from above; disabling
    // above gives all three; re-enabling below as < 2 gives 1.
    const Step steps[] = {
        {QStringLiteral("below"), QStringLiteral("PK_ROLE_ID < 3"), true, {QStringLiteral("2")}},
        {QStringLiteral("below"), QStringLiteral("PK_ROLE_ID < 4"), true, {QStringLiteral("2"), QStringLiteral("3")}},
        {QStringLiteral("below"), {}, false, {QStringLiteral("2"), QStringLiteral("3")}},
        {QStringLiteral("above"), {}, false, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
        {QStringLiteral("below"), QStringLiteral("PK_ROLE_ID < 2"), true, {QStringLiteral("1")}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(QStringLiteral("%1: %2").arg(step.name, step.condition).toStdString());
        common::SetSingleCondition(roles, step.name, step.condition, step.enabled);
        EXPECT_TRUE(roles.isOpen());
        EXPECT_EQ(fieldTexts(roles, QStringLiteral("PK_ROLE_ID")), step.keys);
    }
    // Only two names were used, so repeated names replaced their entries instead of adding new
    // ones.
    EXPECT_EQ(roles.conditions().size(), 2);
}

TEST_F(DataSetRoutinesTest, GetSortInfoAppendsFieldsAndDirections)
{
    roles.open();
    std::array<QString, 2> info{QStringLiteral("x"), QStringLiteral("y")};
    // With no sort set, the array keeps its old contents.
    common::GetSortInfo(roles, info);
    EXPECT_EQ(info, (std::array<QString, 2>{QStringLiteral("x"), QStringLiteral("y")}));

    // Fields go into element 0 and directions into element 1, each joined by ';' in sort order,
    // with true written as 'True'.
    roles.setSort({{QStringLiteral("B_ADMIN"), true}, {QStringLiteral("CH_ROLE_NAME_FULL"), false}});
    info = {};
    common::GetSortInfo(roles, info);
    EXPECT_EQ(info,
              (std::array<QString, 2>{QStringLiteral("B_ADMIN;CH_ROLE_NAME_FULL"), QStringLiteral("True;False")}));
}

TEST_F(DataSetRoutinesTest, CopyCurrentRecordInsertsACopyWithoutTheExcludedFields)
{
    roles.open();
    ASSERT_TRUE(roles.locate(u"PK_ROLE_ID", 3));
    // Excluded names match regardless of case: 'pk_role_id' leaves PK_ROLE_ID null in the copy,
    // while the other fields carry the values of the row with key 3.
    common::CopyCurrentRecord(roles, {QStringLiteral("pk_role_id")});
    EXPECT_EQ(roles.state(), db::DataSet::State::Insert);
    EXPECT_TRUE(roles.fieldValue(u"PK_ROLE_ID").isNull());
    EXPECT_EQ(roles.fieldValue(u"CH_ROLE_NAME_FULL").toString(), QStringLiteral("Главный инженер проекта"));
    EXPECT_EQ(roles.fieldValue(u"B_ADMIN"), db::Value(0));
    // The copy is an unposted inserted row: it counts in recordCount until cancel removes it.
    EXPECT_EQ(roles.recordCount(), 4);
    roles.cancel();
    EXPECT_EQ(roles.recordCount(), 3);
}

TEST_F(DataSetRoutinesTest, NamedValuesSkipNamesTheDataSetLacks)
{
    roles.setSelectSql(QStringLiteral("select PK_ROLE_ID, CH_ROLE_NAME_FULL, B_ADMIN from RROLE where B_ADMIN = "
                                      ":ADMIN"));
    const QStringList names{QStringLiteral("admin"), QStringLiteral("NOPE"), QStringLiteral("EXTRA")};
    // Three names meet two values. With false, ADMIN stays unset; with true, 'admin' binds ADMIN
    // regardless of case and takes 1, while NOPE, which matches no parameter, is skipped.
    common::SetDataSetParams(roles, names, {1, 2}, false);
    EXPECT_FALSE(roles.hasParam(u"ADMIN"));
    common::SetDataSetParams(roles, names, {1, 2}, true);
    EXPECT_EQ(roles.param(u"ADMIN"), db::Value(1));
    EXPECT_FALSE(roles.hasParam(u"NOPE"));
    roles.open();
    EXPECT_EQ(fieldTexts(roles, QStringLiteral("PK_ROLE_ID")), QStringList{QStringLiteral("1")});

    // Field names match regardless of case; a missing field, and any field once the data set is
    // closed, gives the default.
    EXPECT_EQ(common::GetFieldValueDef(roles, QStringLiteral("ch_role_name_full"), QStringLiteral("?")),
              QStringLiteral("Администратор"));
    EXPECT_EQ(common::GetFieldValueDef(roles, QStringLiteral("NOPE"), QStringLiteral("?")), QStringLiteral("?"));

    roles.edit();
    // Names and values pair by position. NOPE, a field the data set lacks, takes 'x' and is
    // skipped; CH_ROLE_NAME_FULL takes the second value; B_ADMIN, with no value left, keeps its 1.
    common::SetFieldValues(roles,
                           {QStringLiteral("NOPE"), QStringLiteral("CH_ROLE_NAME_FULL"), QStringLiteral("B_ADMIN")},
                           {QStringLiteral("x"), QStringLiteral("Админ")});
    EXPECT_EQ(roles.fieldValue(u"CH_ROLE_NAME_FULL").toString(), QStringLiteral("Админ"));
    EXPECT_EQ(roles.fieldValue(u"B_ADMIN"), db::Value(1));

    db::DynVars vars;
    vars.set(u"stale", 1);
    // SetDynVars replaces the whole variable set, so 'stale' is gone and the names keep the case
    // they were given in.
    common::SetDynVars(vars, {QStringLiteral("b_admin"), QStringLiteral("NOPE")}, {0, QStringLiteral("y")});
    EXPECT_EQ(vars.names(), (QStringList{QStringLiteral("b_admin"), QStringLiteral("NOPE")}));
    // Variables reach fields of the same name regardless of case; NOPE, with no field, causes no
    // failure.
    common::DynVarsToFields(roles, vars);
    EXPECT_EQ(roles.fieldValue(u"B_ADMIN"), db::Value(0));
    roles.cancel();

    roles.close();
    EXPECT_EQ(common::GetFieldValueDef(roles, QStringLiteral("CH_ROLE_NAME_FULL"), QStringLiteral("?")),
              QStringLiteral("?"));
}

TEST_F(DataSetRoutinesTest, CurrentKeyIsTheCurrentRowsIntegerOrNone)
{
    // CurrentKey gives the default when the data set isn't open, when the field holds text, or
    // when the key is null.
    EXPECT_EQ(common::CurrentKey(roles, u"PK_ROLE_ID", -1), -1) << "never opened";
    roles.open();
    ASSERT_TRUE(roles.locate(u"PK_ROLE_ID", 3));
    EXPECT_EQ(common::CurrentKey(roles, u"PK_ROLE_ID", -1), 3);
    EXPECT_EQ(common::CurrentKey(roles, u"CH_ROLE_NAME_FULL", -1), -1) << "a text is no key";
    common::CopyCurrentRecord(roles, {QStringLiteral("PK_ROLE_ID")});
    // The copy excluded its key, so the new row's null key gives the default 0.
    EXPECT_EQ(common::CurrentKey(roles, u"PK_ROLE_ID", 0), 0) << "a new row without its key";
    roles.cancel();
    roles.close();
    EXPECT_EQ(common::CurrentKey(roles, u"PK_ROLE_ID", -1), -1) << "closed";
}

TEST_F(DataSetRoutinesTest, OpeningNeedsAConnectionAndClosingTakesEveryOwnedDataSet)
{
    // The attachment is never attached. Both open helpers return without throwing and leave the
    // data set closed.
    db::Attachment offline;
    db::Transaction offlineRead(offline, db::TransactionOptions::read());
    db::DataSet unconnected(offlineRead, QStringLiteral("unconnected"));
    unconnected.setSelectSql(QStringLiteral("select 1 from rdb$database"));
    EXPECT_NO_THROW(common::OpenDataSetStdCompare(unconnected));
    EXPECT_NO_THROW(common::OpenDataSetAnsiCompare(unconnected));
    EXPECT_FALSE(unconnected.isOpen());

    QObject owner;
    auto* first = new db::DataSet(components.pFIBTransaction, QStringLiteral("first"), &owner);
    auto* second = new db::DataSet(components.pFIBTransaction, QStringLiteral("second"), &owner);
    // A child that is not a data set sits among the owned ones, and the close call below has to
    // cope with it.
    new QObject(&owner);
    for (db::DataSet* list : {first, second}) {
        list->setSelectSql(QStringLiteral("select 1 from rdb$database"));
        common::OpenDataSetStdCompare(*list);
        EXPECT_TRUE(list->isOpen());
    }
    // A single call closes both data sets owned by owner.
    common::CloseFIBDataSets(&owner);
    EXPECT_FALSE(first->isOpen());
    EXPECT_FALSE(second->isOpen());
}

TEST(VariantHelpersTest, NullUnassignedEmptyAndValues)
{
    struct Case {
        db::Value value;
        bool hasValue;
        qint64 asInt;
    };
    // A default Value and null have no value. emptyParameter counts as a value but converts to no
    // integer, as do 'abc' and a null QString, which all fall back to -1; the text '17' converts
    // to 17.
    const Case cases[] = {
        {db::Value(), false, -1},
        {db::Value::null(), false, -1},
        {db::Value::emptyParameter(), true, -1},
        {db::Value(0), true, 0},
        {db::Value(42), true, 42},
        {db::Value(QStringLiteral("17")), true, 17},
        {db::Value(QStringLiteral("abc")), true, -1},
        {db::Value(QString()), true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(common::VarHasValue(c.value), c.hasValue);
        // VarIsEmptyOrNull must be the exact opposite of VarHasValue in every case.
        EXPECT_EQ(common::VarIsEmptyOrNull(c.value), !c.hasValue);
        EXPECT_EQ(common::VarToIntDef(c.value, -1), c.asInt);
    }
}

} // namespace
