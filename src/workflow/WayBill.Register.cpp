/*
 * Makes the module class for the waybill frame, whose create function asks the source for the data
 * module only when a frame is made, and registers it under "TfrmWayBill", replacing any earlier
 * entry.
 */
#include "workflow/WayBill.Register.h"

#include "workflow/WayBill.DM.h"
#include "workflow/WayBill.Main.h"

namespace workflow {

session::TModuleClass WayBillModuleClass(TWayBillSource source)
{
    session::TModuleClass moduleClass{std::type_index(typeid(TfrmWayBill)), {}};
    moduleClass.create = [source = std::move(source)]() -> std::unique_ptr<session::TModuleFrame> {
        TdmWayBill* dm = source ? source() : nullptr;
        // qFatal ends the program when there is no source or no data module.
        if (!dm)
            qFatal("the waybill module was asked for before its data module was made");
        return std::make_unique<TfrmWayBill>(*dm);
    };
    return moduleClass;
}

void RegisterWayBillModule(session::TMainFormServices& services, TWayBillSource source)
{
    services.modules.insert_or_assign(QStringLiteral("TfrmWayBill"), WayBillModuleClass(std::move(source)));
}

} // namespace workflow
