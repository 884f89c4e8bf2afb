#pragma once

#include "report/Band.h"
#include "report/PageSetup.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace report {

// A loaded template: the page, the datasets it reads and its bands.
class ReportTemplate {
public:
    PageSetup page;
    // Report names of the datasets the template uses, looked up in the data registry when it is prepared.
    QStringList datasets;

    std::unique_ptr<Band> reportTitle;
    std::unique_ptr<Band> pageHeader;
    std::unique_ptr<Band> pageFooter;
    std::unique_ptr<Band> reportSummary;
    // Top-level data bands, printed one after the other.
    std::vector<std::unique_ptr<Band>> dataBands;

    // The object of that name (exact), or null.
    ReportObject* findObject(const QString& name);
    // Every band of the template, page bands first.
    std::vector<Band*> allBands();
};

} // namespace report
