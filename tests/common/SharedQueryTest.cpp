#include "common/SharedQuery.h"

#include "common/DataUtils.h"
#include "db/Error.h"
#include "support/app/CommonDatasetsFixture.h"

#include <gtest/gtest.h>

namespace {

using SharedQueryTest = CommonDatasetsFixture;

// A routine run for each row of a caller's loop uses the shared query too: the caller's cursor must survive it.
TEST_F(SharedQueryTest, NestedUseGetsASecondStatementAndTheCallersRowsStayIntact)
{
    common::SharedQuery& qry = dm->qry;
    QStringList names;
    QStringList grantCounts;
    {
        common::QueryLease users = common::OpenCommonQuery(dm->qry, QStringLiteral("select ID, NAME from RUSERS order by ID"));
        EXPECT_TRUE(qry.isBusy());
        while (users->fetch()) {
            names << users->value(1).toString();
            common::QueryLease grants = common::OpenCommonQuery(
                dm->qry, QStringLiteral("select count(*) from RPERMISSION where FK_USER_ID = :ID"), {users->value(0)});
            ASSERT_TRUE(grants->fetch());
            grantCounts << grants->value(0).toString();
        }
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("VNADMIN"), QStringLiteral("IVANOV")}));
    EXPECT_EQ(grantCounts, (QStringList{QStringLiteral("3"), QStringLiteral("4")}));
    EXPECT_EQ(qry.statementCount(), 2);
    EXPECT_FALSE(qry.isBusy());

    // Once given back the statements serve again; no third one is made for calls that do not nest.
    for (int i = 0; i < 3; ++i) {
        common::QueryLease again = common::OpenCommonQuery(dm->qry, QStringLiteral("select 1 from rdb$database"));
        EXPECT_TRUE(again->fetch());
    }
    EXPECT_EQ(qry.statementCount(), 2);
}

TEST_F(SharedQueryTest, ClosedLeaseGivesTheStatementBackAndRefusesFurtherUse)
{
    common::QueryLease first = common::OpenCommonQuery(dm->qry, QStringLiteral("select ID from RUSERS"));
    db::Statement* statement = &*first;
    common::CloseFIBQuery(first);
    EXPECT_FALSE(first);
    EXPECT_FALSE(dm->qry.isBusy());
    EXPECT_THROW(first->fetch(), db::Error);

    common::QueryLease second = dm->qry.acquire();
    EXPECT_EQ(&*second, statement);
    EXPECT_FALSE(second->isOpen());

    // Moving a lease hands the statement over; the moved-from one holds nothing.
    common::QueryLease third = std::move(second);
    EXPECT_FALSE(second);
    EXPECT_TRUE(dm->qry.isBusy());
    third.release();
    EXPECT_FALSE(dm->qry.isBusy());
}

} // namespace
