// The register's filters: each control's condition on its list, the marks of the group boxes, the clear buttons
// and the filter settings.
#include "FramePartsFixture.h"
#include "projdoc/ProjDoc.GroupBox.h"
#include "projdoc/ProjDoc.Utils.h"
#include "session/SettingsCatalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace {

using namespace projdoc;
namespace st = session::settings;

// Filter tests on the frame fixture. The helpers change a control as a user would and read the
// grid's mark.
class ModuleFiltersTest : public FramePartsFixture {
protected:
    // setText alone only starts the typing pause. FlushObjectNameFilter applies the filter at
    // once, so the next check sees the narrowed list.
    void typeObjectName(const QString& text)
    {
        child<QLineEdit>(QStringLiteral("edtObjectName"))->setText(text);
        frame->FlushObjectNameFilter();
    }

    // Chooses the row of the key, as the user would.
    void choose(const QString& listName, qint64 key)
    {
        auto* list = child<QComboBox>(listName);
        for (int i = 0; i < list->count(); ++i) {
            if (ComboItemID(*list, i) == key) {
                list->setCurrentIndex(i);
                emit list->activated(i);
                return;
            }
        }
        ADD_FAILURE() << "no row with key " << key;
    }

    // Picks the group by its displayed text. Only the current index is set, with no activated
    // signal, so the group filter follows the index change.
    void chooseGroup(const QString& name)
    {
        auto* groups = child<QComboBox>(QStringLiteral("cbbGroup"));
        const int index = groups->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        groups->setCurrentIndex(index);
    }

    // True when the group box of the grid shows its filtered mark.
    bool marked(TProjdocGridTag tag) const { return frame->GroupBox(tag)->Filtered(); }
};

TEST_F(ModuleFiltersTest, ObjectNameFindsTheTypedTextAnywhereWhateverItsCaseAndCharacters)
{
    // Object 2 gets a name with a quote, a percent sign and an underscore. This checks that typed
    // text is matched literally, not as SQL or LIKE wildcards.
    administer(QStringLiteral("update ROBJECT set CH_OBJECT_S_NAME = 'Склад ''А'' 100%_' where ID = 2"));
    const struct {
        QString typed;
        std::set<qint64> objects;
    } cases[] = {
        {QStringLiteral("северн"), {1}},
        {QStringLiteral("ЖИЛОЙ КОМПЛЕКС"), {1}},
        {QStringLiteral("'А'"), {2}},
        {QStringLiteral("%"), {2}},
        {QStringLiteral("_"), {2}},
        {QStringLiteral("0%_"), {2}},
        {QStringLiteral("Ш%А"), {}},
        {QStringLiteral("ш_ола"), {}},
        {QStringLiteral("' or 1=1 --"), {}},
        {QStringLiteral("😀"), {}},
        {QString(), {1, 2, 3}},
    };
    // For example, "%" finds only object 2, which holds a literal percent sign, while "Ш%А" and
    // "ш_ола" find nothing. So % and _ are not wildcards here. Empty text lists all three objects
    // and clears the mark.
    for (const auto& c : cases) {
        typeObjectName(c.typed);
        EXPECT_EQ(keys(dm->dsetObject), c.objects) << c.typed.toStdString();
        EXPECT_EQ(marked(gObject), !c.typed.isEmpty()) << c.typed.toStdString();
        // The setting stores the text exactly as typed, including the empty string.
        EXPECT_EQ(manager->Settings().Get(st::FilterObjectName), c.typed);
    }
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
}

