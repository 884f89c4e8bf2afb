/*
 * Speaks FTP over a socket of its own. open() connects through SocketWait, logs in and sets binary
 * type. It creates the wait object that every later call uses, so it must come first. command()
 * and commands() write lines and read their replies in order from the buffered input m_in. store()
 * opens a passive data connection, trying EPSV and falling back to PASV, and streams a QIODevice
 * through it. Failures that leave the control connection out of step go through fail(), which sets
 * m_broken so that callers replace the connection instead of reusing it.
 */
#include "transfer/FtpConnection.h"

#include <QIODevice>
#include <QRegularExpression>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace transfer {

namespace {

// The longest answer taken from a server: a greeting or a help text, never more.
constexpr qsizetype kLongestReply = 64 * 1024;
// Size of each read from the source device, and of the buffer handed to the data socket.
constexpr qint64 kPieceSize = 256 * 1024;

// Closes a data connection when it goes out of scope.
struct DataSocket {
    // -1 means nothing to close; store() sets -1 after closing the socket itself, so the
    // destructor never closes it twice.
    int fd;
    ~DataSocket()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

FtpConnection::FtpConnection(SocketWait::Hooks hooks, Log log)
    : m_hooks(std::move(hooks))
    , m_log(std::move(log))
{
}

FtpConnection::~FtpConnection()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

// The reply stream can no longer be trusted to match the commands, so the connection is marked
// unusable.
vn::Failure FtpConnection::fail(const QString& text)
{
    m_broken = true;
    return vn::Failure{text, {}};
}

vn::Failure FtpConnection::waitFailed()
{
    return fail(m_wait->failure());
}

vn::Status FtpConnection::open(const RemoteServer& server)
{
    m_server = server;
    m_wait.emplace(m_hooks, server.stallTimeoutSeconds);
    // A port of 0 or below means the standard port 21.
    const int port = server.port > 0 ? server.port : 21;
    vn::Result<int> connected = m_wait->connect(server.host, port, server.connectTimeoutSeconds);
    if (!connected) {
        m_broken = true;
        return connected.failure();
    }
    m_socket = *connected;
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    char host[NI_MAXHOST] = {};
    // The numeric peer address is kept so that data connections go to the address the control
    // connection reached; the configured host name is used only when the lookup fails.
    if (::getpeername(m_socket, reinterpret_cast<sockaddr*>(&peer), &length) == 0 &&
        ::getnameinfo(reinterpret_cast<sockaddr*>(&peer), length, host, sizeof host, nullptr, 0, NI_NUMERICHOST) == 0)
        m_peerAddress = QString::fromLatin1(host);
    else
        m_peerAddress = server.host;

    vn::Result<Reply> greeting = readReply();
    if (!greeting)
        return greeting.failure();
    if (greeting->code != 220)
        return fail(QStringLiteral("Weird server reply: ") + greeting->text);
    vn::Result<Reply> user = command(QStringLiteral("USER ") + server.user);
    if (!user)
        return user.failure();
    if (user->code == 331) {
        // PASS goes out through send() rather than command(), so the log gets a masked line and
        // never the password.
        if (vn::Status sent = send("PASS " + server.password.toUtf8() + "\r\n"); !sent)
            return sent;
        if (m_log)
            m_log(LogDirection::Sent, QStringLiteral("PASS **********"));
        user = readReply();
        if (!user)
            return user.failure();
    }
    // A server that needs no password answers USER with 230 directly, so both paths end at this
    // check.
    if (user->code != 230)
        return fail(QStringLiteral("Access denied: ") + user->text);
    vn::Result<Reply> binary = command(QStringLiteral("TYPE I"));
    if (!binary)
        return binary.failure();
    if (binary->code != 200)
        return fail(QStringLiteral("Could not set binary mode: ") + binary->text);
    return {};
}

vn::Status FtpConnection::send(const QByteArray& bytes)
{
    switch (m_wait->sendAll(m_socket, bytes.constData(), bytes.size())) {
    case SocketWait::Sent::All:
        return {};
    case SocketWait::Sent::WaitFailed:
        return waitFailed();
    case SocketWait::Sent::SocketFailed:
        break;
    }
    return fail(QStringLiteral("Sending to the FTP server failed: ") + m_wait->failure());
}

vn::Result<FtpConnection::Reply> FtpConnection::readReply()
{
    m_wait->moved();
    for (;;) {
        // A reply is one line "ddd text", or lines from "ddd-text" to one that starts with "ddd ".
        qsizetype start = 0;
        int code = 0;
        for (;;) {
            const qsizetype end = m_in.indexOf('\n', start);
            if (end < 0)
                break;
            const QByteArray line = m_in.mid(start, end - start).trimmed();
            start = end + 1;
            const bool numbered = line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0])) &&
                                  std::isdigit(static_cast<unsigned char>(line[1])) &&
                                  std::isdigit(static_cast<unsigned char>(line[2]));
            // The first line fixes the code. In "220-Hello\n220 Ready\n" the first line sets 220,
            // and the second, starting "220 ", ends the reply with both lines as its text.
            if (code == 0) {
                if (!numbered)
                    return fail(QStringLiteral("Weird server reply: ") + QString::fromUtf8(line));
                code = line.left(3).toInt();
            }
            // A bare three-digit line also ends a reply; lines with a hyphen or without digits are
            // continuation lines.
            if (numbered && line.left(3).toInt() == code && (line.size() == 3 || line[3] == ' ')) {
                Reply reply{code, QString::fromUtf8(m_in.left(start)).trimmed()};
                // Only this reply is removed, and anything after it stays for the next call, which
                // is what lets commands() read pipelined answers.
                m_in.remove(0, start);
                if (m_log)
                    for (const QString& received : reply.text.split(QLatin1Char('\n')))
                        m_log(LogDirection::Received, received.trimmed());
                return reply;
            }
        }
        // The size limit applies only when no complete reply is buffered.
        if (m_in.size() > kLongestReply)
            return fail(QStringLiteral("The FTP server's answer is too long"));
        char buffer[8192];
        const ssize_t read = ::recv(m_socket, buffer, sizeof buffer, 0);
        if (read > 0) {
            m_in.append(buffer, read);
            m_wait->moved();
            continue;
        }
        if (read == 0)
            return fail(QStringLiteral("The FTP server closed the connection"));
        // Nothing to read yet: the code waits until the socket is readable, then tries again.
        if (errno == EAGAIN || errno == EINTR) {
            if (!m_wait->until(m_socket, POLLIN))
                return waitFailed();
            continue;
        }
        return fail(QStringLiteral("Reading from the FTP server failed: ") + QString::fromLocal8Bit(std::strerror(errno)));
    }
}

