// The tree and the level grid of the bill of materials, and what a user may see of it.
#include "BomFixture.h"
#include "bom/Bom.CellLook.h"
#include "ui/DbGrid.h"
#include "ui/DbGridView.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>

namespace {

using bom::TfrmSpec;

class BomTreeTest : public BomFixture {};

TEST_F(BomTreeTest, ShowingBuildsTheRootAndTheTopLevel)
{
    TfrmSpec& frame = ivanov->show(kIssue);
    QTreeWidget& tree = frame.Tree();
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree.topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("Состав"));
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(tree.currentItem(), root);
    EXPECT_EQ(children(root), (QStringList{QStringLiteral("Б1"), QStringLiteral("Кр1")}));
    EXPECT_EQ(TfrmSpec::NodeInfo(root).ElementId, -1);
    EXPECT_EQ(TfrmSpec::NodeInfo(child(root, QStringLiteral("Кр1"))).ElementId, kCage);
    EXPECT_EQ(TfrmSpec::NodeInfo(child(root, QStringLiteral("Кр1"))).ElementInIssueId, 10000001);
    // The grid lists the root's children in the same order; the container shows an expand button only.
    EXPECT_EQ(level(), (QStringList{QStringLiteral("Б1"), QStringLiteral("Кр1")}));
    EXPECT_EQ(child(root, QStringLiteral("Кр1"))->childCount(), 1);
    EXPECT_EQ(child(root, QStringLiteral("Б1"))->childCount(), 0);
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
}

