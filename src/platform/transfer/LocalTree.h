#pragma once

#include "transfer/DocumentStore.h"

namespace transfer {

// The files below a local folder, names relative to it with '/' between names. A missing folder gives an empty
// list; a folder that cannot be read is a failure.
vn::Result<FileList> listLocalTree(const QString& folder, bool recursive);

// The size and time of one local file; nothing when there is none. A path that cannot be read is a failure.
vn::Result<std::optional<FileEntry>> statLocalFile(const QString& path);

} // namespace transfer
