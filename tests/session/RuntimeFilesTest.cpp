/*
 * Tests where runtime files are looked up. The folder list is the program folder, then
 * share/varnel one level above it. findRuntimeFile gives the first folder that holds the name,
 * whether a file or a folder, and when none does it gives the path in the first folder so a
 * message can name it.
 */
#include "session/RuntimeFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Creates the missing parent folders and an empty file. The file closes when the QFile goes out of
// scope.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(RuntimeFilesTest, ProgramFolderFirstThenShareVarnelBesideIt)
{
    const QStringList folders = session::runtimeFileFolders();
    ASSERT_EQ(folders.size(), 2);
    EXPECT_EQ(folders[0], QCoreApplication::applicationDirPath());
    // cleanPath resolves the "..", for example /opt/v/bin/../share/varnel becomes
    // /opt/v/share/varnel.
    EXPECT_EQ(folders[1], QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/varnel")));

    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("bin"));
    const QString share = dir.filePath(QStringLiteral("share/varnel"));
    touch(share + QStringLiteral("/err_rus.txt"));
    QDir().mkpath(share + QStringLiteral("/Reports"));
    QDir().mkpath(bin);
    const QStringList installed = {bin, share};
    EXPECT_EQ(session::findRuntimeFile(QStringLiteral("err_rus.txt"), installed),
              share + QStringLiteral("/err_rus.txt"));
    EXPECT_EQ(session::findRuntimeFile(QStringLiteral("Reports"), installed), share + QStringLiteral("/Reports"));
    // Missing everywhere: the place it was first expected, for the message.
    EXPECT_EQ(session::findRuntimeFile(QStringLiteral("TBL"), installed), bin + QStringLiteral("/TBL"));

    // Once bin holds the file too, bin wins because it comes first.
    touch(bin + QStringLiteral("/err_rus.txt"));
    EXPECT_EQ(session::findRuntimeFile(QStringLiteral("err_rus.txt"), installed), bin + QStringLiteral("/err_rus.txt"));
}

} // namespace
