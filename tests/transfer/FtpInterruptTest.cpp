/*
 * Checks how an FTP store behaves when its server dies or refuses it. A transfer cut off part-way
 * must fail and leave no partial file under the target's name, and the next attempt must complete.
 * A kept connection that the server has dropped must be replaced, and a wrong password must fail
 * with the server's reply. The fixture serves a temporary folder holding a 200 MiB file from its
 * own server. Tests kill that server from the progress callback and start it again; start() reuses
 * the earlier port, so stores made from ftp.server() keep working.
 */
#include "OwnFtpServer.h"
#include "TransferTestSupport.h"
#include "transfer/FtpStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace transfertest;

namespace {

class FtpInterruptTest : public testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(root());
        QFile big(root() + QStringLiteral("/big.bin"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // resize extends the file with zero bytes instead of writing them: 200LL << 20 is
        // 209,715,200 bytes, far past the 4 MiB at which the tests kill the server.
        ASSERT_TRUE(big.resize(200LL << 20));
        ASSERT_TRUE(ftp.start());
    }

    QString root() const { return dir.filePath(QStringLiteral("root")); }
    QString local(const QString& name) const { return dir.filePath(QStringLiteral("local/") + name); }

    QTemporaryDir dir;
    // Members are built in declaration order, so dir exists before its path is handed to the
    // server; ftp is declared last, so it is also destroyed first, killing the process before the
    // folder goes.
    OwnFtpServer ftp{dir.filePath(QStringLiteral("root"))};
};

TEST_F(FtpInterruptTest, AServerKilledDuringADownloadLeavesNoPartialFileAndTheNextRunCompletes)
{
    writeFile(local(QStringLiteral("keep.txt")), "keep");
    {
        // The store lives only in this block, so it is gone before the local folder is inspected.
        transfer::FtpStore store(ftp.server());
        store.setCallbacks({{},
                            [&](qint64 done, qint64) {
                                // 4 << 20 is 4,194,304 bytes; later progress calls reach kill()
                                // again, which does nothing once the process has stopped.
                                if (done > (4 << 20))
                                    ftp.kill();
                            },
                            {}});
        EXPECT_FALSE(store.download(QStringLiteral("big.bin"), local(QStringLiteral("big.bin")), {}).ok());
    }
    // keep.txt was written beforehand, so this shows the cleanup after the failure touched only
    // the download's own file.
    EXPECT_EQ(filesBelow(dir.filePath(QStringLiteral("local"))), QStringList{QStringLiteral("keep.txt")});

    ASSERT_TRUE(ftp.start());
    transfer::FtpStore store(ftp.server());
    vn::Status again = store.download(QStringLiteral("big.bin"), local(QStringLiteral("big.bin")), {});
    ASSERT_TRUE(again.ok()) << qPrintable(again.error());
    EXPECT_EQ(QFileInfo(local(QStringLiteral("big.bin"))).size(), 200LL << 20);
}

TEST_F(FtpInterruptTest, AServerKilledDuringAnUploadLeavesNoFileUnderItsNameAndTheNextRunCompletes)
{
    QDir().mkpath(dir.filePath(QStringLiteral("local")));
    // The big file moves out of the served root to become the upload's source, so the server
    // folder starts empty.
    QFile::rename(root() + QStringLiteral("/big.bin"), local(QStringLiteral("up.bin")));
    {
        transfer::FtpStore store(ftp.server());
        store.setCallbacks({{},
                            [&](qint64 done, qint64) {
                                if (done > (4 << 20))
                                    ftp.kill();
                            },
                            {}});
        EXPECT_FALSE(store.upload(local(QStringLiteral("up.bin")), QStringLiteral("in/up.bin"), {}).ok());
    }
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/in/up.bin")));

    ASSERT_TRUE(ftp.start());
    transfer::FtpStore store(ftp.server());
    auto before = store.list(QStringLiteral("in"), true);
    ASSERT_TRUE(before.ok()) << qPrintable(before.error());
    EXPECT_TRUE(before->empty()) << "the half-sent temporary file is not a document";
    ASSERT_TRUE(store.upload(local(QStringLiteral("up.bin")), QStringLiteral("in/up.bin"), {}).ok());
    EXPECT_EQ(QFileInfo(root() + QStringLiteral("/in/up.bin")).size(), 200LL << 20);
}

// The upload connection is kept between uploads; one the server has ended meanwhile (restarted, an idle limit)
// is replaced at the next upload, which then succeeds.
TEST_F(FtpInterruptTest, AnUploadConnectionTheServerEndedIsReplacedByTheNextUpload)
{
    writeFile(local(QStringLiteral("a.txt")), "first");
    transfer::FtpStore store(ftp.server());
    ASSERT_TRUE(store.upload(local(QStringLiteral("a.txt")), QStringLiteral("a.txt"), {}).ok());
    // Killing and restarting between uploads ends the connection the store keeps, while the port
    // stays the same.
    ftp.kill();
    ASSERT_TRUE(ftp.start());
    writeFile(local(QStringLiteral("a.txt")), "second");
    vn::Status again = store.upload(local(QStringLiteral("a.txt")), QStringLiteral("a.txt"), someTime(3));
    ASSERT_TRUE(again.ok()) << qPrintable(again.error());
    EXPECT_EQ(readFile(root() + QStringLiteral("/a.txt")), "second");
    EXPECT_EQ(modifiedOf(root() + QStringLiteral("/a.txt")), someTime(3));
}

TEST_F(FtpInterruptTest, AnUploadWithAWrongPasswordIsRefusedAndLeavesNothing)
{
    writeFile(local(QStringLiteral("a.txt")), "text");
    transfer::RemoteServer server = ftp.server();
    server.password = QStringLiteral("wrong");
    transfer::FtpStore store(server);
    vn::Status uploaded = store.upload(local(QStringLiteral("a.txt")), QStringLiteral("a.txt"), {});
    ASSERT_FALSE(uploaded.ok());
    // 530 is the FTP reply for a login that was not accepted.
    EXPECT_TRUE(uploaded.error().contains(QStringLiteral("530"))) << qPrintable(uploaded.error());
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/a.txt")));
}

} // namespace
