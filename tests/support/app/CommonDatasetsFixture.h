#pragma once

#include "common/Common.Datasets.h"
#include "db/Attachment.h"
#include "db/ErrorHandler.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "session/ClientManager.Components.h"
#include "session/DBErrorHook.h"
#include "support/app/RecordingExeptionForm.h"
#include "support/db/TestDatabase.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

// The shared data module on a fresh demo database, signed in as one demo account, with the error dialog hooked in
// as the program does it (its showings are recorded), and a second connection (the administrator) to look at what
// was committed.
class CommonDatasetsFixture : public ::testing::Test {
protected:
    void SetUp() override { signIn(QStringLiteral("VNADMIN")); }

    void TearDown() override
    {
        dm.reset();
        hook.reset();
        db::ErrorHandler::uninstall();
    }

    void signIn(const QString& user)
    {
        dm.reset();
        if (components.pFIBDatabase.isConnected())
            components.pFIBDatabase.detach();
        components.pFIBDatabase.attach(database.params(user));
        if (!form) {
            QFile messages(folder.filePath(QStringLiteral("err_rus.txt")));
            ASSERT_TRUE(messages.open(QIODevice::WriteOnly));
            messages.write("\xEF\xBB\xBF-803=Значение должно быть уникальным\n");
            messages.close();
            form = std::make_unique<RecordingExeptionForm>(messages.fileName());
            hook = std::make_unique<session::DBErrorHook>(*form);
        }
        dm = std::make_unique<common::TdmCommonDatasets>(components);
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

    // A user of the demo organisation without any grant; the key comes back.
    qint64 addUser(const QString& account, const QString& familyName) const
    {
        db::Attachment other;
        other.attach(database.params(QStringLiteral("VNADMIN")));
        db::Transaction write(other);
        db::Statement q(write);
        q.prepare(QStringLiteral("select ID from RSP_USERS_IU(null, :NAME, null, null, null, 1, :FAMILY, null, null, "
                                 "null, null, null, 2, 1)"));
        q.setParams({account, familyName});
        q.execute();
        const qint64 id = q.fetch() ? q.value(0).toInt64() : 0;
        q.close();
        write.commit();
        return id;
    }

    QStringList shownMessages() const
    {
        QStringList messages;
        for (const RecordingExeptionForm::Shown& shown : form->shown)
            messages << shown.userMessage;
        return messages;
    }

    vntest::TestDatabase database;
    QTemporaryDir folder;
    session::TClientManagerComponents components;
    std::unique_ptr<RecordingExeptionForm> form;
    std::unique_ptr<session::DBErrorHook> hook;
    std::unique_ptr<common::TdmCommonDatasets> dm;
};
