/*
 * Waits on non-blocking sockets for the program's own connections, in polls of at most 50 ms that
 * check the stop hook and the stall clock before each poll and call the pump hook after it.
 * connect() resolves the host and tries each address in turn within one shared time limit.
 * sendAll() and until() then wait on the open socket. Callers that move data call moved() so the
 * stall clock starts again. failure() and stopped() hold the reason behind the last false or
 * failed call, and nothing shown resets the stop flag.
 */
#include "transfer/SocketWait.h"

#include <QByteArray>

#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace transfer {

namespace {

constexpr int kSliceMs = 50;

} // namespace

// A stallSeconds of zero or less falls back to 60. The stall clock starts here, so time spent
// before the first connect counts toward a stall.
SocketWait::SocketWait(Hooks hooks, int stallSeconds)
    : m_hooks(std::move(hooks))
    , m_stallSeconds(stallSeconds > 0 ? stallSeconds : 60)
{
    m_sinceMoved.start();
}

// The stop hook is checked before the stall, so a stop that comes at the same time as a stall is
// reported as "stopped". With 60 stall seconds, this returns false once more than 60000 ms have
// passed since the last moved().
bool SocketWait::keepWaiting()
{
    if (m_hooks.cancelled && m_hooks.cancelled()) {
        m_stopped = true;
        m_failure = QStringLiteral("stopped");
        return false;
    }
    if (m_sinceMoved.elapsed() > 1000LL * m_stallSeconds) {
        m_failure = QStringLiteral("Operation too slow: nothing moved for %1 seconds").arg(m_stallSeconds);
        return false;
    }
    return true;
}

bool SocketWait::mayGoOn()
{
    // An invalid timer means this is the first call, so the pump runs at once. After that it runs
    // only when at least 50 ms have passed since the last pump.
    if (!m_sincePump.isValid() || m_sincePump.elapsed() >= kSliceMs) {
        if (m_hooks.pump)
            m_hooks.pump();
        m_sincePump.restart();
    }
    return keepWaiting();
}

bool SocketWait::until(int fd, short events)
{
    for (;;) {
        if (!keepWaiting())
            return false;
        pollfd polled{fd, events, 0};
        // Each poll lasts at most one slice, so the stop and stall checks run at least every 50
        // ms. An interrupted or timed-out poll goes round the loop again.
        const int ready = ::poll(&polled, 1, kSliceMs);
        if (m_hooks.pump)
            m_hooks.pump();
        if (ready < 0 && errno != EINTR) {
            m_failure = QStringLiteral("poll failed: ") + QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        if (ready > 0) {
            // POLLNVAL means fd is not an open descriptor, so no later read or write could tell
            // more.
            if (polled.revents & POLLNVAL) {
                m_failure = QStringLiteral("Connection to the server was lost");
                return false;
            }
            // POLLERR and POLLHUP: the next read or write tells what happened.
            return true;
        }
    }
}

SocketWait::Sent SocketWait::sendAll(int fd, const char* data, qint64 size)
{
    qint64 sent = 0;
    while (sent < size) {
        // MSG_NOSIGNAL keeps a peer that has closed from raising SIGPIPE, so the failure comes
        // back through errno instead.
        const ssize_t written = ::send(fd, data + sent, static_cast<size_t>(size - sent), MSG_NOSIGNAL);
        if (written > 0) {
            sent += written;
            moved();
            continue;
        }
        // A full send buffer or an interrupted call waits for room and then retries from the byte
        // where the last send stopped.
        if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!until(fd, POLLOUT))
                return Sent::WaitFailed;
            continue;
        }
        m_failure = QString::fromLocal8Bit(std::strerror(errno));
        return Sent::SocketFailed;
    }
    return Sent::All;
}

vn::Result<int> SocketWait::connect(const QString& host, int port, int timeoutSeconds)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray service = QByteArray::number(port);
    if (const int failed = ::getaddrinfo(host.toUtf8().constData(), service.constData(), &hints, &found))
        return vn::Failure{QStringLiteral("Could not resolve host: %1 (%2)")
                               .arg(host, QString::fromLocal8Bit(gai_strerror(failed))),
                           {}};
    QString lastFailure = QStringLiteral("Failed to connect to %1 port %2").arg(host).arg(port);
    QElapsedTimer connecting;
    connecting.start();
    // One limit is shared by all addresses. For example, a timeoutSeconds of 0 gives 30000 ms in
    // all, so a slow first address leaves less time for the next ones.
    const qint64 limitMs = 1000LL * (timeoutSeconds > 0 ? timeoutSeconds : 30);
    for (addrinfo* address = found; address; address = address->ai_next) {
        const int fd = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                                address->ai_protocol);
        if (fd < 0)
            continue;
        int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        int state = ::connect(fd, address->ai_addr, address->ai_addrlen);
        // A non-blocking connect normally answers EINPROGRESS. State becomes -1 so that a socket
        // which never gets ready counts as failed; an immediate success skips the wait.
        if (state != 0 && errno == EINPROGRESS) {
            state = -1;
            pollfd polled{fd, POLLOUT, 0};
            while (connecting.elapsed() < limitMs) {
                if (m_hooks.cancelled && m_hooks.cancelled()) {
                    ::close(fd);
                    ::freeaddrinfo(found);
                    m_stopped = true;
                    m_failure = QStringLiteral("stopped");
                    return vn::Failure{m_failure, {}};
                }
                const int ready = ::poll(&polled, 1, kSliceMs);
                if (m_hooks.pump)
                    m_hooks.pump();
                if (ready > 0) {
                    int error = 0;
                    socklen_t length = sizeof error;
                    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
                    state = error == 0 ? 0 : -1;
                    if (error != 0)
                        lastFailure += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
                    break;
                }
            }
            // A timeout replaces any earlier reason, since the time limit also ends the tries of
            // the remaining addresses.
            if (state != 0 && connecting.elapsed() >= limitMs)
                lastFailure = QStringLiteral("Connection timed out after %1 ms").arg(connecting.elapsed());
        }
        if (state == 0) {
            ::freeaddrinfo(found);
            // A completed connect counts as movement and restarts the stall clock. The caller owns
            // the returned descriptor and must close it.
            moved();
            return fd;
        }
        ::close(fd);
    }
    ::freeaddrinfo(found);
    // This holds the reason from the last address tried, or the general message when no socket
    // could be created.
    return vn::Failure{lastFailure, {}};
}

} // namespace transfer
