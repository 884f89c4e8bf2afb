/*
 * Tests projdoc::TfrmIssueTree, which shows the register as object, branch, building, album and
 * issue levels and reads each level only when its parent is expanded. ReBuildTree reads the
 * objects alone and gives each one a placeholder child so it can still be expanded. Expanding a
 * node reads its children from the database as it is at that moment. ExpandTreeByIssueID opens the
 * path down to one issue and selects it. The fixture keeps every selection the tree reports
 * through its callback, and the tests find nodes with FindNodeByData, which returns null for
 * anything not loaded. Further checks cover placeholder shape, refused reads and the
 * level-to-level mapping.
 */
#include "ProjDocFixture.h"
#include "support/app/RecordedErrors.h"
#include "projdoc/ProjDoc.Tree.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

using projdoc::TfrmIssueTree;
using projdoc::TNodeData;

// The issue tree on the demo register as IVANOV (album 2 denied): object 1 has branches 1 (buildings 1 and 2) and
// 2 (building 3, no album); building 1 shows album 1 with issues 1 and 2. Database errors are recorded as the error
// dialog would show them, and every selection the tree reports is kept.
class IssueTreeTest : public ProjDocFixture {
protected:
    void SetUp() override
    {
        // The base fixture runs first because the tree needs its data module context.
        ProjDocFixture::SetUp();
        errors = std::make_unique<vntest::RecordedErrors>();
        // The callback appends every reported node to selections, and the tests read that list to
        // see what the owner was told.
        tree = std::make_unique<TfrmIssueTree>(dm->Context(), &host,
                                               [this](const TNodeData& data) { selections.push_back(data); });
    }

    void TearDown() override
    {
        // The tree is destroyed first, in the reverse order of SetUp, so it no longer exists when
        // its context goes away in the base TearDown.
        tree.reset();
        errors.reset();
        ProjDocFixture::TearDown();
    }

    // A null result means the node was never read or was dropped, which several tests use to prove
    // that a level stayed unloaded.
    QTreeWidgetItem* node(qint64 id, projdoc::TTreeLevelName level) const { return tree->FindNodeByData({id, level}); }

    // The captions of a node's children (the top level when null).
    QStringList childTexts(QTreeWidgetItem* parent) const
    {
        QStringList texts;
        // A null parent means the tree's top-level items.
        const int count = parent ? parent->childCount() : tree->Tree()->topLevelItemCount();
        for (int i = 0; i < count; ++i)
            texts << (parent ? parent->child(i) : tree->Tree()->topLevelItem(i))->text(0);
        return texts;
    }

    static bool hasPlaceholder(QTreeWidgetItem* item)
    {
        // A placeholder is a single child that carries no node data and whose caption is
        // PlaceholderText. It is what keeps the expand button on a node that has not been read
        // yet.
        return item->childCount() == 1 && !TfrmIssueTree::NodeData(item->child(0)) &&
               item->child(0)->text(0) == TfrmIssueTree::PlaceholderText();
    }

    // Walks every item depth-first with an explicit stack and counts only items that carry node
    // data, so placeholders are not counted. Just after ReBuildTree the count is 3, one for each
    // object.
    int loadedNodeCount() const
    {
        int count = 0;
        std::vector<QTreeWidgetItem*> pending;
        for (int i = 0; i < tree->Tree()->topLevelItemCount(); ++i)
            pending.push_back(tree->Tree()->topLevelItem(i));
        while (!pending.empty()) {
            QTreeWidgetItem* item = pending.back();
            pending.pop_back();
            count += TfrmIssueTree::NodeData(item) ? 1 : 0;
            for (int i = 0; i < item->childCount(); ++i)
                pending.push_back(item->child(i));
        }
        return count;
    }

    QWidget host;
    std::unique_ptr<vntest::RecordedErrors> errors;
    std::vector<TNodeData> selections;
    std::unique_ptr<TfrmIssueTree> tree;
};

