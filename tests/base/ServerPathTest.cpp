/*
 * Checks mapServerPath, which turns a path reported by the server, written with backslashes, into
 * a folder under a local work folder. It returns a Result holding either that folder or a message.
 * In accepted paths, separators are normalised, empty and "." segments are dropped and trailing
 * separators are removed; the work folder itself is cleaned too. Refused paths include any ".."
 * segment, absolute or network paths, drive names or colons, control characters, blank input and
 * paths that name no folder. Each refusal message must carry a reason phrase and quote the
 * rejected path.
 */
#include "base/ServerPath.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(ServerPathTest, ServerPathsBecomeFoldersUnderTheWorkFolder)
{
    struct Case {
        QString workFolder;
        QString serverPath;
        QString expected;
    };
    const QString work = QStringLiteral("/data/work");
    // Either separator may be used and the two may be mixed, so "a/b\\c" gives a/b/c. Names such
    // as "a..b" or "..." are ordinary, because only a whole ".." segment is special.
    const std::vector<Case> cases = {
        {work, QStringLiteral("OBJ12\\ISSUEDS\\7\\"), QStringLiteral("/data/work/OBJ12/ISSUEDS/7")},
        {work, QStringLiteral("\\OBJ12\\ISSUEDS\\7"), QStringLiteral("/data/work/OBJ12/ISSUEDS/7")},
        {work, QStringLiteral("\\OBJ12\\ISSUEDS\\7\\"), QStringLiteral("/data/work/OBJ12/ISSUEDS/7")},
        {work, QStringLiteral("OBJ12"), QStringLiteral("/data/work/OBJ12")},
        {work, QStringLiteral("Объект 1\\Выпуск 2.1\\"), QStringLiteral("/data/work/Объект 1/Выпуск 2.1")},
        {work, QStringLiteral("a\\.\\b"), QStringLiteral("/data/work/a/b")},
        {work, QStringLiteral("a\\\\b"), QStringLiteral("/data/work/a/b")},
        {work, QStringLiteral("a/b\\c"), QStringLiteral("/data/work/a/b/c")},
        {work, QStringLiteral("a..b\\...\\"), QStringLiteral("/data/work/a..b/...")},
        {QStringLiteral("/data/work/"), QStringLiteral("OBJ12\\"), QStringLiteral("/data/work/OBJ12")},
        {QStringLiteral("/data//work/./"), QStringLiteral("OBJ12\\"), QStringLiteral("/data/work/OBJ12")},
        {QStringLiteral("/"), QStringLiteral("OBJ12\\"), QStringLiteral("/OBJ12")},
    };
    for (const Case& c : cases) {
        // The trace labels any failure with the work folder and server path of its case, which the
        // loop alone would not show.
        SCOPED_TRACE((c.workFolder + QStringLiteral(" + ") + c.serverPath).toStdString());
        const vn::Result<QString> path = vn::mapServerPath(c.workFolder, c.serverPath);
        // The streamed error is evaluated only when the assertion fails, so error() is never read
        // from a successful result.
        ASSERT_TRUE(path.ok()) << path.error().toStdString();
        EXPECT_EQ(*path, c.expected);
    }
}

TEST(ServerPathTest, PathsThatCouldLeaveTheWorkFolderAreRefused)
{
    struct Case {
        QString serverPath;
        QString messagePart;
    };
    const QString outside = QStringLiteral("за пределы рабочей папки");
    const QString full = QStringLiteral("а не полный путь");
    const QString drive = QStringLiteral("имя диска");
    // Each case pairs a refused path with a phrase the message must contain. The phrases
    // distinguish leaving the folder, giving a full path instead of a relative one, and naming a
    // drive.
    const std::vector<Case> cases = {
        {QStringLiteral(".."), outside},
        {QStringLiteral("..\\x"), outside},
        {QStringLiteral("\\..\\x"), outside},
        {QStringLiteral("a\\..\\..\\b"), outside},
        {QStringLiteral("a\\..\\b"), outside}, // stays inside, but no server path needs ".."
        {QStringLiteral("OBJ12\\.."), outside},
        {QStringLiteral("a/../../b"), outside},
        {QStringLiteral("/etc"), full},
        {QStringLiteral("/etc/passwd"), full},
        {QStringLiteral("\\\\srv\\share\\x"), full},
        {QStringLiteral("//srv/share"), full},
        {QStringLiteral("\\/srv"), full},
        {QStringLiteral("C:\\x"), drive},
        {QStringLiteral("c:x"), drive},
        {QStringLiteral("\\C:\\x"), drive},
        {QStringLiteral("a\\b:c"), drive},
        {QStringLiteral("a\\b\nc"), QStringLiteral("управляющие символы")},
        {QString(), QStringLiteral("Сервер не вернул путь")},
        {QStringLiteral("   "), QStringLiteral("Сервер не вернул путь")},
        {QStringLiteral("\\"), QStringLiteral("не называет ни одной папки")},
        {QStringLiteral(".\\.\\"), QStringLiteral("не называет ни одной папки")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serverPath.toStdString());
        const vn::Result<QString> path = vn::mapServerPath(QStringLiteral("/data/work"), c.serverPath);
        // The streamed *path is reached only on a failed assertion, that is, when the result
        // unexpectedly holds a folder.
        ASSERT_FALSE(path.ok()) << path->toStdString();
        EXPECT_TRUE(path.error().contains(c.messagePart)) << path.error().toStdString();
        // Only non-blank inputs must appear in the message; for empty or all-space input, only the
        // reason phrase is checked.
        if (!c.serverPath.trimmed().isEmpty()) {
            EXPECT_TRUE(path.error().contains(c.serverPath)) << path.error().toStdString();
        }
    }
}

TEST(ServerPathTest, AWorkFolderThatIsNoFullPathIsRefused)
{
    // The work folder must be a full local path. Empty, blank, relative and drive-letter forms are
    // all refused, each with a message naming the work folder.
    for (const QString& workFolder :
         {QString(), QStringLiteral(" "), QStringLiteral("docs/work"), QStringLiteral("C:\\Varnel_WorkFolder\\")}) {
        SCOPED_TRACE(workFolder.toStdString());
        const vn::Result<QString> path = vn::mapServerPath(workFolder, QStringLiteral("OBJ12\\"));
        ASSERT_FALSE(path.ok());
        EXPECT_TRUE(path.error().contains(QStringLiteral("Рабочая папка"))) << path.error().toStdString();
    }
}

} // namespace
