#pragma once

#include "db/Attachment.h"
#include "db/Transaction.h"

#include "support/db/TestDatabase.h"

#include <QString>

#include <gtest/gtest.h>

// A fresh empty embedded database (WIN1251, dialect 3) for each test, in the test database's place, with one
// connection and one write transaction.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs statements without parameters in `transaction`, committing each (so DDL is visible to the next).
    void run(std::initializer_list<const char*> statements);
    // The parameters of the test database (embedded, SYSDBA).
    db::ConnectParams params() const;
    QString path() const { return m_database.path(); }

    db::Attachment attachment;
    db::Transaction transaction{attachment};

private:
    vntest::TestDatabase m_database{vntest::TestDatabase::Content::Empty};
};
