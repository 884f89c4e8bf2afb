/*
 * Checks makedb::createDemoFolders against a test database: every folder path stored for the
 * register's objects, issues and orders must appear under a temporary work folder, and issue 2's
 * folder must hold a note file. A second run must leave an edited note as it is, and a work folder
 * given as a relative path must be refused before anything is created. Each test makes its own
 * TestDatabase and QTemporaryDir, so no test sees another's folders.
 */
#include "makedb/DemoFolders.h"

#include "support/db/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Issue folders lie under VARNEL/1/ISSUEDS/<issue> of the work folder; issue 2 gives
// VARNEL/1/ISSUEDS/2.
QString issueFolder(const QString& work, qint64 issue)
{
    return QDir(work).filePath(QStringLiteral("VARNEL/1/ISSUEDS/%1").arg(issue));
}

TEST(DemoFoldersTest, EveryRegisterRowGetsItsFolderAndIssuesANote)
{
    vntest::TestDatabase database;
    QTemporaryDir work;
    const vn::Result<int> made = makedb::createDemoFolders(database.path(), work.path());
    ASSERT_TRUE(made.ok()) << made.error().toStdString();

    const QStringList expected = database.column(
        QStringLiteral("select OBJECT_FOLDER from RV01_OBJECT union all select ISSUED_FOLDER from RV01_ISSUES "
                       "union all select ORDER_FOLDER from RV_RORDERS"));
    // The count returned must equal the number of stored paths; union all keeps repeated paths, so
    // each row counts once.
    EXPECT_EQ(*made, expected.size());
    for (QString folder : expected) {
        // Backslashes in a stored path become slashes, so QDir can join the path to the work
        // folder.
        folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
        EXPECT_TRUE(QDir(work.filePath(folder)).exists()) << folder.toStdString();
    }
    EXPECT_TRUE(QFile::exists(QDir(issueFolder(work.path(), 2)).filePath(QStringLiteral("Пояснительная записка.txt"))));
}

TEST(DemoFoldersTest, ASecondRunKeepsWhatIsThere)
{
    vntest::TestDatabase database;
    QTemporaryDir work;
    ASSERT_TRUE(makedb::createDemoFolders(database.path(), work.path()).ok());
    QFile note(QDir(issueFolder(work.path(), 2)).filePath(QStringLiteral("Пояснительная записка.txt")));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("изменено пользователем");
    note.close();

    // The second run must succeed over the folders and note that already exist.
    ASSERT_TRUE(makedb::createDemoFolders(database.path(), work.path()).ok());
    ASSERT_TRUE(note.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(note.readAll()), QStringLiteral("изменено пользователем"));
}

TEST(DemoFoldersTest, AWorkFolderThatIsNoFullPathIsRefused)
{
    vntest::TestDatabase database;
    const vn::Result<int> made = makedb::createDemoFolders(database.path(), QStringLiteral("relative/docs"));
    EXPECT_FALSE(made.ok());
    // A refused path must leave nothing behind relative to the current directory.
    EXPECT_FALSE(QDir(QStringLiteral("relative")).exists());
}

} // namespace
