#pragma once

#include <exception>

namespace db {

// Ends an operation whose error was already dealt with (shown, connection closed): whoever catches it says nothing.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "operation aborted after a handled database error"; }
};

} // namespace db
