#pragma once

#include "base/Result.h"
#include "report/ReportHooks.h"

#include <QString>

namespace report {

class PreparedDocument;

// Writes prepared pages to a PDF file, each page in its own paper size; text stays text.
class PdfExporter {
public:
    static vn::Status write(const PreparedDocument& document, const QString& path, const QString& title = {});
};

} // namespace report
