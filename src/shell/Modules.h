#pragma once

#include "session/MainFormServices.h"

namespace session {
class TClientManager;
}

namespace shell {

// The modules and routines of the program that the main window reaches: each part of the program that is built in
// adds its frame class or routine here.
// The modules work on `manager`, the program's session, which must outlive the main window.
session::TMainFormServices ProgramServices(session::TClientManager& manager);

} // namespace shell
