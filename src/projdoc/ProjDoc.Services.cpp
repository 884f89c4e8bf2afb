#include "projdoc/ProjDoc.Services.h"

#include "app/Main.h"
#include "common/Utils.h"
#include "handbook/HandBook.Main.h"

#include <QDialog>

namespace projdoc {

TProjDocServices& ProjDocServices()
{
    static TProjDocServices services;
    return services;
}

QString NotAvailableText()
{
    return app::TMainForm::kNotAvailableText;
}

namespace {

// The program's handbook window.
bool executeHandBook(THandBookCall& call)
{
    handbook::THandBookData data(call.code, static_cast<handbook::TExecuteAction>(call.action), call.recordId);
    for (qsizetype i = 0; i < call.names.size() && i < static_cast<qsizetype>(call.values.size()); ++i)
        data.AddParam(call.names[i], call.values[static_cast<size_t>(i)]);
    const bool done = handbook::ExecuteHandBook(data);
    call.recordId = data.RecordID();
    return done;
}

} // namespace

bool RunHandBook(THandBookCall& call)
{
    const auto& execute = ProjDocServices().executeHandBook;
    return execute ? execute(call) : executeHandBook(call);
}

int ExecDialog(QDialog& dialog)
{
    const auto& exec = ProjDocServices().execDialog;
    return exec ? exec(dialog) : dialog.exec();
}

} // namespace projdoc
