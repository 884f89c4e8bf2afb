/*
 * Listens on a local port and forwards each accepted TCP connection to a server port, holding each
 * received chunk for half the round trip in each direction. The State sits behind a shared_ptr so
 * that detached relay threads keep it alive after the proxy is destroyed. Each connection gets two
 * pump calls, one per direction, and each pump has its own reader and writer. For the FTP
 * protocol, the server's replies on the control connection are scanned for passive-mode answers,
 * and each announced port gets a one-shot listener that relays to the same port on the server.
 */
#include "DelayingProxy.h"

#include <arpa/inet.h>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using Clock = std::chrono::steady_clock;

struct DelayingProxy::State {
    int serverPort = 0;
    std::chrono::milliseconds oneWay{0};
    Protocol protocol = Protocol::Plain;
    int listener = -1;
    int port = 0;
    // Atomic because the accepting thread reads it while the destructor sets it.
    std::atomic_bool stopping = false;
    std::thread accepting;
};

namespace {

sockaddr_in addressOf(const char* host, int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, host, &address.sin_addr);
    return address;
}

int listenOn(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // SO_REUSEADDR lets a port be bound again while earlier connections on it are still closing.
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const sockaddr_in address = addressOf(DelayingProxy::host(), port);
    // Port 0 lets the kernel choose a free port, which the constructor reads back.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void noDelay(int fd)
{
    // Disables Nagle's batching, which would add waiting beyond the configured delay for small
    // messages.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

int connectToServer(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = addressOf("127.0.0.1", port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    noDelay(fd);
    return fd;
}

bool sendAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that ends the
        // process.
        const ssize_t sent = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        done += static_cast<size_t>(sent);
    }
    return true;
}

// Passes what arrives from one side on to the other once the delay has passed, the end of the data as well.
void pump(int from, int to, std::chrono::milliseconds delay, const std::function<void(const char*, size_t)>& inspect)
{
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::pair<Clock::time_point, std::string>> queue;
    bool ended = false;
    std::thread writer([&] {
        bool failed = false;
        std::unique_lock lock(mutex);
        for (;;) {
            arrived.wait(lock, [&] { return ended || !queue.empty(); });
            // The queue is empty here only after the reader has ended, so every queued chunk is
            // sent before the writer stops.
            if (queue.empty())
                break;
            auto [due, bytes] = std::move(queue.front());
            queue.pop_front();
            lock.unlock();
            // Each chunk is due at its arrival time plus the delay, so delays do not add up. For
            // example, with 20 ms, chunks arriving at 0 and 5 ms leave at 20 and 25 ms.
            std::this_thread::sleep_until(due);
            if (!failed && !sendAll(to, bytes)) {
                failed = true;
                ::shutdown(from, SHUT_RD); // the reader stops; what still comes is dropped
            }
            lock.lock();
        }
        ::shutdown(to, SHUT_WR);
    });
    char buffer[64 * 1024];
    for (;;) {
        // 0 means the peer closed its sending side and a negative value is an error; either ends
        // reading, and the writer still drains the queue.
        const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        if (inspect)
            inspect(buffer, static_cast<size_t>(got));
        {
            const std::lock_guard lock(mutex);
            queue.emplace_back(Clock::now() + delay, std::string(buffer, static_cast<size_t>(got)));
        }
        arrived.notify_one();
    }
    {
        const std::lock_guard lock(mutex);
        ended = true;
    }
    arrived.notify_one();
    writer.join();
}

// The data port an FTP answer announces: "229 ... (|||port|)" or "227 ... (h1,h2,h3,h4,p1,p2)"; 0 for none.
int announcedPort(const std::string& line)
{
    // rfind at position 0 is a prefix test.
    if (line.rfind("229", 0) == 0) {
        const size_t start = line.find("(|||");
        // "(|||50123|)" yields 50123; atoi stops at the '|'.
        return start == std::string::npos ? 0 : std::atoi(line.c_str() + start + 4);
    }
    if (line.rfind("227", 0) == 0) {
        const size_t open = line.find('(');
        int parts[6] = {};
        if (open == std::string::npos || std::sscanf(line.c_str() + open + 1, "%d,%d,%d,%d,%d,%d", &parts[0], &parts[1],
                                                     &parts[2], &parts[3], &parts[4], &parts[5]) != 6)
            return 0;
        // The last two numbers are the port's high and low bytes: (127,0,0,1,195,80) gives 195 *
        // 256 + 80 = 50000.
        return parts[4] * 256 + parts[5];
    }
    return 0;
}

void relay(const std::shared_ptr<DelayingProxy::State>& state, int client, int dataPort);

// Proxies the one data connection a passive FTP answer announced.
void openDataPort(const std::shared_ptr<DelayingProxy::State>& state, int port)
{
    // The same port number on the proxy's host, so a client that follows the answer reaches the
    // proxy; if that port cannot be bound, the client's data connection gets no relay.
    const int listener = listenOn(port);
    if (listener < 0)
        return;
    std::thread([state, listener, port] {
        pollfd waiting{listener, POLLIN, 0};
        // Waits up to 20 seconds for one client, then closes the listener either way, so each
        // announcement serves a single connection.
        if (::poll(&waiting, 1, 20000) == 1) {
            const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            ::close(listener);
            if (client >= 0)
                relay(state, client, port);
            return;
        }
        ::close(listener);
    }).detach();
}

void relay(const std::shared_ptr<DelayingProxy::State>& state, int client, int dataPort)
{
    // A data port of 0 means a control or plain connection, which goes to the configured server
    // port.
    const int server = connectToServer(dataPort > 0 ? dataPort : state->serverPort);
    if (server < 0) {
        ::close(client);
        return;
    }
    noDelay(client);
    std::string pending;
    std::function<void(const char*, size_t)> inspect;
    // Only the server-to-client stream of the control connection is scanned, and never a data
    // connection.
    if (state->protocol == DelayingProxy::Protocol::Ftp && dataPort == 0)
        inspect = [&state, &pending](const char* data, size_t size) {
            pending.append(data, size);
            // A line may be split across chunks, so pending keeps the unfinished tail until its
            // newline arrives.
            for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
                if (const int port = announcedPort(pending.substr(0, end)); port > 0)
                    openDataPort(state, port);
                pending.erase(0, end + 1);
            }
        };
    // Client to server runs on a new thread and server to client on this one; both must finish
    // before the sockets are closed.
    std::thread up([&] { pump(client, server, state->oneWay, {}); });
    pump(server, client, state->oneWay, inspect);
    up.join();
    ::close(client);
    ::close(server);
}

} // namespace

