// The main window, mostly without a database: menus, module bar, module actions, services not built in, the close
// question and the window's own settings.
#include "shell/Main.h"

#include "ModuleFrames.h"
#include "base/MemorySecretStore.h"
#include "base/MemorySettingsStore.h"
#include "session/ClientManager.h"
#include "shell/ModuleBar.h"
#include "shell/ModuleHost.h"
#include "support/db/TestDatabase.h"
#include "support/ui/ScriptedDialogs.h"
#include "ui/ActionList.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace vntest;

// Shown for every module or routine whose service is not supplied.
const QString kNotAvailable = QStringLiteral("Модуль недоступен в этой версии");

class MainFormTest : public ::testing::Test {
protected:
    // The frame log is cleared so each test sees only the entries of its own frames; the manager
    // gets in-memory settings and secrets, so no real settings are read or written.
    void SetUp() override
    {
        frameLog().clear();
        manager = std::make_unique<session::TClientManager>(std::make_unique<vn::MemorySettingsStore>(),
                                                            std::make_unique<vn::MemorySecretStore>());
    }

    // Fake frames under the class names the form looks up for project documentation, common data
    // and errors; other module actions find no class and report not available.
    static session::TMainFormServices withFakeModules()
    {
        session::TMainFormServices services;
        services.modules.emplace(QStringLiteral("TProjDoc"), session::TModuleClass::of<FakeProjDoc>());
        services.modules.emplace(QStringLiteral("TGData_Main"), session::TModuleClass::of<FakeGData>());
        services.modules.emplace(QStringLiteral("TErrorsAndTasksFrame"), session::TModuleClass::of<FakeErrors>());
        return services;
    }

    // Runs a named action through the form's action list; false when the action is disabled or
    // does not succeed, which several tests check.
    bool execute(shell::TMainForm& form, const char* actionName)
    {
        return form.Actions().execute(form.action(QString::fromLatin1(actionName)));
    }

    vntest::ScriptedDialogs dialogs;
    std::unique_ptr<session::TClientManager> manager;
};

// A separator becomes "-", so comparisons also check where separators sit.
QStringList texts(const QList<QAction*>& actions)
{
    QStringList result;
    for (const QAction* action : actions)
        result << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return result;
}

TEST_F(MainFormTest, MenusAndModuleBarInTheirOrderWithTheirCaptions)
{
    shell::TMainForm form(*manager);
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
    // The fourth top item is the About action itself, not a menu.
    EXPECT_EQ(top[3], form.action(QStringLiteral("acAbout"))) << "a top item without sub-items";

    QStringList buttons;
    // Same order as the expected captions below.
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
    shell::TMainForm form(*manager);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Вход в БД не выполнен"));
    EXPECT_TRUE(form.UserInfoText().isEmpty());
    EXPECT_FALSE(form.ModuleBar().moduleButtons()->isEnabled());
    EXPECT_FALSE(form.action(QStringLiteral("acShowAdminModule"))->isVisible());
    EXPECT_TRUE(form.action(QStringLiteral("acAutorisation"))->isEnabled());
    EXPECT_FALSE(form.ModuleBar().isPinned()) << "the module bar starts as the pop-out tab";
    EXPECT_EQ(shell::MainForm(), &form);
}

TEST_F(MainFormTest, ModuleActionsShowTheirFrameOrSayTheModuleIsNotAvailable)
{
    shell::TMainForm form(*manager, withFakeModules());
    // ASSERT so a missing frame stops the test before it is used.
    ASSERT_TRUE(execute(form, "acShowProjDoc"));
    session::TModuleFrame* projDoc = form.ModuleHost().ShownFrame();
    ASSERT_NE(projDoc, nullptr);
    EXPECT_EQ(form.GetModuleFrame<FakeProjDoc>(), projDoc);

    // A module not built in: a plain message, and the module shown stays.
    for (const char* name :
         {"acShowSpecModule", "acShowWorkTimeModule", "acShowWayBillModule", "acShowDBBuildModule"}) {
        SCOPED_TRACE(name);
        // Each such action must show only the not-available message and leave project
        // documentation shown.
        dialogs.expectInfo(kNotAvailable);
        execute(form, name);
        dialogs.verify();
        EXPECT_EQ(form.ModuleHost().ShownFrame(), projDoc);
    }
    ASSERT_TRUE(execute(form, "acErrorsAndTasks"));
    EXPECT_EQ(form.ModuleHost().ShownFrame(), form.GetModuleFrame<FakeErrors>());
    // Frames are kept once made: project documentation and errors both remain.
    EXPECT_EQ(form.ModuleHost().ModuleFrames().size(), 2u);
}

