/*
 * Wraps a source of the work-time data module in a module class whose factory asks the source only
 * when a frame is made, stopping the program with qFatal on a null source or null answer. It
 * registers that class as "TfrmWorkTime", replacing any earlier entry.
 */
#include "workflow/WorkTime.Register.h"

#include "workflow/WorkTime.DM.h"
#include "workflow/WorkTime.Main.h"

namespace workflow {

session::TModuleClass WorkTimeModuleClass(TWorkTimeSource source)
{
    session::TModuleClass moduleClass{std::type_index(typeid(TfrmWorkTime)), {}};
    moduleClass.create = [source = std::move(source)]() -> std::unique_ptr<session::TModuleFrame> {
        TdmWorkTime* dm = source ? source() : nullptr;
        if (!dm)
            qFatal("the work-time module was asked for before its data module was made");
        return std::make_unique<TfrmWorkTime>(*dm);
    };
    return moduleClass;
}

void RegisterWorkTimeModule(session::TMainFormServices& services, TWorkTimeSource source)
{
    services.modules.insert_or_assign(QStringLiteral("TfrmWorkTime"), WorkTimeModuleClass(std::move(source)));
}

} // namespace workflow
