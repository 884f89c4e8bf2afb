/*
 * Checks rCreateNextIssued on the fixture's demo register. With true, it adds the album's next
 * issue, makes it current and fills its folder from the selected issue's folder. With false, it
 * only makes the current issue's folder. Each test selects an issue with dsetIssued.locate and
 * lays out files under issueFolder. It then calls the module and checks three things: the returned
 * TNextIssueResult, the committed RISSUED rows read through column, and the files left on disk.
 * Every test gets its own database and temporary work folder from the fixture.
 */
#include "ProjDocFixture.h"
#include "base/PrintQt.h"

#include <QFile>

#include <sys/stat.h>

namespace {

using NextIssueTest = ProjDocFixture;

// Album 1 of object 1: issue 1 (number 1, archived, folder VARNEL/1/ISSUEDS/1) and issue 2 (number 2, in work).
// The organisation gives the next issue the inventory number 7.
TEST_F(NextIssueTest, RefusedWhileTheAlbumsHighestIssueIsNotArchived)
{
    // Issue 1 is selected, but album 1's highest issue is issue 2, still in work, so the creation
    // must be refused before anything is written.
    ASSERT_TRUE(dm->dsetIssued.locate(u"ID", 1));
    // A file in the selected issue's folder shows that a refusal copies nothing: the next issue's
    // folder 7 must stay absent.
    writeFile(issueFolder(1, 1) + QStringLiteral("/a.pdf"));
    const projdoc::TNextIssueResult result = dm->rCreateNextIssued(true);
    EXPECT_TRUE(result.refused);
    EXPECT_TRUE(
        result.message().contains(QStringLiteral("выпуск с максимальным номером в альбоме должен иметь статус \"В архиве\"")));
    EXPECT_EQ(result.newIssueId, 0);
    // The demo database holds six issues, so an unchanged count proves no row was inserted.
    EXPECT_EQ(column(QStringLiteral("select count(*) from RISSUED")), QStringList{QStringLiteral("6")});
    EXPECT_FALSE(QDir(issueFolder(1, 7)).exists());
    // The refused call leaves the selection where the test put it.
    EXPECT_EQ(dm->CurrentIssueID(), 1);
}

TEST_F(NextIssueTest, CreatesTheIssueMakesItCurrentAndCopiesTheSelectedIssuesFolder)
{
    // Giving issue 2 status 3 lets the creation through. The change is committed on the
    // administrator's connection, so the form is renewed for the module to read it.
    administer(QStringLiteral("update RISSUED set FK_STATUS_ID = 3 where ID = 2"));
    dm->rRenewProjectDocForm();
    // The selected issue is not the album's highest one: its folder is the one copied.
    ASSERT_TRUE(dm->dsetIssued.locate(u"ID", 1));
    // The tree below mixes files at three depths and an empty sub-folder, to show the copy is
    // recursive and keeps empty folders.
    writeFile(issueFolder(1, 1) + QStringLiteral("/a.pdf"), "new");
    writeFile(issueFolder(1, 1) + QStringLiteral("/sub/b.txt"), "b");
    writeFile(issueFolder(1, 1) + QStringLiteral("/sub/deeper/c.dwg"), "c");
    QDir().mkpath(issueFolder(1, 1) + QStringLiteral("/empty"));
    // Issue 2's folder is number 4 (see the last test). Its file must not reach the new folder,
    // because the source is the selected issue, not the highest.
    writeFile(issueFolder(1, 4) + QStringLiteral("/highest.pdf"));
    // The destination already holds a.pdf with other content, to show that the copied file
    // replaces it.
    writeFile(issueFolder(1, 7) + QStringLiteral("/a.pdf"), "old"); // left over: overwritten
    int shown = 0;
    // Counts the module's request to show the new folder; one creation should ask exactly once.
    QObject::connect(dm.get(), &projdoc::TProjDoc2_DM::showIssuedFolderRequested, [&] { ++shown; });

    const projdoc::TNextIssueResult result = dm->rCreateNextIssued(true);

    // On failure the collected problems are printed one per line.
    EXPECT_TRUE(result.complete()) << result.problems.join(u'\n').toStdString();
    ASSERT_GT(result.newIssueId, 0);
    // Expected: number 3, one past the album's highest issue 2; inventory number 7 from the
    // organisation; status 1; rep user 2; album 1.
    EXPECT_EQ(column(QStringLiteral("select N_ISSUED_NUMBER || '|' || N_ISSUED_INUMBER || '|' || FK_STATUS_ID || '|' "
                                    "|| FK_REP_USER_ID || '|' || FK_ALBUM_ID from RISSUED where ID = :ID"),
                     {result.newIssueId}),
              QStringList{QStringLiteral("3|7|1|2|1")});
    // The new issue is current both in the issue list and in CurrentIssueID, and the album list
    // does not move.
    EXPECT_EQ(dm->dsetIssued.fieldValue(u"ID").toInt64(), result.newIssueId);
    EXPECT_EQ(dm->CurrentIssueID(), result.newIssueId);
    EXPECT_EQ(dm->dsetAlbum.fieldValue(u"ID").toInt64(), 1);
    EXPECT_EQ(result.destination, issueFolder(1, 7));
    EXPECT_EQ(readFile(issueFolder(1, 7) + QStringLiteral("/a.pdf")), "new");
    EXPECT_EQ(readFile(issueFolder(1, 7) + QStringLiteral("/sub/b.txt")), "b");
    EXPECT_EQ(readFile(issueFolder(1, 7) + QStringLiteral("/sub/deeper/c.dwg")), "c");
    EXPECT_TRUE(QDir(issueFolder(1, 7) + QStringLiteral("/empty")).exists());
    EXPECT_FALSE(QFile::exists(issueFolder(1, 7) + QStringLiteral("/highest.pdf")));
    // Only the three regular files count; the empty folder is made but adds nothing to
    // copiedFiles.
    EXPECT_EQ(result.copy.copiedFiles, 3);
    EXPECT_EQ(shown, 1);
}

TEST_F(NextIssueTest, WithoutAFolderOfTheSelectedIssueAnEmptyFolderIsMade)
{
    ASSERT_TRUE(dm->dsetIssued.locate(u"ID", 6)); // album 5 of object 3: its only issue is archived
    const projdoc::TNextIssueResult result = dm->rCreateNextIssued(true);
    EXPECT_TRUE(result.complete());
    EXPECT_GT(result.newIssueId, 0);
    // Issue 6 has no folder on disk, so the next issue's folder under object 3 is created empty
    // rather than left missing.
    EXPECT_TRUE(QDir(issueFolder(3, 7)).exists());
    EXPECT_TRUE(QDir(issueFolder(3, 7)).isEmpty());
}

// Every part of the folder that cannot be copied is listed, shown to the user and returned; the rest is copied and
// the issue stays made. (Failures that hold for the superuser as well: tests may run as root.)
TEST_F(NextIssueTest, FolderPartsThatCannotBeCopiedAreReportedAndTheRestIsCopied)
{
    // The selected issue 6 has folder number 6 under object 3; the new issue takes 7.
    const QString source = issueFolder(3, 6);
    const QString destination = issueFolder(3, 7);
    writeFile(source + QStringLiteral("/plan.pdf"), "plan");
    writeFile(source + QStringLiteral("/sub/inner.txt"), "inner");
    // A plain file named sub in the destination blocks the copy of the source's sub folder.
    writeFile(destination + QStringLiteral("/sub"), "a file where the copy needs a folder");
    // A named pipe is not a regular file, so it cannot be copied like one.
    ASSERT_EQ(::mkfifo(QFile::encodeName(source + QStringLiteral("/pipe")).constData(), 0600), 0);
    // Two symbolic links point at each other, a loop that never resolves to a file; both must be
    // reported.
    ASSERT_TRUE(QFile::link(source + QStringLiteral("/loop2"), source + QStringLiteral("/loop1")));
    ASSERT_TRUE(QFile::link(source + QStringLiteral("/loop1"), source + QStringLiteral("/loop2")));
    ASSERT_TRUE(dm->dsetIssued.locate(u"ID", 6));
    const projdoc::TNextIssueResult result = dm->rCreateNextIssued(true);

    EXPECT_TRUE(result.message().startsWith(QStringLiteral("Выпуск создан, но его папка подготовлена не полностью")));
    ASSERT_GT(result.newIssueId, 0);
    EXPECT_FALSE(result.complete());
    // The failures are expected sorted by name, each line starting with the entry's name and a
    // colon.
    const QStringList expectedNames{"loop1", "loop2", "pipe", "sub"};
    ASSERT_EQ(result.problems.size(), expectedNames.size()) << result.problems.join(u'\n').toStdString();
    for (int i = 0; i < expectedNames.size(); ++i)
        EXPECT_TRUE(result.problems[i].startsWith(expectedNames[i] + u':')) << result.problems[i].toStdString();
    // The result's problems are the same list as the copy's own failures.
    EXPECT_EQ(result.problems, result.copy.failures);
    EXPECT_TRUE(result.message().contains(QStringLiteral("pipe")));
    // The copyable file arrives despite the failures around it.
    EXPECT_EQ(readFile(destination + QStringLiteral("/plan.pdf")), "plan");
    // The issue row is committed even though its folder is incomplete.
    EXPECT_EQ(column(QStringLiteral("select count(*) from RISSUED where ID = :ID"), {result.newIssueId}),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(dm->CurrentIssueID(), result.newIssueId);
}

TEST_F(NextIssueTest, AFolderThatCannotBeMadeIsReportedAndTheIssueStays)
{
    // A file at the ISSUEDS path of object 3 makes any issue folder beneath it impossible to
    // create.
    writeFile(objectFolder(3) + QStringLiteral("/ISSUEDS"), "a file where the issue folders belong");
    ASSERT_TRUE(dm->dsetIssued.locate(u"ID", 6));
    const projdoc::TNextIssueResult result = dm->rCreateNextIssued(true);

    ASSERT_GT(result.newIssueId, 0);
    EXPECT_TRUE(result.message().startsWith(QStringLiteral("Выпуск создан, но его папка подготовлена не полностью")));
    // Only the failure to create the folder is reported; nothing else was attempted beneath it.
    ASSERT_EQ(result.problems.size(), 1);
    EXPECT_TRUE(result.problems[0].contains(QStringLiteral("не удалось создать")));
    EXPECT_EQ(dm->CurrentIssueID(), result.newIssueId);
}

TEST_F(NextIssueTest, WithoutNextOnlyTheCurrentIssuesFolderIsMade)
{
    ASSERT_TRUE(dm->dsetIssued.locate(u"ID", 2));
    // With false, no issue is added and newIssueId stays 0; the destination is issue 2's own
    // folder, number 4, which is created.
    const projdoc::TNextIssueResult result = dm->rCreateNextIssued(false);
    EXPECT_TRUE(result.complete());
    EXPECT_EQ(result.newIssueId, 0);
    EXPECT_EQ(result.destination, issueFolder(1, 4));
    EXPECT_TRUE(QDir(issueFolder(1, 4)).exists());
    // Still six issues: nothing was inserted.
    EXPECT_EQ(column(QStringLiteral("select count(*) from RISSUED")), QStringList{QStringLiteral("6")});
}

} // namespace