TEST_F(MainFormTest, CommonDataNeedsAnIssueChosenInProjectDocumentation)
{
    session::TMainFormServices services = withFakeModules();
    bool issueSelected = false;
    session::TModuleFrame* askedFrame = nullptr;
    // Gets the project-documentation frame; its answer decides whether common data opens.
    services.checkIssueSelected = [&](session::TModuleFrame* projDoc) {
        askedFrame = projDoc;
        return issueSelected;
    };
    shell::TMainForm form(*manager, std::move(services));
    execute(form, "acErrorsAndTasks");
    session::TModuleFrame* errors = form.ModuleHost().ShownFrame();

    // Only errors has been shown, yet the project-documentation frame is made for the check.
    execute(form, "acCommonData");
    EXPECT_EQ(askedFrame, form.GetModuleFrame<FakeProjDoc>())
        << "the project-documentation frame is made for the check";
    EXPECT_EQ(form.ModuleHost().ShownFrame(), errors) << "no issue: the module shown stays";

    issueSelected = true;
    execute(form, "acCommonData");
    EXPECT_EQ(form.ModuleHost().ShownFrame(), form.GetModuleFrame<FakeGData>());
}

// After the settings dialog every module frame made so far hears that the settings may have changed.
TEST_F(MainFormTest, TheModulesHearOfTheSettingsDialog)
{
    session::TMainFormServices services = withFakeModules();
    int tuned = 0;
    services.doTunning = [&] { ++tuned; };
    shell::TMainForm form(*manager, std::move(services));
    ASSERT_TRUE(execute(form, "acShowProjDoc"));
    ASSERT_TRUE(execute(form, "acErrorsAndTasks"));
    // Cleared so only the settings notifications are logged.
    vntest::frameLog().clear();
    ASSERT_TRUE(execute(form, "acDoTunning"));
    EXPECT_EQ(tuned, 1);
    // Both frames made so far are told, in the order they were made.
    EXPECT_EQ(vntest::frameLogLine(), "ProjDoc* Errors*");
}

TEST_F(MainFormTest, RoutinesNotBuiltInSayTheModuleIsNotAvailable)
{
    shell::TMainForm form(*manager);
    // No services are supplied at all, so each routine, common data included, reports not
    // available.
    for (const char* name : {"acBackupRestore", "acDoTunning", "acDBUpdate", "acCommonData"}) {
        SCOPED_TRACE(name);
        dialogs.expectInfo(kNotAvailable);
        execute(form, name);
        dialogs.verify();
    }
}

