/*
 * Tests of the database builder: the demo test database gives each demo account its own role and
 * shows both to an ordinary user, a failing script is named with its statement and leaves no
 * database file, and an existing file is refused untouched. scalar opens a fresh attachment and
 * read-only transaction for each query and returns the first column of the first row.
 */
#include "makedb/DatabaseBuilder.h"

#include "db/Attachment.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "support/db/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString scalar(const db::ConnectParams& params, const QString& sql)
{
    db::Attachment attachment;
    attachment.attach(params);
    db::Transaction tr(attachment, db::TransactionOptions::read());
    db::Statement q(tr);
    q.prepare(sql);
    q.execute();
    // "<no row>" differs from any role or count, so a missing row fails with a readable value.
    return q.fetch() ? q.value(0).toString() : QStringLiteral("<no row>");
}

TEST(DatabaseBuilderTest, DemoDatabaseServesBothDemoAccounts)
{
    vntest::TestDatabase database;
    // The same database answers each account with a different current role: VN_USERS for IVANOV,
    // RDB$ADMIN for VNADMIN.
    EXPECT_EQ(
        scalar(database.params(QStringLiteral("IVANOV")), QStringLiteral("select current_role from rdb$database")),
        QStringLiteral("VN_USERS"));
    EXPECT_EQ(
        scalar(database.params(QStringLiteral("VNADMIN")), QStringLiteral("select current_role from rdb$database")),
        QStringLiteral("RDB$ADMIN"));
    // A count of 2 shows an ordinary user sees both demo accounts in RV_RUSERS.
    EXPECT_EQ(scalar(database.params(QStringLiteral("IVANOV")),
                     QStringLiteral("select count(*) from RV_RUSERS where NAME in ('VNADMIN', 'IVANOV')")),
              QStringLiteral("2"));
}

TEST(DatabaseBuilderTest, FailingScriptNamesFileAndStatementAndLeavesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.fdb"));
    makedb::BuildOptions options;
    options.path = path;
    // The first statement succeeds and the second fails, so one table exists when the build fails.
    options.extraScripts = {
        {QStringLiteral("extra/500_broken.sql"), QStringLiteral("create table T_OK (ID integer);\n"
                                                                "insert into NO_SUCH_TABLE values (1);\n")}};
    const vn::Status status = makedb::DatabaseBuilder().build(options);

    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(status.error().contains(QStringLiteral("extra/500_broken.sql"))) << status.error().toStdString();
    EXPECT_TRUE(status.error().contains(QStringLiteral("NO_SUCH_TABLE"))) << status.error().toStdString();
    EXPECT_TRUE(status.failure().detail.contains(QStringLiteral("insert into NO_SUCH_TABLE")));
    // No file is left, even though a table had already been made.
    EXPECT_FALSE(QFile::exists(path));
}

TEST(DatabaseBuilderTest, RefusesAnExistingFileAndLeavesItAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("existing.fdb"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The content is compared byte for byte after the refusal.
    file.write("keep me");
    file.close();

    makedb::BuildOptions options;
    options.path = path;
    const vn::Status status = makedb::DatabaseBuilder().build(options);

    EXPECT_FALSE(status.ok());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep me"));
}

} // namespace