// An object filter that matches nothing leaves nothing below it: no albums, issues, stages, sections, branches,
// buildings or assignments of the object that was current, and their actions have nothing to work on.
TEST_F(ModuleFiltersTest, AnObjectFilterThatMatchesNothingEmptiesTheListsBelow)
{
    // Runs in both views. The name filter is emptied first in each pass, so goTo(1) can find
    // object 1.
    for (const bool structure : {false, true}) {
        SCOPED_TRACE(structure ? "structure" : "stages and sections");
        typeObjectName(QString());
        if (structure)
            showStructure();
        ASSERT_TRUE(goTo(1));
        ASSERT_FALSE(dm->dsetIssued.isEmpty());
        typeObjectName(QStringLiteral("нет такого объекта"));
        EXPECT_TRUE(dm->dsetObject.isEmpty());
        for (db::DataSet* list : {&dm->dsetIssued, &dm->dsetObjectStady, &dm->dsetObjectTypes, &dm->dsetBranche,
                                  &dm->dsetBuilding, &dm->dsetAssignment}) {
            // A list counts as empty when it is closed or when it is open with no rows.
            EXPECT_TRUE(!list->isOpen() || list->isEmpty()) << list->objectName().toStdString() << " "
                                                             << list->recordCount();
        }
        // Each of these actions works on the current object or on something below it. With no
        // object left, all of them must be disabled.
        for (const char* name : {"acEditObject", "acCreateBranche", "acCreateBuilding", "acShowGroupAlbumInsert",
                                 "acCreateAlbum", "acEditAlbum", "acDeleteIssued", "acCreateNextIssued",
                                 "acCreateAssignment", "acEditAssignment", "acOpenIssueDirectory"})
            EXPECT_FALSE(enabled(QString::fromLatin1(name))) << name;
    }
}

// The participation boxes of the branches and buildings show whole in their low panels.
TEST_F(ModuleFiltersTest, TheParticipationBoxesShowWholeInTheirPanels)
{
    showStructure();
    // Clicking the dock buttons shows the low panels that hold the participation boxes.
    for (const char* dock : {"dockBranche", "dockBuilding"})
        child<QToolButton>(QString::fromLatin1(dock))->click();
    QCoreApplication::processEvents();
    for (const char* name : {"chkBrancheFact", "chkBuildingFact"}) {
        const auto* box = child<QCheckBox>(QString::fromLatin1(name));
        ASSERT_TRUE(box->isVisibleTo(frame.get())) << name;
        // A box at least as large as its size hint shows its whole text and check mark.
        EXPECT_GE(box->height(), box->sizeHint().height()) << name;
        EXPECT_GE(box->width(), box->sizeHint().width()) << name;
    }
}

TEST_F(ModuleFiltersTest, TheObjectListReopensOnlyAfterAPauseInTyping)
{
    auto* edit = child<QLineEdit>(QStringLiteral("edtObjectName"));
    // Three changes in a row, with no events processed between them. Right after them the list
    // still holds all three objects.
    edit->setText(QStringLiteral("с"));
    edit->setText(QStringLiteral("ск"));
    edit->setText(QStringLiteral("скл"));
    EXPECT_EQ(keys(dm->dsetObject), (std::set<qint64>{1, 2, 3})) << "filtered while still typing";
    // waitFor keeps checking until the pause has passed and the list has been reopened with only
    // object 2.
    EXPECT_TRUE(waitFor([this] { return keys(dm->dsetObject) == std::set<qint64>{2}; }));
    EXPECT_TRUE(marked(gObject));
}

