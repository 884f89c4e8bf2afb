#pragma once

#include "base/Result.h"

#include <QString>

#include <functional>

namespace session {
class TClientManager;
}

namespace common {
class TdmCommonDatasets;
}

namespace bom {

// What the bill-of-materials module takes from the rest of the program: the signed-in session (connection, local
// settings, kept layouts), its shared data module, the current issue and the report engine, which the shell hands
// down.
struct TSpecContext {
    session::TClientManager* manager = nullptr;
    common::TdmCommonDatasets* common = nullptr;
    // The issue the module shows, read each time it is shown: the register's current issue as the register keeps it
    // (0 or less, or null: none).
    std::function<qint64()> currentIssueId;
    // Prepares the template file of the reports folder ("BillOfMaterials.fr3") with the report dataset dataSetName opened on
    // the issue, and shows it in the report's own preview window. Null: the module has no reports.
    std::function<vn::Status(const QString& templateFile, const QString& dataSetName, qint64 issueId)> printReport;
};

} // namespace bom
