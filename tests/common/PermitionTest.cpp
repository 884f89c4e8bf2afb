/*
 * Drives the permission frame for one target kind and key through its widgets: a grid of existing
 * grants, a grid of users without a grant, a radio group of access letters and a change button.
 * The fixture adds two users and grants on album 3. Each test shows a frame inside a host widget,
 * acts through clicks, double clicks and typing, and then checks both the frame's lists and the
 * RPERMISSION rows read back with SQL. Scripted dialogs answer the removal question, and the tests
 * expect form->shown to stay empty.
 */
#include "base/PrintQt.h"
#include "common/Admin.Permition.h"
#include "common/PermissionLists.h"
#include "support/app/CommonDatasetsFixture.h"
#include "support/ui/ScriptedDialogs.h"
#include "ui/ActionList.h"
#include "ui/ActionUtils.h"
#include "ui/DbGrid.h"
#include "ui/DbGridView.h"
#include "ui/GridSearchPanel.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Album 3 has no grants of its own in the demo; here IVANOV gets W and PETROV C on it, SIDOROV nothing.
class PermitionTest : public CommonDatasetsFixture {
protected:
    // The base fixture sets up first so its database is ready. IVANOV is addressed by key 2, while
    // PETROV's grant uses the key returned by addUser.
    void SetUp() override
    {
        CommonDatasetsFixture::SetUp();
        petrov = addUser(QStringLiteral("PETROV"), QStringLiteral("Петров"));
        sidorov = addUser(QStringLiteral("SIDOROV"), QStringLiteral("Сидоров"));
        // One parameterised insert is reused for both grants; the values bind in the order
        // USER_ID, LETTER.
        const QString grant = QStringLiteral("insert into RPERMISSION (FK_TARGETYPE_ID, N_PERM_TARGET_ID, FK_USER_ID, "
                                             "FK_ACCESSTYPE) values ('ALB', 3, :USER_ID, :LETTER)");
        administer(grant, {2, QStringLiteral("W")});
        administer(grant, {petrov, QStringLiteral("C")});
    }

    // The frame gets the host as its parent, so it lives and dies with the returned host, and the
    // pointer written through frame is valid only while the caller keeps that host. The host is
    // shown because the frame's lists react to being shown and hidden.
    std::unique_ptr<QWidget> showFrame(const QString& targetType, qint64 targetId, common::TfrmPermition** frame)
    {
        auto host = std::make_unique<QWidget>();
        *frame = new common::TfrmPermition(*dm, host.get(), targetType, targetId);
        host->resize(600, 400);
        host->show();
        return host;
    }

    // Looks a grid up by its object name; a renamed widget makes this return null.
    static ui::DbGrid* grid(const common::TfrmPermition& frame, const char* name)
    {
        return frame.findChild<ui::DbGrid*>(QString::fromLatin1(name));
    }

    // Walks the frame's letters in order and returns the first one whose radio button, named
    // rgPermission_ plus the letter, is checked. It returns an empty string when no button is
    // checked or none is found.
    static QString checkedLetter(const common::TfrmPermition& frame)
    {
        for (const QChar letter : common::TfrmPermition::kLetters) {
            const auto* button = frame.findChild<QRadioButton*>(QStringLiteral("rgPermission_%1").arg(letter));
            if (button && button->isChecked())
                return letter;
        }
        return {};
    }

    // Highlights the row of a user in the grid, as a click does.
    static void highlightUser(ui::DbGrid& grid, const QString& userField, qint64 userId)
    {
        // The assertion stops the helper if the user is not in this list.
        const int row = grid.dataSet()->findRow({userField}, {userId});
        ASSERT_GE(row, 0);
        // Moving the view's current index must also move the dataset's current row; the radio
        // group follows that row.
        grid.view()->setCurrentIndex(grid.view()->model()->index(row, 0));
        ASSERT_EQ(grid.dataSet()->currentRow(), row);
    }