vn::Result<std::vector<FtpConnection::Reply>> FtpConnection::commands(const QStringList& lines)
{
    QByteArray bytes;
    // Every line is logged and joined into one send; then exactly one reply per line is read. A
    // failure midway loses the replies already read.
    for (const QString& line : lines) {
        bytes += line.toUtf8() + "\r\n";
        if (m_log)
            m_log(LogDirection::Sent, line);
    }
    if (vn::Status sent = send(bytes); !sent)
        return sent.failure();
    std::vector<Reply> replies;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        vn::Result<Reply> reply = readReply();
        if (!reply)
            return reply.failure();
        replies.push_back(*reply);
    }
    return replies;
}

vn::Result<FtpConnection::Reply> FtpConnection::command(const QString& line)
{
    vn::Result<std::vector<Reply>> replies = commands({line});
    if (!replies)
        return replies.failure();
    return replies->front();
}

vn::Result<int> FtpConnection::openDataConnection()
{
    // The data connection goes to the address of the control connection, whatever address a PASV answer names.
    if (!m_extendedPassiveRefused) {
        // EPSV is asked only until a server refuses it once; after that this goes straight to
        // PASV.
        vn::Result<Reply> extended = command(QStringLiteral("EPSV"));
        if (!extended)
            return extended.failure();
        if (const int port = extendedPassivePort(*extended)) {
            m_extendedPassiveWorked = true;
            return m_wait->connect(m_peerAddress, port, m_server.connectTimeoutSeconds);
        }
        m_extendedPassiveRefused = true;
    }
    vn::Result<Reply> passive = command(QStringLiteral("PASV"));
    if (!passive)
        return passive.failure();
    static const QRegularExpression address(QStringLiteral("(\\d+),(\\d+),(\\d+),(\\d+),(\\d+),(\\d+)"));
    const QRegularExpressionMatch match = address.match(passive->text);
    // A PASV refusal is returned without fail(), so the control connection stays usable.
    if (passive->code != 227 || !match.hasMatch())
        return vn::Failure{QStringLiteral("The server refused passive mode: ") + passive->text, {}};
    // Only the last two numbers count. "(10,0,0,5,195,80)" gives 195*256+80 = 50000; the address
    // numbers are ignored.
    const int port = match.captured(5).toInt() * 256 + match.captured(6).toInt();
    return m_wait->connect(m_peerAddress, port, m_server.connectTimeoutSeconds);
}

int FtpConnection::extendedPassivePort(const Reply& reply)
{
    // Matches a port between a delimiter repeated three times and the same delimiter again. "229
    // Entering Extended Passive Mode (|||50000|)" gives 50000, but only when the code is 229.
    static const QRegularExpression portOf(QStringLiteral("\\((.)\\1\\1(\\d+)\\1\\)"));
    const QRegularExpressionMatch match = portOf.match(reply.text);
    return reply.code == 229 && match.hasMatch() ? match.captured(2).toInt() : 0;
}

