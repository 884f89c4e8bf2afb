#include "workflow/WorkTime.Register.h"

#include "workflow/WorkTime.Main.h"

namespace workflow {

session::TModuleClass WorkTimeModuleClass(std::function<TWorkTimeContext()> context)
{
    session::TModuleClass moduleClass{std::type_index(typeid(TfrmWorkTime)), {}};
    moduleClass.create = [context = std::move(context)]() -> std::unique_ptr<session::TModuleFrame> {
        return std::make_unique<TfrmWorkTime>(context());
    };
    return moduleClass;
}

void RegisterWorkTimeModule(session::TMainFormServices& services, std::function<TWorkTimeContext()> context)
{
    services.modules.insert_or_assign(QStringLiteral("TfrmWorkTime"), WorkTimeModuleClass(std::move(context)));
}

} // namespace workflow
