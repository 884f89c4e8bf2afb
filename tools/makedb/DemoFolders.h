#pragma once

#include "base/Result.h"

#include <QString>

namespace makedb {

// Creates the document folders of the demo register (objects, issues, assignments) under workFolder, as the
// server computes them, with a short explanatory note in each issue folder, so that the demo has documents to
// open. Folders that exist already are kept, and so is every file in them.
[[nodiscard]] vn::Result<int> createDemoFolders(const QString& databasePath, const QString& workFolder);

} // namespace makedb
