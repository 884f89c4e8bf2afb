/*
 * Checks the store that works on a folder reachable as an ordinary path. An upload creates missing
 * folders and sets the given time, and listings either recurse or stay at the top. A missing
 * folder lists as empty, and a failed or stopped copy leaves the target as it was with no
 * temporary file behind. Leftover ".part" files are not listed, and join turns backslashes into
 * "/".
 */
#include "transfer/NetworkFolderStore.h"

#include "TransferTestSupport.h"
#include "transfer/AtomicFileWriter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace transfertest;

namespace {

class NetworkFolderStoreTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QString local(const QString& name) const { return dir.filePath(QStringLiteral("local/") + name); }
    QString share(const QString& name) const { return dir.filePath(QStringLiteral("share/") + name); }
    transfer::NetworkFolderStore store;
};

TEST_F(NetworkFolderStoreTest, CopiesIntoMissingFoldersWithTheTimeAndListsTheTree)
{
    const QDateTime when = someTime(3);
    writeFile(local(QStringLiteral("Том 1/План этажа.pdf")), "plan", when);
    // join turns the backslash path into "/"-separated parts below the share, so the file lands at
    // share/a b/Том 1/План этажа.pdf.
    ASSERT_TRUE(store.upload(
        local(QStringLiteral("Том 1/План этажа.pdf")),
        store.join(dir.filePath(QStringLiteral("share")), QStringLiteral("\\a b\\Том 1\\План этажа.pdf")), when));
    EXPECT_EQ(readFile(share(QStringLiteral("a b/Том 1/План этажа.pdf"))), "plan");
    EXPECT_EQ(modifiedOf(share(QStringLiteral("a b/Том 1/План этажа.pdf"))), when);

    auto all = store.list(dir.filePath(QStringLiteral("share")), true);
    ASSERT_TRUE(all.ok());
    ASSERT_EQ(all->size(), 1u);
    EXPECT_EQ(all->front().name, QStringLiteral("a b/Том 1/План этажа.pdf"));
    EXPECT_EQ(all->front().size, 4);
    EXPECT_EQ(all->front().modified, when);
    // The only file sits two folders deep and folders are not entries, so the top-level listing is
    // empty.
    auto top = store.list(dir.filePath(QStringLiteral("share")), false);
    ASSERT_TRUE(top.ok());
    EXPECT_TRUE(top->empty());
}

TEST_F(NetworkFolderStoreTest, AMissingFolderIsEmpty)
{
    auto files = store.list(dir.filePath(QStringLiteral("nowhere")), true);
    ASSERT_TRUE(files.ok());
    EXPECT_TRUE(files->empty());
}

TEST_F(NetworkFolderStoreTest, AFailedCopyLeavesTheTargetAsItWasAndNoTemporaryFile)
{
    writeFile(share(QStringLiteral("doc.txt")), "old");
    EXPECT_FALSE(store.download(share(QStringLiteral("missing.txt")), share(QStringLiteral("doc.txt")), {}));
    EXPECT_EQ(readFile(share(QStringLiteral("doc.txt"))), "old");
    EXPECT_EQ(filesBelow(dir.filePath(QStringLiteral("share"))), QStringList{QStringLiteral("doc.txt")});
}

TEST_F(NetworkFolderStoreTest, AStoppedCopyFailsAndLeavesNothing)
{
    writeFile(local(QStringLiteral("big.bin")), QByteArray(3 << 20, 'x'));
    // Set before the call, the flag stops the 3 MiB copy (3 << 20 = 3,145,728 bytes) before it can
    // finish.
    std::atomic_bool stop = true;
    store.setCancelFlag(&stop);
    vn::Status copied = store.upload(local(QStringLiteral("big.bin")), share(QStringLiteral("big.bin")), {});
    EXPECT_FALSE(copied);
    EXPECT_TRUE(filesBelow(dir.filePath(QStringLiteral("share"))).isEmpty());
}

TEST_F(NetworkFolderStoreTest, LeftoverTemporaryFilesAreNotListed)
{
    // Shaped like a temporary copy of doc.txt; only the finished file may be listed.
    writeFile(share(QStringLiteral(".doc.txt.123456.part")), "half");
    writeFile(share(QStringLiteral("doc.txt")), "whole");
    auto files = store.list(dir.filePath(QStringLiteral("share")), true);
    ASSERT_TRUE(files.ok());
    ASSERT_EQ(files->size(), 1u);
    EXPECT_EQ(files->front().name, QStringLiteral("doc.txt"));
}

TEST(DocumentStoreJoinTest, JoinsInTheStoresOwnForm)
{
    transfer::NetworkFolderStore store;
    EXPECT_EQ(store.join(QStringLiteral("/w/a"), QStringLiteral("\\b\\c.pdf")), QStringLiteral("/w/a/b/c.pdf"));
    // A trailing "/" on the base and a leading "\" on the part each still give exactly one
    // separator.
    EXPECT_EQ(store.join(QStringLiteral("/w/a/"), QStringLiteral("b/c.pdf")), QStringLiteral("/w/a/b/c.pdf"));
}

} // namespace
