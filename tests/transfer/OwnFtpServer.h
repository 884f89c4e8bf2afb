#pragma once

#include "TransferTestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

namespace transfertest {

// A pyftpdlib server of the test's own, which the test may kill; it serves the same folder when started again.
// It may skip the blanks before a command's argument, as pure-ftpd does.
class OwnFtpServer {
public:
    enum class Blanks { Kept, Skipped };

    explicit OwnFtpServer(QString root, Blanks blanks = Blanks::Kept)
        : m_root(std::move(root))
        , m_blanks(blanks)
    {
    }
    ~OwnFtpServer() { kill(); }

    // Listings and MDTM give times in the zone given (POSIX TZ, e.g. "<-05>5"), as vsftpd with use_localtime=YES
    // does; set before start().
    void giveLocalTimesIn(const QString& zone) { m_localTimeZone = zone; }

    // Starts the server; again on the port of the last start when it ran before, so that a store made for the first
    // run finds it.
    bool start()
    {
        QDir().mkpath(m_root);
        const QString portFile = m_root + QStringLiteral("/../ftp.port");
        QFile::remove(portFile);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FTP_ROOT"), m_root);
        environment.insert(QStringLiteral("FTP_PASSWORD"), password());
        environment.insert(QStringLiteral("FTP_PORT_FILE"), portFile);
        environment.insert(QStringLiteral("FTP_PORT"), QString::number(m_port));
        environment.insert(QStringLiteral("FTP_SKIP_BLANKS"),
                           m_blanks == Blanks::Skipped ? QStringLiteral("1") : QString());
        environment.insert(QStringLiteral("FTP_LOCAL_TIMES"),
                           m_localTimeZone.isEmpty() ? QString() : QStringLiteral("1"));
        if (!m_localTimeZone.isEmpty())
            environment.insert(QStringLiteral("TZ"), m_localTimeZone);
        m_process.setProcessEnvironment(environment);
        m_process.start(python(), {QStringLiteral("-c"), QStringLiteral(R"(
import os
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
authorizer = DummyAuthorizer()
authorizer.add_user("vn", os.environ.pop("FTP_PASSWORD"), os.environ["FTP_ROOT"], perm="elradfmwMT")
skip_blanks = os.environ.get("FTP_SKIP_BLANKS") == "1"
class Handler(FTPHandler):
    def pre_process_command(self, line, cmd, arg):
        return super().pre_process_command(line, cmd, arg.lstrip(" ") if skip_blanks else arg)
Handler.authorizer = authorizer
# Times in the server's own zone (TZ) instead of UTC.
if os.environ.get("FTP_LOCAL_TIMES") == "1":
    Handler.use_gmt_times = False
server = FTPServer(("127.0.0.1", int(os.environ["FTP_PORT"])), Handler)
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
    Blanks m_blanks;
    QString m_localTimeZone;
    QProcess m_process;
    int m_port = 0;
};

} // namespace transfertest
