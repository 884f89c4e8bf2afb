/*
 * Runs handbook calls and record-editor dialogs through the program's service hooks. An empty
 * handbook hook shows the not-available message and answers false; an empty dialog hook falls back
 * to the dialog's own modal run.
 */
#include "projdoc/ProjDoc.Services.h"

#include "common/Utils.h"
#include "session/MainFormServices.h"

#include <QDialog>

namespace projdoc {

QString NotAvailableText()
{
    return session::ModuleNotAvailableText();
}

bool RunHandBook(const TProjDocServices& services, THandBookCall& call)
{
    const auto& execute = services.executeHandBook;
    if (!execute) {
        common::InfoBox(NotAvailableText());
        return false;
    }
    return execute(call);
}

int ExecDialog(const TProjDocServices& services, QDialog& dialog)
{
    const auto& exec = services.execDialog;
    return exec ? exec(dialog) : dialog.exec();
}

} // namespace projdoc
