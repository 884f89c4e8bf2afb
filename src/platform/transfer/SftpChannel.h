#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <map>
#include <set>
#include <vector>

typedef struct _LIBSSH2_CHANNEL LIBSSH2_CHANNEL;

namespace transfer {

class SshConnection;

// The SFTP protocol (version 3) spoken by ourselves over a channel of an SshConnection, so that requests can be
// sent one after the other without waiting for each answer: the writes of a file and its closing go out together,
// and a file is put in place by the server's atomic rename where it offers one. Requests return their number;
// reply() sends what is queued and waits for the answer to one number, keeping the others that arrive.
class SftpChannel {
public:
    // SSH_FX status codes of the answers.
    enum Code : quint32 { Ok = 0, EndOfFile = 1, NoSuchFile = 2, PermissionDenied = 3, Failure = 4 };
    // SSH_FXF flags of open().
    enum OpenFlag : quint32 { Read = 0x1, Write = 0x2, Create = 0x8, Truncate = 0x10 };

    // One entry of a folder as the server reads it; times and sizes are missing when the server does not tell them.
    struct Name {
        QString name;
        bool isFolder = false;
        bool isFile = false;
        qint64 size = -1;
        QDateTime modified;
    };

    struct Reply {
        quint8 type = 0;
        quint32 code = Failure;  // the status, for a status answer
        QString message;         // the server's text, for a status answer
        QByteArray handle;       // for the answer to open()
        QByteArray data;         // for the answer to read()
        qint64 size = -1;        // for the answer to size() and stat(), when the server tells it
        QDateTime accessed;      // for the answer to stat(), when the server tells the times
        QDateTime modified;      // for the answer to stat(), when the server tells it
        bool isFolder = false;   // for the answer to stat(), when the server tells the type
        std::vector<Name> names; // for the answer to readFolder()
        bool ok() const { return code == Ok; }
    };

    explicit SftpChannel(SshConnection& ssh);
    ~SftpChannel();
    SftpChannel(const SftpChannel&) = delete;
    SftpChannel& operator=(const SftpChannel&) = delete;

    // Opens the channel and agrees on the version.
    vn::Status start();
    // The server renames over an existing file in one step (posix-rename@openssh.com).
    bool offersAtomicRename() const { return m_atomicRename; }
    // Something failed on the connection itself: no request can be answered any more.
    bool broken() const { return m_broken; }

    quint32 open(const QString& path, quint32 flags);
    quint32 write(const QByteArray& handle, quint64 offset, const char* data, int size);
    quint32 read(const QByteArray& handle, quint64 offset, quint32 size);
    // The size of an open file.
    quint32 size(const QByteArray& handle);
    // The size and time of a file by its path.
    quint32 stat(const QString& path);
    // Sets the access and modification time of a file.
    quint32 setTime(const QString& path, const QDateTime& time);
    quint32 setTimes(const QString& path, const QDateTime& accessed, const QDateTime& modified);
    quint32 close(const QByteArray& handle);
    quint32 rename(const QString& from, const QString& to);
    quint32 atomicRename(const QString& from, const QString& to);
    quint32 remove(const QString& path);
    quint32 makeFolder(const QString& path);
    quint32 openFolder(const QString& path);
    // The next entries of an open folder; the end answers EndOfFile.
    quint32 readFolder(const QByteArray& handle);

    // The answer to request id, waiting for it. A failure here is one of the connection (the answer's own status
    // is in the reply).
    vn::Result<Reply> reply(quint32 id);
    // The answer to request id is not waited for: it is dropped when it comes.
    void forget(quint32 id);

private:
    quint32 request(quint8 type, const QByteArray& body);
    // Writes what is queued as far as the channel takes it, reads what has arrived; true when anything moved.
    vn::Result<bool> exchange();
    void parseReplies();
    vn::Failure fail(const QString& text);

    SshConnection& m_ssh;
    LIBSSH2_CHANNEL* m_channel = nullptr;
    QByteArray m_out;
    QByteArray m_in;
    std::map<quint32, Reply> m_replies;
    std::set<quint32> m_forgotten;
    quint32 m_nextId = 1;
    bool m_atomicRename = false;
    bool m_broken = false;
};

} // namespace transfer
