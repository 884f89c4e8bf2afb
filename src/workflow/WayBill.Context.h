#pragma once

#include "base/Result.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>

class QWidget;

namespace common {
class TdmCommonDatasets;
}

namespace report {
class DataRegistry;
class PreparedDocument;
} // namespace report

namespace session {
class TClientManager;
}

namespace workflow {

// The register's current issue as a print request names it: the issue's key (0 when there is none) and the lines
// of the request dialog's name box (object, the branch and building where the object shows them, album, issue).
struct TPrintBillIssue {
    qint64 issueId = 0;
    QStringList nameLines;
};

// One print of the waybill module: a report of its own over the general data of any issue and every report dataset
// the program offers (the module's "WayBill" and "PrintBill" among them). The shell makes it over the general-data
// module; a test makes its own.
class TWayBillReport {
public:
    virtual ~TWayBillReport() = default;
    // The general data the next preparations read is that of this issue.
    virtual void OpenIssue(qint64 issueId) = 0;
    // True when a template of this full name can be loaded (a stored "Name.fr3" may stand for our own template).
    virtual bool TemplateExists(const QString& fullName) const = 0;
    // Prepares the template copies times; clearLast false appends to the pages prepared before.
    [[nodiscard]] virtual vn::Status Prepare(const QString& fullName, bool clearLast, int copies,
                                             bool showProgress) = 0;
    virtual const report::PreparedDocument& Document() const = 0;
    virtual int PageCount() const = 0;
};

// What the print requests and the waybill module take from the rest of the program: the signed-in session, its
// shared data module, the program's registry of report datasets (where the module offers its two), prints of their
// own, the folder of report templates, the register's current issue and the window dialogs centre on.
struct TWayBillContext {
    session::TClientManager* manager = nullptr;
    common::TdmCommonDatasets* common = nullptr;
    report::DataRegistry* registry = nullptr;
    std::function<std::unique_ptr<TWayBillReport>()> newReport;
    // The full name of a template of the folder "Reports"; common::GetReportsPath when null.
    std::function<QString(const QString&)> reportsPath;
    std::function<TPrintBillIssue()> currentIssue;
    // The work folder the issue folders lie under; the session's document-folder setting when null.
    std::function<QString()> workFolder;
    QWidget* mainWindow = nullptr;
};

} // namespace workflow
