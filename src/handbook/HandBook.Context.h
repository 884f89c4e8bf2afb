#pragma once

namespace session {
class TClientManager;
}

namespace handbook {

// What the handbook windows work on: the session's connection, its settings (window and grid layouts) and the
// signed-in account. The program sets it when it registers the modules, a test sets its own; handbooks are opened
// from lookups of every module, so the context is the module's, not each call's.
struct THandBookContext {
    session::TClientManager* session = nullptr;
};

void SetHandBookContext(THandBookContext context);
bool HandBookSessionExists();
// The session of the context; asking before one is set is a fault of the start-up order and raises.
session::TClientManager& HandBookSession();

} // namespace handbook
