#pragma once

namespace report {
class DataRegistry;
}

namespace session {
class TClientManager;
class TClientManagerComponents;
} // namespace session

namespace gdata {

// What the general-data module takes from the rest of the program: the connection objects, the per-user settings
// (null in a test that runs the data module alone: defaults then) and the program's one registry of report datasets,
// in which the module offers its datasets to every template.
struct TGDataContext {
    session::TClientManagerComponents* components = nullptr;
    session::TClientManager* session = nullptr;
    report::DataRegistry* registry = nullptr;
};

// The context of a signed-in session; the manager and the registry must outlive the data module.
TGDataContext SessionContext(session::TClientManager& manager, report::DataRegistry& registry);

} // namespace gdata
