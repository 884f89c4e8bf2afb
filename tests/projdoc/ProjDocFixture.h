#pragma once

#include "common/Common.Datasets.h"
#include "db/Attachment.h"
#include "db/DataSet.h"
#include "db/ErrorHandler.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "projdoc/ProjDoc.DM.h"
#include "session/ClientManager.Components.h"
#include "support/db/TestDatabase.h"
#include "support/ui/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

// The register's data module on a fresh demo database, signed in as one demo account (IVANOV by default: C on
// object 1 but D on its album 2, R on object 2, W on the archived object 3), with a work folder of its own and
// scripted message boxes. A second connection (the administrator) looks at what was committed.
class ProjDocFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        db::ErrorHandler::uninstall();
        ASSERT_TRUE(work.isValid());
        signIn(QStringLiteral("IVANOV"));
    }

    void TearDown() override
    {
        dm.reset();
        common.reset();
    }

    void signIn(const QString& user)
    {
        dm.reset();
        common.reset();
        if (components.pFIBDatabase.isConnected())
            components.pFIBDatabase.detach();
        components.pFIBDatabase.attach(database.params(user));
        common = std::make_unique<common::TdmCommonDatasets>(components);
        userId = scalar(QStringLiteral("select USER_ID from RV11_SESSION")).toInt64();
        projdoc::TProjDocContext context;
        context.components = &components;
        context.common = common.get();
        context.currentUserId = [this] { return userId; };
        context.currentOrgId = [] { return qint64(1); };
        context.workFolder = [this] { return workFolder; };
        context.isAutoRefreshable = [this] { return refreshable; };
        dm = std::make_unique<projdoc::TProjDoc2_DM>(context);
    }

    // The first column of the first row, on the module's own connection.
    db::Value scalar(const QString& sql, const std::vector<db::Value>& values = {})
    {
        return vntest::firstValue(components.pFIBTransaction, sql, values);
    }

    // The first column of every row sql answers on a connection of its own (committed data only).
    QStringList column(const QString& sql, const std::vector<db::Value>& values = {}) const
    {
        return database.column(sql, values);
    }

    // Runs a statement as the administrator on a connection of its own and commits.
    void administer(const QString& sql, const std::vector<db::Value>& values = {}) const
    {
        database.administer(sql, values);
    }

    // The values of one field over all rows, in list order.
    static QStringList fieldTexts(const db::DataSet& dataSet, const QString& field)
    {
        return vntest::fieldTexts(dataSet, field);
    }

    // Moves the register to an object, branch and building; false when one of them is not in its list.
    bool goTo(qint64 object, qint64 branch = 0, qint64 building = 0)
    {
        if (!dm->dsetObject.locate(u"ID", object))
            return false;
        if (branch && !dm->dsetBranche.locate(u"ID", branch))
            return false;
        return !building || dm->dsetBuilding.locate(u"ID", building);
    }

    // A file with that text, its folders made first.
    static void writeFile(const QString& path, const QByteArray& content = "x")
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(content);
    }

    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The demo organisation keeps its documents in VARNEL; object n's folder is VARNEL/n.
    QString objectFolder(qint64 inventoryNumber) const
    {
        return QStringLiteral("%1/VARNEL/%2").arg(workFolder).arg(inventoryNumber);
    }
    QString issueFolder(qint64 objectNumber, qint64 issueNumber) const
    {
        return QStringLiteral("%1/ISSUEDS/%2").arg(objectFolder(objectNumber)).arg(issueNumber);
    }

    vntest::TestDatabase database;
    QTemporaryDir work;
    QString workFolder = work.path();
    bool refreshable = true;
    qint64 userId = 0;
    vntest::ScriptedDialogs dialogs;
    session::TClientManagerComponents components;
    std::unique_ptr<common::TdmCommonDatasets> common;
    std::unique_ptr<projdoc::TProjDoc2_DM> dm;
};
