#pragma once

#include <functional>

namespace session {
class TClientManager;
}

namespace handbook {

class TfmHBMain;

// How a handbook window is shown and waited for: returns the window's result.
using THandBookRunner = std::function<int(TfmHBMain& window)>;

// What the handbook windows work on: the session's connection, its settings (window and grid layouts) and the
// signed-in account. The shell builds it from its session for every handbook call; a window keeps a copy and hands
// it to its frames and to the handbook windows it opens in turn. The session outlives every window.
struct THandBookContext {
    session::TClientManager& session;
    // Empty: the window is shown modally (exec). Tests drive the windows through it without a modal loop.
    THandBookRunner runner = {};
};

} // namespace handbook
