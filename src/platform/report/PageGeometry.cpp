/*
 * Gives a page's QPageLayout with the size short side first, matched exactly so nonstandard sizes
 * stay, and the orientation taken from width against height; 297 x 210 becomes 210 x 297,
 * landscape.
 */
#include "report/PageGeometry.h"

#include <QMarginsF>
#include <QPageSize>

#include <algorithm>

namespace report {

QPageLayout pageLayout(const PreparedPage& page)
{
    const double shortSide = std::min(page.width, page.height);
    const double longSide = std::max(page.width, page.height);
    const QPageSize size(QSizeF(shortSide, longSide), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    const auto orientation = page.width > page.height ? QPageLayout::Landscape : QPageLayout::Portrait;
    return QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace report
