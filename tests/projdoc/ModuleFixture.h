#pragma once

#include "common/Common.Datasets.h"
#include "db/Attachment.h"
#include "db/DataSet.h"
#include "db/Error.h"
#include "db/ErrorHandler.h"
#include "db/SilentAbort.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "projdoc/ProjDoc.DM.h"
#include "projdoc/ProjDoc.Main.h"
#include "projdoc/ProjDoc.Services.h"
#include "session/ClientManager.h"
#include "support/app/RecordedErrors.h"
#include "support/app/SignIn.h"
#include "support/db/TestDatabase.h"
#include "support/ui/FakeDesktop.h"
#include "support/ui/ScriptedDialogs.h"
#include "ui/ActionBoundary.h"
#include "ui/ActionList.h"
#include "ui/ActionUtils.h"
#include "ui/DbGrid.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The register module as the program runs it, on a fresh demo database: a client manager signed in as one demo
// account (IVANOV by default: C on object 1 but D on its album 2, R on object 2, W on the archived object 3), the
// shared and register data modules, and the module frame shown. Database errors are recorded as the error dialog
// would show them (each once), message boxes are scripted, and record editors run through execDialog without a
// modal loop.
class ModuleFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        m_errors = std::make_unique<vntest::RecordedErrors>();
        signIn(QStringLiteral("IVANOV"));
    }

    void TearDown() override
    {
        closeModule();
        m_errors.reset();
    }

    void closeModule()
    {
        frame.reset();
        dm.reset();
        common.reset();
        manager.reset();
    }

    void signIn(const QString& user)
    {
        closeModule();
        manager = vntest::newClientManager();
        ASSERT_TRUE(manager->Connect(vntest::signInTo(database, user)));
        common = std::make_unique<common::TdmCommonDatasets>(manager->Components());
        projdoc::TProjDocContext context = projdoc::SessionContext(*manager, *common);
        context.workFolder = [this] { return work.path(); };
        dm = std::make_unique<projdoc::TProjDoc2_DM>(context);
        frame = std::make_unique<projdoc::TProjDoc>(*dm);
        frame->resize(1280, 800);
        frame->show();
        frame->showingChanged(true);
    }

    // --- Module ---------------------------------------------------------------------------------------------------

    QAction* action(const QString& name) const
    {
        QAction* found = frame->action(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    bool enabled(const QString& name) const { return ui::GetActionEnabled(action(name)); }
    bool visible(const QString& name) const { return action(name)->isVisible(); }
    // Runs the action as a key, the menu or the tool bar would; false when it did not run.
    bool run(const QString& name) { return frame->Actions().execute(action(name)); }

    void enter(projdoc::TProjdocGridTag tag) { frame->DBGridEhControlEnter(frame->Grid(tag)); }

    // Moves the register to an object, branch and building; false when one of them is not in its list.
    bool goTo(qint64 object, qint64 branch = 0, qint64 building = 0)
    {
        if (!dm->dsetObject.locate(u"ID", object))
            return false;
        if (branch && !dm->dsetBranche.locate(u"ID", branch))
            return false;
        return !building || dm->dsetBuilding.locate(u"ID", building);
    }

    // The structure page: the issue list shows the current building's issues.
    void showStructure()
    {
        auto* pages = frame->findChild<QTabWidget*>(QStringLiteral("pcBrancheBuilding"));
        pages->setCurrentWidget(frame->findChild<QWidget*>(QStringLiteral("tshStructure")));
    }

    // --- Editors --------------------------------------------------------------------------------------------------

    // The next record editor runs work on it instead of a modal loop; work returns the dialog's result (press OK or
    // Отмена through ok() and cancel()). The editor's class is checked and its title recorded.
    template <class Editor> void onNextEditor(std::function<void(Editor&)> work)
    {
        dm->Services().execDialog = [this, work](QDialog& dialog) {
            auto* editor = dynamic_cast<Editor*>(&dialog);
            EXPECT_NE(editor, nullptr) << "another editor opened: " << dialog.objectName().toStdString();
            editorTitles << dialog.windowTitle();
            refreshableWhileOpen = manager->AutoRefreshAllowed();
            dialog.show();
            if (editor)
                work(*editor);
            if (dialog.isVisible())
                dialog.reject();
            return dialog.result();
        };
    }
    // Presses OK; true when the editor closed.
    static bool ok(QDialog& dialog)
    {
        dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        return !dialog.isVisible();
    }
    static void cancel(QDialog& dialog) { dialog.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click(); }

    // --- Database -------------------------------------------------------------------------------------------------

    // The first column of every row sql answers on a connection of its own as the administrator (committed data).
    QStringList column(const QString& sql, const std::vector<db::Value>& values = {}) const
    {
        return database.column(sql, values);
    }

    void administer(const QString& sql, const std::vector<db::Value>& values = {}) const
    {
        database.administer(sql, values);
    }

    // Stands in for a server that gives every new album its first issue, the current user responsible (the demo
    // schema makes albums without issues, and the issue list shows albums by their issues).
    vntest::TestDatabase database;
    QTemporaryDir work;
    vntest::ScriptedDialogs dialogs;
    vntest::FakeDesktop desktop;
    std::unique_ptr<session::TClientManager> manager;
    std::unique_ptr<common::TdmCommonDatasets> common;
    std::unique_ptr<projdoc::TProjDoc2_DM> dm;
    std::unique_ptr<projdoc::TProjDoc> frame;
    // Database errors as the error dialog showed them.
    // Database errors as the error dialog showed them (recorded while the test runs).
    QStringList& shownErrors() { return m_errors->messages; }
    QStringList editorTitles;
    bool refreshableWhileOpen = true;

private:
    std::unique_ptr<vntest::RecordedErrors> m_errors;
};
