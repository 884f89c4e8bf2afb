#pragma once

#include "base/Result.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>

namespace transfer {

// How a connection of our own waits on its socket: in slices of 50 ms, calling `pump` between them, until the
// socket is ready, the stop flag is set or nothing has moved for the stall limit.
class SocketWait {
public:
    struct Hooks {
        std::function<bool()> cancelled;
        std::function<void()> pump;
    };

    SocketWait(Hooks hooks, int stallSeconds);

    // A TCP connection to host and port (non-blocking, without Nagle's delay), within the connect limit.
    vn::Result<int> connect(const QString& host, int port, int timeoutSeconds);
    // Waits until fd is ready for `events` (POLLIN, POLLOUT). False on a stop, a stall or a broken socket; failure()
    // says which.
    bool until(int fd, short events);
    // False once the stop flag is set or nothing has moved for the stall limit (failure() says which); calls the
    // pump at most every 50 ms. For loops that move data without waiting.
    bool mayGoOn();
    // Sends all of data on fd, waiting whenever the socket is full.
    enum class Sent { All, WaitFailed, SocketFailed };
    Sent sendAll(int fd, const char* data, qint64 size);
    // Data moved: the stall clock starts again.
    void moved() { m_sinceMoved.restart(); }
    bool stopped() const { return m_stopped; }
    const QString& failure() const { return m_failure; }

private:
    bool keepWaiting();
    QElapsedTimer m_sincePump;

    Hooks m_hooks;
    int m_stallSeconds;
    QElapsedTimer m_sinceMoved;
    QString m_failure;
    bool m_stopped = false;
};

} // namespace transfer
