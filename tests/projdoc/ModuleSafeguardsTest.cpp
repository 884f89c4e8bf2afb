// What keeps the register from storing what the user did not see or mean: the flags a new object shows, required
// names, freeing an object with its branches hidden, the album of an issue another user added or removed, and the
// album whose last issue is deleted, an assignment without customer.
#include "ModuleFixture.h"
#include "projdoc/ProjDoc.EditAlbum.h"
#include "projdoc/ProjDoc.EditAssignment.h"
#include "projdoc/ProjDoc.EditObject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>

namespace {

using ModuleSafeguardsTest = ModuleFixture;
using namespace projdoc;

QPlainTextEdit* memo(QWidget& editor, const char* field)
{
    return editor.findChild<QPlainTextEdit*>(QString::fromLatin1(field));
}

TEST_F(ModuleSafeguardsTest, ANewObjectStoresTheBranchAndBuildingFlagsItsEditorShows)
{
    enter(gObject);
    onNextEditor<TfrmEditObject>([](TfrmEditObject& editor) {
        auto* branches = editor.findChild<QCheckBox*>(QStringLiteral("F_BRANCHE_AVAILBLE"));
        auto* buildings = editor.findChild<QCheckBox*>(QStringLiteral("F_BUILDING_AVAILBLE"));
        EXPECT_TRUE(branches->isChecked());
        EXPECT_TRUE(buildings->isChecked());
        buildings->click();
        memo(editor, "CH_OBJECT_S_NAME")->setPlainText(QStringLiteral("Гараж"));
        EXPECT_TRUE(ok(editor));
    });
    ASSERT_TRUE(run(QStringLiteral("acCreateObject")));
    EXPECT_EQ(column(QStringLiteral("select F_BRANCHE_AVAILBLE || '|' || F_BUILDING_AVAILBLE from ROBJECT "
                                    "where CH_OBJECT_S_NAME = 'Гараж'")),
              QStringList{QStringLiteral("1|0")});
}

// A name left blank, or at the prompt a row once stored, is refused with its message; the editor stays open with
// the entries, and a real name saves.
TEST_F(ModuleSafeguardsTest, RequiredNamesAreRefusedBlankOrAtThePrompt)
{
    const QString prompt = QStringLiteral("Укажите краткое наименование");
    enter(gObject);
    onNextEditor<TfrmEditObject>([&](TfrmEditObject& editor) {
        EXPECT_EQ(memo(editor, "CH_OBJECT_S_NAME")->placeholderText(), prompt);
        for (const QString& refused : {QString(), QStringLiteral("   "), prompt}) {
            memo(editor, "CH_OBJECT_S_NAME")->setPlainText(refused);
            dialogs.expectError(QStringLiteral("Укажите краткое наименование объекта."));
            EXPECT_FALSE(ok(editor)) << refused.toStdString();
            dialogs.verify();
        }
        memo(editor, "CH_OBJECT_S_NAME")->setPlainText(QStringLiteral("Гараж"));
        EXPECT_TRUE(ok(editor));
    });
    ASSERT_TRUE(run(QStringLiteral("acCreateObject")));
    EXPECT_EQ(column(QStringLiteral("select count(*) from ROBJECT where CH_OBJECT_S_NAME = 'Гараж'")),
              QStringList{"1"});

    showStructure();
    ASSERT_TRUE(goTo(1, 1, 1));
    enter(gIsuies);
    onNextEditor<TfrmEditAlbum>([&](TfrmEditAlbum& editor) {
        dialogs.expectError(QStringLiteral("Укажите краткое наименование альбома."));
        EXPECT_FALSE(ok(editor));
        dialogs.verify();
        cancel(editor);
    });
    run(QStringLiteral("acCreateAlbum"));
    EXPECT_EQ(column(QStringLiteral("select count(*) from RALBUM")), QStringList{"5"});
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'|').toStdString();
}

