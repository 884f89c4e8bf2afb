/*
 * Tests the helpers for document folders. They map a server's backslash path to a place under a
 * local work folder and refuse paths that leave it. They sort a folder into empty, holding files
 * or unreachable, and they refuse folder copies that cannot start. They fill a combo box from a
 * table using bound values, and they check an issue folder through the fixture. Each test walks a
 * table of cases under SCOPED_TRACE, so a failing row names itself. The folder cases build their
 * trees in a QTemporaryDir that is removed when its loop iteration ends, so no case sees another's
 * files.
 */
#include "ProjDocFixture.h"
#include "base/PrintQt.h"
#include "db/Error.h"
#include "projdoc/ProjDoc.FolderCopy.h"
#include "projdoc/ProjDoc.Utils.h"

#include <QComboBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using projdoc::TFolderContents;

// Opening with WriteOnly creates an empty file or truncates an existing one. ASSERT_TRUE in a void
// helper returns only from the helper, so a failed open is reported but the calling test goes on.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(WorkFolderPathTest, RelativeServerFoldersLandUnderTheWorkFolderAndEscapesAreRefused)
{
    struct Case {
        const char* workFolder;
        const char* relative;
        const char* path; // empty: refused
    };
    // A work folder must be absolute and non-empty, and the relative part must be non-empty and
    // stay beneath it. Parent steps, drive letters, double-backslash prefixes and Unix absolute
    // paths are all refused. Trailing separators are dropped, so "/srv/work" +
    // "VARNEL\\1\\ISSUEDS\\4\\" gives "/srv/work/VARNEL/1/ISSUEDS/4".
    const Case cases[] = {
        {"/srv/work", "VARNEL\\1\\ISSUEDS\\4\\", "/srv/work/VARNEL/1/ISSUEDS/4"},
        {"/srv/work/", "A\\B\\", "/srv/work/A/B"}, // a work folder ending in a separator: no doubled one
        {"/srv/work", "\\A\\B", "/srv/work/A/B"},  // the form RSP_GETFOLDER_BYID answers
        {"/srv/work", "A\\..\\..\\etc\\", ""},
        {"/srv/work", "..\\other\\", ""},
        {"/srv/work", "C:\\Windows\\", ""},
        {"/srv/work", "\\\\server\\share\\", ""},
        {"/srv/work", "/etc/", ""},
        {"/srv/work", "", ""},
        {"", "A\\B\\", ""},
        {"relative/work", "A\\B\\", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.workFolder) + " + " + c.relative);
        const vn::Result<QString> path =
            projdoc::GetWorkFolderPath(QString::fromUtf8(c.workFolder), QString::fromUtf8(c.relative));
        // An empty expected path marks a refusal; testing the first character is enough to tell
        // the two kinds of row apart. A refusal must carry a non-empty message, not just a failed
        // result.
        if (*c.path) {
            ASSERT_TRUE(path.ok()) << path.error().toStdString();
            EXPECT_EQ(*path, QString::fromUtf8(c.path));
        } else {
            EXPECT_FALSE(path.ok());
            EXPECT_FALSE(path.error().isEmpty());
        }
    }
}

