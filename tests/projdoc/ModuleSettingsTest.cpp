// What the register module keeps between sessions, and its periodic refresh.
#include "FramePartsFixture.h"
#include "projdoc/ProjDoc.GroupBox.h"
#include "projdoc/ProjDoc.PdfView.h"
#include "session/LocalSettings.h"
#include "session/SettingsCatalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

using namespace projdoc;
namespace st = session::settings;

using ModuleSettingsTest = FramePartsFixture;

int keptSize(const session::TClientManager& manager, const char* name)
{
    return manager.Settings().Store().integer(session::TLocalSettings::kProjDocSection, QString::fromLatin1(name), -1);
}

TEST_F(ModuleSettingsTest, ARestartRestoresFiltersMarksZoomPageAndCurrentRows)
{
    child<QLineEdit>(QStringLiteral("edtObjectName"))->setText(QStringLiteral("комплекс"));
    frame->FlushObjectNameFilter();
    child<QCheckBox>(QStringLiteral("chkIssuedMax"))->click();
    frame->findChild<TPdfView*>()->SetZoom(175);
    showStructure();
    ASSERT_TRUE(goTo(1, 1, 2));
    ASSERT_TRUE(dm->dsetIssued.locate(u"ID", 4));

    restartModule();
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("edtObjectName"))->text(), QStringLiteral("комплекс"));
    EXPECT_TRUE(child<QCheckBox>(QStringLiteral("chkIssuedMax"))->isChecked());
    EXPECT_TRUE(frame->GroupBox(gObject)->Filtered());
    EXPECT_TRUE(frame->GroupBox(gIsuies)->Filtered());
    EXPECT_EQ(keys(dm->dsetObject), std::set<qint64>{1});
    EXPECT_EQ(frame->findChild<TPdfView*>()->Zoom(), 175);
    EXPECT_EQ(child<QTabWidget>(QStringLiteral("pcBrancheBuilding"))->currentWidget()->objectName(),
              QStringLiteral("tshStructure"));
    EXPECT_EQ(dm->dsetBranche.fieldValue(u"ID").toInt64(), 1);
    EXPECT_EQ(dm->dsetBuilding.fieldValue(u"ID").toInt64(), 2);
    EXPECT_EQ(dm->dsetIssued.fieldValue(u"ID").toInt64(), 4);
}

TEST_F(ModuleSettingsTest, PanelSizesAreWrittenAtTheEndAndReadAtTheStartWithoutSize6)
{
    auto* main = child<QSplitter>(QStringLiteral("spl1"));
    ASSERT_TRUE(waitFor([main] { return main->sizes().value(0) > 200; }));
    main->setSizes({450, 830});
    const int left = main->sizes().value(0);
    emit main->splitterMoved(left, 1); // as the user's drag ends
    restartFrame();
    EXPECT_EQ(keptSize(*manager, "Size1"), left);
    EXPECT_TRUE(waitFor([this, left] { return child<QSplitter>(QStringLiteral("spl1"))->sizes().value(0) == left; }));
    // The panes nobody dragged keep no size; the filter panels keep theirs.
    for (const char* name : {"Size2", "Size3", "Size4", "Size5"})
        EXPECT_EQ(keptSize(*manager, name), -1) << name;
    for (const char* name : {"Size7", "Size8", "Size9", "Size10", "Size11"})
        EXPECT_GT(keptSize(*manager, name), 0) << name;
    EXPECT_EQ(keptSize(*manager, "Size7"), 88);
    EXPECT_EQ(keptSize(*manager, "Size6"), -1);

    frame.reset();
    manager->Settings().Store().setInteger(session::TLocalSettings::kProjDocSection, QStringLiteral("Size8"), 140);
    restartFrame();
    EXPECT_EQ(child<QWidget>(QStringLiteral("pnlIssuedFilters"))->maximumHeight(), 140);
    // The strip's tab opens the area as high as the panel and its frame.
    child<QToolButton>(QStringLiteral("dockIssued"))->click();
    auto* area = child<QWidget>(QStringLiteral("pnlDockIssued"));
    EXPECT_TRUE(area->isVisibleTo(frame.get()));
    EXPECT_EQ(area->maximumHeight(), 140 + 23);
}

