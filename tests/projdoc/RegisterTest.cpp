/*
 * Tests the register's data module TProjDoc2_DM on the fixture's demo database. It covers the
 * numbering and duplicate checks of branches and buildings, server refusals on a read-only object,
 * and albums denied by grant. It also covers issue views, refresh keeping the current rows,
 * signals on current-row changes, freeing an object, defaults of new issue and contractor rows,
 * assignments, and a module that cannot be made. The tests drive the module's datasets through
 * locate, append, edit, post and cancel. They then compare field values with rows read back
 * through column, which sees committed data only.
 */
#include "ProjDocFixture.h"
#include "base/PrintQt.h"
#include "db/Error.h"
#include "db/SilentAbort.h"

#include <functional>

namespace {

using RegisterTest = ProjDocFixture;

// --- Numbers of branches and buildings ----------------------------------------------------------------------------

TEST_F(RegisterTest, NewBranchesAndBuildingsAreNumberedOnFromTheHighest)
{
    // Object 1, branch 1: the building list then shows branch 1's buildings.
    ASSERT_TRUE(goTo(1, 1));
    dm->dsetBranche.append(); // object 1 has branches 1 and 2
    // A new row's number is one past the highest in its list: branches 1 and 2 give 3.
    EXPECT_EQ(dm->dsetBranche.fieldValue(u"N_BRANCHE_NUMBER").toInt64(), 3);
    // The new row also gets the name of the level below it.
    EXPECT_EQ(dm->dsetBranche.fieldValue(u"CH_NEXT_LEVEL_NAME").toString(), QStringLiteral("Здания"));
    // Cancelled so nothing is written and the branch list is not left in insert.
    dm->dsetBranche.cancel();

    dm->dsetBuilding.append(); // branch 1 has buildings 1 and 2
    EXPECT_EQ(dm->dsetBuilding.fieldValue(u"N_BUILDING_NUMBER").toInt64(), 3);
    EXPECT_EQ(dm->dsetBuilding.fieldValue(u"CH_NEXT_LEVEL_NAME").toString(), QStringLiteral("Альбомы"));
    dm->dsetBuilding.cancel();

    // A new object takes its organisation from context.currentOrgId, which the fixture answers
    // with 1.
    dm->dsetObject.append();
    EXPECT_EQ(dm->dsetObject.fieldValue(u"FK_ORG_ID").toInt64(), 1);
    EXPECT_EQ(dm->dsetObject.fieldValue(u"CH_NEXT_LEVEL_NAME").toString(), QStringLiteral("Очереди"));
    // Posting the new object makes it the current one.
    dm->dsetObject.post();
    const qint64 object = dm->dsetObject.fieldValue(u"ID").toInt64();
    EXPECT_EQ(dm->CurrentObjectID(), object);
    dm->dsetBranche.append(); // the first branch of an object
    // An object without branches has no highest number, so numbering starts at 1.
    EXPECT_EQ(dm->dsetBranche.fieldValue(u"N_BRANCHE_NUMBER").toInt64(), 1);
    dm->dsetBranche.cancel();
}

TEST_F(RegisterTest, TakenNumbersAreFoundAndRefusedAndTheRowStaysAsTheUserLeftIt)
{
    // The list field picks the dataset. insert chooses between appending a new row and editing the
    // row with rowKey. number is written to that list's number field.
    struct Case {
        const char* name;
        db::DataSet& (*list)(projdoc::TProjDoc2_DM&);
        bool insert;
        qint64 rowKey;
        qint64 number;
        const char* message; // empty: the post goes through
    };
    // The lambdas capture nothing, so they convert to the function pointer type of Case::list.
    const auto branches = [](projdoc::TProjDoc2_DM& dm) -> db::DataSet& { return dm.dsetBranche; };
    const auto buildings = [](projdoc::TProjDoc2_DM& dm) -> db::DataSet& { return dm.dsetBuilding; };
    const Case cases[] = {
        {"new branch with a taken number", branches, true, 0, 2, "Очередь с номером \"2\" уже существует."},
        {"branch changed to another's number", branches, false, 1, 2, "Очередь с номером \"2\" уже существует."},
        {"branch saved with its own number", branches, false, 1, 1, ""},
        {"new building with a taken number", buildings, true, 0, 1, "Здание с номером \"1\" уже существует."},
        {"building changed to another's number", buildings, false, 2, 1, "Здание с номером \"1\" уже существует."},
        {"building saved with its own number", buildings, false, 2, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again at object 1, branch 1, since the case before may have moved the
        // lists.
        ASSERT_TRUE(goTo(1, 1));
        db::DataSet& list = c.list(*dm);
        // The list is recognised by its address, which decides the field that holds its number.
        const QString numberField =
            &list == &dm->dsetBranche ? QStringLiteral("N_BRANCHE_NUMBER") : QStringLiteral("N_BUILDING_NUMBER");
        if (c.insert) {
            list.append();
        } else {
            ASSERT_TRUE(list.locate(u"ID", c.rowKey));
            list.edit();
        }
        // Example: the second case edits branch 1 to number 2, which branch 2 holds, so it is
        // refused.
        list.setFieldValue(numberField, c.number);
        // The check returns a vn::Status whose error text is the message shown to the user.
        const vn::Status free = &list == &dm->dsetBranche ? dm->CheckBrancheNumber() : dm->CheckBuildingNumber();
        if (*c.message) {
            EXPECT_EQ(free.error(), QString::fromUtf8(c.message));
            // Posted all the same (the editor asks first): refused without a message.
            EXPECT_THROW(list.post(), db::SilentAbort);
            EXPECT_TRUE(list.isEditing());
            EXPECT_EQ(list.fieldValue(numberField).toInt64(), c.number);
            // Cancelled so the next case starts from a list that is not in edit.
            list.cancel();
        } else {
            EXPECT_TRUE(free) << free.error().toStdString();
            list.post();
            EXPECT_FALSE(list.isEditing());
        }
    }
    // After all cases object 1 still has two branches: the refused insert wrote nothing, and
    // saving branch 1 with its own number added no row.
    EXPECT_EQ(column(QStringLiteral("select count(*) from RBRANCHE where FK_OBJECT_ID = 1")),
              QStringList{QStringLiteral("2")});
}

TEST_F(RegisterTest, NewBranchIsStoredUnderTheKeyDrawnBeforeThePost)
{
    ASSERT_TRUE(goTo(1));
    dm->dsetBranche.append();
    // Only the short name is set; the number comes from the append, as 3 after branches 1 and 2.
    dm->dsetBranche.setFieldValue(u"CH_BRANCHE_S_NAME", QStringLiteral("Третья очередь"));
    dm->dsetBranche.setFieldValue(u"CH_BRANCHE_F_NAME", QString()); // stored as null
    dm->dsetBranche.post();
    // The key read after the post finds the committed row, so the row is stored under the key the
    // list holds.
    const qint64 key = dm->dsetBranche.fieldValue(u"ID").toInt64();
    EXPECT_EQ(column(QStringLiteral("select N_BRANCHE_NUMBER || '|' || CH_BRANCHE_S_NAME || '|' || "
                                    "coalesce(CH_BRANCHE_F_NAME, 'null') from RBRANCHE where ID = :ID"),
                     {key}),
              QStringList{QStringLiteral("3|Третья очередь|null")});
    // The view name is built as the number in brackets followed by the short name.
    EXPECT_EQ(dm->dsetBranche.fieldValue(u"CH_VIEW_NAME").toString(), QStringLiteral("(3) Третья очередь"));
}

// --- Rights -------------------------------------------------------------------------------------------------------

// IVANOV reads object 2 (letter R): every change there is refused by the server with its braced text, and nothing
// is written.
TEST_F(RegisterTest, ReadOnlyUserCannotChangeThroughTheProcedures)
{
    // change makes one edit through the module; braced is text the server's error message must
    // contain.
    struct Case {
        const char* name;
        std::function<void(projdoc::TProjDoc2_DM&)> change;
        const char* braced;
    };
    // The braced refusal expected for every change on the read-only object except freeing it.
    const char* change = "{Недостаточно полномочий для изменения}";
    const Case cases[] = {
        {"new branch",
         [](auto& dm) {
             dm.dsetBranche.append();
             dm.dsetBranche.post();
         },
         change},
        {"new building",
         [](auto& dm) {
             dm.dsetBuilding.append();
             dm.dsetBuilding.post();
         },
         change},
        {"new album",
         [](auto& dm) {
             dm.dsetAlbum.append();
             dm.dsetAlbum.setFieldValue(u"FK_BUILDING_ID", 4);
             dm.dsetAlbum.post();
         },
         change},
        {"object changed",
         [](auto& dm) {
             dm.dsetObject.edit();
             dm.dsetObject.setFieldValue(u"CH_COMMENT", QStringLiteral("изменено"));
             dm.dsetObject.post();
         },
         change},
        {"issue changed",
         [](auto& dm) {
             ASSERT_TRUE(dm.dsetIssued.locate(u"ID", 5));
             dm.dsetIssued.edit();
             dm.dsetIssued.setFieldValue(u"FK_CHECKER_ID", 2);
             dm.dsetIssued.post();
         },
         change},
        {"issue put to work",
         [](auto& dm) {
             ASSERT_TRUE(dm.dsetIssued.locate(u"ID", 5));
             dm.rSetIssued2Work();
         },
         change},
        {"object freed",
         [](auto& dm) {
             // The question passes here, so the refusal of freeing comes from the server inside
             // FreeObject.
             ASSERT_TRUE(dm.FreeObjectQuestion().ok());
             dm.FreeObject();
         },
         "{Недостаточно полномочий для управления доступом}"},
    };
    // A snapshot of the committed data each case could touch: row counts of four tables, each
    // issue's checker and status, and object 2's comment, joined into one string.
    const QString before =
        column(QStringLiteral(
                   "select (select count(*) from RBRANCHE) || '|' || (select count(*) from RBUILDING) || '|' || "
                   "(select count(*) from RALBUM) || '|' || (select count(*) from ROBJECT) || '|' || "
                   "(select list(coalesce(FK_CHECKER_ID, 0) || FK_STATUS_ID) from RISSUED) || '|' || "
                   "coalesce((select CH_COMMENT from ROBJECT where ID = 2), 'null') from rdb$database"))
            .join(QString());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Object 2 is selected again each time, as the case before may have moved the lists.
        ASSERT_TRUE(goTo(2));
        try {
            c.change(*dm);
            // Reached only when the change threw nothing.
            ADD_FAILURE() << "the change went through";
        } catch (const db::Error& error) {
            EXPECT_TRUE(error.serverMessage().contains(QString::fromUtf8(c.braced)))
                << error.serverMessage().toStdString();
        }
        // Every list is cancelled so a half-made or edited row does not carry into the next case.
        for (db::DataSet* list :
             {&dm->dsetBranche, &dm->dsetBuilding, &dm->dsetAlbum, &dm->dsetObject, &dm->dsetIssued})
            list->cancel();
    }
    const QString after =
        column(QStringLiteral(
                   "select (select count(*) from RBRANCHE) || '|' || (select count(*) from RBUILDING) || '|' || "
                   "(select count(*) from RALBUM) || '|' || (select count(*) from ROBJECT) || '|' || "
                   "(select list(coalesce(FK_CHECKER_ID, 0) || FK_STATUS_ID) from RISSUED) || '|' || "
                   "coalesce((select CH_COMMENT from ROBJECT where ID = 2), 'null') from rdb$database"))
            .join(QString());
    // An equal snapshot shows that no refused change left anything behind.
    EXPECT_EQ(after, before);
}

TEST_F(RegisterTest, DeniedAlbumsAreAbsentFromTheIssueAndAlbumLists)
{
    struct Case {
        const char* user;
        QStringList issues;
        QStringList albums;
    };
    const Case cases[] = {
        // IVANOV is denied album 2 (issue 3) by its own grant, though he manages its object.
        {"IVANOV", {"1", "2", "4", "5", "6"}, {"1", "3", "4", "5"}},
        {"VNADMIN", {"1", "2", "3", "4", "5", "6"}, {"1", "2", "3", "4", "5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        // signIn rebuilds the module on a new connection under that account, so each list reflects
        // that account's grants.
        signIn(QString::fromUtf8(c.user));
        QStringList issues = fieldTexts(dm->dsetIssued, QStringLiteral("ID"));
        QStringList albums = fieldTexts(dm->dsetAlbum, QStringLiteral("ID"));
        // Sorted because only membership is compared, not the list's order.
        issues.sort();
        albums.sort();
        EXPECT_EQ(issues, c.issues);
        EXPECT_EQ(albums, c.albums);
    }
}

// --- Issue views --------------------------------------------------------------------------------------------------

TEST_F(RegisterTest, IssueViewsRestrictTheIssueListAndFollowTheCurrentRows)
{
    const auto issues = [this] {
        QStringList ids = fieldTexts(dm->dsetIssued, QStringLiteral("ID"));
        ids.sort();
        return ids;
    };
    ASSERT_TRUE(goTo(1, 1, 1));
    // By building, the issue list shows the issues of the current building: issues 1 and 2 for
    // building 1, then issue 4 for building 2.
    dm->SetIssueView(projdoc::isByBuilding);
    EXPECT_EQ(issues(), (QStringList{"1", "2"}));
    ASSERT_TRUE(dm->dsetBuilding.locate(u"ID", 2));
    EXPECT_EQ(issues(), QStringList{"4"});

    dm->SetIssueView(projdoc::isByStadyTypes); // object 1, stage 2, type 5 (КЖ): albums 1 and 3
    EXPECT_EQ(issues(), (QStringList{"1", "2", "4"}));
    // Type 6 is missing from the object's types because its only album is denied to this user.
    EXPECT_FALSE(dm->dsetObjectTypes.locate(u"FK_ALBTYPE_ID", 6)); // КМ: album 2, denied to this user
    ASSERT_TRUE(dm->dsetObjectTypes.locate(u"FK_ALBTYPE_ID", 5));
    // Reopening by type 5 gives albums 1 and 3, hence issues 1, 2 and 4.
    dm->ReOpenIssuedByTypes();
    EXPECT_EQ(issues(), (QStringList{"1", "2", "4"}));

    // The same type again does not reopen the list: the row the user moved to stays current.
    ASSERT_TRUE(dm->dsetIssued.locate(u"ID", 4));
    // Asking again for the type already shown leaves the list as it is.
    dm->ReOpenIssuedByTypes();
    EXPECT_EQ(dm->CurrentIssueID(), 4);

    // An object without albums lists no issue.
    dm->dsetObject.append();
    dm->dsetObject.post();
    // The new object is current and has no albums, so the list reopened by type is empty.
    dm->ReOpenIssuedByTypes();
    EXPECT_EQ(issues(), QStringList{});
}

// --- Refresh ------------------------------------------------------------------------------------------------------

TEST_F(RegisterTest, RefreshKeepsTheCurrentRowsAndShowsOtherUsersChanges)
{
    // Object 1, branch 1, building 2, with issue 4, album 3 and assignment 1 made current below.
    ASSERT_TRUE(goTo(1, 1, 2));
    dm->SetIssueView(projdoc::isByBuilding);
    ASSERT_TRUE(dm->dsetIssued.locate(u"ID", 4));
    ASSERT_TRUE(dm->dsetAlbum.locate(u"ID", 3));
    ASSERT_TRUE(dm->dsetAssignment.locate(u"ID", 1));
    // Another user adds rows that sort before the current ones.
    administer(QStringLiteral("insert into RBRANCHE (ID, FK_OBJECT_ID, N_BRANCHE_NUMBER, CH_BRANCHE_S_NAME) "
                              "values (900, 1, 0, 'Нулевая очередь')"));
    administer(QStringLiteral("insert into RBUILDING (ID, FK_BRANCHE_ID, N_BUILDING_NUMBER, CH_BUILDING_S_NAME) "
                              "values (900, 1, 0, 'Нулевой корпус')"));
    const auto current = [this] {
        QStringList keys;
        for (db::DataSet* list : {&dm->dsetObject, &dm->dsetBranche, &dm->dsetBuilding, &dm->dsetIssued, &dm->dsetAlbum,
                                  &dm->dsetAssignment})
            keys << list->fieldValue(u"ID").toString();
        return keys;
    };
    // Expected keys in the order the lambda reads them: object, branch, building, issue, album,
    // assignment.
    const QStringList kept{"1", "1", "2", "4", "3", "1"};
    ASSERT_EQ(current(), kept);

    // refreshable feeds context.isAutoRefreshable: while it is false the renew leaves the lists
    // unread, and the new branch stays unseen.
    refreshable = false; // an editor is open
    dm->rRenewProjectDocForm();
    EXPECT_EQ(dm->dsetBranche.recordCount(), 2);

    refreshable = true;
    dm->dsetObject.edit(); // a list being edited is never reopened under the user
    dm->rRenewProjectDocForm();
    EXPECT_EQ(dm->dsetBranche.recordCount(), 2);
    dm->dsetObject.cancel();

    // Now reopened: branch 1's buildings grow to three with the new one, and branches to three.
    dm->rRenewProjectDocForm();
    EXPECT_EQ(dm->dsetBranche.recordCount(), 3);
    EXPECT_EQ(dm->dsetBuilding.recordCount(), 3);
    // The current rows are found again by their keys.
    EXPECT_EQ(current(), kept);
}

// --- Current rows -------------------------------------------------------------------------------------------------

TEST_F(RegisterTest, OtherModulesAreToldOnlyWhenTheCurrentIssueOrObjectChanges)
{
    QList<qint64> issues;
    QList<qint64> objects;
    // Every signal is recorded, so repeats would show up as extra entries.
    QObject::connect(dm.get(), &projdoc::TProjDoc2_DM::currentIssueChanged, [&](qint64 id) { issues << id; });
    QObject::connect(dm.get(), &projdoc::TProjDoc2_DM::currentObjectChanged, [&](qint64 id) { objects << id; });

    ASSERT_TRUE(dm->dsetObject.locate(u"ID", 2));
    // Locating the row that is already current emits nothing more: the list still holds one entry.
    dm->dsetObject.locate(u"ID", 2);
    EXPECT_EQ(objects, QList<qint64>{2});
    EXPECT_EQ(dm->CurrentObjectID(), 2);

    issues.clear();
    ASSERT_TRUE(dm->dsetIssued.locate(u"ID", 4));
    // The same holds for the current issue.
    ASSERT_TRUE(dm->dsetIssued.locate(u"ID", 4));
    EXPECT_EQ(issues, QList<qint64>{4});
    EXPECT_EQ(dm->CurrentIssueID(), 4);

    // A new row is no current object until it is posted; cancelling it returns to the one before.
    dm->dsetObject.append();
    // An appended row that is not yet posted leaves the current object unchanged.
    EXPECT_EQ(dm->CurrentObjectID(), 2);
    dm->dsetObject.cancel();
    // Cancelling the new row emits nothing, since the current object never changed.
    EXPECT_EQ(objects, QList<qint64>{2});
    dm->dsetObject.append();
    dm->dsetObject.post();
    const qint64 created = dm->dsetObject.fieldValue(u"ID").toInt64();
    // Posting the new row makes it current, which is announced with its key.
    EXPECT_EQ(objects, (QList<qint64>{2, created}));

    // Closing the lists resets both current keys to 0, and the issue signal announces the 0.
    dm->CloseDataSets();
    EXPECT_EQ(dm->CurrentIssueID(), 0);
    EXPECT_EQ(dm->CurrentObjectID(), 0);
    EXPECT_EQ(issues.last(), 0);
}

// --- Free object --------------------------------------------------------------------------------------------------

TEST_F(RegisterTest, ObjectWithBranchesIsNotFreed)
{
    ASSERT_TRUE(goTo(1));
    // Object 1 has branches, so the question refuses before any folder is looked at.
    EXPECT_EQ(dm->FreeObjectQuestion().error(),
              QStringLiteral("Невозможно освободить объект, так как имеются очереди, относящиеся к объекту."));
    // The object row stays committed.
    EXPECT_EQ(column(QStringLiteral("select count(*) from ROBJECT where ID = 1")), QStringList{QStringLiteral("1")});
}

// A new object of the user's (without branches), freed with its folder in different states. A folder that cannot be
// examined is not taken for an empty one.
TEST_F(RegisterTest, ObjectIsFreedOnlyWhenItsFolderIsSurelyEmpty)
{
    // Missing has no folder; EmptyTree holds nested empty folders; FileDeepDown holds a file three
    // levels down; PathThroughAFile has a plain file at the folder's path; WorkFolderGone points
    // the work folder at a path that does not exist.
    enum class Folder { Missing, EmptyTree, FileDeepDown, PathThroughAFile, WorkFolderGone };
    struct Case {
        const char* name;
        Folder folder;
        const char* refusal; // empty: freed
    };
    const Case cases[] = {
        {"no folder", Folder::Missing, ""},
        {"empty sub-folders only", Folder::EmptyTree, ""},
        {"a file three levels down", Folder::FileDeepDown, "в папке объекта имеются файлы"},
        {"a file stands where the folder should be", Folder::PathThroughAFile,
         "нельзя проверить, что папка объекта пуста"},
        {"the work folder is gone", Folder::WorkFolderGone, "нельзя проверить, что папка объекта пуста"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset on each pass because the last case redirects the work folder.
        workFolder = work.path();
        dm->dsetObject.append();
        dm->dsetObject.post();
        const qint64 object = dm->dsetObject.fieldValue(u"ID").toInt64();
        // The object's folder is named by its inventory number, not by its key.
        const qint64 number = dm->dsetObject.fieldValue(u"N_I_OBJECT_INUMBER").toInt64();
        const QString folder = objectFolder(number);
        switch (c.folder) {
        case Folder::Missing:
            break;
        case Folder::EmptyTree:
            QDir().mkpath(folder + QStringLiteral("/ISSUEDS/1/a"));
            break;
        case Folder::FileDeepDown:
            writeFile(folder + QStringLiteral("/ISSUEDS/1/a/doc.pdf"));
            break;
        case Folder::PathThroughAFile:
            // The path is cleared first so the file can take the folder's place.
            QDir(folder).removeRecursively();
            writeFile(folder);
            break;
        case Folder::WorkFolderGone:
            workFolder = work.filePath(QStringLiteral("unmounted"));
            break;
        }
        const vn::Result<QString> question = dm->FreeObjectQuestion();
        // The question succeeds exactly when the case expects no refusal.
        EXPECT_EQ(question.ok(), !*c.refusal);
        if (question.ok()) {
            // The question is the confirmation text the user answers before FreeObject runs.
            EXPECT_TRUE(question->endsWith(QStringLiteral("будет освобожден (удален из списка). Освободить?")));
            dm->FreeObject();
        } else {
            EXPECT_TRUE(question.error().contains(QString::fromUtf8(c.refusal))) << question.error().toStdString();
        }
        // A refused object stays both in the list and in the database; a freed one leaves both.
        const bool stays = *c.refusal != '\0';
        EXPECT_EQ(dm->dsetObject.locate(u"ID", object), stays);
        EXPECT_EQ(column(QStringLiteral("select count(*) from ROBJECT where ID = :ID"), {object}),
                  QStringList{stays ? QStringLiteral("1") : QStringLiteral("0")});
        // The file standing at the folder's path is removed after its case.
        if (c.folder == Folder::PathThroughAFile)
            QFile::remove(folder);
    }
}

} // namespace

namespace {

using RegisterListsTest = ProjDocFixture;

TEST_F(RegisterListsTest, PuttingAnIssueToWorkKeepsItCurrent)
{
    ASSERT_TRUE(dm->dsetIssued.locate(u"ID", 4)); // album 3 of object 1, issued (status 2)
    const int row = dm->dsetIssued.currentRow();
    // Putting the issue to work commits status 1. The list stays on the same row, shows the new
    // status and keeps issue 4 current.
    dm->rSetIssued2Work();
    EXPECT_EQ(column(QStringLiteral("select FK_STATUS_ID from RISSUED where ID = 4")), QStringList{"1"});
    EXPECT_EQ(dm->dsetIssued.currentRow(), row);
    EXPECT_EQ(dm->dsetIssued.fieldValue(u"FK_STATUS_ID").toInt64(), 1);
    EXPECT_EQ(dm->CurrentIssueID(), 4);
}

TEST_F(RegisterListsTest, NewIssueAndContractorRowsGetTheirDefaults)
{
    ASSERT_TRUE(dm->dsetAlbum.locate(u"ID", 3));
    // A new issue takes the current album, status 1 and the signed-in user as its rep user.
    dm->dsetIssued.append();
    EXPECT_EQ(dm->dsetIssued.fieldValue(u"FK_ALBUM_ID").toInt64(), 3);
    EXPECT_EQ(dm->dsetIssued.fieldValue(u"FK_STATUS_ID").toInt64(), 1);
    EXPECT_EQ(dm->dsetIssued.fieldValue(u"FK_REP_USER_ID").toInt64(), userId);
    dm->dsetIssued.cancel();

    // A new contractor row gets FK_CONTRACTOROF_ID 1 and a 12-character INN of digits 0 to 8. The
    // INN is then posted unchanged, as the read-back shows.
    dm->dsetContractors.append();
    EXPECT_EQ(dm->dsetContractors.fieldValue(u"FK_CONTRACTOROF_ID").toInt64(), 1);
    const QString inn = dm->dsetContractors.fieldValue(u"CH_INN").toString();
    EXPECT_EQ(inn.size(), 12);
    EXPECT_TRUE(std::all_of(inn.begin(), inn.end(), [](QChar c) { return c >= u'0' && c <= u'8'; }))
        << inn.toStdString();
    dm->dsetContractors.setFieldValue(u"CH_CONTRACTOR_SNAME", QStringLiteral("АО «Заказчик»"));
    dm->dsetContractors.post();
    const qint64 key = dm->dsetContractors.fieldValue(u"ID").toInt64();
    EXPECT_EQ(
        column(QStringLiteral("select CH_CONTRACTOR_SNAME || '|' || CH_INN from RCONTRACTORS where ID = :ID"), {key}),
        QStringList{QStringLiteral("АО «Заказчик»|") + inn});
}

// The assignment list writes its row back with a plain update of the view: the branch, building and album of the
// assignment must survive an edit of its other fields.
TEST_F(RegisterListsTest, EditingAnAssignmentKeepsItsBranchBuildingAndAlbum)
{
    ASSERT_TRUE(goTo(1));
    ASSERT_TRUE(dm->dsetAssignment.locate(u"ID", 1));
    dm->dsetAssignment.edit();
    // Only the creation date is changed; the read-back shows that branch, building, album and
    // contractor all keep 1.
    dm->dsetAssignment.setFieldValue(u"D_DATECR", QDate(2016, 3, 1));
    dm->dsetAssignment.post();
    EXPECT_EQ(column(QStringLiteral("select D_DATECR || '|' || FK_BRANCHE_ID || '|' || FK_BUILDING_ID || '|' || "
                                    "FK_ALBUM_ID || '|' || FK_CONTRACTOR_ID from RORDERS where ID = 1")),
              QStringList{QStringLiteral("2016-03-01|1|1|1|1")});
}

TEST_F(RegisterListsTest, NewAssignmentIsStoredUnderTheKeyDrawnBeforeThePost)
{
    ASSERT_TRUE(goTo(1));
    dm->dsetAssignment.append();
    dm->dsetAssignment.setFieldValue(u"FK_OBJECT_ID", 1);
    // Only the object and album type are set; the number and folder come from the module.
    dm->dsetAssignment.setFieldValue(u"FK_ALBTYPE_ID", 6);
    dm->dsetAssignment.post();
    const qint64 key = dm->dsetAssignment.fieldValue(u"ID").toInt64();
    // The key read after the post is at least 10000000 and finds the committed row.
    EXPECT_GE(key, 10000000);
    EXPECT_EQ(
        column(QStringLiteral("select N_ORDER_INUMBER || '|' || FK_ALBTYPE_ID from RORDERS where ID = :ID"), {key}),
        QStringList{QStringLiteral("2|6")});
    // The folder path is built from the organisation's folder, the object's number and the order
    // number, with backslashes and a trailing one.
    EXPECT_EQ(dm->dsetAssignment.fieldValue(u"ORDER_FOLDER").toString(), QStringLiteral("VARNEL\\1\\ASSIGNMENTS\\2\\"));
}

} // namespace

namespace {

using DataModuleLifeTest = ProjDocFixture;

TEST_F(DataModuleLifeTest, AnAccountThatMayReadNoListGetsNoModule)
{
    // The fixture's module is dropped before its connection is replaced.
    dm.reset();
    // An account without the users' role may read none of the lists: the module is not made, and not left behind.
    components.pFIBDatabase.detach();
    // STRANGER lacks the users' role, so every list the module opens is refused.
    db::ConnectParams stranger = database.params(QStringLiteral("STRANGER"));
    components.pFIBDatabase.attach(stranger);
    projdoc::TProjDocContext context;
    context.components = &components;
    context.common = common.get();
    // The constructor throws db::Error, so no module object remains.
    EXPECT_THROW(projdoc::TProjDoc2_DM failing(context), db::Error);
}

} // namespace
