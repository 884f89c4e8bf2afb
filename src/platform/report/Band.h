#pragma once

#include "report/ReportObject.h"

#include <QString>

#include <memory>
#include <vector>

namespace report {

struct Band;

// A group of the rows of a data band: a header where the field's value changes, a footer where it ends.
struct BandGroup {
    QString field;
    std::unique_ptr<Band> header;
    std::unique_ptr<Band> footer;
};

// A horizontal strip of a page. Data bands repeat for every row of their dataset and hold their own header,
// footer, groups and nested detail bands; any band may hold a child band printed right after it.
struct Band {
    enum class Kind {
        ReportTitle,
        ReportSummary,
        PageHeader,
        PageFooter,
        Data,
        Header,
        Footer,
        GroupHeader,
        GroupFooter,
        Child
    };

    Kind kind = Kind::Data;
    double height = 0;
    std::vector<ReportObject> objects;

    // New page before this band (not when the page is still empty).
    bool startNewPage = false;
    // The band, its child and (for a data band) its details of one row go to the next page rather than split.
    bool keepTogether = false;
    // A band holding a rich text may run on over the next pages.
    bool allowSplit = false;
    // Headers: printed again at the top of each page while their data runs. Page header/footer: on page one too.
    bool repeatOnNewPage = false;
    bool printOnFirstPage = true;
    // Data bands: print header and footer even when there are no rows.
    bool printIfEmpty = false;
    QString printIf;

    // Data bands.
    QString dataset;
    std::unique_ptr<Band> header;
    std::unique_ptr<Band> footer;
    std::vector<BandGroup> groups;
    std::vector<std::unique_ptr<Band>> details;

    std::unique_ptr<Band> child;

    // Every band below this one (header, footer, groups, details, child), depth first, this one first.
    template <typename F> void forEachBand(F&& visit)
    {
        visit(*this);
        auto visitOwned = [&](const std::unique_ptr<Band>& band) {
            if (band)
                band->forEachBand(visit);
        };
        visitOwned(header);
        visitOwned(footer);
        for (BandGroup& group : groups) {
            visitOwned(group.header);
            visitOwned(group.footer);
        }
        for (const std::unique_ptr<Band>& detail : details)
            visitOwned(detail);
        visitOwned(child);
    }
};

} // namespace report
