#pragma once

#include <QIcon>
#include <QString>

namespace workflow {

// The pictures of the print requests and waybills by action name ("aclSolveAll", "aclSolveObject", "aclSolveGroup",
// "aclShowWayBillReportl", "aclShowProcessPrintBills", "aclPrintKit"); a null icon for any other name.
QIcon WayBillIcon(const QString& name);

} // namespace workflow
