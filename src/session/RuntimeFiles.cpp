/*
 * Resolves runtime file names against an ordered folder list, taking the first folder in which the
 * name exists.
 */
#include "session/RuntimeFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace session {

QStringList runtimeFileFolders()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    return {programDir.absolutePath(), QDir::cleanPath(programDir.absoluteFilePath(QStringLiteral("../share/varnel")))};
}

QString findRuntimeFile(const QString& name, const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo::exists(path))
            return path;
    }
    // With an empty folder list the bare name comes back, which Qt resolves against the working
    // directory.
    return folders.isEmpty() ? name : QDir(folders.first()).filePath(name);
}

QString findRuntimeFile(const QString& name)
{
    return findRuntimeFile(name, runtimeFileFolders());
}

} // namespace session