TEST_F(IssueTreeTest, NothingIsReadBeforeTheRebuildAndTheRebuildReadsTheObjectsOnly)
{
    EXPECT_EQ(tree->Tree()->topLevelItemCount(), 0);
    EXPECT_EQ(tree->parentWidget(), &host);
    // The indentation is expected to be 19 pixels.
    EXPECT_EQ(tree->Tree()->indentation(), 19);

    tree->ReBuildTree();
    EXPECT_EQ(childTexts(nullptr),
              (QStringList{QStringLiteral("1. Жилой комплекс «Северный»"), QStringLiteral("2. Склад готовой продукции"),
                           QStringLiteral("3. Школа на 550 мест")}));
    for (int i = 0; i < 3; ++i) {
        QTreeWidgetItem* object = tree->Tree()->topLevelItem(i);
        EXPECT_TRUE(hasPlaceholder(object)) << i;
        // Top-level item i holds object record i + 1 at the object level.
        EXPECT_EQ(*TfrmIssueTree::NodeData(object), TNodeData(i + 1, projdoc::tlObject));
    }
    // On failure all recorded database errors are printed, one per line.
    EXPECT_TRUE(errors->messages.isEmpty()) << errors->messages.join(u'\n').toStdString();
}

TEST_F(IssueTreeTest, ExpandingReadsOneLevelAndOnlyRowsWithChildrenCanBeExpanded)
{
    tree->ReBuildTree();
    node(1, projdoc::tlObject)->setExpanded(true);
    EXPECT_EQ(childTexts(node(1, projdoc::tlObject)),
              (QStringList{QStringLiteral("(1) Первая очередь"), QStringLiteral("(2) Вторая очередь")}));
    // Branch 1 is still collapsed, so its buildings have not been read.
    EXPECT_FALSE(node(1, projdoc::tlBuilding)) << "nothing below a collapsed node is read";

    node(2, projdoc::tlBranche)->setExpanded(true);
    QTreeWidgetItem* emptyBuilding = node(3, projdoc::tlBuilding);
    ASSERT_TRUE(emptyBuilding);
    EXPECT_EQ(emptyBuilding->childCount(), 0) << "a building without albums shows no expand button";

    node(1, projdoc::tlBranche)->setExpanded(true);
    node(1, projdoc::tlBuilding)->setExpanded(true);
    // Building 1 shows one album, because album 2 is denied to IVANOV.
    EXPECT_EQ(childTexts(node(1, projdoc::tlBuilding)).size(), 1) << "the denied album stays out";
    node(1, projdoc::tlAlbum)->setExpanded(true);
    QTreeWidgetItem* issue = node(2, projdoc::tlIssue);
    ASSERT_TRUE(issue);
    EXPECT_EQ(issue->childCount(), 0);
    // Nothing is read when an issue is expanded, since the level after an issue is tlNoData.
    issue->setExpanded(true); // nothing lies below an issue
    EXPECT_EQ(issue->childCount(), 0);
    EXPECT_TRUE(errors->messages.isEmpty()) << errors->messages.join(u'\n').toStdString();
}

// In a narrow pane (the work-time module's, or narrower) the names deep down read whole: the tree scrolls sideways
// instead of cutting them, and each node says its whole name as a hint.
TEST_F(IssueTreeTest, DeepNamesReadWholeInANarrowPane)
{
    host.resize(150, 400);
    host.show();
    tree->ReBuildTree();
    // This opens object 1, branch 1, building 1 and album 1 and selects issue 2, so the deepest
    // names are on screen.
    ASSERT_TRUE(tree->ExpandTreeByIssueID(2));
    // Pending layout events are processed so the header and item rectangles have their final sizes
    // before they are measured.
    QApplication::processEvents();
    QTreeWidget* widget = tree->Tree();
    for (QTreeWidgetItem* item : {node(1, projdoc::tlAlbum), node(2, projdoc::tlIssue)}) {
        ASSERT_TRUE(item);
        SCOPED_TRACE(item->text(0).toStdString());
        const QRect shown = widget->visualItemRect(item);
        const int needed = widget->fontMetrics().horizontalAdvance(item->text(0));
        // The space from the item's indent to the column's right edge must hold the whole caption,
        // so the column is widened past the 150-pixel pane rather than cut.
        EXPECT_GE(widget->header()->sectionSize(0) - shown.left(), needed) << "the name is cut";
        EXPECT_EQ(item->toolTip(0), item->text(0));
    }
    // A horizontal scroll range above zero shows the wide column is reached by scrolling.
    EXPECT_GT(widget->horizontalScrollBar()->maximum(), 0);
}

