#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

namespace transfer {

// Writes a file under a temporary name beside its target and puts it in place only by commit(), so the target
// is either its old self or the complete new file. Without a commit the temporary file is removed.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(QString target);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the target's missing folders and the temporary file.
    vn::Status open();
    bool write(QByteArrayView data);
    // The descriptor of the temporary file, for copies the kernel does.
    int handle() const { return m_fd; }
    // Gives the file the modification time (when valid) and renames it over the target.
    vn::Status commit(const QDateTime& modified);

    const QString& target() const { return m_target; }
    // True for the name of a temporary file a writer leaves when it is killed: listings skip these.
    static bool isTemporaryName(const QString& fileName);
    // The temporary name a store without local files uses for target's file name.
    static QString temporaryNameFor(const QString& fileName);
    QString errorString() const { return m_error; }

private:
    // Creates the temporary file under a fresh name; errno says why not.
    bool create(const QString& folder);
    // Remembers the last system error for errorString().
    bool failed();

    QString m_target;
    // The temporary file, written through its descriptor: every write goes straight to the system, and the file
    // exists under its name from the start (no unnamed file linked in later, as QTemporaryFile makes).
    int m_fd = -1;
    QByteArray m_temporaryPath;
    QString m_error;
    qint64 m_written = 0;
    // Bytes already handed to the disk by write().
    qint64 m_writeBehind = 0;
};

} // namespace transfer
