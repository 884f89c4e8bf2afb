/*
 * Routes termination signals into the Qt event loop through a self-pipe. The signal handler writes
 * one byte, and a QSocketNotifier on the read end drains the pipe and calls the stored handler.
 * The pipe, notifier and handler are file-level state shared by both sides.
 */
#include "TerminationSignal.h"

#include "Logging.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace vn {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

int g_pipe[2] = {-1, -1};
std::function<void()> g_handler;
std::unique_ptr<QSocketNotifier> g_notifier;

extern "C" void onSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe calls here; a full pipe already holds a pending wake-up.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}

void drainPipe()
{
    char buffer[64];
    // The read end is non-blocking, so the loop ends once the pipe is empty; several quick signals
    // give one call of the handler.
    while (::read(g_pipe[0], buffer, sizeof buffer) > 0) {
    }
}

bool openPipe()
{
    // The pipe is opened once and reused by later calls.
    if (g_pipe[0] >= 0)
        return true;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcApp) << "no pipe for termination signals";
        return false;
    }
    return true;
}

} // namespace

void setTerminationSignalHandler(std::function<void()> handler)
{
    g_handler = std::move(handler);
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    if (!g_handler) {
        action.sa_handler = SIG_DFL;
        for (int number : kSignals)
            ::sigaction(number, &action, nullptr);
        // Only the notifier goes; the pipe stays open for a later handler.
        g_notifier.reset();
        return;
    }
    if (!openPipe())
        return;
    if (!g_notifier) {
        g_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
        QObject::connect(g_notifier.get(), &QSocketNotifier::activated, [] {
            drainPipe();
            if (g_handler)
                g_handler();
        });
    }
    action.sa_handler = onSignal;
    // SA_RESTART lets interrupted system calls continue instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int number : kSignals)
        ::sigaction(number, &action, nullptr);
}

} // namespace vn
