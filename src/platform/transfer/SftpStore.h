#pragma once

#include "transfer/CurlStore.h"
#include "transfer/SftpChannel.h"
#include "transfer/SshConnection.h"

#include <functional>
#include <memory>
#include <vector>

class QFile;

namespace transfer {

// A store on an SSH server through SFTP. The server's host key must match the known_hosts file or the SHA-256
// fingerprint of the settings: an unknown or changed key is refused before anything is sent. Paths are absolute.
// Every request goes through one connection of our own (not libcurl): a listing reads each folder with its sizes
// and times, asking nothing per file; a transfer sends the reads or writes of a file (and its closing) without
// waiting for each answer, puts an upload in place with the server's atomic rename and then gives it its time.
class SftpStore : public CurlStore {
public:
    explicit SftpStore(RemoteServer server);
    ~SftpStore() override;

    vn::Status upload(const QString& localFile, const QString& storeFile, const QDateTime& modified) override;
    vn::Status download(const QString& storeFile, const QString& localFile, const QDateTime& modified) override;
    vn::Result<FileList> list(const QString& folder, bool recursive) override;
    vn::Result<std::optional<FileEntry>> stat(const QString& storeFile) override;
    void disconnect() override;

protected:
    // How a complete temporary upload replaces the file: in one step where the server renames over a file, else
    // the old file is set aside, the new one renamed in and the old one removed, so that a lost connection never
    // leaves the document missing (the next listing puts a set-aside file back when its replacement never came).
    enum class ReplaceStep { AtomicRename, SetAside, RenameIn, RemoveAside };
    virtual std::vector<ReplaceStep> replaceSteps(bool atomicRenameOffered) const;

    QString scheme() const override { return QStringLiteral("sftp"); }
    int defaultPort() const override { return 22; }
    vn::Status configure(CURL* curl) override;
    vn::Result<std::vector<ListingEntry>> readFolder(const QString& folder) override;
    // The folders are opened and read all together, each round of requests waiting for the server once.
    vn::Result<std::vector<std::vector<ListingEntry>>> readFolders(const QStringList& folders) override;
    QString explain(const QString& curlMessage) const override;
    vn::Status renameFile(const QString& from, const QString& to) override;
    vn::Status removeFile(const QString& path) override;

private:
    // Sends one request on the connection and waits for its answer; a kept connection found lost is replaced once.
    vn::Result<SftpChannel::Reply> ask(const std::function<quint32(SftpChannel&)>& request);
    // readFolders() on the connection as it is; a failure of the connection drops it.
    vn::Result<std::vector<std::vector<ListingEntry>>> readFoldersTogether(const QStringList& folders);
    // The connection for every request, opened on first use and kept for the run.
    vn::Result<SftpChannel*> openChannel();
    void dropChannel();
    // After a failed transfer: a stop or a lost connection drops the connection (the next transfer makes a new
    // one); the failure as the user reads it.
    vn::Status transferFailure(const vn::Status& status);
    vn::Status readFile(SftpChannel& channel, const QByteArray& handle, AtomicFileWriter& writer);
    vn::Result<QByteArray> openForWriting(SftpChannel& channel, const QString& path);
    vn::Status writeFile(SftpChannel& channel, const QByteArray& handle, QFile& source, const QString& tempPath);
    vn::Status replace(SftpChannel& channel, const QString& tempPath, const QString& finalPath,
                       const QDateTime& modified);
    // Renames the upload over finalPath with the server's atomic rename and gives it its time, the old file looked
    // at, the renaming and the time sent together: one wait for the server instead of two.
    vn::Status renameOver(SftpChannel& channel, const QString& tempPath, const QString& finalPath,
                          const QDateTime& modified);
    // A refused renaming of an upload to finalPath, explained.
    vn::Status renameFailure(SftpChannel& channel, const QString& finalPath, const QString& message);
    // Gives a file in place its time (none when modified is invalid).
    vn::Status setTime(SftpChannel& channel, const QString& path, const QDateTime& modified);

    // The command that reads the server's Ed25519 key, for a message about a key the program cannot check.
    QString keyScanCommand() const;

    SshConnection::KeyCheck m_keyCheck = SshConnection::KeyCheck::NotChecked;
    bool m_rsaKeyHidden = false;
    std::unique_ptr<SshConnection> m_ssh;
    std::unique_ptr<SftpChannel> m_channel;
};

} // namespace transfer
