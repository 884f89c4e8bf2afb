#pragma once

#include "session/MainFormServices.h"
#include "session/ModuleFrame.h"
#include "workflow/WayBill.Context.h"

#include <functional>

namespace workflow {

// Where the program's waybill context is found when a frame or a request dialog is made.
using TWayBillContextSource = std::function<TWayBillContext()>;

// The module frame class "TfrmWayBill" over the context the source answers when the frame is made.
session::TModuleClass WayBillModuleClass(TWayBillContextSource source);
// Adds the module "Печать накладных" to the main window's services.
void RegisterWayBillModule(session::TMainFormServices& services, TWayBillContextSource source);

} // namespace workflow
