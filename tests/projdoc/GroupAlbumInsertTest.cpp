/*
 * Drives the group album insertion dialog over the demo register. The dialog lists the album types
 * of the chosen stage, with counts of existing albums, albums to add and albums after adding; it
 * also has a count edit with arrows, details for the selected row, tick actions, and an add action
 * that calls the server once for each ticked type with albums to add. SetUp adds two ПЗ albums to
 * building 1, so that type starts with 2 albums there. Results are checked in the database through
 * column and scalar, while the server procedures RSP01_ALBUM_GROUP_INS and RSP01_GET_ALBUM_COUNT
 * are also called directly. RecordedErrors collects the errors shown, and dialogs expects the info
 * and error messages.
 */
#include "ProjDocFixture.h"
#include "support/app/RecordedErrors.h"
#include "projdoc/ProjDoc.GroupAlbumInsert.h"
#include "projdoc/ProjDoc.NumberUpDown.h"
#include "projdoc/ProjDoc.Services.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace {

using projdoc::TfrmGroupAlbumInsert;
using projdoc::TGroupAlbumInsertParam;

// The info shown when adding finds no ticked row.
const QString kNoTicks = QStringLiteral("Разделы не отмечены");

// The group insertion dialog on the demo register as IVANOV (C on object 1, R on object 2). Stage "П" (1) has the
// types ПЗ (1), АР (2) and КР (3); building 1 of object 1 is given two albums of ПЗ, building 4 of object 2 has one.
class GroupAlbumInsertTest : public ProjDocFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, so the database exists for administer.
        ProjDocFixture::SetUp();
        errors = std::make_unique<vntest::RecordedErrors>();
        // IDs 60 and 61, numbers 1 and 2, short names ПЗ1 and ПЗ2, all of type 1 in building 1.
        for (int number : {1, 2})
            administer(QStringLiteral("insert into RALBUM (ID, FK_BUILDING_ID, FK_ALBTYPE_ID, N_ALBUM_NUMBER, "
                                      "CH_ALBUM_S_NAME) values (%1, 1, 1, %2, 'ПЗ%2')")
                           .arg(59 + number)
                           .arg(number));
    }

    void TearDown() override
    {
        // The dialog is destroyed before the recorder and the base fixture, which own what it
        // uses.
        dialog.reset();
        errors.reset();
        ProjDocFixture::TearDown();
    }

    void open(qint64 building, qint64 stage = 1)
    {
        // The dialog takes its stage from the current row of this list, so the list must be open
        // and positioned first.
        common::OpenDataSetAnsiCompare(dm->dsetAlbStady_L);
        ASSERT_TRUE(dm->dsetAlbStady_L.locate(u"ID", stage));
        dialog = std::make_unique<TfrmGroupAlbumInsert>(*dm, building);
        dialog->FormShow();
    }

    QTreeWidget* list() const { return dialog->AlbTypeList(); }
    QTreeWidgetItem* row(int i) const { return list()->topLevelItem(i); }
    // RowParam gives the parameters that the dialog keeps for a list row.
    TGroupAlbumInsertParam& param(int i) const { return *TfrmGroupAlbumInsert::RowParam(row(i)); }
    void select(int i) const { list()->setCurrentItem(row(i)); }
    void tick(int i, bool on) const { row(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked); }
    bool ticked(int i) const { return row(i)->checkState(0) == Qt::Checked; }

    // Existing, to add, after adding.
    QStringList counts(int i) const
    {
        // The texts of the three count columns of a row.
        return {row(i)->text(TfrmGroupAlbumInsert::colExisting), row(i)->text(TfrmGroupAlbumInsert::colToAdd),
                row(i)->text(TfrmGroupAlbumInsert::colAfter)};
    }

    // The albums stored for a building and type, as the administrator sees them.
    int stored(qint64 building, qint64 type) const
    {
        return column(QStringLiteral("select count(*) from RALBUM where FK_BUILDING_ID = ? and FK_ALBTYPE_ID = ?"),
                      {building, type})
            .value(0)
            .toInt();
    }

    // Made in SetUp and dropped in TearDown before the base fixture is torn down.
    std::unique_ptr<vntest::RecordedErrors> errors;
    std::unique_ptr<TfrmGroupAlbumInsert> dialog;
};

