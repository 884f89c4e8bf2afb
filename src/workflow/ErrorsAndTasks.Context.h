#pragma once

#include <QtGlobal>

#include <functional>

namespace vn {
class Clock;
}

namespace session {
class TClientManager;
}

namespace common {
class TdmCommonDatasets;
}

namespace workflow {

// What the error tracker takes from the rest of the program: the signed-in session (connection, refresh flag, kept
// layouts), its shared data module, the register's current issue and the clock. The program passes its own; a test
// passes one per user, so that two users work side by side in one process.
struct TErrorsContext {
    session::TClientManager* manager = nullptr;
    common::TdmCommonDatasets* common = nullptr;
    // The register's current issue, 0 when there is none (the shell hands it down).
    std::function<qint64()> currentIssueId;
    // Today for deadlines, owned by whoever builds the context: the program's clock, or a test's that sets the day.
    // Never null.
    const vn::Clock* clock = nullptr;
};

} // namespace workflow
