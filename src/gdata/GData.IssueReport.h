#pragma once

#include "gdata/GData.DataSets.h"
#include "gdata/GData.Report.h"
#include "report/DataRegistry.h"

namespace gdata {

struct TGDataContext;

// Printing the general data of an issue apart from the general-data module (a waybill's print kit, a
// bill-of-materials report): datasets of its own and a report of its own over a registry that offers these
// datasets under the general data's report names and every other module's datasets as the program registers
// them. Nothing the module shows moves while it prints.
class TIssueReport {
public:
    explicit TIssueReport(const TGDataContext& context);
    TIssueReport(const TIssueReport&) = delete;
    TIssueReport& operator=(const TIssueReport&) = delete;

    // Opens the datasets of this issue (the report field values follow it when a report is prepared).
    void Open(qint64 issueId) { m_data.OpenDataSets(issueId); }

    TGDataSets& DataSets() { return m_data; }
    TGDataReport& Report() { return m_report; }

private:
    TGDataSets m_data;
    report::DataRegistry m_registry;
    TGDataReport m_report;
};

} // namespace gdata
