// What the register module keeps between sessions, and its periodic refresh.
#include "FramePartsFixture.h"
#include "projdoc/ProjDoc.GroupBox.h"
#include "projdoc/ProjDoc.PdfView.h"
#include "session/LocalSettings.h"
#include "session/SettingsCatalogue.h"

#include <QCheckBox>
#include <QComboBox>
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
    return manager.Store().integer(session::TLocalSettings::kProjDocSection, QString::fromLatin1(name), -1);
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
    main->setSizes({450, 830});
    const int left = main->sizes().value(0);
    restartFrame();
    EXPECT_EQ(keptSize(*manager, "Size1"), left);
    EXPECT_EQ(child<QSplitter>(QStringLiteral("spl1"))->sizes().value(0), left);
    for (const char* name : {"Size2", "Size3", "Size4", "Size5", "Size7", "Size8", "Size9", "Size10", "Size11"})
        EXPECT_GT(keptSize(*manager, name), 0) << name;
    EXPECT_EQ(keptSize(*manager, "Size7"), 88);
    EXPECT_EQ(keptSize(*manager, "Size6"), -1);

    frame.reset();
    manager->Store().setInteger(session::TLocalSettings::kProjDocSection, QStringLiteral("Size8"), 140);
    restartFrame();
    EXPECT_EQ(child<QWidget>(QStringLiteral("pnlIssuedFilters"))->maximumHeight(), 140);
    // The strip's tab opens the area as high as the panel and its frame.
    child<QToolButton>(QStringLiteral("dockIssued"))->click();
    auto* area = child<QWidget>(QStringLiteral("pnlDockIssued"));
    EXPECT_TRUE(area->isVisibleTo(frame.get()));
    EXPECT_EQ(area->maximumHeight(), 140 + 23);
}

TEST_F(ModuleSettingsTest, ANewGridSortIsKeptAtOnceAndComesBackAfterARestart)
{
    frame->Grid(gObject)->sortByField(QStringLiteral("CH_OBJECT_S_NAME"), false);
    EXPECT_EQ(
        manager->Pairs().text(session::TLocalSettings::kGridsSection, QStringLiteral("dbgdEhObject.SortedFieldsName")),
        QStringLiteral("CH_OBJECT_S_NAME"));
    restartModule();
    const std::vector<db::SortField> sort = frame->Grid(gObject)->sort();
    ASSERT_EQ(sort.size(), 1u);
    EXPECT_EQ(sort[0].field, QStringLiteral("CH_OBJECT_S_NAME"));
}

TEST_F(ModuleSettingsTest, TheRefreshTimerFollowsTheIntervalAndReopensTheLists)
{
    manager->AutoReFreshInterval = 0;
    restartFrame();
    EXPECT_FALSE(frame->RenewTimer()->isActive()) << "0 stops the refresh";

    manager->AutoReFreshInterval = 5;
    restartFrame();
    EXPECT_TRUE(frame->RenewTimer()->isActive());
    EXPECT_EQ(frame->RenewTimer()->interval(), 5 * 60000);

    ASSERT_TRUE(goTo(2));
    administer(QStringLiteral("update ROBJECT set CH_OBJECT_S_NAME = 'Склад-2' where ID = 2"));
    manager->IsAutoRefreshable = false;
    frame->RenewTimer()->start(1);
    QTest::qWait(50);
    EXPECT_NE(dm->dsetObject.fieldValue(u"CH_OBJECT_S_NAME").toString(), QStringLiteral("Склад-2"))
        << "no refresh while an editor is open";
    manager->IsAutoRefreshable = true;
    EXPECT_TRUE(waitFor(
        [this] { return dm->dsetObject.fieldValue(u"CH_OBJECT_S_NAME").toString() == QStringLiteral("Склад-2"); }));
    EXPECT_EQ(dm->dsetObject.fieldValue(u"ID").toInt64(), 2) << "the user keeps his place";
}

} // namespace