TEST_F(ModuleSettingsTest, FirstStartShowsEveryPaneReadableWhateverTheScreen)
{
    for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(screen.width());
        frame.reset();
        for (const char* name : {"Size1", "Size2", "Size3", "Size4", "Size5"})
            manager->Settings().Store().erase(session::TLocalSettings::kProjDocSection, QString::fromLatin1(name));

        // As the main window hosts it: made hidden in a window already shown, then shown in the window's area (the
        // screen less the title, menu, tool bar and status line).
        QWidget window;
        auto* area = new QGridLayout(&window);
        area->setContentsMargins(0, 0, 0, 0);
        window.resize(screen - QSize(60, 130));
        window.show();
        frame = std::make_unique<projdoc::TProjDoc>(*dm);
        frame->hide();
        frame->setParent(&window);
        area->addWidget(frame.get(), 0, 0);
        frame->show();
        frame->showingChanged(true);
        const auto width = [this](const char* name) { return child<QWidget>(QString::fromLatin1(name))->width(); };
        waitFor([&] { return width("grpObject") >= 300; }); // the panes are placed once the layout is done
        const auto height = [this](const char* name) { return child<QWidget>(QString::fromLatin1(name))->height(); };
        EXPECT_GE(width("grpObject"), 300);
        EXPECT_GE(width("pcBrancheBuilding"), 230);
        EXPECT_GE(width("dbgdEhAssignment"), 300);
        EXPECT_GE(width("grpIssued"), 550);
        EXPECT_GE(height("grpObject"), 250);
        EXPECT_GE(height("grpAssignment"), 180);
        EXPECT_GE(height("dbgdIssues"), 200);

        // Nothing the user did not drag is kept.
        frame.reset();
        for (const char* name : {"Size1", "Size2", "Size3", "Size4", "Size5"})
            EXPECT_EQ(keptSize(*manager, name), -1) << name;
    }
}

TEST_F(ModuleSettingsTest, ANewGridSortIsKeptAtOnceAndComesBackAfterARestart)
{
    frame->Grid(gObject)->sortByField(QStringLiteral("CH_OBJECT_S_NAME"), false);
    EXPECT_EQ(manager->Settings().Pairs().text(session::TLocalSettings::kGridsSection,
                                               QStringLiteral("dbgdEhObject.SortedFieldsName")),
              QStringLiteral("CH_OBJECT_S_NAME"));
    restartModule();
    const std::vector<db::SortField> sort = frame->Grid(gObject)->sort();
    ASSERT_EQ(sort.size(), 1u);
    EXPECT_EQ(sort[0].field, QStringLiteral("CH_OBJECT_S_NAME"));
}

TEST_F(ModuleSettingsTest, TheRefreshTimerFollowsTheIntervalAndReopensTheLists)
{
    manager->Settings().AutoReFreshInterval = 0;
    restartFrame();
    EXPECT_FALSE(frame->RenewTimer()->isActive()) << "0 stops the refresh";

    manager->Settings().AutoReFreshInterval = 5;
    restartFrame();
    EXPECT_TRUE(frame->RenewTimer()->isActive());
    EXPECT_EQ(frame->RenewTimer()->interval(), 5 * 60000);

    ASSERT_TRUE(goTo(2));
    administer(QStringLiteral("update ROBJECT set CH_OBJECT_S_NAME = 'Склад-2' where ID = 2"));
    auto editorOpen = std::make_unique<session::TAutoRefreshPause>(*manager);
    frame->RenewTimer()->start(1);
    QTest::qWait(50);
    EXPECT_NE(dm->dsetObject.fieldValue(u"CH_OBJECT_S_NAME").toString(), QStringLiteral("Склад-2"))
        << "no refresh while an editor is open";
    editorOpen.reset();
    EXPECT_TRUE(waitFor(
        [this] { return dm->dsetObject.fieldValue(u"CH_OBJECT_S_NAME").toString() == QStringLiteral("Склад-2"); }));
    EXPECT_EQ(dm->dsetObject.fieldValue(u"ID").toInt64(), 2) << "the user keeps his place";
}

} // namespace
