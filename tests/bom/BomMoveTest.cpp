// Moving, copying and linking grid rows onto tree nodes, and copying in place.
#include "BomFixture.h"
#include "ui/DbGrid.h"

#include <QApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>

namespace {

using bom::TfrmSpec;
using ui::Answer;

class BomMoveTest : public BomFixture {
protected:
    // Drags the grid row of the position onto the node (null: empty space below the nodes) with the keys held.
    void dropOn(TfrmSpec& frame, const QString& position, QTreeWidgetItem* node, Qt::KeyboardModifiers keys)
    {
        ASSERT_TRUE(pick(position));
        QMimeData mime;
        mime.setData(TfrmSpec::kDragMimeType,
                     QByteArray::number(ivanov->dm->dsetLevelSpec.fieldValue(u"PK_ELEMENTREL_ID").toInt64()));
        QWidget* viewport = frame.Tree().viewport();
        const QPointF at = node ? QPointF(frame.Tree().visualItemRect(node).center())
                                : QPointF(viewport->width() / 2.0, viewport->height() - 5.0);
        const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction | Qt::LinkAction;
        QDragEnterEvent enter(at.toPoint(), actions, &mime, Qt::LeftButton, keys);
        QApplication::sendEvent(viewport, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(at, actions, &mime, Qt::LeftButton, keys);
        QApplication::sendEvent(viewport, &drop);
    }
    QTreeWidgetItem* root() const { return ivanov->frame->Tree().topLevelItem(0); }
    QAction* menuEntry(TfrmSpec& frame, const QString& text) const
    {
        for (QAction* action : frame.TreeMenu().actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }
    // A second container Кр2 at the top level, to move things into.
    void addSecondCage() const
    {
        administer(QStringLiteral("insert into R06ELEMENT (PK_ELEMENT_ID, FK_ELEMENTTYPE_ID, CH_POS_NAME) values "
                                  "(10000080, 1, 'Кр2')"));
        administer(QStringLiteral("insert into R06ELEMENTREL (FK_ISSUE_ID, FK_ELEMENT_ID, N_QUANTITY) values (2, "
                                  "10000080, 1)"));
    }
};

TEST_F(BomMoveTest, TheKeysHeldChooseTheOperation)
{
    struct Case {
        Qt::KeyboardModifiers keys;
        TfrmSpec::TDropCursor cursor;
    };
    for (const Case& c :
         {Case{Qt::NoModifier, TfrmSpec::TDropCursor::None}, Case{Qt::ShiftModifier, TfrmSpec::TDropCursor::Move},
          Case{Qt::ControlModifier, TfrmSpec::TDropCursor::Copy}, Case{Qt::AltModifier, TfrmSpec::TDropCursor::Link},
          Case{Qt::ControlModifier | Qt::ShiftModifier, TfrmSpec::TDropCursor::Link},
          Case{Qt::ShiftModifier | Qt::AltModifier, TfrmSpec::TDropCursor::Move}})
        EXPECT_EQ(TfrmSpec::CursorFromKeys(c.keys), c.cursor) << c.keys.toInt();
}

// Shift: the row leaves the grid at once and appears under the target once it is expanded again.
TEST_F(BomMoveTest, AMoveTakesTheRowOutOfTheLevel)
{
    addSecondCage();
    TfrmSpec& frame = ivanov->show(kIssue);
    dropOn(frame, QStringLiteral("Б1"), child(root(), QStringLiteral("Кр2")), Qt::ShiftModifier);
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
    EXPECT_EQ(level(), (QStringList{"Кр1", "Кр2"}));
    EXPECT_EQ(children(root()), (QStringList{"Кр1", "Кр2"}));
    QTreeWidgetItem* target = child(root(), QStringLiteral("Кр2"));
    target->setExpanded(true);
    EXPECT_EQ(children(target), QStringList{"Б1"});
    EXPECT_EQ(occurrences(kIssue), (QStringList{"1<-Кр1", "2<-Кр1", "Б1<-Кр2", "Кр1<-", "Кр2<-"}));
}

// Ctrl: a copy named "Копия ...", its content copied or linked by each child's copy flag.
TEST_F(BomMoveTest, ACopyCopiesOrLinksTheContentByTheCopyFlags)
{
    addSecondCage();
    TfrmSpec& frame = ivanov->show(kIssue);
    dropOn(frame, QStringLiteral("Кр1"), child(root(), QStringLiteral("Кр2")), Qt::ControlModifier);
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
    EXPECT_EQ(level(), (QStringList{"Б1", "Кр1", "Кр2"}));
    QTreeWidgetItem* target = child(root(), QStringLiteral("Кр2"));
    target->setExpanded(true);
    EXPECT_EQ(children(target), QStringList{"Копия Кр1"});
    child(target, QStringLiteral("Копия Кр1"))->setExpanded(true);
    // Bar 1 is copied, bar 2 (copy flag 0) is shared with the original cage.
    EXPECT_EQ(children(child(target, QStringLiteral("Копия Кр1"))), (QStringList{"2", "Копия 1"}));
    EXPECT_EQ(column(QStringLiteral("select count(*) from R06ELEMENTREL where FK_ELEMENT_ID = :E"), {kBar2}),
              QStringList{"2"});
    frame.Tree().setCurrentItem(child(target, QStringLiteral("Копия Кр1")));
    ASSERT_TRUE(pick(QStringLiteral("2")));
    EXPECT_EQ(ivanov->dm->dsetLevelSpec.fieldValue(u"N_USINGCOUNT").toInt64(), 2);
}

TEST_F(BomMoveTest, AltOrCtrlShiftLinks)
{
    for (Qt::KeyboardModifiers keys :
         {Qt::KeyboardModifiers(Qt::AltModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
        SCOPED_TRACE(keys.toInt());
        TfrmSpec& frame = ivanov->show(kIssue);
        const int before =
            column(QStringLiteral("select count(*) from R06ELEMENTREL where FK_ELEMENT_ID = :E"), {kConcrete})
                .first()
                .toInt();
        dropOn(frame, QStringLiteral("Б1"), child(root(), QStringLiteral("Кр1")), keys);
        EXPECT_EQ(column(QStringLiteral("select count(*) from R06ELEMENTREL where FK_ELEMENT_ID = :E"), {kConcrete}),
                  QStringList{QString::number(before + 1)});
        EXPECT_TRUE(occurrences(kIssue).contains(QStringLiteral("Б1<-Кр1")));
    }
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
}

// No key: the menu asks; nothing chosen changes nothing; on empty space its entries do nothing.
TEST_F(BomMoveTest, ADropWithoutKeysAsksThroughTheMenu)
{
    TfrmSpec& frame = ivanov->show(kIssue);
    const QStringList before = occurrences(kIssue);
    dropOn(frame, QStringLiteral("Б1"), child(root(), QStringLiteral("Кр1")), Qt::NoModifier);
    ASSERT_TRUE(frame.TreeMenu().isVisible());
    frame.TreeMenu().hide();
    EXPECT_EQ(occurrences(kIssue), before);

    dropOn(frame, QStringLiteral("Б1"), nullptr, Qt::NoModifier);
    ASSERT_TRUE(frame.TreeMenu().isVisible());
    menuEntry(frame, QStringLiteral("Переместить"))->trigger();
    frame.TreeMenu().hide();
    EXPECT_EQ(occurrences(kIssue), before);
    // With a key held, a drop on empty space does nothing at all.
    dropOn(frame, QStringLiteral("Б1"), nullptr, Qt::ShiftModifier);
    EXPECT_FALSE(frame.TreeMenu().isVisible());
    EXPECT_EQ(occurrences(kIssue), before);

    dropOn(frame, QStringLiteral("Б1"), child(root(), QStringLiteral("Кр1")), Qt::NoModifier);
    ASSERT_NE(menuEntry(frame, QStringLiteral("Создать копию ")), nullptr);
    menuEntry(frame, QStringLiteral("Создать ссылку"))->trigger();
    frame.TreeMenu().hide();
    EXPECT_TRUE(occurrences(kIssue).contains(QStringLiteral("Б1<-Кр1")));
    EXPECT_EQ(level(), (QStringList{"Б1", "Кр1"}));
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
}

// A container linked into itself, at any depth, is refused by the server; the tree and the grid stay.
TEST_F(BomMoveTest, ACyclicLinkIsRefusedAndChangesNothing)
{
    TfrmSpec& frame = ivanov->show(kIssue);
    QTreeWidgetItem* cage = child(root(), QStringLiteral("Кр1"));
    cage->setExpanded(true);
    const QStringList before = occurrences(kIssue);
    for (Qt::KeyboardModifiers keys :
         {Qt::KeyboardModifiers(Qt::AltModifier), Qt::KeyboardModifiers(Qt::ControlModifier),
          Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        SCOPED_TRACE(keys.toInt());
        shownErrors().clear();
        dropOn(frame, QStringLiteral("Кр1"), cage, keys);
        ASSERT_EQ(shownErrors().size(), 1);
        EXPECT_TRUE(shownErrors().first().contains(QStringLiteral("обнаружено зацикливание связей")))
            << shownErrors().first().toStdString();
        EXPECT_EQ(occurrences(kIssue), before);
        EXPECT_EQ(level(), (QStringList{"Б1", "Кр1"}));
        EXPECT_EQ(children(root()), (QStringList{"Б1", "Кр1"}));
        EXPECT_EQ(children(cage), (QStringList{"1", "2"}));
    }
}

// "Создать копию по месту": the copy in the same level, the grid back on the source row.
TEST_F(BomMoveTest, CopyInPlaceListsTheCopyBesideTheSource)
{
    TfrmSpec& frame = ivanov->show(kIssue);
    ASSERT_TRUE(pick(QStringLiteral("Кр1")));
    ASSERT_TRUE(ivanov->run(action(frame, "acCopyToPlace")));
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
    EXPECT_EQ(level(), (QStringList{"Б1", "Копия Кр1", "Кр1"}));
    EXPECT_EQ(ivanov->dm->dsetLevelSpec.fieldValue(u"CH_POS_NAME").toString(), QStringLiteral("Кр1"));
    EXPECT_EQ(children(root()), (QStringList{"Б1", "Копия Кр1", "Кр1"}));
    // Inside a container the copy lies beside the source too.
    QTreeWidgetItem* cage = child(root(), QStringLiteral("Кр1"));
    frame.Tree().setCurrentItem(cage);
    ASSERT_TRUE(pick(QStringLiteral("1")));
    ASSERT_TRUE(ivanov->run(action(frame, "acCopyToPlace")));
    EXPECT_EQ(level(), (QStringList{"1", "2", "Копия 1"}));
}

} // namespace
