#pragma once

#include "report/ReportHooks.h"

namespace report {

// Rich-text fields and the RTF export go through the RTF layer unless a caller sets hooks of its own. A field that
// is not RTF at all (plain text stored in a text field) prints as plain text; damaged RTF prints what could be read.
RichTextDecoder rtfDecoder();
RichTextWriter rtfWriter();

} // namespace report
