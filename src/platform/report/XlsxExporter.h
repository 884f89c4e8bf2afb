#pragma once

#include "base/Result.h"

#include <QString>

namespace report {

class PreparedDocument;

// Writes prepared pages to one XLSX worksheet: the texts' left edges become columns and their tops rows, page after
// page with a page break between pages; row heights and column widths follow the distances on the page, so empty
// lines stay. Texts stay text as printed (a sheet number "01" keeps its zero); fonts and alignment are kept.
class XlsxExporter {
public:
    static vn::Status write(const PreparedDocument& document, const QString& path);
};

} // namespace report
