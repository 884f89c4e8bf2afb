// The main window without a database: menus, module bar, module actions, services not built in, the close question
// and the window's own settings.
#include "app/Main.h"

#include "ModuleFrames.h"
#include "app/ClientManager.h"
#include "app/ModuleBar.h"
#include "app/ModuleHost.h"
#include "base/MemorySecretStore.h"
#include "base/MemorySettingsStore.h"
#include "support/ui/ScriptedDialogs.h"
#include "ui/ActionList.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace apptest;

const QString kNotAvailable = QStringLiteral("Модуль недоступен в этой версии");

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frameLog().clear();
        manager = std::make_unique<app::TClientManager>(std::make_unique<vn::MemorySettingsStore>(),
                                                        std::make_unique<vn::MemorySecretStore>());
    }

    static app::TMainFormServices withFakeModules()
    {
        app::TMainFormServices services;
        services.modules.emplace(QStringLiteral("TProjDoc"), app::TModuleClass::of<FakeProjDoc>());
        services.modules.emplace(QStringLiteral("TGData_Main"), app::TModuleClass::of<FakeGData>());
        services.modules.emplace(QStringLiteral("TErrorsAndTasksFrame"), app::TModuleClass::of<FakeErrors>());
        return services;
    }

    bool execute(app::TMainForm& form, const char* actionName)
    {
        return form.Actions().execute(form.action(QString::fromLatin1(actionName)));
    }

    test::ScriptedDialogs dialogs;
    std::unique_ptr<app::TClientManager> manager;
};

QStringList texts(const QList<QAction*>& actions)
{
    QStringList result;
    for (const QAction* action : actions)
        result << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return result;
}

TEST_F(MainFormTest, MenusAndModuleBarInTheirOrderWithTheirCaptions)
{
    app::TMainForm form;
    const QList<QAction*> top = form.menuBar()->actions();
    EXPECT_EQ(texts(top), QStringList({QStringLiteral("База данных"), QStringLiteral("Справочники"),
                                       QStringLiteral("Настройка"), QStringLiteral("О программе")}));
    EXPECT_EQ(texts(top[0]->menu()->actions()),
              QStringList({QStringLiteral("Авторизация"), QStringLiteral("Архивация\\Восстановление"),
                           QStringLiteral("Обновление справочников"), QStringLiteral("Администрирование")}));
    EXPECT_EQ(texts(top[1]->menu()->actions()),
              QStringList({QStringLiteral("Печатные комплекты"), QStringLiteral("Стадии"), QStringLiteral("Разделы"),
                           QStringLiteral("Форматы бумаги")}));
    EXPECT_EQ(texts(top[2]->menu()->actions()),
              QStringList({QStringLiteral("Параметры"), QStringLiteral("Сменить пароль")}));
    EXPECT_EQ(top[3], form.action(QStringLiteral("acAbout"))) << "a top item without sub-items";

    QStringList buttons;
    for (const char* name : {"tbProjDoc", "tbCommonData", "tbSpecCalculation", "tbErrorsAndTasks", "tbWorkTime",
                             "tbWaybillPrint", "tbExplorer"})
        buttons << form.findChild<QToolButton*>(QString::fromLatin1(name))->defaultAction()->text();
    EXPECT_EQ(buttons, QStringList({QStringLiteral("Проектная документация"), QStringLiteral("Общие данные"),
                                    QStringLiteral("Спецификация"), QStringLiteral("Ошибки документации"),
                                    QStringLiteral("Рабочее время"), QStringLiteral("Печать накладных"),
                                    QStringLiteral("Обслуживание БД")}));
    EXPECT_EQ(form.action(QStringLiteral("acShowSpecModule"))->toolTip(), QStringLiteral("Расчет спецификаций"));
    EXPECT_EQ(form.action(QStringLiteral("acDBUpdate"))->shortcut(), QKeySequence(Qt::Key_F12));
}

TEST_F(MainFormTest, NotConnectedStateAtStart)
{
    app::TMainForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Вход в БД не выполнен"));
    EXPECT_TRUE(form.UserInfoText().isEmpty());
    EXPECT_FALSE(form.ModuleBar().moduleButtons()->isEnabled());
    EXPECT_FALSE(form.action(QStringLiteral("acShowAdminModule"))->isVisible());
    EXPECT_TRUE(form.action(QStringLiteral("acAutorisation"))->isEnabled());
    EXPECT_FALSE(form.ModuleBar().isPinned()) << "the module bar starts as the pop-out tab";
    EXPECT_EQ(app::MainForm(), &form);
}