TEST_F(GroupAlbumInsertTest, TheStageListsItsTypesWithTheAlbumsTheBuildingHas)
{
    open(1);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Групповое добавление альбомов"));
    EXPECT_EQ(dialog->Pages()->currentIndex(), 0);
    EXPECT_EQ(dialog->StadyLookup()->currentData().toLongLong(), 1);
    ASSERT_EQ(list()->topLevelItemCount(), 3);
    EXPECT_EQ(row(0)->text(0), QStringLiteral("(ПЗ) Пояснительная записка"));
    // ПЗ: 2 existing from SetUp, 1 to add by default, 3 after; АР has none yet.
    EXPECT_EQ(counts(0), (QStringList{"2", "1", "3"}));
    EXPECT_EQ(counts(1), (QStringList{"0", "1", "1"}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(ticked(i));
        EXPECT_EQ(row(i)->text(TfrmGroupAlbumInsert::colShortName), QStringLiteral("Укажите наименование"));
    }
    EXPECT_EQ(param(2).AlbumTypeID, 3);
    EXPECT_EQ(list()->currentItem(), row(0)) << "the first row is selected";
    EXPECT_EQ(dialog->Count2AddEdit()->text(), QStringLiteral("1"));

    // Another stage replaces every row; values typed for the first stage are gone.
    param(0).AlbCount2Add = 7;
    const int working = dialog->StadyLookup()->findData(2);
    dialog->StadyLookup()->setCurrentIndex(working);
    // setCurrentIndex emits no activated signal, so the test emits it as a user's choice would.
    emit dialog->StadyLookup()->activated(working);
    ASSERT_EQ(list()->topLevelItemCount(), 4);
    EXPECT_EQ(row(1)->text(0), QStringLiteral("(КЖ) Конструкции железобетонные"));
    EXPECT_EQ(counts(1), (QStringList{"1", "1", "2"}));
    EXPECT_EQ(counts(2), (QStringList{"0", "1", "1"})) << "the album IVANOV may not see is not counted";
    EXPECT_TRUE(errors->messages.isEmpty()) << errors->messages.join(u'\n').toStdString();
}

TEST_F(GroupAlbumInsertTest, TheCountShownIsTheCountKept)
{
    open(1);
    struct Case {
        const char* typed;
        const char* shown;
        int kept;
    };
    // Typed text is clamped to 0..100 and its leading zeros are dropped: 150 shows 100, letters
    // show 0, 007 shows 7, and empty text stays empty but keeps 0; after = 2 existing + kept.
    for (const Case c : {Case{"150", "100", 100}, Case{"abc", "0", 0}, Case{"007", "7", 7}, Case{"", "", 0}}) {
        SCOPED_TRACE(c.typed);
        dialog->Count2AddEdit()->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(dialog->Count2AddEdit()->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(param(0).AlbCount2Add, c.kept);
        EXPECT_EQ(counts(0), (QStringList{"2", QString::number(c.kept), QString::number(c.kept + 2)}));
    }

    dialog->Count2AddEdit()->setText(QStringLiteral("99"));
    // From 99, two clicks reach 100 and stop there.
    dialog->Count2AddUpDown()->upButton()->click();
    dialog->Count2AddUpDown()->upButton()->click();
    EXPECT_EQ(param(0).AlbCount2Add, 100) << "the arrows stop at 100";
    dialog->Count2AddEdit()->setText(QStringLiteral("0"));
    dialog->Count2AddUpDown()->downButton()->click();
    EXPECT_EQ(param(0).AlbCount2Add, 0) << "and at 0";
}

// On a 1366x768 screen the dialog opens whole, every title of the list reads in full without scrolling, and the
// count's arrows are as high as its edit.
TEST_F(GroupAlbumInsertTest, TheListTitlesAndTheCountArrowsShowWholeOnASmallScreen)
{
    open(1);
    const QSize screen(1366, 768);
    // Sized as a new window is: at most 2/3 of the screen, and no less than its minimum.
    dialog->resize(dialog->sizeHint().boundedTo(screen * 2 / 3));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    EXPECT_LE(dialog->minimumWidth(), screen.width());
    EXPECT_LE(dialog->minimumHeight(), screen.height());

    QHeaderView* header = list()->header();
    for (int column = 0; column < header->count(); ++column) {
        SCOPED_TRACE(list()->headerItem()->text(column).toStdString());
        // Every column must be at least as wide as its title needs.
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << "the title is cut";
    }
    EXPECT_LE(header->length(), list()->viewport()->width()) << "the last titles are scrolled out of sight";

    const QLineEdit* edit = dialog->Count2AddEdit();
    const projdoc::TNumberUpDown* arrows = dialog->Count2AddUpDown();
    // The pair of arrows is as tall as the edit, and each arrow at least half of it, less one
    // pixel for rounding.
    EXPECT_EQ(arrows->height(), edit->height());
    for (const QToolButton* arrow : {arrows->upButton(), arrows->downButton()})
        EXPECT_GE(arrow->height(), edit->height() / 2 - 1);
    // Room for three digits plus 8 pixels.
    EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(QStringLiteral("100")) + 8) << "edit too narrow";
}

TEST_F(GroupAlbumInsertTest, ACountNeedsAChosenType)
{
    open(1);
    list()->clearSelection();
    // Tab only moves the focus, so no message is expected yet.
    QTest::keyClick(dialog->Count2AddEdit(), Qt::Key_Tab); // moving on is no typing
    // Typing with no row selected shows this info and is refused: the text stays 1 and no row
    // changes.
    dialogs.expectInfo(QStringLiteral("Выберите раздел"));
    QTest::keyClicks(dialog->Count2AddEdit(), QStringLiteral("5"));
    dialogs.verify();
    EXPECT_EQ(dialog->Count2AddEdit()->text(), QStringLiteral("1"));
    dialog->Count2AddUpDown()->upButton()->click();
    EXPECT_EQ(dialog->Count2AddEdit()->text(), QStringLiteral("1"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(param(i).AlbCount2Add, 1);

    select(1);
    QTest::keyClicks(dialog->Count2AddEdit(), QStringLiteral("2"));
    // The 2 is typed after the 1 already shown, giving 12 for the selected row.
    EXPECT_EQ(param(1).AlbCount2Add, 12);
}

TEST_F(GroupAlbumInsertTest, TheDetailsBelongToTheSelectedRow)
{
    open(1);
    auto* shortName = dialog->findChild<QPlainTextEdit*>(QStringLiteral("mmSName"));
    auto* sro = dialog->findChild<QLineEdit*>(QStringLiteral("ledSRO"));
    auto* headName = dialog->findChild<QLineEdit*>(QStringLiteral("ledORGHEADFIO"));
    ASSERT_TRUE(shortName && sro && headName);

    select(1);
    shortName->setPlainText(QStringLiteral("АР1 «Фасады»"));
    sro->setText(QStringLiteral("СРО-П-123"));
    // Paper form 2 is chosen as a user would, with activated emitted by hand.
    const int a3 = dialog->PaperFormLookup()->findData(2);
    dialog->PaperFormLookup()->setCurrentIndex(a3);
    emit dialog->PaperFormLookup()->activated(a3);
    // The details go into the selected row's parameters, and the short name also shows in the
    // row's column.
    EXPECT_EQ(param(1).Album_s_name, QStringLiteral("АР1 «Фасады»"));
    EXPECT_EQ(row(1)->text(TfrmGroupAlbumInsert::colShortName), QStringLiteral("АР1 «Фасады»"));
    EXPECT_EQ(param(1).SRO, QStringLiteral("СРО-П-123"));
    EXPECT_EQ(param(1).AlbumPaperFormID, 2);

    select(2);
    // A row not edited yet shows the prompt, no SRO and paper form 1.
    EXPECT_EQ(shortName->toPlainText(), QStringLiteral("Укажите наименование"));
    EXPECT_TRUE(sro->text().isEmpty());
    EXPECT_EQ(dialog->PaperFormLookup()->currentData().toLongLong(), 1);
    headName->setText(QStringLiteral("Петров П. П."));
    EXPECT_EQ(param(2).OWN_ORGHEADFIO, QStringLiteral("Петров П. П."));
    EXPECT_TRUE(param(1).OWN_ORGHEADFIO.isEmpty());

    // Selecting row 1 again brings back what was typed for it.
    select(1);
    EXPECT_EQ(sro->text(), QStringLiteral("СРО-П-123"));
    EXPECT_EQ(dialog->PaperFormLookup()->currentData().toLongLong(), 2);

    list()->clearSelection();
    sro->setText(QStringLiteral("ничей"));
    // With no row selected, the edit changes no row.
    EXPECT_EQ(param(1).SRO, QStringLiteral("СРО-П-123")) << "without a selected row nothing is written";
}

TEST_F(GroupAlbumInsertTest, TicksAreSetClearedInvertedAndUntickedRowsHidden)
{
    open(1);
    tick(1, false);
    // Unticking row 1 and inverting leaves only row 1 ticked.
    dialog->acInvertChecking->trigger();
    EXPECT_EQ((QList<bool>{ticked(0), ticked(1), ticked(2)}), (QList<bool>{false, true, false}));
    dialog->acCheckAll->trigger();
    EXPECT_EQ((QList<bool>{ticked(0), ticked(1), ticked(2)}), (QList<bool>{true, true, true}));
    tick(0, false);
    dialog->acHideUnchecked->trigger();
    ASSERT_EQ(list()->topLevelItemCount(), 2);
    // Hiding removed the unticked ПЗ row, so row 0 is now АР, type 2.
    EXPECT_EQ(param(0).AlbumTypeID, 2);

    dialog->acUncheckAll->trigger();
    dialog->acHideUnchecked->trigger();
    // With every row unticked and hidden, the list is empty.
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    dialog->acCheckAll->trigger();
    dialogs.expectInfo(kNoTicks);
    // Tick-all finds no row to tick, so adding reports that nothing is ticked and stores nothing.
    dialog->acAddAlbums->trigger();
    dialogs.verify();
    EXPECT_EQ(stored(1, 1), 2);
}

TEST_F(GroupAlbumInsertTest, AddingCallsOncePerTickedTypeWithAlbumsAndReadsTheCountsAgain)
{
    open(1);
    select(0);
    dialog->Count2AddEdit()->setText(QStringLiteral("2"));
    dialog->findChild<QPlainTextEdit*>(QStringLiteral("mmSName"))->setPlainText(QStringLiteral("ПЗ доп."));
    dialog->findChild<QLineEdit*>(QStringLiteral("ledBASESHIFR"))->setText(QStringLiteral("СК-01"));
    select(1);
    dialog->Count2AddEdit()->setText(QStringLiteral("0"));
    tick(2, false);

    // ПЗ's 2 albums; АР's zero count adds nothing, and КР is unticked.
    dialogs.expectInfo(QStringLiteral("Добавлено 2 альбомов"));
    dialog->acAddAlbums->trigger();
    dialogs.verify();
    EXPECT_TRUE(errors->messages.isEmpty()) << errors->messages.join(u'\n').toStdString();
    EXPECT_EQ(stored(1, 1), 4);
    EXPECT_EQ(stored(1, 2), 0);
    // The new numbers follow the existing 1 and 2; paper form 1 is the default.
    EXPECT_EQ(column(QStringLiteral("select N_ALBUM_NUMBER || ' ' || CH_ALBUM_S_NAME || ' ' || CH_OWN_BASESHIFR "
                                    "|| ' ' || FK_PAPERFORM_ID from RALBUM where FK_BUILDING_ID = 1 and "
                                    "FK_ALBTYPE_ID = 1 and N_ALBUM_NUMBER > 2 order by N_ALBUM_NUMBER")),
              (QStringList{QStringLiteral("3 ПЗ доп. СК-01 1"), QStringLiteral("4 ПЗ доп. СК-01 1")}));

    // Finished rows are unticked, whether they added albums or had nothing to add, so a second
    // press adds nothing.
    EXPECT_FALSE(ticked(0)) << "the type just added";
    EXPECT_FALSE(ticked(1)) << "nothing to add for it: done as well";
    // After the counts are read again: 4 existing, the kept 2 to add, 6 after.
    EXPECT_EQ(counts(0), (QStringList{"4", "2", "6"}));

    // Pressed again, nothing is ticked: no call, nothing added twice.
    dialogs.expectInfo(QStringLiteral("Разделы не отмечены"));
    dialog->acAddAlbums->trigger();
    dialogs.verify();
    EXPECT_EQ(stored(1, 1), 4);
}

TEST_F(GroupAlbumInsertTest, ARowWithNothingToAddMakesNoCall)
{
    // Object 2 is read-only for IVANOV: any call would be refused by the server.
    open(4);
    // Building 4 is on object 2, where its one ПЗ album is counted.
    EXPECT_EQ(counts(0), (QStringList{"1", "1", "2"}));
    dialog->acUncheckAll->trigger();
    tick(2, true);
    select(2);
    // The only ticked row asks for zero albums, so it must finish without a server call.
    dialog->Count2AddEdit()->setText(QStringLiteral("0"));
    dialogs.expectInfo(QStringLiteral("Добавлено 0 альбомов"));
    dialog->acAddAlbums->trigger();
    dialogs.verify();
    EXPECT_TRUE(errors->messages.isEmpty()) << errors->messages.join(u'\n').toStdString();
    EXPECT_FALSE(ticked(2)) << "a row with nothing to add is done like the added ones";
}

TEST_F(GroupAlbumInsertTest, AFailedCallEndsTheAddingAndSaysWhichTypesWereAdded)
{
    open(1);
    select(1);
    // A 300-character short name for АР makes the server refuse that row.
    dialog->findChild<QPlainTextEdit*>(QStringLiteral("mmSName"))->setPlainText(QString(300, u'ж'));

    // ПЗ was added before АР failed; АР and КР are listed as not added.
    dialogs.expectError(QStringLiteral("Добавлены альбомы разделов: (ПЗ) Пояснительная записка (1).\n"
                                       "Не добавлены альбомы разделов: (АР) Архитектурные решения, (КР) "
                                       "Конструктивные и объемно-планировочные решения."));
    dialog->acAddAlbums->trigger();
    dialogs.verify();
    EXPECT_EQ(errors->messages.size(), 1) << "the server's error is shown";
    // ПЗ has 2 + 1 = 3; the refused call and the rows after it add nothing.
    EXPECT_EQ((QList<int>{stored(1, 1), stored(1, 2), stored(1, 3)}), (QList<int>{3, 0, 0}));
    // Only the finished row is unticked; the failed row and the rows after it stay ticked for
    // another try.
    EXPECT_EQ((QList<bool>{ticked(0), ticked(1), ticked(2)}), (QList<bool>{false, true, true}));
    EXPECT_EQ(counts(0), (QStringList{"3", "1", "4"})) << "the counts are read again";
}

TEST_F(GroupAlbumInsertTest, TheServerChecksTheRightAndTheCount)
{
    struct Case {
        const char* name;
        qint64 building;
        int count;
        const char* refusal; // empty: accepted
    };
    const Case cases[] = {
        {"read-only object, albums", 4, 1, "Недостаточно полномочий для изменения"},
        {"read-only object, nothing to add", 4, 0, "Недостаточно полномочий для изменения"},
        {"more than 100", 1, 101, "от 0 до 100"},
        {"less than 0", 1, -1, "от 0 до 100"},
        {"no such building", 999, 1, "Здание не найдено"},
        {"nothing to add", 1, 0, ""},
        {"archived object with W", 5, 1, ""},
    };
    // With the handler removed, a refused call reaches the catch below as db::Error.
    db::ErrorHandler::uninstall();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Type 4 albums of the building, counted before the call for comparison.
        const int before = stored(c.building, 4);
        try {
            // Only the building and the count are bound; the other arguments are fixed.
            common->ExecDBProc(QStringLiteral("execute procedure RSP01_ALBUM_GROUP_INS (?, 4, 'Р', null, 1, null, "
                                              "null, null, null, null, null, null, null, ?)"),
                               {c.building, c.count});
            EXPECT_STREQ(c.refusal, "");
            // An accepted call stores exactly count new albums, and 0 stores none.
            EXPECT_EQ(stored(c.building, 4), before + c.count);
        } catch (const db::Error& error) {
            // A refusal must carry the expected text, and a case with an empty text must not be
            // refused.
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.refusal)) && *c.refusal)
                << error.message().toStdString();
            EXPECT_EQ(stored(c.building, 4), before);
        }
    }
}

