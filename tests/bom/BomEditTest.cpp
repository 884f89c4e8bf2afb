// Inserting, editing, saving and deleting elements of the bill of materials.
#include "BomFixture.h"
#include "ui/DbGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace {

using bom::TfrmSpec;
using ui::Answer;

class BomEditTest : public BomFixture {
protected:
    db::DataSet& levelSet() const { return ivanov->dm->dsetLevelSpec; }
    QLineEdit* edit(const char* name) const { return ivanov->frame->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    // Types into an editor as the user would (the binder writes the field).
    void type(const char* name, const QString& text) const
    {
        QLineEdit* box = edit(name);
        ASSERT_NE(box, nullptr) << name;
        box->setFocus();
        box->selectAll();
        box->insert(text);
    }
    // A new bar of 3000 mm of the first profile and class, named position, ready to save.
    void newBar(TfrmSpec& frame, const QString& position)
    {
        ASSERT_TRUE(ivanov->run(action(frame, "acInsElem2")));
        ASSERT_EQ(levelSet().state(), db::DataSet::State::Insert);
        type("DBEditEhCH_POS_NAME", position);
        ASSERT_TRUE(ivanov->dm->dsetProfileMain.locate(u"FK_PROFILE_ID", 2));
        ASSERT_TRUE(ivanov->run(action(frame, "acSetProfileMain")));
        ASSERT_TRUE(ivanov->dm->dsetClass0.locate(u"FK_CLASS0_ID", 101));
        ASSERT_TRUE(ivanov->run(action(frame, "acSetClass0")));
        levelSet().setFieldValue(u"N_LENGTH", 3000);
    }
};

// Each of the seven buttons starts a row of its type under the selected node, with the type's flags.
TEST_F(BomEditTest, InsertButtonsStartARowOfTheirType)
{
    TfrmSpec& frame = ivanov->show(kIssue);
    const QStringList names{
        "Контейнер элементов", "Стержень", "Пластина", "Прокат", "Бетонная смесь", "Сборный железобетонный элемент",
        "Фундаментный болт"};
    for (int type = 1; type <= 7; ++type) {
        SCOPED_TRACE(type);
        ASSERT_TRUE(ivanov->run(action(frame, QStringLiteral("acInsElem%1").arg(type))));
        EXPECT_EQ(levelSet().state(), db::DataSet::State::Insert);
        EXPECT_EQ(levelSet().fieldValue(u"FK_ELEMENTTYPE_ID").toInt64(), type);
        EXPECT_EQ(levelSet().fieldValue(u"CH_ET_NAME").toString(), names[type - 1]);
        EXPECT_EQ(levelSet().fieldValue(u"FK_ISSUE_ID").toInt64(), kIssue);
        EXPECT_EQ(levelSet().fieldValue(u"FK_PARENT_ELEM_ID").toInt64(), -1);
        EXPECT_EQ(levelSet().fieldValue(u"B_HAS_LENGTH").toInt64(), type >= 2 && type <= 4 ? 1 : 0);
        EXPECT_FALSE(ui::GetActionEnabled(action(frame, "acInsElem1")));
        EXPECT_FALSE(ui::GetActionEnabled(action(frame, "acShowSpecReport")));
        EXPECT_TRUE(ui::GetActionEnabled(action(frame, "acSaveElemChanges")));
        ASSERT_TRUE(ivanov->run(action(frame, "acCancelElemChange")));
    }
    EXPECT_EQ(level(), (QStringList{QStringLiteral("Б1"), QStringLiteral("Кр1")}));
}

TEST_F(BomEditTest, AnExplicitSaveStoresTheRowAndAddsItsNode)
{
    TfrmSpec& frame = ivanov->show(kIssue);
    QTreeWidgetItem* root = frame.Tree().topLevelItem(0);
    newBar(frame, QStringLiteral("5"));
    ASSERT_TRUE(ivanov->run(action(frame, "acSaveElemChanges")));
    EXPECT_EQ(levelSet().state(), db::DataSet::State::Browse);
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
    // The row was read again: its keys and computed columns come from the server.
    EXPECT_GT(levelSet().fieldValue(u"PK_ELEMENTREL_ID").toInt64(), 10000000);
    EXPECT_EQ(levelSet().fieldValue(u"FK_ELEMENT_ID").toInt64(), levelSet().fieldValue(u"PK_ELEMENT_ID").toInt64());
    EXPECT_EQ(levelSet().fieldValue(u"F_TOTAL").toString(), QStringLiteral("2.67"));
    EXPECT_EQ(levelSet().fieldValue(u"N_QUANTITY").toDouble(), 1.0);
    EXPECT_EQ(children(root), (QStringList{"Б1", "Кр1", "5"}));
    EXPECT_EQ(occurrences(kIssue), (QStringList{"1<-Кр1", "2<-Кр1", "5<-", "Б1<-", "Кр1<-"}));
    // Inside a container: the occurrence lies in it.
    frame.Tree().setCurrentItem(child(root, QStringLiteral("Кр1")));
    newBar(frame, QStringLiteral("7"));
    ASSERT_TRUE(ivanov->run(action(frame, "acSaveElemChanges")));
    EXPECT_TRUE(occurrences(kIssue).contains(QStringLiteral("7<-Кр1")));
    EXPECT_TRUE(children(child(root, QStringLiteral("Кр1"))).contains(QStringLiteral("7")));
}

TEST_F(BomEditTest, AnInsertWithNoNodeSelectedGoesToTheTopLevel)
{
    TfrmSpec& frame = ivanov->show(kIssue);
    frame.Tree().setCurrentItem(nullptr);
    newBar(frame, QStringLiteral("9"));
    EXPECT_EQ(levelSet().fieldValue(u"FK_PARENT_ELEM_ID").toInt64(), -1);
    ASSERT_TRUE(ivanov->run(action(frame, "acSaveElemChanges")));
    EXPECT_TRUE(occurrences(kIssue).contains(QStringLiteral("9<-")));
}

// The server's checks arrive as database errors; the row stays as it is to be mended or cancelled.
TEST_F(BomEditTest, ARefusedSaveKeepsTheRowInItsState)
{
    TfrmSpec& frame = ivanov->show(kIssue);
    ASSERT_TRUE(ivanov->run(action(frame, "acInsElem2")));
    type("DBEditEhCH_POS_NAME", QStringLiteral("8"));
    EXPECT_FALSE(ivanov->run(action(frame, "acSaveElemChanges")));
    ASSERT_EQ(shownErrors().size(), 1);
    EXPECT_TRUE(shownErrors().first().contains(QStringLiteral("Не указана длинна")))
        << shownErrors().first().toStdString();
    EXPECT_EQ(levelSet().state(), db::DataSet::State::Insert);
    EXPECT_EQ(levelSet().fieldValue(u"ASK_FOR_COMMIT").toInt64(), 1);
    ASSERT_TRUE(ivanov->run(action(frame, "acCancelElemChange")));
    EXPECT_EQ(occurrences(kIssue).size(), 4);
}

// Renaming an element renames every node of it: a link shows the new name at once.
TEST_F(BomEditTest, RenamingAnElementRenamesEveryNodeOfIt)
{
    administer(QStringLiteral("insert into R06ELEMENTREL (FK_ISSUE_ID, FK_ELEMENT_ID, N_QUANTITY) values (2, :E, 1)"),
               {kBar1});
    TfrmSpec& frame = ivanov->show(kIssue);
    QTreeWidgetItem* root = frame.Tree().topLevelItem(0);
    child(root, QStringLiteral("Кр1"))->setExpanded(true);
    ASSERT_TRUE(pick(QStringLiteral("1")));
    ASSERT_TRUE(ivanov->run(action(frame, "acEditElem")));
    EXPECT_EQ(frame.findChild<QLabel*>(QStringLiteral("lbStatus"))->text(),
              QStringLiteral("Элемент используется в спецификации больше 1 раза"));
    type("DBEditEhCH_POS_NAME", QStringLiteral("1а"));
    ASSERT_TRUE(ivanov->run(action(frame, "acSaveElemChanges")));
    EXPECT_EQ(children(root), (QStringList{"1а", "Б1", "Кр1"}));
    EXPECT_EQ(children(child(root, QStringLiteral("Кр1"))), (QStringList{"1а", "2"}));
    EXPECT_TRUE(frame.findChild<QLabel*>(QStringLiteral("lbStatus"))->text().isEmpty());
}

// A save names the row version read: two saves in a row both land (each reads the new version back); a save of an
// element another user changed since is refused with the concurrent-change text, the row stays in edit with what
// was typed and the other user's change stays; read again, the row saves.
TEST_F(BomEditTest, AnElementChangedByAnotherUserIsNotOverwritten)
{
    TfrmSpec& frame = ivanov->show(kIssue);
    const QString stored = QStringLiteral("select CH_POS_NAME || '|' || coalesce(CH_SHORT_NAME, '') from R06ELEMENT "
                                          "where PK_ELEMENT_ID = :E");
    for (const QString& position : {QStringLiteral("Б2"), QStringLiteral("Б3")}) {
        ASSERT_TRUE(levelSet().locate(u"FK_ELEMENT_ID", kConcrete));
        ASSERT_TRUE(ivanov->run(action(frame, "acEditElem")));
        type("DBEditEhCH_POS_NAME", position);
        ASSERT_TRUE(ivanov->run(action(frame, "acSaveElemChanges")));
        ASSERT_EQ(column(stored, {kConcrete}).value(0).section(u'|', 0, 0), position);
    }

    administer(QStringLiteral("update R06ELEMENT set CH_SHORT_NAME = 'Изменено другим' where PK_ELEMENT_ID = :E"),
               {kConcrete});
    ASSERT_TRUE(ivanov->run(action(frame, "acEditElem")));
    type("DBEditEhCH_POS_NAME", QStringLiteral("Б4"));
    EXPECT_FALSE(ivanov->run(action(frame, "acSaveElemChanges")));
    ASSERT_EQ(shownErrors().size(), 1);
    EXPECT_TRUE(shownErrors().first().contains(QStringLiteral("одновременно изменена другим пользователем")))
        << shownErrors().first().toStdString();
    EXPECT_EQ(levelSet().state(), db::DataSet::State::Edit);
    EXPECT_EQ(levelSet().fieldValue(u"CH_POS_NAME").toString(), QStringLiteral("Б4"));
    EXPECT_EQ(column(stored, {kConcrete}), QStringList{QStringLiteral("Б3|Изменено другим")});

    // Given up, the row is read again and shows the other user's change.
    ASSERT_TRUE(ivanov->run(action(frame, "acCancelElemChange")));
    EXPECT_EQ(levelSet().fieldValue(u"CH_SHORT_NAME").toString(), QStringLiteral("Изменено другим"));
    ASSERT_TRUE(ivanov->run(action(frame, "acEditElem")));
    type("DBEditEhCH_POS_NAME", QStringLiteral("Б4"));
    ASSERT_TRUE(ivanov->run(action(frame, "acSaveElemChanges")));
    EXPECT_EQ(column(stored, {kConcrete}), QStringList{QStringLiteral("Б4|Изменено другим")});
}

// Leaving an edited row asks; leaving a new row saves it without asking.
TEST_F(BomEditTest, LeavingARowSavesItByTheRules)
{
    TfrmSpec& frame = ivanov->show(kIssue);
    struct Case {
        const char* name;
        Answer answer;
        QString stored;
    };
    for (const Case& c : {Case{"No drops the change", Answer::No, QStringLiteral("Бетон плиты")},
                          Case{"Yes saves it", Answer::Yes, QStringLiteral("Бетон фундамента")}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(pick(QStringLiteral("Б1")));
        type("DBEditEhCH_SHORT_NAME", QStringLiteral("Бетон фундамента"));
        ASSERT_EQ(levelSet().state(), db::DataSet::State::Edit);
        dialogs.expectWarning(c.answer, QStringLiteral("Сохранить изменения?"));
        ui::runAction(&frame, [this] { ASSERT_TRUE(pick(QStringLiteral("Кр1"))); });
        dialogs.verify();
        EXPECT_EQ(levelSet().state(), db::DataSet::State::Browse);
        EXPECT_EQ(column(QStringLiteral("select CH_SHORT_NAME from R06ELEMENT where PK_ELEMENT_ID = :E"), {kConcrete}),
                  QStringList{c.stored});
    }
    // Choosing another node asks the same; the node is chosen either way.
    ASSERT_TRUE(pick(QStringLiteral("Б1")));
    type("DBEditEhCH_SHORT_NAME", QStringLiteral("Бетон ростверка"));
    dialogs.expectWarning(Answer::No, QStringLiteral("Сохранить изменения?"));
    frame.Tree().setCurrentItem(child(frame.Tree().topLevelItem(0), QStringLiteral("Кр1")));
    dialogs.verify();
    EXPECT_EQ(frame.Tree().currentItem()->text(0), QStringLiteral("Кр1"));
    EXPECT_EQ(level(), (QStringList{"1", "2"}));
    EXPECT_EQ(column(QStringLiteral("select CH_SHORT_NAME from R06ELEMENT where PK_ELEMENT_ID = :E"), {kConcrete}),
              QStringList{"Бетон фундамента"});
    frame.Tree().setCurrentItem(frame.Tree().topLevelItem(0));
    // A new row is saved without a question when another node is chosen.
    newBar(frame, QStringLiteral("6"));
    frame.Tree().setCurrentItem(child(frame.Tree().topLevelItem(0), QStringLiteral("Кр1")));
    EXPECT_TRUE(occurrences(kIssue).contains(QStringLiteral("6<-")));
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
}

// "Удалить вместе с содержимым?" only when the content really goes, with the container's last occurrence.
TEST_F(BomEditTest, DeletingAsksWhatReallyGoes)
{
    TfrmSpec& frame = ivanov->show(kIssue);
    QTreeWidgetItem* root = frame.Tree().topLevelItem(0);
    const QString plain = QStringLiteral("Удалить элемент?");
    const QString withContent = QStringLiteral("Удалить вместе с содержимым?");

    // A second occurrence of the cage: deleting one of the two leaves the content.
    ASSERT_TRUE(pick(QStringLiteral("Кр1")));
    ivanov->dm->MoveElement(bom::TSpecMove::Link, -1);
    ivanov->show(kIssue);
    ASSERT_EQ(level(), (QStringList{"Б1", "Кр1", "Кр1"}));
    ASSERT_TRUE(pick(QStringLiteral("Кр1")));
    dialogs.expectWarning(Answer::No, plain);
    ASSERT_TRUE(ivanov->run(action(frame, "acDelElem")));
    dialogs.verify();
    EXPECT_EQ(level().size(), 3);
    dialogs.expectWarning(Answer::Yes, plain);
    ASSERT_TRUE(ivanov->run(action(frame, "acDelElem")));
    dialogs.verify();
    root = frame.Tree().topLevelItem(0);
    EXPECT_EQ(children(root), (QStringList{"Б1", "Кр1"}));
    EXPECT_EQ(occurrences(kIssue), (QStringList{"1<-Кр1", "2<-Кр1", "Б1<-", "Кр1<-"}));

    // The last occurrence takes its content with it.
    ivanov->show(kIssue);
    ASSERT_TRUE(pick(QStringLiteral("Кр1")));
    dialogs.expectWarning(Answer::Yes, withContent);
    ASSERT_TRUE(ivanov->run(action(frame, "acDelElem")));
    dialogs.verify();
    EXPECT_EQ(children(frame.Tree().topLevelItem(0)), QStringList{"Б1"});
    EXPECT_EQ(occurrences(kIssue), QStringList{"Б1<-"});
    EXPECT_EQ(column(QStringLiteral("select count(*) from R06ELEMENT where PK_ELEMENT_ID in (:A, :B, :C)"),
                     {kCage, kBar1, kBar2}),
              QStringList{"0"});
}

TEST_F(BomEditTest, TheUsageMapListsTheContainersOfTheElement)
{
    administer(QStringLiteral("insert into R06ELEMENTREL (FK_ISSUE_ID, FK_ELEMENT_ID, N_QUANTITY) values (2, :E, 1)"),
               {kBar1});
    TfrmSpec& frame = ivanov->show(kIssue);
    auto* pages = frame.findChild<QTabWidget*>(QStringLiteral("pcElemProp"));
    ASSERT_TRUE(pick(QStringLiteral("1")));
    EXPECT_FALSE(ivanov->dm->dsetKarta.isOpen());
    pages->setCurrentIndex(3);
    ASSERT_TRUE(ivanov->dm->dsetKarta.isOpen());
    QStringList containers = vntest::fieldTexts(ivanov->dm->dsetKarta, QStringLiteral("CH_POS_NAME"));
    containers.sort();
    EXPECT_EQ(containers, (QStringList{QString(), QStringLiteral("Кр1")}));
    pages->setCurrentIndex(0);
    EXPECT_FALSE(ivanov->dm->dsetKarta.isOpen());
}

} // namespace
