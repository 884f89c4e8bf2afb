#include "transfer/CurlSession.h"

#include <QString>

#include <curl/curl.h>
#include <sys/select.h>
#include <mutex>

namespace transfer {

namespace {

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

constexpr int waitMilliseconds = 50;
// How long to wait when libcurl has a step to take but no socket to wait on (it sets up the data connection of an
// FTP transfer so): it goes on at the next call, and the full wait would be spent idle (on every few small files).
constexpr int busyMilliseconds = 1;

} // namespace

CurlSession::CurlSession()
{
    initialiseCurlOnce();
}

CurlSession::~CurlSession()
{
    reset();
}

void CurlSession::reset()
{
    if (m_easy)
        curl_easy_cleanup(m_easy);
    if (m_multi)
        curl_multi_cleanup(m_multi);
    m_easy = nullptr;
    m_multi = nullptr;
}

CURL* CurlSession::fresh()
{
    if (!m_multi)
        m_multi = curl_multi_init();
    if (!m_easy)
        m_easy = curl_easy_init();
    else
        curl_easy_reset(m_easy);
    m_error[0] = '\0';
    curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_error);
    return m_easy;
}

bool CurlSession::nothingToWaitOn() const
{
    fd_set read;
    fd_set write;
    fd_set error;
    FD_ZERO(&read);
    FD_ZERO(&write);
    FD_ZERO(&error);
    int highest = -1;
    return curl_multi_fdset(m_multi, &read, &write, &error, &highest) == CURLM_OK && highest < 0;
}

vn::Status CurlSession::perform(const std::function<bool()>& keepGoing)
{
    if (!m_multi || !m_easy)
        return vn::Status::fail(QStringLiteral("Нет соединения с сервером"));
    curl_multi_add_handle(m_multi, m_easy);
    int running = 1;
    CURLcode code = CURLE_OK;
    bool stopped = false;
    while (running > 0) {
        if (curl_multi_perform(m_multi, &running) != CURLM_OK)
            break;
        if (running == 0)
            break;
        curl_multi_poll(m_multi, nullptr, 0, nothingToWaitOn() ? busyMilliseconds : waitMilliseconds, nullptr);
        if (!keepGoing()) {
            stopped = true;
            break;
        }
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
        if (message->msg == CURLMSG_DONE)
            code = message->data.result;
    }
    curl_multi_remove_handle(m_multi, m_easy);
    if (stopped) {
        // A connection left in the middle of a transfer cannot carry the next request.
        reset();
        m_lastCode = CURLE_ABORTED_BY_CALLBACK;
        return vn::Status::fail(QStringLiteral("Операция прервана"));
    }
    m_lastCode = code;
    if (code == CURLE_OK)
        return {};
    QString text = QString::fromUtf8(m_error).trimmed();
    if (text.isEmpty())
        text = QString::fromUtf8(curl_easy_strerror(code));
    return vn::Status::fail(text);
}

} // namespace transfer
