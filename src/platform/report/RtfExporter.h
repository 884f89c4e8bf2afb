#pragma once

#include "base/Result.h"
#include "report/ReportHooks.h"

#include <QString>

#include <memory>

class QTextDocument;

namespace report {

class PreparedDocument;

// Writes prepared pages as an RTF file: the pages become one text document (a paragraph per line of the page,
// the texts of a line separated by tabs, fonts kept, rich texts whole, a page break before each page), which the
// rich-text writer turns into RTF.
class RtfExporter {
public:
    static std::unique_ptr<QTextDocument> toTextDocument(const PreparedDocument& document);
    static vn::Status write(const PreparedDocument& document, const QString& path, const RichTextWriter& writer);
};

} // namespace report
