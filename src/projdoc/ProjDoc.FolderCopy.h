#pragma once

#include <QString>
#include <QStringList>

namespace projdoc {

// What a folder-tree copy did and, line by line, what it could not do.
struct TFolderCopyReport {
    int copiedFiles = 0;
    int createdFolders = 0;
    // One line per file or folder that was not copied (its path under the source) and why; a folder that could not
    // be made counts once, with everything in it.
    QStringList failures;

    bool ok() const { return failures.isEmpty(); }
};

// Copies the whole tree of source into destination: every sub-folder is made, every file copied over a file of the
// same name. Nothing is skipped silently: a file that cannot be read or written, a special file (pipe, device,
// socket, which is never opened), a link that leads nowhere or round in a loop, a link to a folder (not followed, so
// the copy cannot leave the tree) and a sub-folder that cannot be made are all reported and the rest is copied.
// A source that is missing or not a folder, and a destination equal to the source or inside it, are reported as the
// only failure. The destination is made when it does not exist.
TFolderCopyReport CopyFolderTree(const QString& source, const QString& destination);

} // namespace projdoc
