#pragma once

#include "transfer/CurlStore.h"

namespace transfer {

// A store on an SSH server through SFTP. The server's host key must match the known_hosts file or the SHA-256
// fingerprint of the settings: an unknown or changed key is refused before anything is sent. Paths are absolute.
class SftpStore : public CurlStore {
public:
    explicit SftpStore(RemoteServer server);

    // What the last key check found, for the message of a refused connection.
    enum class KeyCheck { NotChecked, Matched, Unknown, Changed };

protected:
    QString scheme() const override { return QStringLiteral("sftp"); }
    int defaultPort() const override { return 22; }
    vn::Status configure(CURL* curl) override;
    vn::Result<std::vector<ListingEntry>> readFolder(const QString& folder) override;
    QStringList finishUpload(const QString& tempPath, const QString& finalPath, const QDateTime& modified) override;
    QString explain(const QString& curlMessage) const override;
    QStringList renameCommands(const QString& from, const QString& to) const override;
    QString removeCommand(const QString& path) const override;

private:
    friend struct SftpKeyCheck;
    KeyCheck m_keyCheck = KeyCheck::NotChecked;
};

} // namespace transfer
