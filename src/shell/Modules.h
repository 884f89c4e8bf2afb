#pragma once

#include "session/MainFormServices.h"

namespace shell {

// The modules and routines of the program that the main window reaches: each part of the program that is built in
// adds its frame class or routine here.
session::TMainFormServices ProgramServices();

} // namespace shell
