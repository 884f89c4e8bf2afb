#pragma once

#include "base/Result.h"

#include <QString>

namespace pivot {

class PivotModel;

// Writes the visible pivot to one XLSX worksheet as the grid shows it: header cells bold on grey, spans merged,
// sums as numbers (so the sheet can go on computing with them), totals bold; the header rows stay in view while
// scrolling. A file that cannot be written is a failure with the reason.
vn::Status writeXlsx(const PivotModel& model, const QString& path, const QString& sheetName);

} // namespace pivot
