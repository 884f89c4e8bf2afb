#pragma once

#include "db/Attachment.h"
#include "db/ErrorHandler.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "gdata/GData.DM.h"
#include "report/DataRegistry.h"
#include "session/ClientManager.Components.h"
#include "support/db/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

// The general-data module on a fresh demo database, signed in as one demo account (VNADMIN by default), with the
// program's registry of report datasets and a folder for templates a test writes itself. Demo issue 2 (album
// КЖ1 of building 1, object 1 with branches and buildings) has six sheets, three typed reference documents and
// report values; issue 5 (object 2, which hides branches and buildings) has no sheets.
class GDataFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        db::ErrorHandler::uninstall();
        signIn(QStringLiteral("VNADMIN"));
    }

    void TearDown() override { dm.reset(); }

    void signIn(const QString& user)
    {
        dm.reset();
        if (components.pFIBDatabase.isConnected())
            components.pFIBDatabase.detach();
        components.pFIBDatabase.attach(database.params(user));
        gdata::TGDataContext context;
        context.components = &components;
        context.registry = &registry;
        dm = std::make_unique<gdata::TGData_DM>(context);
    }

    static QString shipped(const QString& name) { return QStringLiteral(VARNEL_REPORTS_DIR "/") + name; }

    // A template file of the test's own; the body goes inside <report> after an A4 page and the datasets.
    QString writeTemplate(const QString& name, const QString& body,
                          const QString& datasets = QStringLiteral("<dataset name=\"Issued\"/>")) const
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<report font=\"DejaVu Sans\" size=\"10\"><page size=\"A4\"/>%1%2</report>")
                       .arg(datasets, body)
                       .toUtf8());
        return path;
    }

    db::Value scalar(const QString& sql, const std::vector<db::Value>& values = {})
    {
        return vntest::firstValue(components.pFIBTransaction, sql, values);
    }

    QStringList column(const QString& sql, const std::vector<db::Value>& values = {}) const
    {
        return database.column(sql, values);
    }
    void administer(const QString& sql, const std::vector<db::Value>& values = {}) const
    {
        database.administer(sql, values);
    }

    static QStringList fieldTexts(const db::DataSet& dataSet, const QString& field)
    {
        return vntest::fieldTexts(dataSet, field);
    }

    vntest::TestDatabase database;
    QTemporaryDir folder;
    session::TClientManagerComponents components;
    report::DataRegistry registry;
    std::unique_ptr<gdata::TGData_DM> dm;
};