    static void doubleClickUser(ui::DbGrid& grid, const QString& userField, qint64 userId)
    {
        // The row is found by key the same way as in highlightUser, and the view gives the cell's
        // rectangle so the clicks land on that row.
        const int row = grid.dataSet()->findRow({userField}, {userId});
        ASSERT_GE(row, 0);
        const QRect cell = grid.view()->visualRect(grid.view()->model()->index(row, 0));
        // What a double click sends: a click, then the double-click press and its release.
        QWidget* viewport = grid.view()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, cell.center());
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, cell.center());
    }

    // A click on the item's mark (a radio button reacts to clicks on its mark and text only).
    static void chooseLetter(const common::TfrmPermition& frame, QChar letter)
    {
        auto* button = frame.findChild<QRadioButton*>(QStringLiteral("rgPermission_%1").arg(letter));
        ASSERT_NE(button, nullptr);
        // x = 8 at half the height lands on the mark at the button's left edge.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }

    // Typed into the search line one character at a time, as the keyboard would.
    static void typeSearch(QLineEdit& search, const QString& text)
    {
        // Each insert is a separate edit, so a filter applied on every text change runs once per
        // letter, as it would for real typing.
        for (const QChar character : text)
            search.insert(QString(character));
    }

    QStringList albumGrants() const
    {
        // Each grant reads as "user:letter", ordered by user key, so tests compare whole lists at
        // once.
        return column(QStringLiteral("select FK_USER_ID || ':' || FK_ACCESSTYPE from RPERMISSION where "
                                     "FK_TARGETYPE_ID = 'ALB' and N_PERM_TARGET_ID = 3 order by FK_USER_ID"));
    }

    // The keys in the list, in ascending order.
    static QStringList userIds(db::DataSet& list, const QString& field)
    {
        // The keys are sorted as numbers before they become text, so 10 would follow 2 instead of
        // coming before it.
        std::vector<qint64> keys;
        for (int row = 0; row < list.recordCount(); ++row)
            keys.push_back(list.value(row, list.fieldIndex(field)).toInt64());
        std::sort(keys.begin(), keys.end());
        QStringList ids;
        for (const qint64 key : keys)
            ids << QString::number(key);
        return ids;
    }

    // Keys of the users added in SetUp.
    qint64 petrov = 0;
    qint64 sidorov = 0;
};

TEST_F(PermitionTest, RadioGroupFollowsTheGrantAndTheChangeButtonAppliesTheChosenLetter)
{
    common::TfrmPermition* frame = nullptr;
    const auto host = showFrame(QStringLiteral("ALB"), 3, &frame);
    ui::DbGrid& grants = *grid(*frame, "dbgdPermission");
    auto* change = frame->findChild<QToolButton*>(QStringLiteral("bbtnChangePerm"));
    ASSERT_NE(change, nullptr);
    // The two rows are IVANOV's and PETROV's grants from SetUp.
    ASSERT_EQ(grants.dataSet()->recordCount(), 2);

    highlightUser(grants, QStringLiteral("FK_USER_ID"), 2);
    EXPECT_EQ(checkedLetter(*frame), QStringLiteral("W"));
    highlightUser(grants, QStringLiteral("FK_USER_ID"), petrov);
    EXPECT_EQ(checkedLetter(*frame), QStringLiteral("C"));

    // A letter chosen on one grant does not travel to the next one highlighted.
    chooseLetter(*frame, u'F');
    // F is only chosen in the radio group; nothing has been written yet.
    EXPECT_EQ(checkedLetter(*frame), QStringLiteral("F"));
    highlightUser(grants, QStringLiteral("FK_USER_ID"), 2);
    // Going back to IVANOV resets the group to his stored W, so the click that follows writes W
    // and the table is unchanged.
    EXPECT_EQ(checkedLetter(*frame), QStringLiteral("W"));
    change->click();
    EXPECT_EQ(albumGrants(), (QStringList{QStringLiteral("2:W"), QStringLiteral("%1:C").arg(petrov)}));

    // This time F is chosen on the highlighted grant itself, so the change button stores it.
    chooseLetter(*frame, u'F');
    change->click();
    EXPECT_EQ(albumGrants(), (QStringList{QStringLiteral("2:F"), QStringLiteral("%1:C").arg(petrov)}));
    EXPECT_EQ(checkedLetter(*frame), QStringLiteral("F"));
    // The grant list is read again after the change, and the name column now describes the new
    // letter.
    EXPECT_EQ(grants.dataSet()->fieldValue(u"USERNAME_PERM").toString(),
              QStringLiteral("Иванов Иван Иванович (Все разрешено)"));
    // The change is made without opening any other form.
    EXPECT_TRUE(form->shown.empty());
}