TEST_F(MainFormTest, ModuleActionsShowTheirFrameOrSayTheModuleIsNotAvailable)
{
    app::TMainForm form(withFakeModules());
    ASSERT_TRUE(execute(form, "acShowProjDoc"));
    app::TModuleFrame* projDoc = form.ModuleHost().ShownFrame();
    ASSERT_NE(projDoc, nullptr);
    EXPECT_EQ(form.GetModuleFrame<FakeProjDoc>(), projDoc);

    // A module not built in: a plain message, and the module shown stays.
    for (const char* name :
         {"acShowSpecModule", "acShowWorkTimeModule", "acShowWayBillModule", "acShowDBBuildModule"}) {
        SCOPED_TRACE(name);
        dialogs.expectInfo(kNotAvailable);
        execute(form, name);
        dialogs.verify();
        EXPECT_EQ(form.ModuleHost().ShownFrame(), projDoc);
    }
    ASSERT_TRUE(execute(form, "acErrorsAndTasks"));
    EXPECT_EQ(form.ModuleHost().ShownFrame(), form.GetModuleFrame<FakeErrors>());
    EXPECT_EQ(form.ModuleHost().ModuleFrames().size(), 2u);
}

TEST_F(MainFormTest, CommonDataNeedsAnIssueChosenInProjectDocumentation)
{
    app::TMainFormServices services = withFakeModules();
    bool issueSelected = false;
    app::TModuleFrame* askedFrame = nullptr;
    services.checkIssueSelected = [&](app::TModuleFrame* projDoc) {
        askedFrame = projDoc;
        return issueSelected;
    };
    app::TMainForm form(std::move(services));
    execute(form, "acErrorsAndTasks");
    app::TModuleFrame* errors = form.ModuleHost().ShownFrame();

    execute(form, "acCommonData");
    EXPECT_EQ(askedFrame, form.GetModuleFrame<FakeProjDoc>())
        << "the project-documentation frame is made for the check";
    EXPECT_EQ(form.ModuleHost().ShownFrame(), errors) << "no issue: the module shown stays";

    issueSelected = true;
    execute(form, "acCommonData");
    EXPECT_EQ(form.ModuleHost().ShownFrame(), form.GetModuleFrame<FakeGData>());
}

TEST_F(MainFormTest, RoutinesNotBuiltInSayTheModuleIsNotAvailable)
{
    app::TMainForm form;
    for (const char* name : {"acBackupRestore", "acShowUpdateTablesForm", "acPrintKit", "acShowStady", "acTypes",
                             "acFormats", "acDoTunning", "acDBUpdate", "acCommonData"}) {
        SCOPED_TRACE(name);
        dialogs.expectInfo(kNotAvailable);
        execute(form, name);
        dialogs.verify();
    }
}

TEST_F(MainFormTest, HandBookActionsBrowseTheirHandBook)
{
    app::TMainFormServices services;
    QStringList browsed;
    services.browseHandBook = [&](const QString& code) { browsed << code; };
    app::TMainForm form(std::move(services));
    for (const char* name : {"acPrintKit", "acShowStady", "acTypes", "acFormats"})
        execute(form, name);
    EXPECT_EQ(browsed, QStringList({QStringLiteral("PKT"), QStringLiteral("STD"), QStringLiteral("TYP"),
                                    QStringLiteral("FRM")}));
}

TEST_F(MainFormTest, DatabaseUpdateStopsRefreshesAsksForARestartAndEndsWithoutTheCloseQuestion)
{
    app::TMainFormServices services;
    int updates = 0;
    services.showDBUpdate = [&] { ++updates; };
    app::TMainForm form(std::move(services));
    form.show();
    dialogs.expectInfo(QStringLiteral("Для продолжения работы перезапустите программу"));
    execute(form, "acDBUpdate");
    dialogs.verify();
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(manager->IsAutoRefreshable);
    EXPECT_TRUE(form.close()) << "the program ends without asking";
}

