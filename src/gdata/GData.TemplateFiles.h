#pragma once

#include <QString>

namespace gdata {

// The file a stored template name stands for. Report rows keep the names of the old templates ("Title.fr3"); our
// templates of the same base name end in ".xml" and are taken first. Without either the path comes back as it is,
// so that the "not found" message names the file the row names.
QString ResolveTemplateFile(const QString& path);

} // namespace gdata
