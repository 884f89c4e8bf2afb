#include "TransferTestSupport.h"
#include "transfer/SftpStore.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace transfertest;

namespace {

class SftpHostKeyTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::optional<transfer::RemoteServer> found = sftpServer();
        if (!found)
            GTEST_SKIP() << "no SFTP test server (scripts/start-test-servers)";
        server = *found;
    }

    // A known_hosts file that holds another key for the server, as after the server's key changed.
    QString knownHostsWithOtherKey()
    {
        const QString key = dir.filePath(QStringLiteral("other"));
        QProcess::execute(QStringLiteral("ssh-keygen"),
                          {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"),
                           QString(), QStringLiteral("-f"), key});
        const QByteArray publicKey = readFile(key + QStringLiteral(".pub")).split(' ').mid(0, 2).join(' ');
        const QString file = dir.filePath(QStringLiteral("known_hosts"));
        writeFile(file, QStringLiteral("[%1]:%2 ").arg(server.host).arg(server.port).toUtf8() + publicKey + "\n");
        return file;
    }

    vn::Result<transfer::FileList> listRoot()
    {
        transfer::SftpStore store(server);
        return store.list(env("VARNEL_TEST_SFTP_ROOT"), false);
    }

    QTemporaryDir dir;
    transfer::RemoteServer server;
};

TEST_F(SftpHostKeyTest, TheKnownKeyOrFingerprintIsAccepted)
{
    EXPECT_TRUE(listRoot().ok()) << qPrintable(listRoot().error());
    server.knownHostsFile.clear();
    server.hostKeySha256 = env("VARNEL_TEST_SFTP_HOST_KEY_SHA256");
    EXPECT_TRUE(listRoot().ok()) << qPrintable(listRoot().error());
}

TEST_F(SftpHostKeyTest, AChangedHostKeyIsRefused)
{
    server.knownHostsFile = knownHostsWithOtherKey();
    auto listed = listRoot();
    ASSERT_FALSE(listed.ok());
    EXPECT_TRUE(listed.error().contains(QStringLiteral("изменился"))) << qPrintable(listed.error());
}

TEST_F(SftpHostKeyTest, AServerMissingFromKnownHostsIsRefused)
{
    server.knownHostsFile = dir.filePath(QStringLiteral("empty_known_hosts"));
    writeFile(server.knownHostsFile, "");
    auto listed = listRoot();
    ASSERT_FALSE(listed.ok());
    EXPECT_TRUE(listed.error().contains(QStringLiteral("неизвестен"))) << qPrintable(listed.error());
}

TEST_F(SftpHostKeyTest, AnotherFingerprintIsRefused)
{
    server.knownHostsFile.clear();
    server.hostKeySha256 = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
    auto listed = listRoot();
    ASSERT_FALSE(listed.ok());
    EXPECT_TRUE(listed.error().contains(QStringLiteral("отклонено"))) << qPrintable(listed.error());
}

TEST_F(SftpHostKeyTest, NoKeyToCheckAgainstIsRefusedBeforeConnecting)
{
    server.knownHostsFile.clear();
    auto listed = listRoot();
    ASSERT_FALSE(listed.ok());
    EXPECT_TRUE(listed.error().contains(QStringLiteral("known_hosts"))) << qPrintable(listed.error());
}

} // namespace

TEST(SftpPortTest, AFailedConnectionOnTheFtpPortSaysWhereSftpUsuallyListens)
{
    std::optional<transfer::RemoteServer> server = transfertest::sftpServer();
    if (!server)
        GTEST_SKIP() << "no SFTP test server (scripts/start-test-servers)";
    for (int port : {21, server->port}) {
        transfer::RemoteServer s = *server;
        s.port = port;
        s.connectTimeoutSeconds = 5;
        transfer::SftpStore store(s);
        auto listed = store.list(QStringLiteral("/nonexistent-folder-of-the-test/x"), false);
        const bool hinted = !listed.ok() && listed.error().contains(QStringLiteral("порту 22"));
        EXPECT_EQ(hinted, port == 21) << port << ": " << qPrintable(listed.ok() ? QString() : listed.error());
    }
}
