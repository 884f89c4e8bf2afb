/*
 * Builds the schema every dataset test works on, together with helpers that write to it, read from
 * it and configure datasets for it. SetUp runs the base setup, then creates generators, an
 * exception, the PERSON and PERSON_ORDER tables, their procedures and a trigger. addPeople,
 * addOrder and execute work in the fixture's `transaction`; the first two commit it, while execute
 * leaves committing to the caller. committedValue reads through its own read transaction, so only
 * committed data counts. personList and orderList return unopened datasets bound to `transaction`,
 * with their select, insert, update, delete and refresh texts set.
 */
#include "DataSetFixture.h"

#include "db/Statement.h"
#include "db/Transaction.h"

void DataSetTest::SetUp()
{
    DbTest::SetUp();
    // P_PERSON_INS and P_PERSON_UPD reject "bad" before writing anything; P_PERSON_UPD returns the
    // code upper-cased and adds one to CHANGES; P_PERSON_ARCHIVE keeps the row in the table with
    // ARCHIVED = 1; NAME_LEN is computed, so only a read brings it.
    run({"create generator GEN_PERSON",
         "create generator GEN_ORDER",
         "create exception E_RULE 'rule'",
         "create table PERSON (ID bigint not null primary key, NAME varchar(60), CODE varchar(10), "
         "AMOUNT numeric(15,2), BORN date, ARCHIVED smallint default 0 not null, CHANGES integer default 0, "
         "NAME_LEN computed by (char_length(NAME)))",
         "create table PERSON_ORDER (ID bigint not null primary key, PERSON_ID bigint, KIND integer, "
         "TITLE varchar(40))",
         "create procedure P_PERSON_INS (A_NAME varchar(60), A_CODE varchar(10), A_AMOUNT numeric(15,2)) "
         "returns (NEW_ID bigint) as begin "
         "  if (A_NAME = 'bad') then exception E_RULE '{Недопустимое имя}'; "
         "  NEW_ID = gen_id(GEN_PERSON, 1); "
         "  insert into PERSON (ID, NAME, CODE, AMOUNT) values (:NEW_ID, :A_NAME, :A_CODE, :A_AMOUNT); "
         "  suspend; "
         "end",
         "create procedure P_PERSON_UPD (A_ID bigint, A_NAME varchar(60), A_CODE varchar(10), "
         "A_AMOUNT numeric(15,2)) returns (CODE varchar(10)) as begin "
         "  if (A_NAME = 'bad') then exception E_RULE '{Недопустимое имя}'; "
         "  CODE = upper(A_CODE); "
         "  update PERSON set NAME = :A_NAME, CODE = :CODE, AMOUNT = :A_AMOUNT, CHANGES = CHANGES + 1 "
         "  where ID = :A_ID; "
         "end",
         "create procedure P_PERSON_DEL (A_ID bigint) as begin delete from PERSON where ID = :A_ID; end",
         "create procedure P_PERSON_ARCHIVE (A_ID bigint) as begin "
         "  update PERSON set ARCHIVED = 1 where ID = :A_ID; end",
         "create trigger PERSON_ORDER_BI for PERSON_ORDER before insert as begin "
         "  if (new.TITLE = 'bad') then exception E_RULE '{Недопустимое имя}'; end"});
    // Keys are drawn through a procedure, as the application's databases hand them out.
    run({"create procedure RSP_GET_NEXT_ID (GENERATOR_NAME varchar(31)) returns (NEXT_ID bigint) as begin "
         "  execute statement 'select gen_id(\"' || GENERATOR_NAME || '\", 1) from rdb$database' into :NEXT_ID; "
         "  suspend; "
         "end"});
}

std::vector<qint64> DataSetTest::addPeople(const std::vector<QString>& names)
{
    // Each name is written through the insert procedure, which draws the key from GEN_PERSON, and
    // a single commit follows all of them.
    std::vector<qint64> keys;
    for (const QString& name : names) {
        db::Statement statement(transaction);
        statement.prepare(QStringLiteral("select NEW_ID from P_PERSON_INS(:NAME, :CODE, :AMOUNT)"));
        // The code is "c" plus the first three characters of the name, and the amount grows with
        // position: keys.size() counts the people already added, so the first gets 100 units at
        // scale 2 (1.00), the second 2.00, and so on.
        statement.setParams({name, QStringLiteral("c") + name.left(3), db::Decimal(100 * (keys.size() + 1), 2)});
        statement.execute();
        statement.fetch();
        // The procedure's single output row carries NEW_ID.
        keys.push_back(statement.value(0).toInt64());
        statement.close();
    }
    // Commits once after all inserts, so each returned key is already visible to committedValue.
    transaction.commit();
    return keys;
}

