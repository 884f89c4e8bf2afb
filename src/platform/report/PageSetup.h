#pragma once

#include <QPageLayout>
#include <QSizeF>

namespace report {

// The paper of a template, in millimetres. width and height are those of the sheet as printed: a landscape A4 is
// 297 x 210.
struct PageSetup {
    double width = 210;
    double height = 297;
    double marginLeft = 10;
    double marginTop = 10;
    double marginRight = 10;
    double marginBottom = 10;

    QPageLayout::Orientation orientation() const
    {
        return width > height ? QPageLayout::Landscape : QPageLayout::Portrait;
    }
    double contentWidth() const { return width - marginLeft - marginRight; }
    double contentBottom() const { return height - marginBottom; }
};

} // namespace report
