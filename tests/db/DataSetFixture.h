#pragma once

#include "DbTest.h"

#include "db/DataSet.h"
#include "db/Value.h"

#include <QString>

#include <memory>
#include <vector>

// A temporary database with a small register to test datasets against:
//   PERSON (ID, NAME, CODE, AMOUNT, BORN, ARCHIVED, CHANGES, NAME_LEN computed) with procedures that insert
//   (selectable, returns the new key), update (returns the code as stored), delete and archive it;
//   PERSON_ORDER (ID, PERSON_ID, KIND, TITLE), keyed from the generator GEN_ORDER.
// Both reject the name "bad" with a user exception.
class DataSetTest : public DbTest {
protected:
    void SetUp() override;

    // Adds people directly (committed); returns their keys.
    std::vector<qint64> addPeople(const std::vector<QString>& names);
    void addOrder(qint64 id, qint64 personId, int kind, const QString& title);
    // A value read through a fresh transaction, so only committed data counts.
    db::Value committedValue(const QString& sql, const std::vector<db::Value>& params = {});
    qint64 committedCount(const QString& sql, const std::vector<db::Value>& params = {});
    void execute(const QString& sql, const std::vector<db::Value>& params = {});

    // The person list as a data module sets it up: procedures for every change, refresh by the old key, auto-commit.
    std::unique_ptr<db::DataSet> personList();
    // Orders of the current person of `master`: keys from GEN_ORDER, plain insert/update/delete statements.
    std::unique_ptr<db::DataSet> orderList(db::DataSet* master);

    // The values of one field over every row, in row order.
    static QStringList column(db::DataSet& dataSet, const QString& field);
};
