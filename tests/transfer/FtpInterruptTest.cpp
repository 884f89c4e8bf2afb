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
        ASSERT_TRUE(big.resize(200LL << 20));
        ASSERT_TRUE(ftp.start());
    }

    QString root() const { return dir.filePath(QStringLiteral("root")); }
    QString local(const QString& name) const { return dir.filePath(QStringLiteral("local/") + name); }

    QTemporaryDir dir;
    OwnFtpServer ftp{dir.filePath(QStringLiteral("root"))};
};

TEST_F(FtpInterruptTest, AServerKilledDuringADownloadLeavesNoPartialFileAndTheNextRunCompletes)
{
    writeFile(local(QStringLiteral("keep.txt")), "keep");
    {
        transfer::FtpStore store(ftp.server());
        store.setCallbacks({{},
                            [&](qint64 done, qint64) {
                                if (done > (4 << 20))
                                    ftp.kill();
                            },
                            {}});
        EXPECT_FALSE(store.download(QStringLiteral("big.bin"), local(QStringLiteral("big.bin")), {}).ok());
    }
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

} // namespace
