/*
 * Makes one end-to-end pass over the test database. It creates a table, inserts a row through
 * named parameters and commits. The row holds an id past 32 bits, Cyrillic text and a negative
 * decimal, and is read back by index and by column name.
 */
#include "TempDatabase.h"

#include "db/Statement.h"

TEST_F(DbTest, Smoke)
{
    run({"create table t (id bigint not null primary key, name varchar(20), amount numeric(15,2))"});
    db::Statement ins(transaction);
    ins.prepare("insert into t (id, name, amount) values (:id, :name, :amount)");
    ins.setParam(u"id", qint64(5000000000));
    ins.setParam(u"name", QString::fromUtf8("Привет"));
    ins.setParam(u"amount", db::Decimal(-12345, 2));
    ins.execute();
    transaction.commit();
    db::Statement sel(transaction);
    sel.prepare("select id, name, amount from t");
    sel.execute();
    ASSERT_TRUE(sel.fetch());
    EXPECT_EQ(sel.value(0).toInt64(), 5000000000);
    EXPECT_EQ(sel.value(u"NAME").toString(), QString::fromUtf8("Привет"));
    EXPECT_EQ(sel.value(2).toString(), "-123.45");
    EXPECT_FALSE(sel.fetch());
}
