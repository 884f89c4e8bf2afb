#pragma once

#include <QString>
#include <QStringList>

namespace session {

// The folders the program's runtime files (err_rus.txt, Reports, UTIL, TBL) are looked up in, in order: the
// program's own folder (the build tree), then ../share/varnel beside it (an installed tree).
QStringList runtimeFileFolders();

// The first existing file or folder `name` among `folders`; when none has it, the path in the first folder, so that
// a message about the missing file names the place it was expected.
QString findRuntimeFile(const QString& name, const QStringList& folders);
QString findRuntimeFile(const QString& name);

} // namespace session