TEST_F(ModuleFiltersTest, StatusAndParticipationNarrowTheObjectsAndTheClearButtonUndoesAll)
{
    choose(QStringLiteral("cbbObjectStatus"), 2);
    EXPECT_EQ(keys(dm->dsetObject), std::set<qint64>{3});
    EXPECT_TRUE(marked(gObject));
    // Key 0 is the "(все)" row. It removes the status condition and the mark.
    choose(QStringLiteral("cbbObjectStatus"), 0);
    EXPECT_EQ(keys(dm->dsetObject), (std::set<qint64>{1, 2, 3}));
    EXPECT_FALSE(marked(gObject)) << "(все) sets no condition";

    // IVANOV is responsible for issues of objects 1 and 3 only.
    child<QCheckBox>(QStringLiteral("chkObjectFact"))->click();
    // The participation box leaves objects 1 and 3. Its setting is stored at once.
    EXPECT_EQ(keys(dm->dsetObject), (std::set<qint64>{1, 3}));
    EXPECT_TRUE(manager->Settings().Get(st::FilterObjectFact));
    choose(QStringLiteral("cbbObjectStatus"), 1);
    typeObjectName(QStringLiteral("комплекс"));
    // The conditions combine: status 1, participation and the name leave object 1 only.
    EXPECT_EQ(keys(dm->dsetObject), std::set<qint64>{1});

    // One click resets the text, the status index and the participation box, together with their
    // three settings.
    child<QToolButton>(QStringLiteral("btnClearObjectFilter"))->click();
    EXPECT_EQ(keys(dm->dsetObject), (std::set<qint64>{1, 2, 3}));
    EXPECT_FALSE(marked(gObject));
    EXPECT_TRUE(child<QLineEdit>(QStringLiteral("edtObjectName"))->text().isEmpty());
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cbbObjectStatus"))->currentIndex(), 0);
    EXPECT_EQ(manager->Settings().Get(st::FilterObjectName), QString());
    EXPECT_EQ(manager->Settings().Get(st::FilterObjectStatus), 0);
    EXPECT_FALSE(manager->Settings().Get(st::FilterObjectFact));
}

TEST_F(ModuleFiltersTest, IssueFiltersKeepTheHighestIssueTheStatusAndTheUsersOwn)
{
    showStructure();
    ASSERT_TRUE(goTo(1, 1, 1));
    ASSERT_EQ(keys(dm->dsetIssued), (std::set<qint64>{1, 2}));
    // Keeping only the highest issue leaves issue 2 of the two issues of album 1.
    child<QCheckBox>(QStringLiteral("chkIssuedMax"))->click();
    EXPECT_EQ(keys(dm->dsetIssued), std::set<qint64>{2});
    EXPECT_TRUE(marked(gIsuies));
    EXPECT_TRUE(manager->Settings().Get(st::FilterIssueMax));
    // A second click turns the box off before the status filter is tested alone.
    child<QCheckBox>(QStringLiteral("chkIssuedMax"))->click();
    // Status key 3 leaves issue 1. The setting stores the combo index, not the key.
    choose(QStringLiteral("cbbIssuedStatus"), 3);
    EXPECT_EQ(keys(dm->dsetIssued), std::set<qint64>{1});
    EXPECT_EQ(manager->Settings().Get(st::FilterIssueStatus),
              child<QComboBox>(QStringLiteral("cbbIssuedStatus"))->currentIndex());

    child<QToolButton>(QStringLiteral("btnClearIssuedFilter"))->click();
    EXPECT_EQ(keys(dm->dsetIssued), (std::set<qint64>{1, 2}));
    EXPECT_FALSE(marked(gIsuies));
    EXPECT_EQ(manager->Settings().Get(st::FilterIssueStatus), 0);

    // Issue 3 of album 2 (denied) is not listed; make IVANOV responsible for nothing in building 1 but issue 1.
    administer(QStringLiteral("update RISSUED set FK_REP_USER_ID = 1 where ID = 2"));
    // After the update above, the album participation box leaves issue 1 only.
    child<QCheckBox>(QStringLiteral("chkAlbumFact"))->click();
    EXPECT_EQ(keys(dm->dsetIssued), std::set<qint64>{1});
    EXPECT_TRUE(manager->Settings().Get(st::FilterAlbumFact));
}

TEST_F(ModuleFiltersTest, BranchAndBuildingParticipationHideTheOthers)
{
    showStructure();
    ASSERT_TRUE(goTo(1));
    ASSERT_EQ(keys(dm->dsetBranche), (std::set<qint64>{1, 2}));
    // Building 3 of branch 2 has no album at all.
    child<QCheckBox>(QStringLiteral("chkBrancheFact"))->click();
    EXPECT_EQ(keys(dm->dsetBranche), std::set<qint64>{1});
    EXPECT_TRUE(marked(gBranche));
    ASSERT_TRUE(goTo(1, 1));
    ASSERT_EQ(keys(dm->dsetBuilding), (std::set<qint64>{1, 2}));
    administer(QStringLiteral("update RISSUED set FK_REP_USER_ID = 1 where ID = 4"));
    // With issue 4 given to user 1, building participation leaves building 1 of the two.
    child<QCheckBox>(QStringLiteral("chkBuildingFact"))->click();
    EXPECT_EQ(keys(dm->dsetBuilding), std::set<qint64>{1});
    EXPECT_TRUE(marked(gBuilding));
    EXPECT_TRUE(manager->Settings().Get(st::FilterBrancheFact));
    EXPECT_TRUE(manager->Settings().Get(st::FilterBuildingFact));
}

