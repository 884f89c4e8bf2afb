#pragma once

#include "transfer/CurlStore.h"

#include <memory>

namespace transfer {

class FtpConnection;

// A store on an FTP server (plain FTP: the password travels unencrypted). Paths are relative to the login folder.
// Folders are listed with MLSD where the server offers it (exact times), else with LIST, whose minute-precise
// times are replaced by the server's MDTM answer for each file. In passive mode uploads go through a control
// connection of our own, which sends the two commands of the rename together instead of one by one. A file gets
// its time once the server has answered that it is in place, with MFMT, else with "MDTM time name" (vsftpd); where the
// server offers neither it keeps the time of its upload, which is told once.
class FtpStore : public CurlStore {
public:
    explicit FtpStore(RemoteServer server);
    ~FtpStore() override;

    vn::Result<FileList> list(const QString& folder, bool recursive) override;
    vn::Status upload(const QString& localFile, const QString& storeFile, const QDateTime& modified) override;
    bool keepsTimes() const override { return m_timeCommand != TimeCommand::None; }
    void disconnect() override;

protected:
    QString scheme() const override { return QStringLiteral("ftp"); }
    int defaultPort() const override { return 21; }
    vn::Status configure(CURL* curl) override;
    vn::Result<std::vector<ListingEntry>> readFolder(const QString& folder) override;
    // Asks for the times with MDTM on the store's own control connection, all of a folder in one piece: libcurl
    // would send MDTM, SIZE and REST for each file, waiting for each answer.
    vn::Result<std::vector<std::optional<QDateTime>>> remoteTimes(const QStringList& paths) override;
    QStringList finishUpload(const QString& tempPath, const QString& finalPath, const QDateTime& modified) override;
    vn::Status renameFile(const QString& from, const QString& to) override;
    vn::Status removeFile(const QString& path) override;
    void uploadFinished(const QString& finalPath, const QDateTime& modified, const QString& lastReply) override;

private:
    enum class TimeCommand { Unknown, Mfmt, MdtmWithTime, None };
    // Asks the server once which commands it offers (FEAT) for the time of a file.
    void learnTimeCommand();
    // The command that gives path its time; empty when there is none to send.
    QString timeCommand(const QString& path, const QDateTime& modified) const;
    // The same with the time as the server writes it (YYYYMMDDHHMMSS).
    QString timeCommandWith(const QString& path, const QString& time) const;
    // After the server refused the time command of path with code: true when the next way it may offer is to be
    // tried; a server that offers none is told once, a refusal of a single file each time.
    bool timeRefused(int code, const QString& text, const QString& path);

    // Refuses an upload to target (a store path) where a name in it starts or ends with a blank and the server
    // changes such names (pure-ftpd makes the blank "_"): the file would land on another name, perhaps another
    // file. The first such upload finds out once whether the server does.
    vn::Status checkEdgeBlanks(const QString& target);
    // Makes and removes a folder of the store's own with blanks at both ends of its name, in the login folder and
    // in folder, and reads in the server's answers what it made of the name.
    void probeEdgeBlanks(const QString& folder);

    vn::Result<std::vector<ListingEntry>> readFolderWith(const QString& folder, ListingFormat format);
    // The upload connection, opened on first use and kept for the run.
    vn::Result<FtpConnection*> uploadConnection();
    vn::Status storeTemporary(FtpConnection& connection, QFile& source, const QString& tempPath);
    vn::Status finish(FtpConnection& connection, const QString& tempPath, const QString& finalPath,
                      const QDateTime& modified);

    std::unique_ptr<FtpConnection> m_upload;

    enum class MachineListing { Unknown, Offered, Missing };
    MachineListing m_machineListing = MachineListing::Unknown;
    TimeCommand m_timeCommand = TimeCommand::Unknown;
    // A time was set once: a later refusal concerns that file only.
    bool m_timeWorked = false;
    bool m_toldNoTime = false;
    // Whether the server keeps a blank at either end of a name; Unknown until an upload needs it or while the server
    // allowed no probe.
    enum class EdgeBlanks { Unknown, Kept, Changed };
    EdgeBlanks m_edgeBlanks = EdgeBlanks::Unknown;
};

} // namespace transfer
