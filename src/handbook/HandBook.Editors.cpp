/*
 * Fills an editor-frame registry with one entry per handbook editor class, each keyed by the text
 * of its class name. The handbook window later looks a frame class up by such a name and
 * constructs it on its own panel and dataset. Nothing is built here; a frame comes into being only
 * when a window asks the registry for one.
 */
#include "handbook/HandBook.Editors.h"

#include "handbook/HandBook.EditElement.h"
#include "handbook/HandBook.EditElementType.h"
#include "handbook/HandBook.EditGRP.h"
#include "handbook/HandBook.EditHND.h"
#include "handbook/HandBook.EditISSUES.h"
#include "handbook/HandBook.EditOPER.h"
#include "handbook/HandBook.EditORDER.h"
#include "handbook/HandBook.EditORG.h"
#include "handbook/HandBook.EditPKT.h"
#include "handbook/HandBook.EditPOS.h"
#include "handbook/HandBook.EditPRF.h"
#include "handbook/HandBook.EditREP.h"
#include "handbook/HandBook.EditRegistry.h"
#include "handbook/HandBook.EditSTD.h"
#include "handbook/HandBook.EditTYP.h"
#include "handbook/HandBook.EditUSR.h"

namespace handbook {

// Each entry pairs a class with the exact string of its name. When the window finds no registered
// name for a handbook code, it reports that the edit/add form is unavailable and opens without an
// editor.
void RegisterHandBookEditors(TEditFrameRegistry& registry)
{
    RegisterEditFrame<TFREditPKT>(registry, QStringLiteral("TFREditPKT"));
    RegisterEditFrame<TFREditHND>(registry, QStringLiteral("TFREditHND"));
    RegisterEditFrame<TFREditORG>(registry, QStringLiteral("TFREditORG"));
    RegisterEditFrame<TFREditSTD>(registry, QStringLiteral("TFREditSTD"));
    RegisterEditFrame<TFREditTYP>(registry, QStringLiteral("TFREditTYP"));
    RegisterEditFrame<TFREditREP>(registry, QStringLiteral("TFREditREP"));
    RegisterEditFrame<TFREditGRP>(registry, QStringLiteral("TFREditGRP"));
    RegisterEditFrame<TFREditUSR>(registry, QStringLiteral("TFREditUSR"));
    RegisterEditFrame<TFREditPOS>(registry, QStringLiteral("TFREditPOS"));
    RegisterEditFrame<TFREditORD>(registry, QStringLiteral("TFREditORD"));
    RegisterEditFrame<TFREditOPR>(registry, QStringLiteral("TFREditOPR"));
    RegisterEditFrame<TFREditISS>(registry, QStringLiteral("TFREditISS"));
    RegisterEditFrame<TFREditPRF>(registry, QStringLiteral("TFREditPRF"));
    RegisterEditFrame<TFREditELT>(registry, QStringLiteral("TFREditELT"));
    RegisterEditFrame<TFREditELM>(registry, QStringLiteral("TFREditELM"));
}

} // namespace handbook