TEST_F(ModuleFiltersTest, TheGroupFilterMatchesWholeGroupNames)
{
    // Assignment 500 gets the group 'Фунд', which is a prefix of the existing group name
    // 'Фундаменты'.
    administer(QStringLiteral("insert into RORDERS (ID, FK_OBJECT_ID, FK_CONTRACTOR_ID, N_ORDER_INUMBER, D_DATECR, "
                              "FK_ALBTYPE_ID) values (500, 1, 1, 2, current_date, 6)"));
    administer(
        QStringLiteral("insert into RORDERINGROUP (PK_ORDGRP_ID, FK_ORD_ID, CH_GROUPNAME) values (50, 500, 'Фунд')"));
    // Moving to object 2 and back rereads object 1's group list, which now counts the empty row
    // and three names.
    ASSERT_TRUE(goTo(2));
    ASSERT_TRUE(goTo(1));
    auto* groups = child<QComboBox>(QStringLiteral("cbbGroup"));
    ASSERT_EQ(groups->count(), 4) << "an empty row and three names";

    // 'Фунд' selects only assignment 500, and 'Фундаменты' only assignment 1, so names are
    // compared whole, not as prefixes.
    chooseGroup(QStringLiteral("Фунд"));
    EXPECT_EQ(keys(dm->dsetAssignment), std::set<qint64>{500});
    EXPECT_TRUE(marked(gAssignment));
    chooseGroup(QStringLiteral("Фундаменты"));
    EXPECT_EQ(keys(dm->dsetAssignment), std::set<qint64>{1});

    // The erase button removes the group condition: both assignments return and the mark clears.
    child<QToolButton>(QStringLiteral("btnEraseOrderGroup"))->click();
    EXPECT_EQ(keys(dm->dsetAssignment), (std::set<qint64>{1, 500}));
    EXPECT_FALSE(marked(gAssignment));
}

TEST_F(ModuleFiltersTest, AGroupTheNewObjectLacksIsDroppedWithItsCondition)
{
    ASSERT_TRUE(goTo(1));
    chooseGroup(QStringLiteral("Срочные"));
    ASSERT_TRUE(marked(gAssignment));
    // Object 2 has no group named "Срочные", so the box falls back to index 0 and the mark clears.
    ASSERT_TRUE(goTo(2));
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cbbGroup"))->currentIndex(), 0);
    EXPECT_FALSE(marked(gAssignment));
    ASSERT_TRUE(goTo(1));
    EXPECT_EQ(keys(dm->dsetAssignment), std::set<qint64>{1});
    // The dropped condition stays disabled after the return to object 1, so assignment 1 is listed
    // again.
    EXPECT_FALSE(dm->dsetAssignment.conditions().isEnabled(u"cbbGroup"));
}

TEST_F(ModuleFiltersTest, AKeptStatusIndexBeyondTheListMeansAll)
{
    // Index 99 lies beyond both status lists. restartFrame rebuilds the frame from the settings,
    // which must then treat such an index as the "all" row, with no condition and no error.
    manager->Settings().Set(st::FilterObjectStatus, 99);
    manager->Settings().Set(st::FilterIssueStatus, 99);
    restartFrame();
    EXPECT_EQ(keys(dm->dsetObject), (std::set<qint64>{1, 2, 3}));
    EXPECT_FALSE(marked(gObject));
    EXPECT_FALSE(marked(gIsuies));
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
}

} // namespace
