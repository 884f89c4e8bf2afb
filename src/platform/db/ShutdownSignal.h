#pragma once

#include <functional>

namespace db {

// The Firebird client library catches SIGINT and SIGTERM and shuts every attachment down, leaving the program
// running on dead connections. With a handler installed, such a signal is refused to the library and handed to the
// program instead, which can then end in order (settings written, connections detached).
// The handler runs on a thread of the client library: it must only post work to the program's own thread.
// That thread can be lost as the library starts it (it may run before the library has made what it waits on), so
// the program learns of the signal through its own handler (vn::setTerminationSignalHandler, installed before the
// library's first use, which the library then calls along with its own); this one makes sure the library's
// shutdown, when it does come, is refused.
void setShutdownSignalHandler(std::function<void()> handler);

} // namespace db
