#pragma once

#include <QDateTime>
#include <QString>

namespace transfer {

// The names an upload gives files on an FTP or SFTP server before the new file is in place: the temporary file it
// writes and the old file it sets aside where the server cannot rename over it. Neither starts with a dot, which
// some servers leave out of their listings. A temporary file is named after the file and the computer and user that
// write it, so that the next upload of the same file from there overwrites what a stopped or killed one left; a
// set-aside file carries the time it was set aside, because its modification time is the old document's own.
// Both fit wherever the document's name fits (255 bytes): where the whole name would not, they carry its start and
// a hash of it instead.
struct UploadName {
    enum class Kind { None, Temporary, SetAside };
    Kind kind = Kind::None;
    // The document the file stands for; empty where the name carries only its start and hash.
    QString original;
    QString originalStart;
    QString originalHash;
    // When a set-aside file was set aside (UTC); invalid for the names of earlier versions, which did not say.
    QDateTime setAsideAt;

    // The file stands for the document of that name.
    bool standsFor(const QString& document) const;

    static QString temporaryFor(const QString& fileName);
    static QString setAsideFor(const QString& fileName, const QDateTime& now);
    // What a name in a server folder is; Kind::None for a document.
    static UploadName parse(const QString& name);
};

} // namespace transfer
