#pragma once

#include "TransferTestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

namespace transfertest {

// A pyftpdlib server of the test's own, which the test may kill; it serves the same folder when started again.
// It may behave as other servers do where they differ: skip the blanks before a command's argument or turn a blank
// at either end of it (also after "./") into "_" (pure-ftpd), refuse to rename or store over an existing file
// (ProFTPD's "AllowOverwrite off").
class OwnFtpServer {
public:
    enum class Blanks { Kept, Skipped, Replaced };
    enum class Overwrite { Allowed, Refused };

    explicit OwnFtpServer(QString root, Blanks blanks = Blanks::Kept, Overwrite overwrite = Overwrite::Allowed)
        : m_root(std::move(root))
        , m_blanks(blanks)
        , m_overwrite(overwrite)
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
        environment.insert(QStringLiteral("FTP_BLANKS"), m_blanks == Blanks::Skipped    ? QStringLiteral("skip")
                                                         : m_blanks == Blanks::Replaced ? QStringLiteral("replace")
                                                                                        : QString());
        environment.insert(QStringLiteral("FTP_REFUSE_OVERWRITE"),
                           m_overwrite == Overwrite::Refused ? QStringLiteral("1") : QString());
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
blanks = os.environ.get("FTP_BLANKS")
refuse_overwrite = os.environ.get("FTP_REFUSE_OVERWRITE") == "1"
def replace_edges(arg):
    head = "./" if arg.startswith("./") else ""
    rest = arg[len(head):]
    if rest.startswith(" "):
        rest = "_" + rest[1:]
    if rest.endswith(" "):
        rest = rest[:-1] + "_"
    return head + rest
class Handler(FTPHandler):
    def pre_process_command(self, line, cmd, arg):
        if blanks == "skip":
            arg = arg.lstrip(" ")
        elif blanks == "replace" and cmd not in ("USER", "PASS"):
            arg = replace_edges(arg)
        return super().pre_process_command(line, cmd, arg)
    def ftp_RNTO(self, path):
        if refuse_overwrite and self._rnfr and os.path.lexists(path):
            self._rnfr = None
            return self.respond("550 %s: Rename permission denied" % self.fs.fs2ftp(path))
        return super().ftp_RNTO(path)
    def ftp_STOR(self, file, mode="w"):
        if refuse_overwrite and os.path.lexists(file):
            return self.respond("550 %s: Overwrite permission denied" % self.fs.fs2ftp(file))
        return super().ftp_STOR(file, mode)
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
    Overwrite m_overwrite;
    QProcess m_process;
    int m_port = 0;
};

} // namespace transfertest
