/*
 * Prepares a bill-of-materials report for one issue in a print object of its own and hands that
 * print to the report windows to show. The template is found first; then the print is opened on
 * the issue, the named dataset gets PK_ISSUED_ID, and the report is prepared. Any refusal becomes
 * the returned failure.
 */
#include "gdata/GData.BomReports.h"

#include "common/FolderPaths.h"
#include "gdata/GData.DM.h"
#include "gdata/GData.IssueReport.h"
#include "gdata/GData.ReportWindows.h"
#include "gdata/GData.TemplateFiles.h"

#include <QFileInfo>

namespace gdata {

vn::Result<std::unique_ptr<TIssueReport>> PrepareSpecReport(const TGData_DM& dm, const QString& templateFile,
                                                            const QString& dataSetName, qint64 issueId,
                                                            const QString& templatePath)
{
    const QString path = templatePath.isEmpty() ? common::GetReportsPath(templateFile) : templatePath;
    // A template path that is empty, or that does not resolve to a file, is refused before any
    // print is made.
    if (path.isEmpty() || !QFileInfo(ResolveTemplateFile(path)).isFile())
        return vn::Failure{QStringLiteral("Файл отчета \"%1\" не найден.").arg(path), {}};
    std::unique_ptr<TIssueReport> print = dm.NewIssueReport();
    print->Open(issueId);
    // A dataSetName the print does not know is skipped without a message.
    if (db::DataSet* dataSet = print->DataSets().ReportDataSet(dataSetName))
        dataSet->setParam(u"PK_ISSUED_ID", issueId);
    if (vn::Status prepared = print->Report().PrepareReportWithDataSets(path, true, 1, false); !prepared)
        return prepared.failure();
    return print;
}

vn::Status ShowSpecReport(TGDataReportWindows& windows, const QString& templateFile, const QString& dataSetName,
                          qint64 issueId)
{
    vn::Result<std::unique_ptr<TIssueReport>> print =
        PrepareSpecReport(windows.DM(), templateFile, dataSetName, issueId);
    if (!print)
        return print.failure();
    // The windows take ownership of the prepared print.
    windows.ShowIssueReport(std::move(print).value());
    return vn::Status::success();
}

} // namespace gdata