DelayingProxy::DelayingProxy(int serverPort, std::chrono::milliseconds roundTrip, Protocol protocol)
    : m_state(std::make_shared<State>())
{
    m_state->serverPort = serverPort;
    // For example, a 40 ms round trip delays each direction by 20 ms.
    m_state->oneWay = roundTrip / 2;
    m_state->protocol = protocol;
    m_state->listener = listenOn(0);
    if (m_state->listener < 0)
        return;
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    ::getsockname(m_state->listener, reinterpret_cast<sockaddr*>(&bound), &length);
    m_state->port = ntohs(bound.sin_port);
    // The thread holds its own copy of the shared state.
    m_state->accepting = std::thread([state = m_state] {
        while (!state->stopping) {
            pollfd waiting{state->listener, POLLIN, 0};
            // The 100 ms timeout bounds how long the destructor waits before stopping is noticed.
            if (::poll(&waiting, 1, 100) != 1)
                continue;
            const int client = ::accept4(state->listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0)
                std::thread([state, client] { relay(state, client, 0); }).detach();
        }
    });
}

DelayingProxy::~DelayingProxy()
{
    // Stops only new accepts; relays already running go on with their own reference to the state.
    m_state->stopping = true;
    if (m_state->accepting.joinable())
        m_state->accepting.join();
    if (m_state->listener >= 0)
        ::close(m_state->listener);
}

int DelayingProxy::port() const
{
    // Stays 0 if the listener could not be created.
    return m_state->port;
}
