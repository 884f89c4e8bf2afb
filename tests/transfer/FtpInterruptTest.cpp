#include "TransferTestSupport.h"
#include "transfer/FtpStore.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace transfertest;

namespace {

// A pyftpdlib server of the test's own, which the test may kill; it serves the same folder when started again.
class OwnFtpServer {
public:
    explicit OwnFtpServer(QString root)
        : m_root(std::move(root))
    {
    }
    ~OwnFtpServer() { kill(); }

    bool start()
    {
        const QString portFile = m_root + QStringLiteral("/../ftp.port");
        QFile::remove(portFile);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FTP_ROOT"), m_root);
        environment.insert(QStringLiteral("FTP_PASSWORD"), password());
        environment.insert(QStringLiteral("FTP_PORT_FILE"), portFile);
        m_process.setProcessEnvironment(environment);
        m_process.start(python(), {QStringLiteral("-c"), QStringLiteral(R"(
import os
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
authorizer = DummyAuthorizer()
authorizer.add_user("vn", os.environ.pop("FTP_PASSWORD"), os.environ["FTP_ROOT"], perm="elradfmwMT")
FTPHandler.authorizer = authorizer
server = FTPServer(("127.0.0.1", 0), FTPHandler)
with open(os.environ["FTP_PORT_FILE"] + ".tmp", "w") as f:
    f.write(str(server.socket.getsockname()[1]))
os.rename(os.environ["FTP_PORT_FILE"] + ".tmp", os.environ["FTP_PORT_FILE"])
server.serve_forever()
)")});
        for (int i = 0; i < 150 && !QFileInfo::exists(portFile); ++i)
            QThread::msleep(100);
        m_port = readFile(portFile).toInt();
        return m_port > 0;
    }

    // Debian's interpreter, which has pyftpdlib, before any other python3 on the PATH.
    static QString python()
    {
        return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                     : QStringLiteral("python3");
    }

    void kill()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    transfer::RemoteServer server() const
    {
        transfer::RemoteServer s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = m_port;
        s.user = QStringLiteral("vn");
        s.password = password();
        s.connectTimeoutSeconds = 5;
        s.stallTimeoutSeconds = 5;
        return s;
    }

private:
    static QString password() { return QStringLiteral("interrupt-test"); }

    QString m_root;
    QProcess m_process;
    int m_port = 0;
};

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