// An object that hides its branches keeps one the server made for it; any other branch refuses the freeing (the
// server would delete them all). Freeing asks first.
TEST_F(ModuleSafeguardsTest, FreeingAnObjectWithHiddenBranchesCountsItsOtherBranchesAndAsksFirst)
{
    signIn(QStringLiteral("VNADMIN"));
    dm->dsetObject.append();
    dm->dsetObject.setFieldValue(u"CH_OBJECT_S_NAME", QStringLiteral("Гараж"));
    dm->dsetObject.setFieldValue(u"F_BRANCHE_AVAILBLE", 0);
    dm->dsetObject.post();
    const qint64 object = dm->dsetObject.fieldValue(u"ID").toInt64();
    ASSERT_EQ(column(QStringLiteral("select count(*) from RBRANCHE where FK_OBJECT_ID = :ID"), {object}),
              QStringList{"1"});
    administer(QStringLiteral("insert into RBRANCHE (ID, FK_OBJECT_ID, N_BRANCHE_NUMBER, CH_BRANCHE_S_NAME) "
                              "values (100, :ID, 2, 'Вторая')"),
               {object});
    const QString remaining = QStringLiteral("select count(*) from ROBJECT where ID = :ID");
    enter(gObject);
    ASSERT_TRUE(dm->dsetObject.locate(u"ID", object));

    dialogs.expectError(
        QStringLiteral("Невозможно освободить объект, так как имеются очереди, относящиеся к объекту."));
    EXPECT_TRUE(run(QStringLiteral("actFreeObject")));
    dialogs.verify();
    EXPECT_EQ(column(remaining, {object}), QStringList{"1"});

    administer(QStringLiteral("delete from RBRANCHE where ID = 100"));
    const QString question = QStringLiteral("Объект \"Гараж\" будет освобожден (удален из списка). Освободить?");
    dialogs.expectWarning(ui::Answer::No, question);
    EXPECT_TRUE(run(QStringLiteral("actFreeObject")));
    EXPECT_EQ(column(remaining, {object}), QStringList{"1"});
    dialogs.expectWarning(ui::Answer::Yes, question);
    EXPECT_TRUE(run(QStringLiteral("actFreeObject")));
    dialogs.verify();
    EXPECT_EQ(column(remaining, {object}), QStringList{"0"});
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'|').toStdString();
}

// Another user adds album 100 with its issue to building 1 after the album list was read: editing that issue's
// album edits album 100 (the list is read again), and an album removed meanwhile is refused, no other album edited.
TEST_F(ModuleSafeguardsTest, TheAlbumEditorEditsTheIssuesOwnAlbumOrNone)
{
    showStructure();
    ASSERT_TRUE(goTo(1, 1, 1));
    ASSERT_TRUE(dm->dsetAlbum.isOpen());
    administer(QStringLiteral("insert into RALBUM (ID, FK_BUILDING_ID, FK_ALBTYPE_ID, N_ALBUM_NUMBER, "
                              "CH_ALBUM_S_NAME, FK_PAPERFORM_ID) values (100, 1, 5, 7, 'КЖ7 Новый', 2)"));
    administer(QStringLiteral("insert into RISSUED (ID, FK_ALBUM_ID, N_ISSUED_NUMBER, N_ISSUED_INUMBER, "
                              "FK_STATUS_ID, FK_REP_USER_ID) values (100, 100, 1, 100, 1, 2)"));
    dm->dsetIssued.fullRefresh();
    ASSERT_TRUE(dm->dsetIssued.locate(u"ID", 100));
    ASSERT_LT(dm->dsetAlbum.findRow({QStringLiteral("ID")}, {qint64(100)}), 0) << "the album list is the old one";
    enter(gIsuies);
    onNextEditor<TfrmEditAlbum>([](TfrmEditAlbum& editor) {
        EXPECT_EQ(memo(editor, "CH_ALBUM_S_NAME")->toPlainText(), QStringLiteral("КЖ7 Новый"));
        memo(editor, "CH_ALBUM_S_NAME")->setPlainText(QStringLiteral("КЖ7 Плиты"));
        EXPECT_TRUE(ok(editor));
    });
    ASSERT_TRUE(run(QStringLiteral("acEditAlbum")));
    EXPECT_EQ(column(QStringLiteral("select CH_ALBUM_S_NAME from RALBUM where ID in (1, 100) order by ID")),
              (QStringList{QStringLiteral("КЖ1 Фундаменты"), QStringLiteral("КЖ7 Плиты")}));

    administer(QStringLiteral("delete from RISSUED where ID = 100"));
    administer(QStringLiteral("delete from RALBUM where ID = 100"));
    dm->dsetAlbum.fullRefresh();
    editorTitles.clear();
    onNextEditor<TfrmEditAlbum>([](TfrmEditAlbum& editor) { cancel(editor); });
    dialogs.expectError(QStringLiteral("Альбом выпуска не найден"));
    ASSERT_TRUE(run(QStringLiteral("acEditAlbum")));
    dialogs.verify();
    EXPECT_TRUE(editorTitles.isEmpty());
    EXPECT_EQ(column(QStringLiteral("select CH_ALBUM_S_NAME from RALBUM where ID = 1")),
              QStringList{QStringLiteral("КЖ1 Фундаменты")});
}

