/*
 * Registers the module frame under the name "TfrmSpec", with a factory that builds each frame over
 * the data module the source returns at creation time.
 */
#include "bom/Bom.Register.h"

#include "bom/Bom.DM.h"
#include "bom/Bom.Main.h"

namespace bom {

session::TModuleClass SpecModuleClass(TSpecSource source)
{
    session::TModuleClass moduleClass{std::type_index(typeid(TfrmSpec)), {}};
    // The source is asked when a frame is made, not at registration; no data module at that moment
    // aborts the program.
    moduleClass.create = [source = std::move(source)]() -> std::unique_ptr<session::TModuleFrame> {
        TdmSpec* dm = source ? source() : nullptr;
        if (!dm)
            qFatal("the bill-of-materials module was asked for before its data module was made");
        return std::make_unique<TfrmSpec>(*dm);
    };
    return moduleClass;
}

void RegisterSpecModule(session::TMainFormServices& services, TSpecSource source)
{
    // Registering again under the same name replaces the earlier class.
    services.modules.insert_or_assign(QStringLiteral("TfrmSpec"), SpecModuleClass(std::move(source)));
}

} // namespace bom
