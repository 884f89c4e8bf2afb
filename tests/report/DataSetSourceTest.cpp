// A report over real datasets: the master-detail chain of db::DataSet drives the detail band.
#include "report/DataSetSource.h"

#include "ReportFixture.h"
#include "db/Attachment.h"
#include "db/DataSet.h"
#include "db/Transaction.h"
#include "support/db/TestDatabase.h"

// Needs the test database. Each object's branches come from the select whose :ID is taken from the
// master dataset's current row.
TEST(DataSetSourceTest, ObjectsWithTheirBranchesFromTheDemoDatabase)
{
    vntest::TestDatabase database;
    db::Attachment attachment;
    attachment.attach(database.params());
    db::Transaction read(attachment, db::TransactionOptions::read());
    db::DataSet objects(read, QStringLiteral("dsetObjects"));
    objects.setSelectSql(QStringLiteral("select ID, CH_OBJECT_S_NAME, N_I_OBJECT_INUMBER from ROBJECT order by ID"));
    db::DataSet branches(read, QStringLiteral("dsetBranches"));
    branches.setSelectSql(QStringLiteral("select CH_BRANCHE_S_NAME from RBRANCHE where FK_OBJECT_ID = :ID "
                                         "order by N_BRANCHE_NUMBER"));
    branches.setMaster(&objects);
    // Branches reopen whenever objects moves to another row, so the detail band reads only the
    // current object's branches.
    branches.setOpenWithMaster(true);

    report::DataSetSource objectSource(objects);
    // Passing objectSource as the master source ties the report's detail band to the same chain
    // the datasets follow.
    report::DataSetSource branchSource(branches, &objectSource);
    report::DataRegistry registry;
    registry.add(QStringLiteral("Object"), &objectSource);
    registry.add(QStringLiteral("Branche"), &branchSource);
    report::Report report(registry);
    ASSERT_TRUE(report
                    .loadXml("<report><dataset name=\"Object\"/><dataset name=\"Branche\"/>"
                             "<data dataset=\"Object\" height=\"5\"><text width=\"150\" height=\"5\">"
                             "[N_I_OBJECT_INUMBER]. [CH_OBJECT_S_NAME]</text>"
                             "<data dataset=\"Branche\" height=\"5\"><text width=\"150\" height=\"5\">"
                             "- [Branche.CH_BRANCHE_S_NAME]</text></data></data></report>")
                    .ok());
    const vn::Status prepared = report.prepare();
    ASSERT_TRUE(prepared.ok()) << prepared.error().toStdString();

    QStringList expected;
    // The expected lines come from separate queries with positional parameters, one object at a
    // time, not through DataSet.
    for (const QString& id : database.column(QStringLiteral("select ID from ROBJECT order by ID"))) {
        expected << database.column(QStringLiteral("select N_I_OBJECT_INUMBER || '. ' || CH_OBJECT_S_NAME from "
                                                   "ROBJECT where ID = ?"),
                                    {id.toLongLong()});
        for (const QString& branch : database.column(QStringLiteral("select CH_BRANCHE_S_NAME from RBRANCHE where "
                                                                    "FK_OBJECT_ID = ? order by N_BRANCHE_NUMBER"),
                                                     {id.toLongLong()}))
            expected << QStringLiteral("- ") + branch;
    }
    ASSERT_EQ(report.pageCount(), 1);
    // The demo data must hold more than three lines, so the comparison checks a real list and not
    // a near-empty one.
    EXPECT_GT(expected.size(), 3);
    EXPECT_EQ(report.document().pageTexts(0), expected);
}
