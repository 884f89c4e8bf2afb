#pragma once

#include "workflow/ErrorsAndTasks.DM.h"

#include <QObject>

#include <functional>
#include <optional>

class QDialog;

namespace workflow {

// The windows of the error tracker: what its data module chose goes to the user here. The error dialog opens for
// the workflow actions (and for the register's new error), "Закрыть ошибку?" is asked before the closing dialog,
// "Появились новые ошибки" is shown when the periodic check found more. Made by the program together with the data
// module; it acts on every signal of that module from then on.
class TErrorsActions : public QObject {
    Q_OBJECT
public:
    explicit TErrorsActions(TdmErrorsAndTasks& dm, QObject* parent = nullptr);

    // Makes the dialog for the mode and the key, shows it modally (closing: only closes the error) and frees it.
    // rowVersion: the error's row version as the user saw it (closing), none to take the one the list holds.
    void ShowErrorEdit(TActionType actionType, qint64 id, std::optional<qint64> rowVersion = std::nullopt);

    // Runs the error dialog modally; QDialog::exec unless a test put its own run here.
    void SetExecDialog(std::function<int(QDialog&)> exec) { m_execDialog = std::move(exec); }

private:
    void openDialog(const TErrorDialogRequest& request);
    void askToClose(const TCloseErrorRequest& request);
    int execDialog(QDialog& dialog);

    TdmErrorsAndTasks& m_dm;
    std::function<int(QDialog&)> m_execDialog;
};

} // namespace workflow
