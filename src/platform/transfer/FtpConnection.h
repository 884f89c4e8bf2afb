#pragma once

#include "base/Result.h"
#include "transfer/DocumentStore.h"
#include "transfer/RemoteServer.h"
#include "transfer/SocketWait.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QIODevice;

namespace transfer {

// An FTP control connection of our own, for uploads in passive mode. libcurl waits for the answer to each command
// after a transfer; here commands go out in one piece where they may (the rename from and the rename to), the server
// answering them in order, and the first data of an upload goes out with its data connection. Waits as SocketWait
// does (stop flag, stall limit).
class FtpConnection {
public:
    struct Reply {
        int code = 0;
        QString text; // the whole answer, as the server sent it
        bool positive() const { return code >= 200 && code < 400; }
    };
    using Log = std::function<void(LogDirection, const QString&)>;

    FtpConnection(SocketWait::Hooks hooks, Log log);
    ~FtpConnection();
    FtpConnection(const FtpConnection&) = delete;
    FtpConnection& operator=(const FtpConnection&) = delete;

    // Connects, logs in and chooses binary transfers. The failure text is English detail for the caller.
    vn::Status open(const RemoteServer& server);
    // The connection itself failed: no command can be answered any more.
    bool broken() const { return m_broken; }
    bool stopped() const { return m_wait && m_wait->stopped(); }

    // Sends the commands in one piece; their answers in the same order.
    vn::Result<std::vector<Reply>> commands(const QStringList& lines);
    vn::Result<Reply> command(const QString& line);
    // Stores what source holds under path (from the login folder) through a passive data connection; the
    // server's answer to the STOR command when it refuses it, else its answer once the data is in.
    vn::Result<Reply> store(const QString& path, QIODevice& source, const std::function<void(qint64)>& progress);

private:
    vn::Status send(const QByteArray& bytes);
    vn::Result<Reply> readReply();
    vn::Result<int> openDataConnection();
    // The port of an EPSV answer; 0 when it is none.
    static int extendedPassivePort(const Reply& reply);
    vn::Failure fail(const QString& text);
    vn::Failure waitFailed();

    SocketWait::Hooks m_hooks;
    Log m_log;
    std::optional<SocketWait> m_wait;
    RemoteServer m_server;
    QString m_peerAddress;
    int m_socket = -1;
    QByteArray m_in;
    bool m_broken = false;
    bool m_extendedPassiveRefused = false;
    bool m_extendedPassiveWorked = false;
};

} // namespace transfer
