#pragma once

#include "transfer/CurlStore.h"

#include <memory>

namespace transfer {

class FtpConnection;

// A store on an FTP server (plain FTP: the password travels unencrypted). Paths are relative to the login folder.
// Folders are listed with MLSD where the server offers it (exact times), else with LIST, whose minute-precise
// times are replaced by the server's MDTM answer for each file. In passive mode uploads go through a control
// connection of our own, which sends the commands that finish an upload together instead of one by one.
class FtpStore : public CurlStore {
public:
    explicit FtpStore(RemoteServer server);
    ~FtpStore() override;

    vn::Status upload(const QString& localFile, const QString& storeFile, const QDateTime& modified) override;
    void disconnect() override;

protected:
    QString scheme() const override { return QStringLiteral("ftp"); }
    int defaultPort() const override { return 21; }
    vn::Status configure(CURL* curl) override;
    vn::Result<std::vector<ListingEntry>> readFolder(const QString& folder) override;
    QStringList finishUpload(const QString& tempPath, const QString& finalPath, const QDateTime& modified) override;
    QStringList renameCommands(const QString& from, const QString& to) const override;
    QString removeCommand(const QString& path) const override;

private:
    vn::Result<std::vector<ListingEntry>> readFolderWith(const QString& folder, ListingFormat format);
    // The upload connection, opened on first use and kept for the run.
    vn::Result<FtpConnection*> uploadConnection();
    vn::Status storeTemporary(FtpConnection& connection, QFile& source, const QString& tempPath);
    vn::Status finish(FtpConnection& connection, const QString& tempPath, const QString& finalPath,
                      const QDateTime& modified);

    std::unique_ptr<FtpConnection> m_upload;

    enum class MachineListing { Unknown, Offered, Missing };
    MachineListing m_machineListing = MachineListing::Unknown;
};

} // namespace transfer
