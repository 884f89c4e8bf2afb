/*
 * Gives widget tests a database fixture. SetUp attaches to the test database, opens one shared
 * transaction, creates the UI_DOCS and UI_KINDS tables and commits them before any test body runs.
 * Tests then fill UI_DOCS with insertDocs, usually from sampleDocs, and build a db::DataSet over
 * it with docsDataSet. They check what was posted with storedValue, which reads through a
 * transaction of its own. TearDown drops the transaction before detaching, since the transaction
 * was built on the attachment. typeText feeds a widget one key press and release per character.
 */
#include "UiDatabase.h"

#include "db/Decimal.h"
#include "db/Statement.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace vntest {

void typeText(QWidget* widget, const QString& text)
{
    // Each key event carries only its text, with Qt::Key_unknown, so widgets that read the event
    // text receive any Unicode character. sendEvent delivers synchronously, so the widget has
    // handled each key before the next one is sent.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

void UiDatabaseTest::SetUp()
{
    // The attachment must be attached before the transaction is constructed on it.
    attachment.attach(database.params());
    transaction = std::make_unique<db::Transaction>(attachment);
    // insertDocs never fills CH_MEMO, so it stays null unless a dataset posts it.
    run("create table UI_DOCS (ID bigint not null primary key, CH_NAME varchar(100), N_STATUS smallint, "
        "B_FLAG smallint, D_DATE date, F_SUM numeric(15,2), FK_KIND_ID bigint, CH_MEMO blob sub_type text)");
    run("create table UI_KINDS (ID bigint not null primary key, CH_KIND_NAME varchar(60), FK_GROUP_ID integer)");
    // Committing makes the tables visible to other transactions, such as the reader in
    // storedValue.
    transaction->commit();
}

void UiDatabaseTest::TearDown()
{
    // Reset before detach: the transaction refers to the attachment and must not outlive its
    // connection.
    transaction.reset();
    attachment.detach();
}

void UiDatabaseTest::run(const QString& sql)
{
    // The statement lives only for this call and nothing is committed here; the caller commits.
    db::Statement statement(*transaction);
    statement.prepare(sql);
    statement.execute();
}

void UiDatabaseTest::insertDocs(const std::vector<DocRow>& rows)
{
    // Prepared once and executed once per row with new parameters.
    db::Statement insert(*transaction);
    insert.prepare("insert into UI_DOCS (ID, CH_NAME, N_STATUS, B_FLAG, D_DATE, F_SUM, FK_KIND_ID) "
                   "values (:ID, :CH_NAME, :N_STATUS, :B_FLAG, :D_DATE, :F_SUM, :FK_KIND_ID)");
    for (const DocRow& row : rows) {
        // An invalid QDate is stored as null; in sampleDocs this is row 3.
        const db::Value date = row.date.isValid() ? db::Value(row.date) : db::Value::null();
        // An empty text is stored as null, for example row 4 of sampleDocs. Any other text is
        // dereferenced straight from Decimal::fromString, so it must parse, as "12.50" does.
        const db::Value sum = row.sum.isEmpty() ? db::Value::null() : db::Value(*db::Decimal::fromString(row.sum));
        // The values follow the placeholder order of the insert text: ID, CH_NAME, N_STATUS,
        // B_FLAG, D_DATE, F_SUM, FK_KIND_ID.
        insert.setParams({row.id, row.name, row.status, row.flag, date, sum, row.kind});
        insert.execute();
    }
    // A single commit after the last row, so a failure part-way leaves the earlier rows
    // uncommitted.
    transaction->commit();
}

std::vector<DocRow> UiDatabaseTest::sampleDocs()
{
    // Names mix letter case and one starts with ё. Row 3 has no date and row 4 no sum, so both
    // store nulls. Row 6 falls on 29 February. Kinds 10, 20 and 30 each appear twice.
    return {
        {1, "Пояснительная записка", 2, 1, QDate(2024, 3, 15), "12.50", 10},
        {2, "ПОЯСНИТЕЛЬНАЯ схема", 1, 0, QDate(2023, 1, 9), "7.00", 20},
        {3, "Чертёж фасада", 3, 1, QDate(), "100.25", 10},
        {4, "План этажа", 1, 0, QDate(2022, 12, 31), "", 30},
        {5, "ёлочный узел", 2, 1, QDate(2021, 6, 1), "3.10", 20},
        {6, "Ведомость", 3, 0, QDate(2020, 2, 29), "0.00", 30},
    };
}

std::unique_ptr<db::DataSet> UiDatabaseTest::docsDataSet(const QString& where)
{
    auto dataSet = std::make_unique<db::DataSet>(*transaction, QStringLiteral("dsetDocs"));
    // The where text is pasted verbatim before the ordering, so it must be empty or a whole
    // clause. For example, "where N_STATUS = 1" over sampleDocs yields IDs 2 and 4.
    dataSet->setSelectSql("select ID, CH_NAME, N_STATUS, B_FLAG, D_DATE, F_SUM, FK_KIND_ID, CH_MEMO from UI_DOCS " +
                          where + " order by ID");
    // The row is found by :OLD_ID and ID is not in the set list, so an edited ID is never written
    // back.
    dataSet->setUpdateSql("update UI_DOCS set CH_NAME = :CH_NAME, N_STATUS = :N_STATUS, B_FLAG = :B_FLAG, "
                          "D_DATE = :D_DATE, F_SUM = :F_SUM, FK_KIND_ID = :FK_KIND_ID, CH_MEMO = :CH_MEMO "
                          "where ID = :OLD_ID");
    dataSet->setInsertSql("insert into UI_DOCS (ID, CH_NAME, N_STATUS, B_FLAG, D_DATE, F_SUM, FK_KIND_ID, CH_MEMO) "
                          "values (:ID, :CH_NAME, :N_STATUS, :B_FLAG, :D_DATE, :F_SUM, :FK_KIND_ID, :CH_MEMO)");
    // After a post, the row is read again by the same :OLD_ID key.
    dataSet->setRefreshSql("select ID, CH_NAME, N_STATUS, B_FLAG, D_DATE, F_SUM, FK_KIND_ID, CH_MEMO from UI_DOCS "
                           "where ID = :OLD_ID");
    dataSet->setAutoCommit(true);
    return dataSet;
}

db::Value UiDatabaseTest::storedValue(qint64 id, const QString& field)
{
    // A separate read transaction sees only committed data, which shows what the autocommitting
    // dataset really stored.
    db::Transaction reader(attachment, db::TransactionOptions::read());
    db::Statement select(reader);
    select.prepare("select " + field + " from UI_DOCS where ID = :ID");
    select.setParam(u"ID", id);
    select.execute();
    // EXPECT rather than ASSERT, so the missing ID is reported together with the row number.
    EXPECT_TRUE(select.fetch()) << "no row " << id;
    const db::Value value = select.value(0);
    // The cursor is closed before its transaction commits.
    select.close();
    reader.commit();
    return value;
}

} // namespace vntest
