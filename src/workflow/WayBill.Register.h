#pragma once

#include "session/MainFormServices.h"
#include "session/ModuleFrame.h"

#include <functional>

namespace workflow {

class TdmWayBill;

// Where the program's waybill data module is found (null while there is none).
using TWayBillSource = std::function<TdmWayBill*()>;

// The module frame class "TfrmWayBill" over the data module the source answers when the frame is made.
session::TModuleClass WayBillModuleClass(TWayBillSource source);
// Adds the module "Печать накладных" to the main window's services.
void RegisterWayBillModule(session::TMainFormServices& services, TWayBillSource source);

} // namespace workflow
