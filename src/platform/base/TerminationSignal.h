#pragma once

#include <functional>

namespace vn {

// SIGTERM, SIGINT and SIGHUP (log-out, shut-down, kill) handed to the program's own thread: the signal handler only
// writes a byte to a pipe, and a notifier on the thread that called this runs `handler` from the event loop. The
// program then ends in order (settings written, connections detached) whatever state it is in, signed in or not.
// Calling it again replaces the handler; an empty handler restores the default actions.
void setTerminationSignalHandler(std::function<void()> handler);

} // namespace vn
