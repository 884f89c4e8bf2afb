#include "workflow/WayBill.Register.h"

#include "workflow/WayBill.Main.h"

namespace workflow {

session::TModuleClass WayBillModuleClass(TWayBillContextSource source)
{
    session::TModuleClass moduleClass{std::type_index(typeid(TfrmWayBill)), {}};
    moduleClass.create = [source = std::move(source)]() -> std::unique_ptr<session::TModuleFrame> {
        return std::make_unique<TfrmWayBill>(source());
    };
    return moduleClass;
}

void RegisterWayBillModule(session::TMainFormServices& services, TWayBillContextSource source)
{
    services.modules.insert_or_assign(QStringLiteral("TfrmWayBill"), WayBillModuleClass(std::move(source)));
}

} // namespace workflow
