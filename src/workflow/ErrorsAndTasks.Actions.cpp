/*
 * Turns the data module's requests into windows. The constructor connects the module's three
 * signals. The two request slots run their work through ui::runAction, so a failure ends there
 * instead of leaving the slot. ShowErrorEdit builds the edit dialog and then either closes the
 * error at once or shows the dialog modally through execDialog, which a test may replace.
 */
#include "workflow/ErrorsAndTasks.Actions.h"

#include "common/Utils.h"
#include "ui/ActionBoundary.h"
#include "workflow/ErrorsAndTasks.Edit.h"

#include <QApplication>

#include <memory>

namespace workflow {

TErrorsActions::TErrorsActions(TdmErrorsAndTasks& dm, QObject* parent)
    : QObject(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("ErrorsActions"));
    connect(&m_dm, &TdmErrorsAndTasks::newErrorsAppeared, this,
            [] { common::InfoBox(TdmErrorsAndTasks::kNewErrorsText); });
    connect(&m_dm, &TdmErrorsAndTasks::closeErrorAsked, this, &TErrorsActions::askToClose);
    connect(&m_dm, &TdmErrorsAndTasks::errorDialogAsked, this, &TErrorsActions::openDialog);
}

void TErrorsActions::openDialog(const TErrorDialogRequest& request)
{
    // A slot must not throw: a failure of the dialog ends here, shown once.
    ui::runAction(nullptr, [&] { ShowErrorEdit(request.actionType, request.id, request.rowVersion); });
}

void TErrorsActions::askToClose(const TCloseErrorRequest& request)
{
    // A slot must not throw: a failure of the closing dialog ends here, shown once.
    ui::runAction(nullptr, [&] {
        if (common::WarningBox(request.question) == common::IDYES)
            ShowErrorEdit(atCloseError, request.errorId, request.rowVersion);
    });
}

void TErrorsActions::ShowErrorEdit(TActionType actionType, qint64 id, std::optional<qint64> rowVersion)
{
    // The dialog is owned here and freed on every return: after closing, after a failed
    // preparation, or after the modal run.
    auto dialog = std::make_unique<TfrmErrorEdit>(m_dm, actionType, id, QApplication::activeWindow());
    dialog->SetRowVersion(rowVersion);
    if (actionType == atCloseError) {
        dialog->CloseError();
        return;
    }
    // FormShow is false when the error has left the list; the dialog has already said so, so it is
    // not shown.
    if (dialog->FormShow())
        execDialog(*dialog);
}

int TErrorsActions::execDialog(QDialog& dialog)
{
    return m_execDialog ? m_execDialog(dialog) : dialog.exec();
}

} // namespace workflow