// Handbooks, the handbook exchange and the password change read or change the database: while signed out their
// items are disabled and do nothing.
TEST_F(MainFormTest, ItemsThatNeedAConnectionAreDisabledWhileSignedOut)
{
    // The counters would rise if a disabled action still reached its service.
    session::TMainFormServices services;
    int used = 0;
    services.browseHandBook = [&](const QString&) { ++used; };
    services.showUpdateTables = [&] { ++used; };
    shell::TMainForm form(*manager, std::move(services));
    for (const char* name :
         {"acShowUpdateTablesForm", "acPrintKit", "acShowStady", "acTypes", "acFormats", "acChangePWD"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(form.action(QString::fromLatin1(name))->isEnabled());
        // A disabled action returns false from execute.
        EXPECT_FALSE(execute(form, name));
    }
    EXPECT_EQ(used, 0);
    // These need no connection and stay enabled while signed out.
    for (const char* name : {"acAutorisation", "acAbout", "acDoTunning", "acBackupRestore", "acDBUpdate"})
        EXPECT_TRUE(form.action(QString::fromLatin1(name))->isEnabled()) << name;
}

TEST_F(MainFormTest, HandBookActionsBrowseTheirHandBook)
{
    // A real database copy, since the handbook actions are disabled while signed out.
    vntest::TestDatabase database;
    session::TDBConnectSetting param;
    param.UserName = QStringLiteral("IVANOV");
    param.Database = database.path();
    ASSERT_TRUE(manager->Connect(param));
    session::TMainFormServices services;
    QStringList browsed;
    services.browseHandBook = [&](const QString& code) { browsed << code; };
    shell::TMainForm form(*manager, std::move(services));
    for (const char* name : {"acPrintKit", "acShowStady", "acTypes", "acFormats"})
        execute(form, name);
    // One code per action, in the order the actions ran.
    EXPECT_EQ(browsed, QStringList({QStringLiteral("PKT"), QStringLiteral("STD"), QStringLiteral("TYP"),
                                    QStringLiteral("FRM")}));
}

TEST_F(MainFormTest, DatabaseUpdateStopsRefreshesAsksForARestartAndEndsWithoutTheCloseQuestion)
{
    session::TMainFormServices services;
    int updates = 0;
    services.showDBUpdate = [&] { ++updates; };
    shell::TMainForm form(*manager, std::move(services));
    form.show();
    dialogs.expectInfo(QStringLiteral("Для продолжения работы перезапустите программу"));
    execute(form, "acDBUpdate");
    dialogs.verify();
    EXPECT_EQ(updates, 1);
    // The update turns automatic refreshes off in the manager.
    EXPECT_FALSE(manager->AutoRefreshAllowed()) << "refreshes stay off until the program has ended";
    // After the update, close returns true without any question being scripted.
    EXPECT_TRUE(form.close()) << "the program ends without asking";
}

TEST_F(MainFormTest, ClosingAsksAndOnlyYesCloses)
{
    shell::TMainForm form(*manager);
    form.show();
    dialogs.expectQuestion(ui::Answer::No, QStringLiteral("Вы действительно хотите завершить работу?"));
    // close returns false and the window stays when the answer is No.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    dialogs.expectQuestion(ui::Answer::Yes, QStringLiteral("Вы действительно хотите завершить работу?"));
    EXPECT_TRUE(form.close());
    ASSERT_EQ(dialogs.shown().size(), 2u);
    // The second question is the one answered Yes; its caption and button set are checked.
    EXPECT_EQ(dialogs.shown()[1].caption, QStringLiteral("Подтверждение завершения"));
    EXPECT_EQ(dialogs.shown()[1].buttons, ui::Buttons::YesNo);
}

// A module holding edits it has not saved, as the database-service module with an organisation being edited.
class PendingEditsFrame : public session::TModuleFrame {
public:
    // With pending edits it defers to askToSavePending, passing callbacks that record whether the
    // edits were saved or dropped; without them closing may go ahead at once.
    bool queryClose() override
    {
        if (!pending)
            return true;
        return askToSavePending([this] { saved = true; }, [this] { dropped = true; });
    }
    bool pending = true;
    bool saved = false;
    bool dropped = false;
};

TEST_F(MainFormTest, UnsavedModuleEditsAreSettledBeforeTheCloseQuestion)
{
    session::TMainFormServices services;
    services.modules.emplace(QStringLiteral("TProjDoc"), session::TModuleClass::of<PendingEditsFrame>());
    shell::TMainForm form(*manager, std::move(services));
    form.show();
    ASSERT_TRUE(execute(form, "acShowProjDoc"));
    auto* frame = dynamic_cast<PendingEditsFrame*>(form.ModuleHost().ShownFrame());
    ASSERT_NE(frame, nullptr);

    // Отмена keeps the program and the edits, without the close question.
    dialogs.expectQuestion(ui::Answer::Cancel, QStringLiteral("Сохранить изменения?"));
    // Cancel on the save question stops the close before the close question is asked.
    EXPECT_FALSE(form.close());
    dialogs.verify();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(frame->saved || frame->dropped);

    // Да saves them; the close question follows.
    dialogs.expectQuestion(ui::Answer::Yes, QStringLiteral("Сохранить изменения?"));
    dialogs.expectQuestion(ui::Answer::No, QStringLiteral("Вы действительно хотите завершить работу?"));
    EXPECT_FALSE(form.close());
    dialogs.verify();
    EXPECT_TRUE(frame->saved);
    // With no pending edits the save question is skipped and close goes straight to the close
    // question.
    frame->pending = false;
    dialogs.expectQuestion(ui::Answer::Yes, QStringLiteral("Вы действительно хотите завершить работу?"));
    EXPECT_TRUE(form.close());
}

TEST_F(MainFormTest, ModuleBarPopsOutClosesWhenAModuleIsChosenAndCanBePinned)
{
    shell::TMainForm form(*manager, withFakeModules());
    form.show();
    shell::TModuleBar& bar = form.ModuleBar();
    auto* strip = form.findChild<QTabBar*>(QStringLiteral("tsModules"));
    EXPECT_EQ(strip->tabText(0), QStringLiteral("Функциональные модули"));
    EXPECT_TRUE(strip->isVisible());

    // popOut opens the bar over the module area only while it is not pinned.
    bar.popOut();
    EXPECT_TRUE(bar.isPoppedOut());
    execute(form, "acShowProjDoc");
    EXPECT_FALSE(bar.isPoppedOut()) << "choosing a module closes the pop-out";

    // Pinning hides the tab strip and shows the docked panel with the module buttons.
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
    session::TMainFormServices services = withFakeModules();
    int signIns = 0;
    services.authorize = [&](QWidget*) {
        ++signIns;
        return int(QDialog::Rejected);
    };
    shell::TMainForm form(*manager, std::move(services));
    // Emitted directly, standing for a click on the empty module area.
    emit form.ModuleHost().clicked();
    EXPECT_EQ(signIns, 1);
}

TEST_F(MainFormTest, WindowBoundsComeFromItsSectionUnlessControlsHaveThemAndGoBackAtTheEnd)
{
    vn::SettingsStore& store = manager->Settings().Store();
    // Bounds stored under MainWindow before any form exists.
    for (const auto& [name, value] : {std::pair{"Left", 40}, {"Top", 30}, {"Width", 700}, {"Height", 500}})
        store.setInteger(QStringLiteral("MainWindow"), QString::fromLatin1(name), value);
    {
        shell::TMainForm form(*manager);
        EXPECT_EQ(form.geometry(), QRect(40, 30, 700, 500));
        // Destroying the form at the end of this block writes the new bounds back.
        form.setGeometry(50, 60, 720, 520);
    }
    EXPECT_EQ(store.integer(QStringLiteral("MainWindow"), QStringLiteral("Left"), 0), 50);
    EXPECT_EQ(store.integer(QStringLiteral("MainWindow"), QStringLiteral("Height"), 0), 520);
    EXPECT_EQ(store.integer(QStringLiteral("MainWindow"), QStringLiteral("WindowState"), -1), 0);
    // The bounds are written under Controls as well, with the MainForm. prefix.
    EXPECT_EQ(store.integer(QStringLiteral("Controls"), QStringLiteral("MainForm.Width"), 0), 720);

    // Controls entries win over MainWindow for left and width; top still comes from the 60 written
    // under MainWindow by the first form.
    store.setInteger(QStringLiteral("Controls"), QStringLiteral("MainForm.Left"), 111);
    store.setInteger(QStringLiteral("Controls"), QStringLiteral("MainForm.Width"), 650);
    shell::TMainForm form(*manager);
    EXPECT_EQ(form.geometry().left(), 111) << "the Controls entry wins";
    EXPECT_EQ(form.geometry().width(), 650);
    EXPECT_EQ(form.geometry().top(), 60);
}

TEST_F(MainFormTest, FirstStartTakesMostOfTheScreenCentred)
{
    shell::TMainForm form(*manager);
    const QRect screen = form.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(form.geometry()));
    // At least 80% of the available screen each way, centred within 2 pixels.
    EXPECT_GE(form.width(), screen.width() * 8 / 10);
    EXPECT_GE(form.height(), screen.height() * 8 / 10);
    EXPECT_LE((form.geometry().center() - screen.center()).manhattanLength(), 2);
}

