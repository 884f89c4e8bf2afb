/*
 * Carries out add, edit and delete for a building row of dsetBuilding. The dialog is the shared
 * level editor over that list, created with the level name BUILDING, and its number check is
 * passed to the data module. EditBuilding puts the row into insert or edit, runs the dialog and
 * cancels whatever edit is left.
 */
#include "projdoc/ProjDoc.EditBuilding.h"

#include "common/Utils.h"
#include "db/DataSet.h"
#include "projdoc/ProjDoc.DM.h"
#include "projdoc/ProjDoc.EditorSession.h"
#include "projdoc/ProjDoc.Services.h"

#include <QApplication>

namespace projdoc {

TfrmEditBuilding::TfrmEditBuilding(TProjDoc2_DM& dm, QWidget* parent)
    : TLevelEditor(dm, dm.dsetBuilding, QStringLiteral("BUILDING"), parent)
{
    setObjectName(QStringLiteral("frmEditBuilding"));
}

// The status from the data module's CheckBuildingNumber is returned unchanged.
vn::Status TfrmEditBuilding::checkNumber()
{
    return DataModule().CheckBuildingNumber();
}

bool EditBuilding(TProjDoc2_DM& dm, TExecuteAction Action)
{
    // The session lives for the whole call, so it covers the delete path as well as the dialog.
    TEditorSession session(dm.Context(), {&dm.dsetIssued}, {&dm.dsetIssued});
    if (Action == eaDeleteRecord) {
        // When the list is closed or empty there is nothing to delete: no question is asked and
        // false is returned.
        if (!dm.dsetBuilding.isOpen() || dm.dsetBuilding.isEmpty())
            return false;
        const QString name = dm.dsetBuilding.fieldValue(u"ch_Building_s_name").toString();
        return common::ConfirmDelete([&dm] { dm.dsetBuilding.deleteRecord(); },
                                     QStringLiteral("Здание \"%1\" будет удалено. Удалить?").arg(name));
    }
    TfrmEditBuilding dialog(dm, QApplication::activeWindow());
    if (Action == eaAddRecord) {
        dialog.setWindowTitle(QStringLiteral("Создание здания"));
        dm.dsetBuilding.insert();
    } else {
        dialog.setWindowTitle(QStringLiteral("Редактирование здания"));
        dm.dsetBuilding.edit();
    }
    dialog.SetMode(Action);
    const bool posted = ExecDialog(dm.Services(), dialog) == QDialog::Accepted;
    // A row left in insert or edit after the dialog is cancelled; the result depends only on the
    // dialog being accepted.
    if (dm.dsetBuilding.isEditing())
        dm.dsetBuilding.cancel();
    return posted;
}

} // namespace projdoc
