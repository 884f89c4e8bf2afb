#pragma once

#include "base/Result.h"

#include <QString>

namespace report {

class PreparedDocument;

// Writes prepared pages to an XLSX workbook, each page a worksheet of its own ("Стр. 1", ...) with the page's paper,
// orientation and margins, fitted to one sheet of paper: the left edges of texts become columns and their tops rows;
// row heights and column widths follow the distances on the page, so empty lines stay. Texts stay text as printed (a
// sheet number "01" keeps its zero) with their fonts and alignment; rich texts come as their paragraphs and the
// cells of their tables, fills as cell backgrounds, lines and frames as borders, pictures as pictures.
class XlsxExporter {
public:
    static vn::Status write(const PreparedDocument& document, const QString& path);
};

} // namespace report
