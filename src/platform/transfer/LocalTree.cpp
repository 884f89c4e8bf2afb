/*
 * Reads local files through std::filesystem, passing names through QFile's file name encoding in
 * both directions. listLocalTree opens a plain or recursive directory iterator and hands it to
 * collect, which keeps regular files other than AtomicFileWriter's temporaries; statLocalFile
 * reports a single path. Errors come back as failures that name the path and give the system
 * message.
 */
#include "transfer/LocalTree.h"

#include "transfer/AtomicFileWriter.h"

#include <QFile>

#include <chrono>
#include <filesystem>
#include <system_error>

namespace transfer {

namespace fs = std::filesystem;

namespace {

QString fromFs(const fs::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

QDateTime toDateTime(fs::file_time_type time)
{
    // The time is moved to the system clock first, whose epoch is the one fromMSecsSinceEpoch
    // expects.
    const auto system = std::chrono::file_clock::to_sys(time);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(system.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms);
}

vn::Status failure(const QString& what, const fs::path& path, const std::error_code& error)
{
    return vn::Status::fail(
        QStringLiteral("%1 %2: %3").arg(what, fromFs(path), QString::fromLocal8Bit(error.message())));
}

template <typename Iterator> vn::Result<FileList> collect(const fs::path& root, Iterator it)
{
    FileList files;
    std::error_code error;
    // increment reports through error instead of throwing. A failed step ends the loop, and the
    // check after it turns the error into a failure for the whole folder.
    for (; it != Iterator(); it.increment(error)) {
        if (error)
            break;
        const fs::directory_entry& entry = *it;
        // is_regular_file follows symbolic links, so a link to a file is listed under the link's
        // own name, while folders and other entries are left out.
        if (!entry.is_regular_file(error) || AtomicFileWriter::isTemporaryName(fromFs(entry.path().filename())))
            continue;
        FileEntry file;
        // Relative to root: with root /a, the file /a/b/c.txt becomes "b/c.txt".
        file.name = fromFs(entry.path().lexically_relative(root));
        file.size = static_cast<qint64>(entry.file_size(error));
        if (!error)
            file.modified = toDateTime(entry.last_write_time(error));
        if (error)
            return failure(QStringLiteral("Не удалось прочитать файл"), entry.path(), error).failure();
        files.push_back(std::move(file));
    }
    if (error)
        return failure(QStringLiteral("Не удалось прочитать папку"), root, error).failure();
    return files;
}

} // namespace

vn::Result<std::optional<FileEntry>> statLocalFile(const QString& path)
{
    const fs::path file(QFile::encodeName(path).toStdString());
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    // A path that does not exist also sets error; that case means there is no file, not a failure.
    if (error && !fs::exists(status))
        return std::optional<FileEntry>();
    if (error)
        return failure(QStringLiteral("Не удалось прочитать файл"), file, error).failure();
    if (!fs::exists(status))
        return std::optional<FileEntry>();
    FileEntry entry;
    entry.name = fromFs(file.filename());
    if (fs::is_regular_file(status)) {
        entry.size = static_cast<qint64>(fs::file_size(file, error));
        if (!error)
            entry.modified = toDateTime(fs::last_write_time(file, error));
    } else {
        entry.size = -1; // a folder or another kind of entry stands where the file would go
    }
    if (error)
        return failure(QStringLiteral("Не удалось прочитать файл"), file, error).failure();
    return std::optional<FileEntry>(std::move(entry));
}

vn::Result<FileList> listLocalTree(const QString& folder, bool recursive)
{
    const fs::path root(QFile::encodeName(folder).toStdString());
    std::error_code error;
    // A missing folder gives an empty list; only a failed existence check is a failure.
    if (!fs::exists(root, error))
        return error ? failure(QStringLiteral("Не удалось прочитать папку"), root, error).failure()
                     : vn::Result<FileList>(FileList{});
    if (recursive) {
        // Built without follow_directory_symlink, so the iterator does not descend into linked
        // folders.
        fs::recursive_directory_iterator it(root, error);
        if (error)
            return failure(QStringLiteral("Не удалось прочитать папку"), root, error).failure();
        return collect(root, std::move(it));
    }
    fs::directory_iterator it(root, error);
    if (error)
        return failure(QStringLiteral("Не удалось прочитать папку"), root, error).failure();
    return collect(root, std::move(it));
}

} // namespace transfer