TEST_F(IssueTreeTest, EveryExpansionShowsTheDatabaseAsItIsThen)
{
    tree->ReBuildTree();
    QTreeWidgetItem* object = node(1, projdoc::tlObject);
    object->setExpanded(true);
    ASSERT_EQ(object->childCount(), 2);

    object->setExpanded(false);
    // The branch is inserted while the object is collapsed, so only a new expansion can pick it
    // up.
    administer(QStringLiteral("insert into RBRANCHE (ID, FK_OBJECT_ID, N_BRANCHE_NUMBER, CH_BRANCHE_S_NAME) "
                              "values (50, 1, 3, 'Третья очередь')"));
    // Collapsing neither rereads nor drops the children that were loaded.
    EXPECT_EQ(object->childCount(), 2) << "collapsing keeps the children";

    object->setExpanded(true);
    EXPECT_EQ(childTexts(object),
              (QStringList{QStringLiteral("(1) Первая очередь"), QStringLiteral("(2) Вторая очередь"),
                           QStringLiteral("(3) Третья очередь")}));
    // Branch 50 has no buildings, so it is read without a placeholder and has no expand button.
    EXPECT_EQ(node(50, projdoc::tlBranche)->childCount(), 0);

    // A branch read while it had a building keeps its expand button; expanded, it shows what is left: nothing.
    QTreeWidgetItem* second = node(2, projdoc::tlBranche);
    // Branch 2 was read while building 3 existed, so it still carries a placeholder.
    ASSERT_TRUE(hasPlaceholder(second));
    administer(QStringLiteral("delete from RBUILDING where ID = 3"));
    second->setExpanded(true);
    // The building is deleted before the expansion, so the read returns nothing and the
    // placeholder is removed.
    EXPECT_EQ(second->childCount(), 0);
    EXPECT_TRUE(errors->messages.isEmpty()) << errors->messages.join(u'\n').toStdString();
}

TEST_F(IssueTreeTest, ALevelThatCannotBeReadKeepsTheChildrenAndSaysWhy)
{
    tree->ReBuildTree();
    QTreeWidgetItem* object = node(1, projdoc::tlObject);
    object->setExpanded(true);
    object->setExpanded(false);
    const QStringList before = childTexts(object);
    ASSERT_EQ(before.size(), 2);

    // The same connection now signed in as an account that may read nothing.
    components.pFIBDatabase.detach();
    components.pFIBDatabase.attach(database.params(QStringLiteral("STRANGER")));
    object->setExpanded(true);
    // A failed read leaves the children loaded earlier in place.
    EXPECT_EQ(childTexts(object), before);
    EXPECT_TRUE(node(1, projdoc::tlBranche));
    ASSERT_EQ(errors->messages.size(), 1);
    // The single recorded error names the view that could not be read.
    EXPECT_TRUE(errors->messages[0].contains(QStringLiteral("RV01_TREEBRANCHE"))) << errors->messages[0].toStdString();

    // The rebuild both records an error and throws db::Error. The three objects and their children
    // stay as they were.
    EXPECT_THROW(tree->ReBuildTree(), db::Error); // refused too: the loaded tree stays
    EXPECT_EQ(tree->Tree()->topLevelItemCount(), 3);
    EXPECT_EQ(childTexts(object), before);
    EXPECT_EQ(errors->messages.size(), 2);
}

TEST_F(IssueTreeTest, SelectingANodeTellsTheOwnerItsRecordAndLevel)
{
    tree->ReBuildTree();
    node(1, projdoc::tlObject)->setExpanded(true);
    node(1, projdoc::tlBranche)->setExpanded(true);
    node(1, projdoc::tlBuilding)->setExpanded(true);
    node(1, projdoc::tlAlbum)->setExpanded(true);
    // Anything reported while the path was being expanded is dropped, so each case below sees only
    // its own selection.
    selections.clear();

    struct Case {
        qint64 id;
        projdoc::TTreeLevelName level;
    };
    for (const Case c : {Case{2, projdoc::tlIssue}, Case{1, projdoc::tlObject}, Case{1, projdoc::tlAlbum}}) {
        tree->Tree()->setCurrentItem(node(c.id, c.level));
        // Each change of current item must report exactly once.
        ASSERT_EQ(selections.size(), 1u) << c.id << " " << c.level;
        EXPECT_EQ(selections[0], TNodeData(c.id, c.level));
        selections.clear();
    }

    // Object 2 is collapsed, so its only child is the placeholder. Selecting it, or clearing the
    // selection, reports nothing.
    tree->Tree()->setCurrentItem(node(2, projdoc::tlObject)->child(0)); // a placeholder
    EXPECT_TRUE(selections.empty());
    tree->Tree()->setCurrentItem(nullptr);
    EXPECT_TRUE(selections.empty());
}

