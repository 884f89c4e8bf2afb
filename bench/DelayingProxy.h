#pragma once

#include <chrono>
#include <memory>

// A TCP proxy on 127.0.0.2 to a server on 127.0.0.1 that holds everything it passes on for half a round trip, each
// way: a slow network on loopback, where netem is not available. For FTP the passive data ports the server
// announces (EPSV, PASV) are proxied the same way, on the same port number of 127.0.0.2, so that clients taking the
// data address from the control connection go through it as well.
class DelayingProxy {
public:
    enum class Protocol { Plain, Ftp };

    DelayingProxy(int serverPort, std::chrono::milliseconds roundTrip, Protocol protocol);
    ~DelayingProxy();
    DelayingProxy(const DelayingProxy&) = delete;
    DelayingProxy& operator=(const DelayingProxy&) = delete;

    static constexpr const char* host() { return "127.0.0.2"; }
    // The port clients connect to; 0 when the proxy could not listen.
    int port() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};
