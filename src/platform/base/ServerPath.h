#pragma once

#include "base/Result.h"

#include <QString>

namespace vn {

// Turns a folder path the server computed (Windows style: "OBJ\ISSUEDS\12\" or, from RSP_GETFOLDER_BYID,
// "\OBJ\ISSUEDS\12") into the local path of that folder under the work folder, without a trailing separator.
// Backslashes and slashes both separate names; one leading separator and empty or "." names are dropped.
// The server's answer is not trusted to stay inside the work folder: a path that is empty, absolute ("/etc",
// "\\server\share"), carries a drive or any colon ("C:\x"), names ".." anywhere or holds control characters is
// refused, and so is a work folder that is empty or not absolute.
[[nodiscard]] Result<QString> mapServerPath(const QString& workFolder, const QString& serverRelativePath);

} // namespace vn
