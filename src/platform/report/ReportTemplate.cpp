/*
 * Finds template objects by name by walking every band. The four page and report bands come first
 * when present, then each data band, and forEachBand expands each of them.
 */
#include "report/ReportTemplate.h"

namespace report {

ReportObject* ReportTemplate::findObject(const QString& name)
{
    for (Band* band : allBands()) {
        for (ReportObject& object : band->objects) {
            // When names repeat, the first match in band order wins.
            if (object.name == name)
                return &object;
        }
    }
    return nullptr;
}

std::vector<Band*> ReportTemplate::allBands()
{
    std::vector<Band*> bands;
    auto collect = [&bands](Band& band) { bands.push_back(&band); };
    for (std::unique_ptr<Band>* band : {&pageHeader, &pageFooter, &reportTitle, &reportSummary}) {
        if (*band)
            (*band)->forEachBand(collect);
    }
    for (const std::unique_ptr<Band>& band : dataBands)
        band->forEachBand(collect);
    return bands;
}

} // namespace report
