#pragma once

class QPainter;

namespace report {

class PreparedDocument;

// Draws prepared pages. The painter's device may be anything (widget image, PDF, printer): one unit of the
// painter must be a dot (units::scaleToDots), with the sheet's top left corner at the origin.
class PagePainter {
public:
    static void paint(QPainter& painter, const PreparedDocument& document, int page);
};

} // namespace report
