#pragma once

#include "session/MainFormServices.h"
#include "session/ModuleFrame.h"

#include <functional>

namespace workflow {

class TdmWorkTime;

// Where the program's work-time data module is found (null while there is none).
using TWorkTimeSource = std::function<TdmWorkTime*()>;

// The module frame class "TfrmWorkTime" over the data module the source answers when the frame is made.
session::TModuleClass WorkTimeModuleClass(TWorkTimeSource source);
void RegisterWorkTimeModule(session::TMainFormServices& services, TWorkTimeSource source);

} // namespace workflow
