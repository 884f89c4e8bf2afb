#pragma once

#include "report/ReportHooks.h"

namespace report {

// Rich-text fields are read through the RTF layer unless a caller sets a decoder of its own. A field that is not RTF
// at all (plain text stored in a text field) prints as plain text; damaged RTF prints what could be read. The writer
// turns a rich text back into RTF for callers that store one.
RichTextDecoder rtfDecoder();
RichTextWriter rtfWriter();

} // namespace report
