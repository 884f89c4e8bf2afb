#include "projdoc/ProjDoc.Services.h"

#include "common/Utils.h"
#include "session/MainFormServices.h"

#include <QDialog>

namespace projdoc {

TProjDocServices& ProjDocServices()
{
    static TProjDocServices services;
    return services;
}

QString NotAvailableText()
{
    return session::ModuleNotAvailableText();
}

bool RunHandBook(THandBookCall& call)
{
    const auto& execute = ProjDocServices().executeHandBook;
    if (!execute) {
        common::InfoBox(NotAvailableText());
        return false;
    }
    return execute(call);
}

int ExecDialog(QDialog& dialog)
{
    const auto& exec = ProjDocServices().execDialog;
    return exec ? exec(dialog) : dialog.exec();
}

} // namespace projdoc
