#pragma once

#include "base/Result.h"

#include <QString>

#include <memory>

namespace gdata {

class TGData_DM;
class TGDataReportWindows;
class TIssueReport;

// The bill-of-materials reports of an issue, printed apart from the general-data module: the template file of the
// reports folder ("BillOfMaterials.fr3", "BillOfMaterials_M1.fr3", ...) prepared over datasets of the print's own, the report dataset
// dataSetName ("Issued", "Spec_M1", ...) given the issue as PK_ISSUED_ID. A missing template is refused with
// "Файл отчета "<path>" не найден."; templatePath, when given, is the file instead of the reports folder's.
vn::Result<std::unique_ptr<TIssueReport>> PrepareSpecReport(const TGData_DM& dm, const QString& templateFile,
                                                            const QString& dataSetName, qint64 issueId,
                                                            const QString& templatePath = {});
// Prepares the report over the windows' data module and shows it in the report's own preview window.
[[nodiscard]] vn::Status ShowSpecReport(TGDataReportWindows& windows, const QString& templateFile,
                                        const QString& dataSetName, qint64 issueId);

} // namespace gdata
