#pragma once

#include "base/MemorySecretStore.h"
#include "base/MemorySettingsStore.h"
#include "common/Common.Datasets.h"
#include "db/Attachment.h"
#include "db/ErrorHandler.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "handbook/HandBook.Context.h"
#include "handbook/HandBook.HBMain.h"
#include "handbook/HandBook.Main.h"
#include "session/ClientManager.h"
#include "session/DBErrorHook.h"
#include "support/app/RecordingExeptionForm.h"
#include "support/app/SignIn.h"
#include "support/db/TestDatabase.h"
#include "support/ui/ScriptedDialogs.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// The handbooks on a fresh demo database: a client manager signed in (the administrator by default), the shared
// data module, the error dialog hooked in as the program does it (its showings recorded), scripted message boxes,
// and handbook windows shown without a modal loop (handBooks() is the context the calls are handed): each window
// that opens runs the next script queued by onNextWindow, which drives it and answers its result.
class HandBookFixture : public ::testing::Test {
protected:
    using Script = std::function<int(handbook::TfmHBMain& window)>;

    void SetUp() override
    {
        setUpHandBooks();
        signIn(QStringLiteral("VNADMIN"), true);
    }

    // Everything but the sign-in.
    void setUpHandBooks()
    {
        db::ErrorHandler::uninstall();
        ASSERT_TRUE(folder.isValid());
        QFile messages(folder.filePath(QStringLiteral("err_rus.txt")));
        ASSERT_TRUE(messages.open(QIODevice::WriteOnly));
        messages.write("\xEF\xBB\xBF-803=Значение должно быть уникальным\n");
        messages.close();
        form = std::make_unique<RecordingExeptionForm>(messages.fileName());
        hook = std::make_unique<session::DBErrorHook>(*form);
    }

    void TearDown() override
    {
        EXPECT_TRUE(scripts.empty()) << scripts.size() << " scripted window(s) never opened";
        common.reset();
        manager.reset();
        hook.reset();
        db::ErrorHandler::uninstall();
    }

    void signIn(const QString& user, bool asAdministrator)
    {
        signIn(vntest::signInTo(database, user, asAdministrator));
    }
    void signIn(const session::TDBConnectSetting& param)
    {
        common.reset();
        manager.reset();
        manager = std::make_unique<session::TClientManager>(std::make_unique<vn::MemorySettingsStore>(),
                                                            std::make_unique<vn::MemorySecretStore>());
        ASSERT_TRUE(manager->Connect(param));
        common = std::make_unique<common::TdmCommonDatasets>(manager->Components());
    }

    // What the handbook calls of a test work on: the signed-in session, with the windows run by the scripts.
    handbook::THandBookContext handBooks()
    {
        return handbook::THandBookContext{*manager, [this](handbook::TfmHBMain& window) { return runScript(window); }};
    }

    // The next handbook window that opens runs script (shown, without a modal loop).
    void onNextWindow(Script script) { scripts.push_back(std::move(script)); }

    static int pressOk(handbook::TfmHBMain& window)
    {
        window.ActionList.execute(window.acPostSelectRecord);
        return window.result();
    }
    static int pressCancel(handbook::TfmHBMain& window)
    {
        window.ActionList.execute(window.acEsc);
        return window.result();
    }

    // The first column of every row sql answers on a connection of its own (committed data only).
    QStringList column(const QString& sql, const std::vector<db::Value>& values = {}) const
    {
        return database.column(sql, values);
    }
    QString scalar(const QString& sql, const std::vector<db::Value>& values = {}) const
    {
        const QStringList texts = column(sql, values);
        return texts.isEmpty() ? QString() : texts.first();
    }

    QStringList shownErrors() const
    {
        QStringList messages;
        for (const RecordingExeptionForm::Shown& shown : form->shown)
            messages << shown.userMessage;
        return messages;
    }

    vntest::ScriptedDialogs dialogs;
    vntest::TestDatabase database;
    QTemporaryDir folder;
    std::unique_ptr<RecordingExeptionForm> form;
    std::unique_ptr<session::DBErrorHook> hook;
    std::unique_ptr<session::TClientManager> manager;
    std::unique_ptr<common::TdmCommonDatasets> common;
    std::deque<Script> scripts;
    int windowsOpened = 0;

private:
    int runScript(handbook::TfmHBMain& window)
    {
        if (scripts.empty()) {
            ADD_FAILURE() << "a handbook window opened that no script expected: " << window.windowTitle().toStdString();
            return QDialog::Rejected;
        }
        const Script script = std::move(scripts.front());
        scripts.pop_front();
        ++windowsOpened;
        window.show();
        return script(window);
    }
};
