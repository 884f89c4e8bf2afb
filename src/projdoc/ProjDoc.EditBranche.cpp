/*
 * Carries out add, edit and delete for a branche row of dsetBranche. The dialog is the shared
 * level editor over that list, created with the level name BRANCHE, and its number check is passed
 * to the data module. EditBranche puts the row into insert or edit, runs the dialog and cancels
 * whatever edit is left.
 */
#include "projdoc/ProjDoc.EditBranche.h"

#include "common/Utils.h"
#include "db/DataSet.h"
#include "projdoc/ProjDoc.DM.h"
#include "projdoc/ProjDoc.EditorSession.h"
#include "projdoc/ProjDoc.Services.h"

#include <QApplication>

namespace projdoc {

TfrmEditBranche::TfrmEditBranche(TProjDoc2_DM& dm, QWidget* parent)
    : TLevelEditor(dm, dm.dsetBranche, QStringLiteral("BRANCHE"), parent)
{
    setObjectName(QStringLiteral("frmEditBranche"));
}

// The status from the data module's CheckBrancheNumber is returned unchanged.
vn::Status TfrmEditBranche::checkNumber()
{
    return DataModule().CheckBrancheNumber();
}

bool EditBranche(TProjDoc2_DM& dm, TExecuteAction Action)
{
    // The session lives for the whole call, so it covers the delete path as well as the dialog.
    TEditorSession session(dm.Context(), {&dm.dsetBuilding, &dm.dsetIssued}, {&dm.dsetBuilding, &dm.dsetIssued});
    if (Action == eaDeleteRecord) {
        // When the list is closed or empty there is nothing to delete: no question is asked and
        // false is returned.
        if (!dm.dsetBranche.isOpen() || dm.dsetBranche.isEmpty())
            return false;
        const QString name = dm.dsetBranche.fieldValue(u"ch_branche_s_name").toString();
        return common::ConfirmDelete([&dm] { dm.dsetBranche.deleteRecord(); },
                                     QStringLiteral("Очередь \"%1\" будет удалена. Удалить?").arg(name));
    }
    TfrmEditBranche dialog(dm, QApplication::activeWindow());
    if (Action == eaAddRecord) {
        dialog.setWindowTitle(QStringLiteral("Создание очереди"));
        dm.dsetBranche.insert();
    } else {
        dialog.setWindowTitle(QStringLiteral("Редактирование очереди"));
        dm.dsetBranche.edit();
    }
    dialog.SetMode(Action);
    const bool posted = ExecDialog(dm.Services(), dialog) == QDialog::Accepted;
    // A row left in insert or edit after the dialog is cancelled; the result depends only on the
    // dialog being accepted.
    if (dm.dsetBranche.isEditing())
        dm.dsetBranche.cancel();
    return posted;
}

} // namespace projdoc
