/*
 * Maps a stored template path ending in ".fr3" to the same base name ending in ".xml" when that
 * file exists.
 */
#include "gdata/GData.TemplateFiles.h"

#include <QFileInfo>

namespace gdata {

QString ResolveTemplateFile(const QString& path)
{
    static const QString oldSuffix = QStringLiteral(".fr3");
    if (path.endsWith(oldSuffix, Qt::CaseInsensitive)) {
        // "Title.FR3" becomes "Title.xml"; the suffix test ignores case.
        const QString ours = path.left(path.size() - oldSuffix.size()) + QStringLiteral(".xml");
        if (QFileInfo(ours).isFile())
            return ours;
    }
    return path;
}

} // namespace gdata
