/*
 * Creates a new database file in the object's temporary directory when it is constructed. It then
 * offers two helpers, each with a short transaction of its own: run executes one statement and
 * commits, and warmUp reads a select to its end in a read transaction. createSortableRows builds
 * and fills its table through run, so it needs a fully constructed database.
 */
#include "BenchDatabase.h"

#include "db/Statement.h"
#include "db/Transaction.h"

#include <QString>

namespace bench {

BenchDatabase::BenchDatabase()
{
    db::ConnectParams params;
    params.database = dir.filePath(QStringLiteral("bench.fdb"));
    params.user = QStringLiteral("SYSDBA");
    attachment.createDatabase(params);
}

void BenchDatabase::run(const char* sql)
{
    db::Transaction transaction(attachment);
    db::Statement statement(transaction);
    statement.prepare(QString::fromUtf8(sql), db::ParameterStyle::Verbatim);
    statement.execute();
    statement.close();
    // Without the commit, the new table or rows would not be visible to the transactions the
    // benchmarks open later.
    transaction.commit();
}

void BenchDatabase::warmUp(const char* select)
{
    db::Transaction transaction(attachment, db::TransactionOptions::read());
    db::Statement statement(transaction);
    statement.prepare(QString::fromUtf8(select));
    statement.execute();
    statement.fetchAll();
}

void createSortableRows(BenchDatabase& database, const char* table)
{
    const QByteArray name(table);
    database.run("create table " + name + " (id bigint not null primary key, name varchar(60), code varchar(10), "
                 "amount numeric(15,2), doc_date date, qty integer)");
    // One server-side loop makes the rows, and ids start beyond the 32-bit range. For example, i =
    // 1 gives id 5000000001, name 'ежик записка № 419' (7919 mod 1250), code 'К-1', amount
    // -9999.63 and qty 1.
    database.run("execute block as declare i integer = 0; begin "
                 "while (i < 100000) do begin "
                 "insert into " + name + " values (5000000000 + :i, "
                 "decode(mod(:i, 4), 0, 'Ёлка', 1, 'ежик', 2, 'ЯБЛОКО', 'абрикос') || ' записка № ' || "
                 "mod(:i * 7919, 1250), 'К-' || mod(:i, 97), (:i * 37 - 1000000) / 100.0, "
                 "dateadd(mod(:i, 3650) day to date '2010-01-01'), mod(:i, 1000)); "
                 "i = i + 1; end end");
}

} // namespace bench