// Album 3 (building 2) has one issue, 4: deleting it says that the album goes too, and takes both or neither.
TEST_F(ModuleSafeguardsTest, DeletingTheLastIssueOfAnAlbumDeletesTheAlbumWithIt)
{
    showStructure();
    ASSERT_TRUE(goTo(1, 1, 2));
    ASSERT_TRUE(dm->dsetIssued.locate(u"ID", 4));
    enter(gIsuies);
    const QString question =
        QStringLiteral("Выпуск \"1\" альбома \"1\" будет удален вместе с альбомом: других выпусков у альбома нет. "
                       "Удалить?");
    const QString remaining = QStringLiteral("select (select count(*) from RISSUED where ID = 4) || '|' || "
                                             "(select count(*) from RALBUM where ID = 3) from rdb$database");
    dialogs.expectWarning(ui::Answer::No, question);
    EXPECT_TRUE(run(QStringLiteral("acDeleteIssued")));
    EXPECT_EQ(column(remaining), QStringList{QStringLiteral("1|1")});
    dialogs.expectWarning(ui::Answer::Yes, question);
    EXPECT_TRUE(run(QStringLiteral("acDeleteIssued")));
    dialogs.verify();
    EXPECT_EQ(column(remaining), QStringList{QStringLiteral("0|0")});
    EXPECT_LT(dm->dsetAlbum.findRow({QStringLiteral("ID")}, {qint64(3)}), 0);
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'|').toStdString();
}

TEST_F(ModuleSafeguardsTest, AnAssignmentMayHaveNoCustomer)
{
    ASSERT_TRUE(goTo(1));
    enter(gAssignment);
    onNextEditor<TfrmEditAssignment>([](TfrmEditAssignment& editor) {
        editor.ContractorBox()->setEditText(QStringLiteral("  "));
        editor.AlbTypeLookup()->setCurrentIndex(0);
        emit editor.AlbTypeLookup()->activated(0);
        EXPECT_TRUE(ok(editor));
    });
    ASSERT_TRUE(run(QStringLiteral("acCreateAssignment")));
    EXPECT_TRUE(dm->dsetAssignment.fieldValue(u"FK_CONTRACTOR_ID").isNull());
    EXPECT_EQ(column(QStringLiteral("select count(*) from RORDERS where FK_OBJECT_ID = 1")), QStringList{"2"});
    EXPECT_EQ(column(QStringLiteral("select count(*) from RCONTRACTORS")), QStringList{"1"});
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'|').toStdString();
}

} // namespace
