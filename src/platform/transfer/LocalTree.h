#pragma once

#include "transfer/DocumentStore.h"

namespace transfer {

// The files below a local folder, names relative to it with '/' between names. A missing folder gives an empty
// list; a folder that cannot be read is a failure.
vn::Result<FileList> listLocalTree(const QString& folder, bool recursive);

} // namespace transfer
