#pragma once

#include "app/MainFormServices.h"

namespace app {

// The modules and routines of the program that the main window reaches: each part of the program that is built in
// adds its frame class or routine here.
TMainFormServices ProgramServices();

} // namespace app