vn::Result<FtpConnection::Reply> FtpConnection::store(const QString& path, QIODevice& source,
                                                      const std::function<void(qint64)>& progress)
{
    DataSocket data{-1};
    if (m_extendedPassiveWorked) {
        // The server has answered EPSV before: STOR goes out with it, and the data connection is made once the
        // port is known (the server waits for it before it answers STOR).
        if (vn::Status sent = send("EPSV\r\nSTOR " + path.toUtf8() + "\r\n"); !sent)
            return sent.failure();
        if (m_log) {
            m_log(LogDirection::Sent, QStringLiteral("EPSV"));
            m_log(LogDirection::Sent, QStringLiteral("STOR ") + path);
        }
        vn::Result<Reply> extended = readReply();
        if (!extended)
            return extended.failure();
        const int port = extendedPassivePort(*extended);
        if (port > 0) {
            vn::Result<int> opened = m_wait->connect(m_peerAddress, port, m_server.connectTimeoutSeconds);
            if (!opened)
                return fail(opened.error()); // STOR is waiting for it: the connection cannot go on
            data.fd = *opened;
        } else {
            m_extendedPassiveWorked = false; // the next upload asks on its own again
        }
    } else {
        vn::Result<int> opened = openDataConnection();
        if (!opened) {
            // A data connection that cannot be made leaves the control connection usable, a stop does not.
            if (m_wait->stopped())
                m_broken = true;
            return opened.failure();
        }
        data.fd = *opened;
        if (vn::Status sent = send("STOR " + path.toUtf8() + "\r\n"); !sent)
            return sent.failure();
        if (m_log)
            m_log(LogDirection::Sent, QStringLiteral("STOR ") + path);
    }

    // The first piece goes out at once, as far as the socket takes it without waiting (a small file whole, the data
    // connection then closed too), ahead of the server's answer to STOR: the server reads it once it has taken the
    // STOR, and one that refuses the STOR drops it with the data connection.
    const bool connected = data.fd >= 0;
    QByteArray piece(kPieceSize, Qt::Uninitialized);
    qint64 pieceSize = 0;
    qint64 pieceSent = 0;
    if (connected) {
        pieceSize = source.read(piece.data(), piece.size());
        if (pieceSize < 0)
            return fail(QStringLiteral("Reading the local file failed: ") + source.errorString());
        // MSG_DONTWAIT keeps this first send from blocking before the STOR answer arrives, and
        // MSG_NOSIGNAL keeps a dropped connection from raising SIGPIPE. A negative result counts
        // as nothing sent.
        const ssize_t ahead = pieceSize > 0 ? ::send(data.fd, piece.constData(), static_cast<size_t>(pieceSize),
                                                     MSG_NOSIGNAL | MSG_DONTWAIT)
                                            : 0;
        pieceSent = ahead > 0 ? ahead : 0;
        // When the whole file went out ahead, closing now marks the end of the data, so only the
        // final reply remains to be read.
        if (pieceSent == pieceSize && source.atEnd()) {
            ::close(data.fd);
            data.fd = -1;
        }
    }
    vn::Result<Reply> started = readReply();
    if (!started)
        return started.failure();
    // Any other code is the server refusing STOR; it is returned as a reply, not a failure, so the
    // caller can look at it.
    if (started->code != 125 && started->code != 150)
        return *started;
    if (!connected)
        return fail(QStringLiteral("The server took STOR without a data connection"));

    qint64 done = pieceSent;
    if (done > 0 && progress)
        progress(done);
    if (data.fd < 0)
        return readReply(); // all went out ahead
    for (;;) {
        // The stop flag and stall limit are checked before every piece.
        if (!m_wait->mayGoOn())
            return waitFailed(); // the transfer is cut off in the middle: the connection cannot go on
        // A new piece is read only once the current one is fully sent, including the unsent tail
        // of the piece sent ahead; a read of 0 bytes ends the transfer.
        if (pieceSent == pieceSize) {
            pieceSize = source.read(piece.data(), piece.size());
            pieceSent = 0;
            if (pieceSize < 0)
                return fail(QStringLiteral("Reading the local file failed: ") + source.errorString());
            if (pieceSize == 0)
                break;
        }
        const SocketWait::Sent sent = m_wait->sendAll(data.fd, piece.constData() + pieceSent, pieceSize - pieceSent);
        if (sent == SocketWait::Sent::WaitFailed)
            return waitFailed();
        if (sent == SocketWait::Sent::SocketFailed) {
            // The server ended the data connection: its answer says why.
            ::close(data.fd);
            data.fd = -1;
            vn::Result<Reply> refused = readReply();
            if (!refused)
                return refused.failure();
            // A positive answer after a broken data socket still counts as a lost connection; a
            // refusal is handed back as the reply.
            return refused->positive() ? fail(QStringLiteral("The data connection broke off")) : refused;
        }
        done += pieceSize - pieceSent;
        pieceSent = pieceSize;
        if (progress)
            progress(done);
    }
    ::close(data.fd);
    data.fd = -1;
    // Closing the data socket ends the upload; the server's answer to the completed transfer is
    // the result.
    return readReply();
}

} // namespace transfer
