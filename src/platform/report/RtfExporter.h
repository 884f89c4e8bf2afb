#pragma once

#include "base/Result.h"

#include <QString>

namespace report {

class PreparedDocument;

// Writes prepared pages as an RTF file that a word processor shows as the preview does: each page a section of its
// paper size, orientation and margins; every text, rich text, fill and picture a text box or shape placed on the
// page where the preview draws it, in its font; lines, frames and table rules as line shapes of their width.
class RtfExporter {
public:
    static vn::Status write(const PreparedDocument& document, const QString& path);
};

} // namespace report