// A settings file written on a larger screen, or damaged, must not make a window larger than the screen (a huge
// size made the window allocate gigabytes) nor put it out of sight; this holds for both places bounds are kept.
TEST_F(MainFormTest, StoredBoundsAreBroughtInsideTheScreen)
{
    const struct {
        const char* section;
        const char* prefix;
    } places[] = {{"MainWindow", ""}, {"Controls", "MainForm."}};
    // The huge values are stored under MainWindow in the first pass and under Controls in the
    // second, where they win over MainWindow.
    for (const auto& place : places) {
        vn::SettingsStore& store = manager->Settings().Store();
        for (const auto& [name, value] :
             {std::pair{"Left", -50000}, {"Top", 900000}, {"Width", 2000000000}, {"Height", 1500000000}})
            store.setInteger(QString::fromLatin1(place.section), QString::fromLatin1(place.prefix) + name, value);
        shell::TMainForm form(*manager);
        const QRect screen = form.screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(form.geometry())) << place.section;
        EXPECT_GT(form.width(), 100) << place.section;
        // Controls is erased before the next pass begins.
        store.eraseSection(QStringLiteral("Controls"));
    }
}

TEST_F(MainFormTest, FramesAreFreedBeforeTheSettingsAreWritten)
{
    // Held in a unique_ptr so the form's destruction can be timed after FreeModuleFrames.
    std::unique_ptr<shell::TMainForm> form = std::make_unique<shell::TMainForm>(*manager, withFakeModules());
    execute(*form, "acShowProjDoc");
    form->FreeModuleFrames();
    // One entry for the frame made and one for it being freed.
    EXPECT_EQ(frameLogLine(), "ProjDoc+ ~ProjDoc");
    EXPECT_TRUE(form->ModuleHost().ModuleFrames().empty());
    form.reset();
    // Destroying the form after FreeModuleFrames adds no entry.
    EXPECT_EQ(frameLog().size(), 2) << "no frame freed twice";
}

} // namespace
