#pragma once

#include "GDataFixture.h"
#include "base/MemorySecretStore.h"
#include "base/MemorySettingsStore.h"
#include "common/Common.Datasets.h"
#include "gdata/GData.Module.h"
#include "gdata/GData.ReportWindows.h"
#include "session/ClientManager.h"
#include "support/ui/ScriptedDialogs.h"
#include "ui/ActionList.h"

#include <QAction>
#include <QFileInfo>

#include <memory>

// The general-data module as the shell hands it down: the data module with per-user settings kept in memory, the
// windows of its reports, the shared data module, and the issue the register has current (set by the test).
class FrameFixture : public GDataFixture {
protected:
    void SetUp() override
    {
        GDataFixture::SetUp();
        makeModule();
    }

    void TearDown() override
    {
        module.reset();
        reportWindows.reset();
        dm.reset();
        common.reset();
        settings.reset();
        GDataFixture::TearDown();
    }

    void signInAs(const QString& user)
    {
        module.reset();
        reportWindows.reset();
        common.reset();
        signIn(user);
        makeModule();
    }

    void makeModule()
    {
        if (!settings)
            settings = std::make_unique<session::TClientManager>(std::make_unique<vn::MemorySettingsStore>(),
                                                                 std::make_unique<vn::MemorySecretStore>());
        gdata::TGDataContext context;
        context.components = &components;
        context.registry = &registry;
        context.session = settings.get();
        reportWindows.reset();
        dm = std::make_unique<gdata::TGData_DM>(context);
        reportWindows = std::make_unique<gdata::TGDataReportWindows>(*dm, nullptr);
        common = std::make_unique<common::TdmCommonDatasets>(components);
        gdata::TGDataModuleContext moduleContext;
        moduleContext.dm = dm.get();
        moduleContext.reportWindows = reportWindows.get();
        moduleContext.common = common.get();
        moduleContext.currentIssue = [this] { return currentIssue; };
        module = std::make_unique<gdata::TGDataModule>(moduleContext);
    }

    // A widget, action or action list of the editor or one of its pages, by its object name.
    template <class T> static T* named(const QObject& root, const QString& name)
    {
        T* found = root.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // Runs an action of an editor page as its list does (false: the list is suspended, the action disabled or
    // failed).
    static bool execute(const QObject& page, const char* action)
    {
        auto* list = page.findChild<ui::ActionList*>(QString(), Qt::FindDirectChildrenOnly);
        EXPECT_NE(list, nullptr) << "no action list";
        return list && list->execute(named<QAction>(page, QString::fromLatin1(action)));
    }

    // The folder whose Reports holds the shipped templates.
    static QStringList runtimeFolders() { return {QFileInfo(QStringLiteral(VARNEL_REPORTS_DIR)).absolutePath()}; }

    vntest::ScriptedDialogs dialogs;
    std::unique_ptr<session::TClientManager> settings;
    std::unique_ptr<common::TdmCommonDatasets> common;
    std::unique_ptr<gdata::TGDataReportWindows> reportWindows;
    std::unique_ptr<gdata::TGDataModule> module;
    qint64 currentIssue = 0;
};
