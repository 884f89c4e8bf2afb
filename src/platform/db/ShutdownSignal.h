#pragma once

#include <functional>

namespace db {

// The Firebird client library catches SIGINT and SIGTERM and shuts every attachment down, leaving the program
// running on dead connections. With a handler installed, such a signal is refused to the library and handed to the
// program instead, which can then end in order (settings written, connections detached).
// The handler runs on a thread of the client library: it must only post work to the program's own thread.
void setShutdownSignalHandler(std::function<void()> handler);

} // namespace db
