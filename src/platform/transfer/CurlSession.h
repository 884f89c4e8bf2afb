#pragma once

#include "base/Result.h"

#include <functional>

typedef void CURL;
typedef void CURLM;

namespace transfer {

// One libcurl handle kept for a whole run, so that the server connection (and its login) is reused, driven by the
// multi interface: the caller's loop function runs at least every 50 ms while a request waits on the network, and
// a request stops as soon as that function answers false.
class CurlSession {
public:
    CurlSession();
    ~CurlSession();
    CurlSession(const CurlSession&) = delete;
    CurlSession& operator=(const CurlSession&) = delete;

    // The easy handle with every option of the last request cleared (the connection stays open).
    CURL* fresh();
    // Runs the request set up on fresh(); keepGoing() is called between waits. The failure text is libcurl's
    // own message, with the server's last answer when there is one.
    vn::Status perform(const std::function<bool()>& keepGoing);
    // The last curl result code (0 after success, CURLE_ABORTED_BY_CALLBACK after a stop).
    int lastCode() const { return m_lastCode; }
    // Closes the connection.
    void reset();

private:
    // True when libcurl, between two steps of the request, has no socket to wait on.
    bool nothingToWaitOn() const;

    CURLM* m_multi = nullptr;
    CURL* m_easy = nullptr;
    char m_error[256] = {};
    int m_lastCode = 0;
};

} // namespace transfer
