#pragma once

#include "session/MainFormServices.h"
#include "workflow/WorkTime.Context.h"

#include <functional>

namespace workflow {

// The module frame class "TfrmWorkTime", made with the context the source answers when the frame is made.
session::TModuleClass WorkTimeModuleClass(std::function<TWorkTimeContext()> context);
void RegisterWorkTimeModule(session::TMainFormServices& services, std::function<TWorkTimeContext()> context);

} // namespace workflow
