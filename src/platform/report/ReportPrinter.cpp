/*
 * Prints a prepared document on a printer the caller set up, one page at a time. Each page's own
 * layout is applied before that page starts. The painter is scaled from millimetres to device
 * dots, and PagePainter draws the page.
 */
#include "report/ReportPrinter.h"

#include "report/PageGeometry.h"
#include "report/PagePainter.h"
#include "report/PreparedDocument.h"
#include "report/Units.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace report {

bool ReportPrinter::print(const PreparedDocument& document, QPrinter& printer, int fromPage, int toPage)
{
    if (document.isEmpty())
        return false;
    const int first = fromPage > 0 ? fromPage - 1 : 0;
    // Pages are 1-based in the arguments and 0-based here, and the end of the range is capped at
    // the page count. Example: pages 2 to 5 of a 3-page document give indices 1 and 2.
    const int last = toPage > 0 ? std::min(toPage, document.pageCount()) - 1 : document.pageCount() - 1;
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(document.page(first)));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int i = first; i <= last; ++i) {
        if (i > first) {
            // The layout is set before newPage so that the new page takes this page's size and
            // orientation.
            printer.setPageLayout(pageLayout(document.page(i)));
            printer.newPage();
        }
        // save and restore keep the scaling from piling up from one page to the next.
        painter.save();
        units::scaleToDots(painter);
        PagePainter::paint(painter, document, i);
        painter.restore();
    }
    return painter.end();
}

} // namespace report