TEST(FolderContentsTest, OnlyAFolderThatWasExaminedCountsAsEmpty)
{
    enum class Setup { Missing, EmptyTree, FileThreeLevelsDown, SpecialFile, LinkToAFolder, NotAFolder, ThroughAFile };
    struct Case {
        const char* name;
        Setup setup;
        TFolderContents expected;
    };
    // A missing folder and a tree of empty sub-folders both count as Empty. Any entry that is not
    // a folder counts as content, even a pipe or a link. A file standing where the folder or one
    // of its parents should be makes the folder Unreachable.
    const Case cases[] = {
        {"missing", Setup::Missing, TFolderContents::Empty},
        {"empty sub-folders only", Setup::EmptyTree, TFolderContents::Empty},
        {"a file three levels down", Setup::FileThreeLevelsDown, TFolderContents::HasFiles},
        {"a pipe", Setup::SpecialFile, TFolderContents::HasFiles},
        {"a link to a folder", Setup::LinkToAFolder, TFolderContents::HasFiles},
        {"a file in the folder's place", Setup::NotAFolder, TFolderContents::Unreachable},
        {"a path through a file", Setup::ThroughAFile, TFolderContents::Unreachable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        // Every case checks root/doc except ThroughAFile, which extends the path to doc/inner so
        // that the path passes through a regular file.
        QString folder = root.filePath(QStringLiteral("doc"));
        switch (c.setup) {
        case Setup::Missing:
            break;
        case Setup::EmptyTree:
            QDir().mkpath(folder + QStringLiteral("/a/b/c"));
            break;
        case Setup::FileThreeLevelsDown:
            QDir().mkpath(folder + QStringLiteral("/a/b"));
            touch(folder + QStringLiteral("/a/b/file.pdf"));
            break;
        case Setup::SpecialFile:
            QDir().mkpath(folder);
            // A FIFO is neither a regular file nor a folder, so this case checks that special
            // files still count as content.
            ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("/pipe")).constData(), 0600), 0);
            break;
        case Setup::LinkToAFolder:
            QDir().mkpath(folder);
            // The link points at the temporary root, an ancestor of the folder itself; the
            // expected result is HasFiles, with the link counted as content.
            ASSERT_TRUE(QFile::link(root.path(), folder + QStringLiteral("/up")));
            break;
        case Setup::NotAFolder:
            touch(folder);
            break;
        case Setup::ThroughAFile:
            touch(folder);
            folder += QStringLiteral("/inner");
            break;
        }
        // The second argument is the work folder the checked path lives under; it lets the check
        // tell a missing folder from a missing work folder.
        const projdoc::TFolderCheck check = projdoc::CheckFolderContents(folder, root.path());
        EXPECT_EQ(check.contents, c.expected);
        // The problem text must be set exactly when the result is Unreachable, and must be empty
        // for both Empty and HasFiles.
        EXPECT_EQ(check.problem.isEmpty(), c.expected != TFolderContents::Unreachable);
        // IsFolderEmpty reports true only for Empty; Unreachable and HasFiles both give false.
        EXPECT_EQ(projdoc::IsFolderEmpty(folder), c.expected == TFolderContents::Empty);
    }
}

TEST(FolderContentsTest, NothingUnderAWorkFolderThatIsGoneCountsAsEmpty)
{
    QTemporaryDir root;
    const QString gone = root.filePath(QStringLiteral("unmounted"));
    // When the work folder itself is gone, as with an unmounted share, a missing folder under it
    // is Unreachable rather than Empty.
    EXPECT_EQ(projdoc::CheckFolderContents(gone + QStringLiteral("/VARNEL/1"), gone).contents,
              TFolderContents::Unreachable);
    // With the work folder present, the same kind of missing sub-folder is plain Empty.
    EXPECT_EQ(projdoc::CheckFolderContents(root.filePath(QStringLiteral("VARNEL/1")), root.path()).contents,
              TFolderContents::Empty);
}

