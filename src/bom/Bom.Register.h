#pragma once

#include "session/MainFormServices.h"
#include "session/ModuleFrame.h"

#include <functional>

namespace bom {

class TdmSpec;

// Where the program's bill-of-materials data module is found (null while there is none).
using TSpecSource = std::function<TdmSpec*()>;

// The module frame class "TfrmSpec" over the data module the source answers when the frame is made.
session::TModuleClass SpecModuleClass(TSpecSource source);
// Adds the module to the main window's services.
void RegisterSpecModule(session::TMainFormServices& services, TSpecSource source);

} // namespace bom
