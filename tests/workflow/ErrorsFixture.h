#pragma once

#include "base/ManualClock.h"
#include "common/Common.Datasets.h"
#include "db/Error.h"
#include "db/ErrorHandler.h"
#include "db/SilentAbort.h"
#include "session/ClientManager.h"
#include "support/app/RecordedErrors.h"
#include "support/app/SignIn.h"
#include "support/db/TestDatabase.h"
#include "support/ui/FakeDesktop.h"
#include "support/ui/ScriptedDialogs.h"
#include "ui/ActionBoundary.h"
#include "ui/ActionList.h"
#include "workflow/ErrorsAndTasks.Actions.h"
#include "workflow/ErrorsAndTasks.DM.h"
#include "workflow/ErrorsAndTasks.Edit.h"

#include <QDialog>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

// One signed-in user of the error tracker: a client manager on its own connection, its shared data module and its
// error tracker data module, whose clock stands on 10 March 2016.
struct ErrorsUser {
    ErrorsUser(const vntest::TestDatabase& database, const QString& account, const QString& workFolder)
    {
        manager = vntest::newClientManager();
        EXPECT_TRUE(manager->Connect(vntest::signInTo(database, account)));
        common = std::make_unique<common::TdmCommonDatasets>(manager->Components());
        common->SetWorkFolderSource([workFolder] { return workFolder; });
        workflow::TErrorsContext context;
        context.manager = manager.get();
        context.common = common.get();
        context.currentIssueId = [this] { return currentIssue; };
        context.clock = &clock;
        dm = std::make_unique<workflow::TdmErrorsAndTasks>(context);
    }
    ~ErrorsUser()
    {
        windows.reset();
        dm.reset();
        common.reset();
        manager.reset();
    }

    // Raises an error through the procedure, as this user; answers its key.
    qint64 raise(qint64 issue, qint64 assignee, const QString& header = QStringLiteral("Замечание"),
                 const db::Value& deadline = db::Value::null())
    {
        return manager->Components()
            .ExecProc(QStringLiteral("select NEW_ERROR_ID from RSP_INS_ERROR(null, :ISSUE, 5, 1, :USER_ID, :HEADER, 7, "
                                     "'Текст', :DEADLINE)"),
                      {issue, assignee, header, deadline})
            .value(0)
            .toInt64();
    }
    void answer(qint64 error, qint64 solution = 4, const QString& text = QStringLiteral("Исправлено"))
    {
        manager->Components().ExecProc(QStringLiteral("execute procedure RSP_SOLVE_ERROR(:ID, :SOLUTION, :TEXT)"),
                                       {error, solution, text});
    }
    void close(qint64 error)
    {
        manager->Components().ExecProc(QStringLiteral("execute procedure RSP_CLOSE_ERROR(:ID)"), {error});
    }
    bool run(QAction* action) { return dm->aclErrors.execute(action); }
    // The program's windows of the data module, made on first use: from then on the dialogs the actions choose open,
    // the close question is asked and the news of the check shown.
    workflow::TErrorsActions& actions()
    {
        if (!windows)
            windows = std::make_unique<workflow::TErrorsActions>(*dm);
        return *windows;
    }
    void showPrompts() { actions(); }

    // The day the user's dialogs take for today.
    vn::ManualClock clock{QDateTime(QDate(2016, 3, 10), QTime(9, 0))};
    std::unique_ptr<session::TClientManager> manager;
    std::unique_ptr<common::TdmCommonDatasets> common;
    std::unique_ptr<workflow::TdmErrorsAndTasks> dm;
    std::unique_ptr<workflow::TErrorsActions> windows;
    qint64 currentIssue = 0;
};

// Two users side by side on a fresh demo database: the administrator VNADMIN (key 1), who raises errors, and the
// designer IVANOV (key 2), who answers them. IVANOV sees the issues 1, 2, 4, 5 and 6, not issue 3 (album 2 is denied
// to him). Database errors are recorded as the error dialog shows them, once each; message boxes are scripted.
class ErrorsFixture : public ::testing::Test {
protected:
    static constexpr qint64 kAdmin = 1;
    static constexpr qint64 kIvanov = 2;
    static constexpr qint64 kIssue = 1;
    static constexpr qint64 kHiddenIssue = 3;

    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        m_errors = std::make_unique<vntest::RecordedErrors>();
        admin = std::make_unique<ErrorsUser>(database, QStringLiteral("VNADMIN"), work.path());
        ivanov = std::make_unique<ErrorsUser>(database, QStringLiteral("IVANOV"), work.path());
    }

    void TearDown() override
    {
        ivanov.reset();
        admin.reset();
        m_errors.reset();
    }

    // The next error dialog of the user runs work instead of a modal loop; the dialog's result comes back.
    void onNextDialog(ErrorsUser& user, std::function<void(workflow::TfrmErrorEdit&)> work)
    {
        user.actions().SetExecDialog([this, work](QDialog& dialog) {
            auto* editor = dynamic_cast<workflow::TfrmErrorEdit*>(&dialog);
            EXPECT_NE(editor, nullptr);
            dialogTitles << dialog.windowTitle();
            dialog.show();
            if (editor)
                work(*editor);
            if (dialog.isVisible())
                dialog.reject();
            return dialog.result();
        });
    }

    // The first column of every row sql answers, read as the administrator on a connection of its own.
    QStringList column(const QString& sql, const std::vector<db::Value>& values = {}) const
    {
        return database.column(sql, values);
    }
    QString field(const QString& column, qint64 error) const
    {
        const QStringList values =
            database.column(QStringLiteral("select %1 from RERROR where PK_ERROR_ID = :ID").arg(column), {error});
        return values.isEmpty() ? QStringLiteral("<none>") : values.first();
    }
    void administer(const QString& sql, const std::vector<db::Value>& values = {}) const
    {
        database.administer(sql, values);
    }

    vntest::TestDatabase database;
    QTemporaryDir work;
    vntest::ScriptedDialogs dialogs;
    vntest::FakeDesktop desktop;
    std::unique_ptr<ErrorsUser> admin;
    std::unique_ptr<ErrorsUser> ivanov;
    // Database errors as the error dialog showed them (recorded while the test runs).
    QStringList& shownErrors() { return m_errors->messages; }
    QStringList dialogTitles;

private:
    std::unique_ptr<vntest::RecordedErrors> m_errors;
};
