#pragma once

#include "transfer/CurlSession.h"
#include "transfer/DocumentStore.h"
#include "transfer/ListingParser.h"
#include "transfer/RemoteServer.h"

#include <QStringList>

#include <functional>
#include <optional>

class QFile;

namespace transfer {

class AtomicFileWriter;

// What FTP and SFTP stores share: one libcurl connection for the run, listings walked folder by folder, downloads
// into a temporary file beside the target, uploads under a temporary name renamed on the server when complete,
// missing folders created level by level.
class CurlStore : public DocumentStore {
public:
    explicit CurlStore(RemoteServer server);

    QChar separator() const override { return QLatin1Char('/'); }
    vn::Result<FileList> list(const QString& folder, bool recursive) override;
    vn::Result<std::optional<FileEntry>> stat(const QString& storeFile) override;
    vn::Status upload(const QString& localFile, const QString& storeFile, const QDateTime& modified) override;
    vn::Status download(const QString& storeFile, const QString& localFile, const QDateTime& modified) override;
    void disconnect() override { m_session.reset(); }

protected:
    virtual QString scheme() const = 0;
    virtual int defaultPort() const = 0;
    // Protocol options of every request; a failure refuses the request before it connects.
    virtual vn::Status configure(CURL* curl) = 0;
    // The entries of one folder.
    virtual vn::Result<std::vector<ListingEntry>> readFolder(const QString& folder) = 0;
    // The entries of several folders, in their order; one after another unless the store reads them together.
    virtual vn::Result<std::vector<std::vector<ListingEntry>>> readFolders(const QStringList& folders);
    // The times of files whose listing gave none to the second, in their order: none for a file gone meanwhile, an
    // invalid time where the server tells none. One request after another unless the store asks them together.
    virtual vn::Result<std::vector<std::optional<QDateTime>>> remoteTimes(const QStringList& paths);
    // Server commands run after an upload to tempPath: put it at finalPath and give it the time (none by default).
    virtual QStringList finishUpload(const QString& tempPath, const QString& finalPath, const QDateTime& modified);
    // Explains a failure of the last request better than libcurl does, when the store knows more.
    virtual QString explain(const QString& curlMessage) const { return curlMessage; }
    // Renames a file on the server and removes one (store paths).
    virtual vn::Status renameFile(const QString& from, const QString& to) = 0;
    virtual vn::Status removeFile(const QString& path) = 0;

    // Where an upload goes ('/' between names) and the temporary name beside it it is written under first; a name
    // no stored file may have is refused.
    struct UploadPaths {
        QString target;
        QString temporary;
    };
    static vn::Result<UploadPaths> uploadPaths(const QString& storeFile);
    // What every upload does first: logs it, finds its paths and opens the local file.
    vn::Result<UploadPaths> beginUpload(const QString& localFile, const QString& storeFile, QFile& source) const;
    // How long an upload's temporary or set-aside file is left alone before a listing takes it for a leftover.
    static constexpr qint64 kStaleSeconds = 3600;
    // The refusal of a file upload onto path, where the server has a folder: a file upload never moves or removes
    // a folder.
    static vn::Status folderInTheWay(const QString& path);
    // A connection of the store's own that is kept between requests: whether a working one is there, opening one
    // where none is, and whether the last attempt on it failed in a way that a new connection may not.
    struct KeptConnection {
        std::function<bool()> working;
        std::function<vn::Status()> open;
        std::function<bool()> lostUnderAttempt;
    };
    // Runs attempt on the kept connection, opened first when needed. One kept from an earlier request may have been
    // closed by the server or the network meanwhile (an idle limit): an attempt that failed on it that way runs once
    // more on a new one.
    vn::Status onKeptConnection(const KeptConnection& connection, const std::function<vn::Status()>& attempt);
    // A name no document may have here: control characters (a line feed that split the listing line) or a
    // backslash, which the program's paths take for a separator.
    static bool hasOddName(const QString& name);

    friend struct CurlCallbacks;

    const RemoteServer& server() const { return m_server; }
    // The URL of a store path; folder URLs end with '/'.
    QString urlOf(const QString& path, bool folder) const;
    // A fresh request with the login and the common options set.
    vn::Result<CURL*> begin(const QString& url);
    vn::Status run();
    // Runs a request that answers a body (a listing) and returns it.
    vn::Result<QByteArray> fetch(CURL* curl);
    static QString parentOf(const QString& path);
    static QString nameOf(const QString& path);

    // Runs server commands without a transfer; the server's answer lines go to replies when it is given.
    vn::Status runCommands(const QStringList& commands, QStringList* replies = nullptr);
    // The server's clock as it gives file times (its zone included, where it gives local times), learned from the
    // time it gives a file just written (modified), written by computerTime at the latest.
    void learnServerClock(const QDateTime& modified, const QDateTime& computerTime);
    bool knowsServerClock() const { return m_serverClockAhead.has_value(); }
    // The server's time now; invalid while its clock is not known.
    QDateTime serverNow() const;
    // Called after an upload whose commands (finishUpload) all went through; lastReply is the server's answer to
    // the last of them, which may have been allowed to fail.
    virtual void uploadFinished(const QString& finalPath, const QDateTime& modified, const QString& lastReply);

private:
    // Finishes or cleans what an interrupted run left in a folder, once it has been left alone for an hour: an old
    // file set aside goes back when its replacement never arrived (and is then listed), else it is removed;
    // temporary uploads are removed. What cannot be repaired is logged and left.
    void repairLeftovers(const QString& folder, const QString& prefix, const std::vector<ListingEntry>& entries,
                         FileList& files);
    void putBack(const QString& folder, const QString& prefix, const ListingEntry& entry, const QString& original,
                 FileList& files);
    // Learns the server's clock from a file of the program's own written into folder, unless it is known.
    vn::Status findServerClock(const QString& folder);
    // Lists the folders level by level, each level's folders read together.
    vn::Status listInto(const QString& folder, bool recursive, FileList& files);
    // Takes the entries of one folder read into files; its subfolders go to subfolders when it is given.
    struct FolderToList {
        QString folder;
        QString prefix; // of the listed names
    };
    vn::Status takeFolder(const FolderToList& read, const std::vector<ListingEntry>& entries, FileList& files,
                          std::vector<FolderToList>* subfolders);
    vn::Result<bool> folderMissing(const QString& folder);
    vn::Result<QDateTime> remoteTime(const QString& path);
    // The failure of the last request as the user reads it.
    QString failureText(const QString& curlMessage) const;

public:
    // What the libcurl callbacks of the request under way reach.
    struct RequestContext {
        const CurlStore* store = nullptr;
        QByteArray* body = nullptr;
        AtomicFileWriter* writer = nullptr;
        QFile* source = nullptr;
        bool writeFailed = false;
        // The server's last answer line, for a failure that libcurl's own message does not explain.
        QString lastReply;
        QStringList* replies = nullptr;
    };

private:
    RemoteServer m_server;
    CurlSession m_session;
    // How many seconds the server's file times run ahead of the computer's clock.
    std::optional<qint64> m_serverClockAhead;
    // The server's clock could not be learned: it is not tried again.
    bool m_serverClockUnavailable = false;
    RequestContext m_context;
};

} // namespace transfer