TEST_F(GroupAlbumInsertTest, CountsAreGivenOnlyToWhoMayReadTheObject)
{
    struct Case {
        const char* letter; // IVANOV's grant on object 2; empty: none
        qint64 count;
    };
    // Row 5 of RPERMISSION, IVANOV's grant on object 2, is set to R, set to D, or deleted; only R
    // yields building 4's one album of type 1.
    for (const Case c : {Case{"R", 1}, Case{"D", 0}, Case{"", 0}}) {
        SCOPED_TRACE(c.letter);
        if (*c.letter)
            administer(QStringLiteral("update RPERMISSION set FK_ACCESSTYPE = ? where PK_PERMISSION_ID = 5"),
                       {QString::fromUtf8(c.letter)});
        else
            administer(QStringLiteral("delete from RPERMISSION where PK_PERMISSION_ID = 5"));
        EXPECT_EQ(scalar(QStringLiteral("select N_ALBUM_COUNT from RSP01_GET_ALBUM_COUNT(4, 1)")).toInt64(), c.count);
    }
}

TEST_F(GroupAlbumInsertTest, TheEntryRoutineRunsTheDialogForTheBuildingAndLeavesTheTypeListAsItWas)
{
    common::OpenDataSetAnsiCompare(dm->dsetAlbStady_L);
    ASSERT_TRUE(dm->dsetAlbStady_L.locate(u"ID", 1));
    QStringList seen;
    // The modal run is replaced, so the dialog is inspected and closed instead of waiting for a
    // user.
    dm->Services().execDialog = [&seen](QDialog& shown) {
        auto* form = qobject_cast<TfrmGroupAlbumInsert*>(&shown);
        if (!form)
            return int(QDialog::Rejected);
        // The first row is ПЗ of building 1, with 2 existing albums.
        seen << form->AlbTypeList()->topLevelItem(0)->text(TfrmGroupAlbumInsert::colExisting);
        form->acCloseForm->trigger();
        return form->result();
    };
    projdoc::ShowGroupAlbumInsert(*dm, 1);
    EXPECT_EQ(seen, QStringList{"2"});
    // After the dialog, the type list's BUILDING_ID parameter is empty again.
    EXPECT_TRUE(dm->dsetAlbType_L.param(u"BUILDING_ID").isNullOrUnassigned());
    EXPECT_EQ(stored(1, 1), 2) << "closing adds nothing";
}

} // namespace