TEST_F(IssueTreeTest, TheTreeOpensDownToAnIssueAndSelectsIt)
{
    tree->ReBuildTree();
    EXPECT_TRUE(tree->ExpandTreeByIssueID(2));
    for (const TNodeData& step : {TNodeData(1, projdoc::tlObject), TNodeData(1, projdoc::tlBranche),
                                  TNodeData(1, projdoc::tlBuilding), TNodeData(1, projdoc::tlAlbum)})
        EXPECT_TRUE(tree->FindNodeByData(step)->isExpanded()) << step.RecordID << " " << step.Level;
    // Branch 2 lies off the issue's path and stays collapsed.
    EXPECT_FALSE(node(2, projdoc::tlBranche)->isExpanded()) << "only the issue's path opens";
    // The tree reports exactly one selection: the issue at the end of the path.
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0], TNodeData(2, projdoc::tlIssue));
    EXPECT_EQ(tree->Tree()->currentItem(), node(2, projdoc::tlIssue));
}

TEST_F(IssueTreeTest, AnIssueOutsideTheLoadedTreeOpensNothing)
{
    struct Case {
        const char* name;
        bool rebuild;
        qint64 issue;
    };
    const Case cases[] = {
        {"its object is not loaded", false, 2},
        {"the view does not give the issue (denied album)", true, 3},
        {"no such issue", true, 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the widget removes every node, so each case starts empty. Only the rebuilt
        // cases load the three objects again.
        tree->Tree()->clear();
        if (c.rebuild)
            tree->ReBuildTree();
        selections.clear();
        EXPECT_FALSE(tree->ExpandTreeByIssueID(c.issue));
        EXPECT_TRUE(selections.empty());
        // A failed search must leave only what was there before: the three objects after a
        // rebuild, or nothing otherwise.
        EXPECT_EQ(loadedNodeCount(), c.rebuild ? 3 : 0) << "nothing was expanded";
    }
}

TEST_F(IssueTreeTest, TheRebuildLeavesOnlyTheObjectLevel)
{
    tree->ReBuildTree();
    ASSERT_TRUE(tree->ExpandTreeByIssueID(1));
    // More than three loaded nodes proves that levels below the objects were read.
    ASSERT_GT(loadedNodeCount(), 3);

    tree->ReBuildTree();
    // A rebuild discards every deeper level and returns to three objects with placeholders.
    EXPECT_EQ(loadedNodeCount(), 3);
    EXPECT_FALSE(node(1, projdoc::tlIssue));
    EXPECT_FALSE(node(1, projdoc::tlBranche));
    for (int i = 0; i < tree->Tree()->topLevelItemCount(); ++i)
        EXPECT_TRUE(hasPlaceholder(tree->Tree()->topLevelItem(i)));
}

TEST(TreeLevelTest, EachLevelLeadsToTheNextAndIssuesToNothing)
{
    using namespace projdoc;
    // Pairs each level with the level after it. tlNoData leads to itself.
    const TTreeLevelName next[][2] = {{tlObject, tlBranche}, {tlBranche, tlBuilding}, {tlBuilding, tlAlbum},
                                      {tlAlbum, tlIssue},    {tlIssue, tlNoData},     {tlNoData, tlNoData}};
    for (const auto& pair : next) {
        EXPECT_EQ(TNodeData(7, pair[0]).NextLevel(), pair[1]) << pair[0];
        // Every level except tlNoData has a query, and tlNoData has none.
        EXPECT_EQ(GetTreeLevelSQL(pair[0]).has_value(), pair[0] != tlNoData) << pair[0];
    }
    TNodeData data(1, tlObject);
    // SetValue replaces both the record id and the level: (1, tlObject) becomes (9, tlAlbum).
    data.SetValue(9, tlAlbum);
    EXPECT_EQ(data, TNodeData(9, tlAlbum));
}

} // namespace