TEST_F(BomTreeTest, ExpandingReadsTheContentAndSelectingOpensItInTheGrid)
{
    TfrmSpec& frame = ivanov->show(kIssue);
    QTreeWidgetItem* cage = child(frame.Tree().topLevelItem(0), QStringLiteral("Кр1"));
    cage->setExpanded(true);
    EXPECT_EQ(children(cage), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    frame.Tree().setCurrentItem(cage);
    EXPECT_EQ(level(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(ivanov->dm->LevelParentId(), kCage);
    // A collapsed node reads again what others added meanwhile; an expanded one is left alone.
    administer(QStringLiteral("insert into R06ELEMENT (PK_ELEMENT_ID, FK_ELEMENTTYPE_ID, FK_PROFILE_ID, FK_CLASSMAIN, "
                              "CH_POS_NAME, N_LENGTH) values (10000090, 2, 1, 101, '3', 1000)"));
    administer(QStringLiteral("insert into R06ELEMENTREL (FK_ISSUE_ID, FK_ELEMENT_ID, N_QUANTITY, FK_PARENT_ELEM_ID) "
                              "values (2, 10000090, 1, :P)"),
               {kCage});
    cage->setExpanded(true);
    EXPECT_EQ(cage->childCount(), 2);
    cage->setExpanded(false);
    cage->setExpanded(true);
    EXPECT_EQ(children(cage), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

TEST_F(BomTreeTest, LevelDownAndUpFollowTheTree)
{
    TfrmSpec& frame = ivanov->show(kIssue);
    ASSERT_TRUE(pick(QStringLiteral("Кр1")));
    ASSERT_TRUE(ivanov->run(action(frame, "acLevelDown")));
    EXPECT_EQ(frame.Tree().currentItem()->text(0), QStringLiteral("Кр1"));
    EXPECT_EQ(level(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    ASSERT_TRUE(ivanov->run(action(frame, "acLevelUp")));
    EXPECT_EQ(frame.Tree().currentItem()->text(0), QStringLiteral("Состав"));
    EXPECT_EQ(level(), (QStringList{QStringLiteral("Б1"), QStringLiteral("Кр1")}));
    // Nothing above the root.
    ASSERT_TRUE(ivanov->run(action(frame, "acLevelUp")));
    EXPECT_EQ(frame.Tree().currentItem()->text(0), QStringLiteral("Состав"));
}

// No issue chosen, an issue of an album the user may not see, and a key the database does not know all open the
// same empty tree; nothing is read or written on their behalf.
TEST_F(BomTreeTest, AnIssueTheUserMayNotSeeOpensNothing)
{
    for (qint64 issue : {qint64(-1), kHiddenIssue, qint64(987654321)}) {
        SCOPED_TRACE(issue);
        if (issue == kHiddenIssue)
            administer(QStringLiteral("insert into R06ELEMENTREL (FK_ISSUE_ID, FK_ELEMENT_ID, N_QUANTITY) values (3, "
                                      ":E, 1)"),
                       {kConcrete});
        TfrmSpec& frame = ivanov->show(issue);
        QTreeWidgetItem* root = frame.Tree().topLevelItem(0);
        EXPECT_EQ(root->text(0), QStringLiteral("Состав"));
        EXPECT_EQ(root->childCount(), 0);
        EXPECT_TRUE(ivanov->dm->dsetLevelSpec.isEmpty());
        EXPECT_EQ(frame.LevelGrid().emptyText(), QStringLiteral("Элементы отсутствуют"));
        EXPECT_FALSE(ui::GetActionEnabled(action(frame, "acInsElem1")));
        EXPECT_FALSE(frame.ConfigCombo().isEnabled());
    }
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
}

// Below W the module shows the bill of materials and says it is read only; showing it stores nothing.
TEST_F(BomTreeTest, AReaderSeesTheTreeAndCannotChangeIt)
{
    administer(QStringLiteral("update RISSUED set FK_CONFIG_ID = 'MTK' where ID = 5"));
    administer(QStringLiteral("insert into R06ELEMENTREL (FK_ISSUE_ID, FK_ELEMENT_ID, N_QUANTITY) values (5, :E, 2)"),
               {kConcrete});
    TfrmSpec& frame = ivanov->show(kReadOnlyIssue);
    EXPECT_EQ(children(frame.Tree().topLevelItem(0)), QStringList{QStringLiteral("Б1")});
    EXPECT_EQ(level(), QStringList{QStringLiteral("Б1")});
    EXPECT_EQ(frame.findChild<QLabel*>(QStringLiteral("lbReadOnly"))->text(),
              QStringLiteral("Только просмотр: нет права на изменение альбома выпуска"));
    for (const char* name : {"acInsElem1", "acInsElem5", "acEditElem", "acDelElem", "acCopyToPlace", "acInsImageEmpty"})
        EXPECT_FALSE(ui::GetActionEnabled(action(frame, name))) << name;
    EXPECT_TRUE(ui::GetActionEnabled(action(frame, "acShowSpec_M3Report")));
    EXPECT_FALSE(frame.ConfigCombo().isEnabled());
    EXPECT_EQ(frame.SpecConfig(), QStringLiteral("MTK"));
    // Typing into an editor does not start an edit.
    auto* name = frame.findChild<QLineEdit*>(QStringLiteral("DBEditEhCH_POS_NAME"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_FALSE(ivanov->run(action(frame, "acEditElem")));
    EXPECT_FALSE(ivanov->dm->dsetLevelSpec.isEditing());
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
    // The server refuses the reader as well.
    EXPECT_ANY_THROW(ivanov->dm->SetConfig(kReadOnlyIssue, QStringLiteral("ASR")));
    EXPECT_EQ(column(QStringLiteral("select FK_CONFIG_ID from RISSUED where ID = 5")), QStringList{"MTK"});
}

// A row whose mass could not be computed (a profile type without total) is red; the total has three decimals.
TEST_F(BomTreeTest, RowsWithoutMassAreRedAndTotalsHaveThreeDecimals)
{
    administer(QStringLiteral("update R06ELEMENTREL set N_QUANTITY = null where PK_ELEMENTREL_ID = 10000004"));
    TfrmSpec& frame = ivanov->show(kIssue);
    auto* look = qobject_cast<bom::TSpecCellLook*>(frame.LevelGrid().view()->itemDelegate());
    ASSERT_NE(look, nullptr);
    ASSERT_EQ(level(), (QStringList{"Б1", "Кр1"}));
    EXPECT_TRUE(look->MassMissing(0));
    EXPECT_FALSE(look->MassMissing(1));
    const QAbstractItemModel* model = frame.LevelGrid().view()->model();
    const int total = frame.LevelGrid().columnOfField(u"F_TOTAL_POSITION");
    QStyleOptionViewItem base;
    base.initFrom(frame.LevelGrid().view());
    const QStyleOptionViewItem red = look->cellOption(model->index(0, total), base);
    EXPECT_EQ(red.palette.color(QPalette::Text), QColor(255, 0, 0));
    const QStyleOptionViewItem cage = look->cellOption(model->index(1, total), base);
    EXPECT_NE(cage.palette.color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(cage.text, QLocale().toString(107.84, 'f', 3));
}

// A bar whose mass could not be computed (its profile has no unit mass, so no own mass is stored) has no masses
// in the level, not a mass of 0, and is red; its neighbour with a mass is not.
TEST_F(BomTreeTest, ABarWithoutAComputedMassIsRedNotZero)
{
    administer(QStringLiteral("update R06PROFILE set F_MASS = null where PK_PROFILE_ID = (select FK_PROFILE_ID from "
                              "R06ELEMENT where PK_ELEMENT_ID = :E)"),
               {kBar1});
    administer(QStringLiteral("update R06ELEMENT set F_TOTAL = null where PK_ELEMENT_ID = :E"), {kBar1});
    TfrmSpec& frame = ivanov->show(kIssue);
    ASSERT_TRUE(pick(QStringLiteral("Кр1")));
    ASSERT_TRUE(ivanov->run(action(frame, "acLevelDown")));
    auto* look = qobject_cast<bom::TSpecCellLook*>(frame.LevelGrid().view()->itemDelegate());
    ASSERT_NE(look, nullptr);
    db::DataSet& levelSet = ivanov->dm->dsetLevelSpec;
    ASSERT_TRUE(pick(QStringLiteral("1")));
    EXPECT_FALSE(levelSet.fieldValue(u"F_TOTAL_INCLUDE_CHILD").hasValue());
    EXPECT_FALSE(levelSet.fieldValue(u"F_TOTAL_POSITION").hasValue());
    EXPECT_TRUE(look->MassMissing(levelSet.currentRow()));
    ASSERT_TRUE(pick(QStringLiteral("2")));
    EXPECT_TRUE(levelSet.fieldValue(u"F_TOTAL_POSITION").hasValue());
    EXPECT_FALSE(look->MassMissing(levelSet.currentRow()));
}

// The mass columns show a mass of ten tonnes and more whole at their default width, also in the selected row's bold.
TEST_F(BomTreeTest, TheMassColumnsShowATonneWhole)
{
    TfrmSpec& frame = ivanov->show(kIssue);
    QFont bold = frame.LevelGrid().view()->font();
    bold.setBold(true);
    const int needed = QFontMetrics(bold).horizontalAdvance(QLocale().toString(10061.625, 'f', 3)) + 8;
    for (const char16_t* field : {u"F_TOTAL_INCLUDE_CHILD", u"F_TOTAL_POSITION"}) {
        SCOPED_TRACE(QString::fromUtf16(field).toStdString());
        EXPECT_GE(frame.LevelGrid().columnWidth(QStringView(field)), needed);
    }
}

// "Кол-во" shows a quantity in the thousands whole, also in the selected row's bold.
TEST_F(BomTreeTest, TheQuantityColumnShowsThousandsWhole)
{
    TfrmSpec& frame = ivanov->show(kIssue);
    QFont bold = frame.LevelGrid().view()->font();
    bold.setBold(true);
    const int needed = QFontMetrics(bold).horizontalAdvance(QLocale().toString(10061.5, 'f', 2)) + 8;
    EXPECT_GE(frame.LevelGrid().columnWidth(u"N_QUANTITY"), needed);
}

// The first four columns stay in place while the grid scrolls sideways; a click there chooses the row.
TEST_F(BomTreeTest, TheFirstFourColumnsAreFrozen)
{
    TfrmSpec& frame = ivanov->show(kIssue);
    QTableView* table = frame.LevelGrid().view();
    auto* frozen = frame.findChild<QTableView*>(table->objectName() + QStringLiteral("Frozen"));
    ASSERT_NE(frozen, nullptr);
    QStringList shown;
    for (int column = 0; column < frozen->model()->columnCount(); ++column) {
        if (!frozen->isColumnHidden(column))
            shown << frame.LevelGrid().fieldOfColumn(column);
    }
    EXPECT_EQ(shown, (QStringList{"N_CHILDCOUNT", "N_USINGCOUNT", "N_ELEMENT_PICTURE_NUM", "CH_POS_NAME"}));
    const QRect before = frozen->geometry();
    table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
    EXPECT_EQ(frozen->geometry(), before);
    EXPECT_GT(frozen->width(), 0);
    frozen->selectionModel()->setCurrentIndex(frozen->model()->index(1, 3),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(ivanov->dm->dsetLevelSpec.fieldValue(u"CH_POS_NAME").toString(), QStringLiteral("Кр1"));
}

} // namespace