TEST_F(PermitionTest, WithoutAGrantNoLetterIsChosenAndNothingCanBeChanged)
{
    common::TfrmPermition* frame = nullptr;
    const auto host = showFrame(QStringLiteral("ALB"), 1, &frame);
    auto* change = frame->findChild<QToolButton*>(QStringLiteral("bbtnChangePerm"));
    // Album 1 shows no grant rows, so no grant is current.
    EXPECT_EQ(grid(*frame, "dbgdPermission")->dataSet()->recordCount(), 0);
    EXPECT_EQ(checkedLetter(*frame), QString());
    EXPECT_FALSE(change->isEnabled());

    // A letter can still be chosen with nothing to apply it to, and the button stays disabled.
    chooseLetter(*frame, u'R');
    EXPECT_EQ(checkedLetter(*frame), QStringLiteral("R"));
    EXPECT_FALSE(change->isEnabled());
}

TEST_F(PermitionTest, DoubleClicksGrantAndRevoke)
{
    // Answers the warnings expected below; verify at the end checks that each one was asked.
    vntest::ScriptedDialogs dialogs;
    common::TfrmPermition* frame = nullptr;
    const auto host = showFrame(QStringLiteral("ALB"), 3, &frame);
    ui::DbGrid& grants = *grid(*frame, "dbgdPermission");
    ui::DbGrid& others = *grid(*frame, "dbgdLevelSpec");
    // Only user 1 and SIDOROV lack a grant on album 3; IVANOV (2) and PETROV hold one.
    EXPECT_EQ(userIds(*others.dataSet(), QStringLiteral("ID")),
              (QStringList{QStringLiteral("1"), QString::number(sidorov)}));

    // Double-clicking a user without a grant gives him R and moves him from the lower list into
    // the grant list.
    doubleClickUser(others, QStringLiteral("ID"), sidorov);
    EXPECT_EQ(albumGrants(), (QStringList{QStringLiteral("2:W"), QStringLiteral("%1:C").arg(petrov),
                                          QStringLiteral("%1:R").arg(sidorov)}));
    EXPECT_EQ(userIds(*others.dataSet(), QStringLiteral("ID")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(userIds(*grants.dataSet(), QStringLiteral("FK_USER_ID")),
              (QStringList{QStringLiteral("2"), QString::number(petrov), QString::number(sidorov)}));

    // Answering No to the removal question keeps all three grants.
    dialogs.expectWarning(ui::Answer::No, QStringLiteral("Удалить полномочия?"));
    doubleClickUser(grants, QStringLiteral("FK_USER_ID"), sidorov);
    EXPECT_EQ(albumGrants().size(), 3);

    // Answering Yes removes SIDOROV's grant and puts him back among the users without one.
    dialogs.expectWarning(ui::Answer::Yes, QStringLiteral("Удалить полномочия?"));
    doubleClickUser(grants, QStringLiteral("FK_USER_ID"), sidorov);
    EXPECT_EQ(albumGrants(), (QStringList{QStringLiteral("2:W"), QStringLiteral("%1:C").arg(petrov)}));
    EXPECT_EQ(userIds(*others.dataSet(), QStringLiteral("ID")),
              (QStringList{QStringLiteral("1"), QString::number(sidorov)}));
    dialogs.verify();
    EXPECT_TRUE(form->shown.empty());
}

TEST_F(PermitionTest, SearchPanelNarrowsTheOtherUsersWhileTyping)
{
    common::TfrmPermition* frame = nullptr;
    const auto host = showFrame(QStringLiteral("ALB"), 3, &frame);
    ui::DbGrid& others = *grid(*frame, "dbgdLevelSpec");
    // The search panel is visible on this grid from the start.
    ASSERT_TRUE(others.isSearchPanelVisible());
    QLineEdit* search = others.searchPanel()->edit();
    EXPECT_EQ(others.view()->model()->rowCount(), 2);

    // Of the two candidates, only SIDOROV still matches after the typed text.
    typeSearch(*search, QStringLiteral("сидор"));
    EXPECT_EQ(others.view()->model()->rowCount(), 1);
    EXPECT_EQ(others.dataSet()->fieldValue(u"ID"), db::Value(sidorov));

    // A grant made from the narrowed list: the list is read again and stays narrowed.
    doubleClickUser(others, QStringLiteral("ID"), sidorov);
    // After the grant SIDOROV leaves the list. The list is read again but still filtered by the
    // typed text, so no rows remain; clearing the text brings user 1 back.
    EXPECT_EQ(others.view()->model()->rowCount(), 0);
    search->clear();
    EXPECT_EQ(others.view()->model()->rowCount(), 1);
}

TEST_F(PermitionTest, FramesKeepTheirOwnListsAndTargets)
{
    common::TfrmPermition* albumFrame = nullptr;
    common::TfrmPermition* objectFrame = nullptr;
    const auto albumHost = showFrame(QStringLiteral("ALB"), 3, &albumFrame);
    const auto objectHost = showFrame(QStringLiteral("OBJ"), 1, &objectFrame);
    // Each frame owns its Lists, so the two references point into separate datasets.
    db::DataSet& albumGrantList = albumFrame->Lists().dsetGrantPermission;
    db::DataSet& objectGrantList = objectFrame->Lists().dsetGrantPermission;
    EXPECT_EQ(userIds(albumGrantList, QStringLiteral("FK_USER_ID")),
              (QStringList{QStringLiteral("2"), QString::number(petrov)}));
    EXPECT_EQ(objectGrantList.recordCount(), 4) << "VNADMIN, IVANOV and the new users' read grants";

    // Hiding one frame (its editor closes) leaves the other's lists open on its own target.
    objectHost->hide();
    // Hiding the object frame's host closes both of its lists.
    EXPECT_FALSE(objectGrantList.isOpen());
    EXPECT_FALSE(objectFrame->Lists().dsetNotGrantedUsers.isOpen());
    // The album frame's lists stay open with the same two grants.
    EXPECT_TRUE(albumGrantList.isOpen());
    EXPECT_EQ(userIds(albumGrantList, QStringLiteral("FK_USER_ID")),
              (QStringList{QStringLiteral("2"), QString::number(petrov)}));
    EXPECT_EQ(albumFrame->Lists().TargetType(), QStringLiteral("ALB"));

    objectHost->show();
    // Showing the host again reopens the grant list with the same four rows.
    EXPECT_EQ(objectGrantList.recordCount(), 4);

    // A new key without a kind keeps the kind and reads the lists again.
    albumFrame->SetTarget(1);
    // SetTarget with only a key keeps ALB. Album 1 has no grants, so all four users become
    // candidates.
    EXPECT_EQ(albumFrame->TargetType(), QStringLiteral("ALB"));
    EXPECT_EQ(albumFrame->TargetID(), 1);
    EXPECT_EQ(albumGrantList.recordCount(), 0);
    EXPECT_EQ(albumFrame->Lists().dsetNotGrantedUsers.recordCount(), 4);
    // The album frame's new target does not touch the object frame's list.
    EXPECT_EQ(objectGrantList.recordCount(), 4);
}

} // namespace