TEST(FolderCopyTest, ACopyThatCannotStartSaysWhy)
{
    QTemporaryDir root;
    const QString source = root.filePath(QStringLiteral("src"));
    QDir().mkpath(source + QStringLiteral("/sub"));
    struct Case {
        const char* name;
        QString source;
        QString destination;
    };
    const Case cases[] = {
        {"missing source", root.filePath(QStringLiteral("none")), root.filePath(QStringLiteral("dst"))},
        {"the same folder", source, source},
        {"destination inside the source", source, source + QStringLiteral("/sub/copy")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each refused copy reports exactly one failure and copies nothing.
        const projdoc::TFolderCopyReport report = projdoc::CopyFolderTree(c.source, c.destination);
        EXPECT_EQ(report.failures.size(), 1);
        EXPECT_EQ(report.copiedFiles, 0);
    }
    // The case with the destination inside the source must be refused before the destination
    // folder is created.
    EXPECT_FALSE(QDir(source + QStringLiteral("/sub/copy")).exists());
}

// --- Lists --------------------------------------------------------------------------------------------------------

using FillListTest = ProjDocFixture;

// Lists each item as "text=key" through ComboItemID, so one comparison checks names, keys and
// their order together.
QStringList itemsOf(const QComboBox& combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << QStringLiteral("%1=%2").arg(combo.itemText(i)).arg(projdoc::ComboItemID(combo, i));
    return items;
}

TEST_F(FillListTest, FillsNamesWithTheirKeysAndChoosesTheFirst)
{
    struct Case {
        const char* name;
        bool addAll;
        bool orderByName;
        QString where;
        std::vector<db::Value> values;
        QStringList items;
        int current;
    };
    // addAll puts "(все)" first with key 0. orderByName sorts by NAME instead of by key, so 2
    // comes before 1. The where text uses named parameters filled from values. When no row
    // matches, currentIndex is -1 unless "(все)" was added.
    const Case cases[] = {
        {"statuses with (все)", true, false, {}, {}, {"(все)=0", "В работе=1", "В архиве=2"}, 0},
        {"ordered by name", false, true, {}, {}, {"В архиве=2", "В работе=1"}, 0},
        {"empty with (все)", true, false, QStringLiteral("ID = :ID"), {999}, {"(все)=0"}, 0},
        {"empty without (все)", false, false, QStringLiteral("ID = :ID"), {999}, {}, -1},
        {"condition with a bound value", false, false, QStringLiteral("ID = :ID"), {2}, {"В архиве=2"}, 0},
        // A value that would end the statement if pasted stays a value.
        {"text value", false, false, QStringLiteral("NAME = :NAME"), {QStringLiteral("x' or 1=1 --")}, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QComboBox combo;
        // Every expected list lacks this item, so each fill must clear the combo before adding
        // rows.
        combo.addItem(QStringLiteral("старый"), qint64(77));
        projdoc::FillListFromTable(dm->qry, QStringLiteral("RV_ROBJECTSTATUS"), QStringLiteral("ID"),
                                   QStringLiteral("NAME"), combo, c.addAll, c.orderByName, c.where, c.values);
        EXPECT_EQ(itemsOf(combo), c.items);
        EXPECT_EQ(combo.currentIndex(), c.current);
    }
}

TEST_F(FillListTest, NamesThatAreNoIdentifiersAreRefused)
{
    QComboBox combo;
    for (const QString& table : {QStringLiteral("RV_ROBJECTSTATUS; delete from ROBJECT"),
                                 QStringLiteral("RV_ROBJECTSTATUS r, RDB$DATABASE")}) {
        // Table names that are not plain identifiers throw db::Error before anything is added, so
        // the combo stays empty after both calls.
        EXPECT_THROW(projdoc::FillListFromTable(dm->qry, table, QStringLiteral("ID"), QStringLiteral("NAME"), combo,
                                                true, false),
                     db::Error);
    }
    EXPECT_EQ(combo.count(), 0);
}

} // namespace

namespace {

using DocumentFolderTest = ProjDocFixture;

// The test before deleting an issue: issue 2's folder is VARNEL/1/ISSUEDS/4.
TEST_F(DocumentFolderTest, IssueFolderIsEmptyOnlyWhenItWasExamined)
{
    enum class Setup { Missing, HoldsAFile, WorkFolderGone };
    struct Case {
        const char* name;
        Setup setup;
        const char* relative;
        TFolderContents expected;
    };
    const Case cases[] = {
        {"missing", Setup::Missing, "VARNEL\\1\\ISSUEDS\\4\\", TFolderContents::Empty},
        {"holds a file", Setup::HoldsAFile, "VARNEL\\1\\ISSUEDS\\4\\", TFolderContents::HasFiles},
        {"work folder gone", Setup::WorkFolderGone, "VARNEL\\1\\ISSUEDS\\4\\", TFolderContents::Unreachable},
        {"path leading out of the work folder", Setup::Missing, "..\\..\\", TFolderContents::Unreachable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // workFolder is fixture state that CheckDocumentFolder reads; each case resets it because
        // the WorkFolderGone case changes it.
        workFolder = work.path();
        // Wiping and recreating the work folder keeps a file written by one case from showing up
        // in the next.
        QDir(work.path()).removeRecursively();
        QDir().mkpath(work.path());
        if (c.setup == Setup::HoldsAFile)
            writeFile(issueFolder(1, 4) + QStringLiteral("/sheet.pdf"));
        if (c.setup == Setup::WorkFolderGone)
            workFolder = work.filePath(QStringLiteral("unmounted"));
        // A relative path that leads out of the work folder is reported Unreachable with a problem
        // text, so it can never pass for an empty folder.
        const projdoc::TFolderCheck check = dm->CheckDocumentFolder(QString::fromUtf8(c.relative));
        EXPECT_EQ(check.contents, c.expected);
        EXPECT_EQ(check.problem.isEmpty(), c.expected != TFolderContents::Unreachable);
    }
}

} // namespace
