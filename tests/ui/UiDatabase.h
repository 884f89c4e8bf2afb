#pragma once

#include "db/Attachment.h"
#include "db/DataSet.h"
#include "db/Transaction.h"
#include "support/db/TestDatabase.h"
#include "support/ui/ScriptedDialogs.h"

#include <QString>

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

namespace db {
// Readable failure messages for sorts.
inline void PrintTo(const SortField& field, std::ostream* out)
{
    *out << field.field.toStdString() << (field.ascending ? " asc" : " desc");
}
} // namespace db

namespace vntest {

// Types text into a widget key by key, Cyrillic included (QTest::keyClicks takes Latin-1 only).
void typeText(QWidget* widget, const QString& text);

// One row of the documents table the widget tests work on.
struct DocRow {
    qint64 id;
    QString name;
    int status;
    int flag;
    QDate date;
    QString sum; // NUMERIC(15,2) as text, null when empty
    qint64 kind;
};

// A copy of the template database with two small tables of the tests' own (documents and their kinds), a
// transaction, and scripted dialogs that fail the test on any unexpected message.
class UiDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void run(const QString& sql);
    void insertDocs(const std::vector<DocRow>& rows);
    // A dataset over the documents ordered by ID, with update and refresh texts, posting with a commit.
    std::unique_ptr<db::DataSet> docsDataSet(const QString& where = {});
    // A value as another transaction reads it after the commit.
    db::Value storedValue(qint64 id, const QString& field);

    static std::vector<DocRow> sampleDocs();

    vntest::TestDatabase database;
    db::Attachment attachment;
    std::unique_ptr<db::Transaction> transaction;
    vntest::ScriptedDialogs dialogs;
};

} // namespace vntest
