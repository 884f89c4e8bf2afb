#pragma once

#include "db/Attachment.h"
#include "db/Transaction.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A fresh embedded database (WIN1251, dialect 3) in a temporary folder for each test, with one connection
// and one write transaction.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs statements without parameters in `transaction`, committing each (so DDL is visible to the next).
    void run(std::initializer_list<const char*> statements);
    // The parameters of the test database (embedded, SYSDBA).
    db::ConnectParams params() const;
    QString path() const { return m_dir.filePath(QStringLiteral("test.fdb")); }

    db::Attachment attachment;
    db::Transaction transaction{attachment};

private:
    QTemporaryDir m_dir;
};
