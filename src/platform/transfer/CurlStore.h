#pragma once

#include "transfer/CurlSession.h"
#include "transfer/DocumentStore.h"
#include "transfer/ListingParser.h"
#include "transfer/RemoteServer.h"

#include <QStringList>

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
    // Server commands run after an upload to tempPath: put it at finalPath and give it the time (none by default).
    virtual QStringList finishUpload(const QString& tempPath, const QString& finalPath, const QDateTime& modified);
    // Explains a failure of the last request better than libcurl does, when the store knows more.
    virtual QString explain(const QString& curlMessage) const { return curlMessage; }
    // Server commands that rename a file and that remove one (store paths).
    virtual QStringList renameCommands(const QString& from, const QString& to) const = 0;
    virtual QString removeCommand(const QString& path) const = 0;

    // Where an upload goes ('/' between names) and the temporary name beside it it is written under first; a name
    // no stored file may have is refused.
    struct UploadPaths {
        QString target;
        QString temporary;
    };
    static vn::Result<UploadPaths> uploadPaths(const QString& storeFile);
    // What every upload does first: logs it, finds its paths and opens the local file.
    vn::Result<UploadPaths> beginUpload(const QString& localFile, const QString& storeFile, QFile& source) const;
    // The hidden name an old file is set aside under while its replacement is renamed in.
    static QString asideNameFor(const QString& fileName);
    // A name no document may have here: control characters (a line feed that split the listing line) or a
    // backslash, which the program's paths take for a separator.
    static bool hasOddName(const QString& name);
    // The file name an aside name stands for; empty when name is not one.
    static QString setAsideOriginal(const QString& name);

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

private:
    // Runs server commands without a transfer.
    vn::Status runCommands(const QStringList& commands);
    // Finishes or cleans what an interrupted run left in a folder: an old file set aside goes back when its
    // replacement never arrived (and is then listed), else it is removed; temporary uploads untouched for an hour
    // are removed. What cannot be repaired is logged and left.
    void repairLeftovers(const QString& folder, const QString& prefix, const std::vector<ListingEntry>& entries,
                         FileList& files);
    vn::Status listInto(const QString& folder, const QString& prefix, bool recursive, FileList& files);
    vn::Result<bool> folderMissing(const QString& folder);
    vn::Result<QDateTime> remoteTime(const QString& path);

public:
    // What the libcurl callbacks of the request under way reach.
    struct RequestContext {
        const CurlStore* store = nullptr;
        QByteArray* body = nullptr;
        AtomicFileWriter* writer = nullptr;
        QFile* source = nullptr;
        bool writeFailed = false;
    };

private:
    RemoteServer m_server;
    CurlSession m_session;
    RequestContext m_context;
};

} // namespace transfer