void DataSetTest::addOrder(qint64 id, qint64 personId, int kind, const QString& title)
{
    // Inserts with the caller's key directly, without drawing from GEN_ORDER, and commits.
    execute(QStringLiteral("insert into PERSON_ORDER (ID, PERSON_ID, KIND, TITLE) values (:ID, :P, :K, :T)"),
            {id, personId, kind, title});
    transaction.commit();
}

void DataSetTest::execute(const QString& sql, const std::vector<db::Value>& params)
{
    // Runs the statement in the fixture's transaction without fetching or committing; callers
    // commit when the change must become visible.
    db::Statement statement(transaction);
    statement.prepare(sql);
    statement.setParams(params);
    statement.execute();
}

db::Value DataSetTest::committedValue(const QString& sql, const std::vector<db::Value>& params)
{
    // A separate read transaction sees only committed data, not what the fixture's transaction or
    // a dataset holds uncommitted.
    db::Transaction fresh(attachment, db::TransactionOptions::read());
    db::Statement statement(fresh);
    statement.prepare(sql);
    statement.setParams(params);
    statement.execute();
    // Only the first column of the first row is returned, or a default Value when there is no row;
    // for example, "select NAME from PERSON order by ID" over two rows yields the first name.
    db::Value value = statement.fetch() ? statement.value(0) : db::Value();
    statement.close();
    fresh.commit();
    return value;
}

// Converts whatever the query's first column holds, so it also reads plain integer values, not
// only counts.
qint64 DataSetTest::committedCount(const QString& sql, const std::vector<db::Value>& params)
{
    return committedValue(sql, params).toInt64();
}

std::unique_ptr<db::DataSet> DataSetTest::personList()
{
    auto list = std::make_unique<db::DataSet>(transaction, QStringLiteral("dsetPerson"));
    list->setSelectSql(QStringLiteral("select * from PERSON where ARCHIVED = 0 order by ID"));
    // Renaming NEW_ID to ID lets the procedure's output fill the new row's key field.
    list->setInsertSql(QStringLiteral("select NEW_ID as ID from P_PERSON_INS(:NAME, :CODE, :AMOUNT)"));
    // Update, delete and refresh address the row by :OLD_ID, its key from before the edit.
    list->setUpdateSql(QStringLiteral("execute procedure P_PERSON_UPD(:OLD_ID, :NAME, :CODE, :AMOUNT)"));
    list->setDeleteSql(QStringLiteral("execute procedure P_PERSON_DEL(:OLD_ID)"));
    // Requiring ARCHIVED = 0 means a refresh finds nothing for an archived row, which then leaves
    // the list.
    list->setRefreshSql(QStringLiteral("select * from PERSON where ID = :OLD_ID and ARCHIVED = 0"));
    list->setAutoCommit(true);
    return list;
}

std::unique_ptr<db::DataSet> DataSetTest::orderList(db::DataSet* master)
{
    // Unlike personList, this list uses plain statements, draws its key from GEN_ORDER into ID,
    // and takes :MAS_ID from the master's current row.
    auto list = std::make_unique<db::DataSet>(transaction, QStringLiteral("dsetOrder"));
    list->setSelectSql(QStringLiteral("select * from PERSON_ORDER where PERSON_ID = :MAS_ID order by ID"));
    list->setInsertSql(
        QStringLiteral("insert into PERSON_ORDER (ID, PERSON_ID, KIND, TITLE) values (:ID, :MAS_ID, :KIND, :TITLE)"));
    list->setUpdateSql(QStringLiteral("update PERSON_ORDER set KIND = :KIND, TITLE = :TITLE where ID = :OLD_ID"));
    list->setDeleteSql(QStringLiteral("delete from PERSON_ORDER where ID = :OLD_ID"));
    list->setRefreshSql(QStringLiteral("select * from PERSON_ORDER where ID = :OLD_ID"));
    list->setGenerator(QStringLiteral("GEN_ORDER"), QStringLiteral("ID"));
    list->setAutoCommit(true);
    list->setMaster(master);
    return list;
}

QStringList DataSetTest::column(db::DataSet& dataSet, const QString& field)
{
    QStringList values;
    const int index = dataSet.fieldIndex(field);
    // Reads each row by index through value(row, index), giving the values in row order.
    for (int row = 0; row < dataSet.recordCount(); ++row)
        values << dataSet.value(row, index).toString();
    return values;
}
