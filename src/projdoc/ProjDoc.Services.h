#pragma once

#include "db/Value.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QDialog;

namespace projdoc {

// What a handbook window is asked to do (the handbook module's own action codes).
enum class THandBookAction {
    haSelectRecord = 0,
    haInsertRecord = 1,
    haEditRecord = 2,
    haDeleteRecord = 3,
    haBrowseHandBook = 4,
};

// One call of a handbook window: the code, the action, the record key and the named values the window binds to its
// statements and new rows. recordId carries the key of the row chosen or saved back to the caller.
struct THandBookCall {
    QString code;
    THandBookAction action = THandBookAction::haSelectRecord;
    db::Value recordId = db::Value::null();
    QStringList names;
    std::vector<db::Value> values;

    void addParam(const QString& name, const db::Value& value)
    {
        names << name;
        values.push_back(value);
    }
};

// Which way a document folder is synchronised with the remote store.
enum class TSyncDirection { dUpload, dDownload };

// The windows of other parts of the program that the register module opens: group album insertion, the
// synchronisation dialog and the print-request editor. The register's data module holds them (Services()); the
// program fills them when it makes the data module;
// one left empty tells the user the part is not available. The program puts its handbook window in
// executeHandBook. Tests replace the modal run of the record editors (execDialog) to work their
// dialogs without a modal loop.
struct TProjDocServices {
    // True when the handbook window closed with OK.
    std::function<bool(THandBookCall& call)> executeHandBook;
    std::function<void(qint64 buildingId)> showGroupAlbumInsert;
    std::function<void(const QString& folder, TSyncDirection direction)> showSyncForm;
    std::function<void()> showEditPrintBill;
    // The new-error dialog of the errors module for the issue.
    std::function<void(qint64 issueId)> showNewError;
    // Runs an action of the main window by its object name (the general-data, work-time and bill-of-materials modules).
    std::function<void(const QString& actionName)> runMainAction;
    // Runs a record editor modally and answers its result; QDialog::exec when empty.
    std::function<int(QDialog& dialog)> execDialog;
};

// The text shown for a window of a part that the program does not have.
QString NotAvailableText();

// Runs the handbook call in the handbook window (or what the services put in its place); true when it closed with
// OK, the key of the row chosen or saved then in call.recordId.
bool RunHandBook(const TProjDocServices& services, THandBookCall& call);
// Runs a record editor through the services' execDialog (QDialog::exec when none).
int ExecDialog(const TProjDocServices& services, QDialog& dialog);

} // namespace projdoc