TEST_F(MainFormTest, ClosingAsksAndOnlyYesCloses)
{
    app::TMainForm form;
    form.show();
    dialogs.expectQuestion(ui::Answer::No, QStringLiteral("Вы действительно хотите завершить работу?"));
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    dialogs.expectQuestion(ui::Answer::Yes, QStringLiteral("Вы действительно хотите завершить работу?"));
    EXPECT_TRUE(form.close());
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[1].caption, QStringLiteral("Подтверждение завершения"));
    EXPECT_EQ(dialogs.shown()[1].buttons, ui::Buttons::YesNo);
}

TEST_F(MainFormTest, ModuleBarPopsOutClosesWhenAModuleIsChosenAndCanBePinned)
{
    app::TMainForm form(withFakeModules());
    form.show();
    app::TModuleBar& bar = form.ModuleBar();
    auto* strip = form.findChild<QTabBar*>(QStringLiteral("tsModules"));
    EXPECT_EQ(strip->tabText(0), QStringLiteral("Функциональные модули"));
    EXPECT_TRUE(strip->isVisible());

    bar.popOut();
    EXPECT_TRUE(bar.isPoppedOut());
    execute(form, "acShowProjDoc");
    EXPECT_FALSE(bar.isPoppedOut()) << "choosing a module closes the pop-out";

    bar.setPinned(true);
    EXPECT_FALSE(strip->isVisible());
    EXPECT_TRUE(form.findChild<QWidget*>(QStringLiteral("pDockLeft"))->isVisible());
    EXPECT_TRUE(form.findChild<QWidget*>(QStringLiteral("tbProjDoc"))->isVisible());
    bar.popOut();
    EXPECT_FALSE(bar.isPoppedOut()) << "a pinned bar does not pop out";
    bar.setPinned(false);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_FALSE(form.findChild<QWidget*>(QStringLiteral("pDockLeft"))->isVisible());
}

TEST_F(MainFormTest, ClickOnTheEmptyModuleAreaRunsTheSignIn)
{
    app::TMainFormServices services = withFakeModules();
    int signIns = 0;
    services.authorize = [&](QWidget*) {
        ++signIns;
        return int(QDialog::Rejected);
    };
    app::TMainForm form(std::move(services));
    emit form.ModuleHost().clicked();
    EXPECT_EQ(signIns, 1);
}

TEST_F(MainFormTest, WindowBoundsComeFromItsSectionUnlessControlsHaveThemAndGoBackAtTheEnd)
{
    vn::SettingsStore& store = manager->Store();
    for (const auto& [name, value] : {std::pair{"Left", 40}, {"Top", 30}, {"Width", 700}, {"Height", 500}})
        store.setInteger(QStringLiteral("MainWindow"), QString::fromLatin1(name), value);
    {
        app::TMainForm form;
        EXPECT_EQ(form.geometry(), QRect(40, 30, 700, 500));
        form.setGeometry(50, 60, 720, 520);
    }
    EXPECT_EQ(store.integer(QStringLiteral("MainWindow"), QStringLiteral("Left"), 0), 50);
    EXPECT_EQ(store.integer(QStringLiteral("MainWindow"), QStringLiteral("Height"), 0), 520);
    EXPECT_EQ(store.integer(QStringLiteral("MainWindow"), QStringLiteral("WindowState"), -1), 0);
    EXPECT_EQ(store.integer(QStringLiteral("Controls"), QStringLiteral("MainForm.Width"), 0), 720);

    store.setInteger(QStringLiteral("Controls"), QStringLiteral("MainForm.Left"), 111);
    store.setInteger(QStringLiteral("Controls"), QStringLiteral("MainForm.Width"), 650);
    app::TMainForm form;
    EXPECT_EQ(form.geometry().left(), 111) << "the Controls entry wins";
    EXPECT_EQ(form.geometry().width(), 650);
    EXPECT_EQ(form.geometry().top(), 60);
}

TEST_F(MainFormTest, FramesAreFreedBeforeTheSettingsAreWritten)
{
    std::unique_ptr<app::TMainForm> form = std::make_unique<app::TMainForm>(withFakeModules());
    execute(*form, "acShowProjDoc");
    form->FreeModuleFrames();
    EXPECT_EQ(frameLogLine(), "ProjDoc+ ~ProjDoc");
    EXPECT_TRUE(form->ModuleHost().ModuleFrames().empty());
    form.reset();
    EXPECT_EQ(frameLog().size(), 2) << "no frame freed twice";
}

} // namespace
