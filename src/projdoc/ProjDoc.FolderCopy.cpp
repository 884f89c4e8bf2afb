/*
 * Copies a folder tree with std::filesystem, collecting counts and per-item failures in a
 * TFolderCopyReport instead of stopping at the first error. CopyFolderTree checks that the source
 * is a folder and that the destination is neither the source nor inside it. It then makes the
 * destination and hands both roots to a TreeCopier. The copier lists each folder, sorts the
 * entries and sends each one to a sub-folder copy (which recurses through copyFolder), a file copy
 * or a failure line whose path is shown relative to the source root.
 */
#include "projdoc/ProjDoc.FolderCopy.h"

#include "projdoc/ProjDoc.FsPath.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace projdoc {

namespace fs = std::filesystem;

namespace {

// Holds the source root, which fail uses to shorten paths, and the report that all copy steps add
// to by reference.
class TreeCopier {
public:
    TreeCopier(fs::path sourceRoot, TFolderCopyReport& report)
        : m_sourceRoot(std::move(sourceRoot))
        , m_report(report)
    {
    }

    void copyFolder(const fs::path& source, const fs::path& destination)
    {
        std::error_code error;
        std::vector<fs::directory_entry> entries;
        fs::directory_iterator it(source, error);
        // The error_code overloads keep listing errors out of exceptions; the loop stops at the
        // first error and keeps the entries read so far.
        for (const fs::directory_iterator end; !error && it != end; it.increment(error))
            entries.push_back(*it);
        if (error) {
            fail(source, QStringLiteral("папку не удалось прочитать до конца (%1)").arg(fsErrorText(error)));
            // A partly read folder is reported once, and the entries that were read are still
            // copied.
            if (entries.empty())
                return;
        }
        // directory_entry compares by path, so entries are handled in name order and failures
        // appear in a stable order.
        std::sort(entries.begin(), entries.end());
        for (const fs::directory_entry& entry : entries)
            copyEntry(entry, destination / entry.path().filename());
    }

private:
    void copyEntry(const fs::directory_entry& entry, const fs::path& target)
    {
        std::error_code error;
        // symlink_status does not follow links, so only a real folder recurses; a link to a folder
        // is caught below and never entered.
        const fs::file_status own = entry.symlink_status(error);
        if (error)
            return fail(entry.path(), fsErrorText(error));
        if (fs::is_directory(own))
            return copySubFolder(entry.path(), target);
        fs::file_status status = own;
        if (fs::is_symlink(own)) {
            // status follows the link; a dangling link or a loop of links sets error here.
            status = fs::status(entry.path(), error);
            if (error)
                return fail(entry.path(), QStringLiteral("ссылка никуда не ведёт (%1)").arg(fsErrorText(error)));
            if (fs::is_directory(status))
                return fail(entry.path(), QStringLiteral("ссылка на папку не копируется"));
        }
        if (!fs::is_regular_file(status))
            return fail(entry.path(), QStringLiteral("это не обычный файл"));
        copyFile(entry.path(), target);
    }

    void copySubFolder(const fs::path& source, const fs::path& target)
    {
        std::error_code error;
        // create_directory returns false without an error when the folder already exists, so only
        // newly made folders are counted.
        if (fs::create_directory(target, error))
            ++m_report.createdFolders;
        // An existing non-folder at the target gives no error but fails is_directory, which picks
        // the second message; the whole sub-tree then gets this single failure line.
        if (error || !fs::is_directory(fs::status(target, error))) {
            const QString why = error ? fsErrorText(error) : QStringLiteral("на её месте в папке назначения есть файл");
            return fail(source, QStringLiteral("папку не удалось создать, её содержимое не скопировано (%1)").arg(why));
        }
        copyFolder(source, target);
    }

    void copyFile(const fs::path& source, const fs::path& target)
    {
        std::error_code error;
        // A file of the same name in the destination is replaced.
        fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
        if (error)
            return fail(source, fsErrorText(error));
        ++m_report.copiedFiles;
    }

    void fail(const fs::path& path, const QString& why)
    {
        const fs::path relative = path.lexically_relative(m_sourceRoot);
        // The root itself is relative "." and a path outside the root may give an empty path; both
        // show the full path instead.
        const QString shown = relative.empty() || relative == "." ? fromFsPath(path) : fromFsPath(relative);
        m_report.failures << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(shown), why);
    }

    fs::path m_sourceRoot;
    TFolderCopyReport& m_report;
};

// The destination lies in the source tree (or is it): copying would copy its own copy.
bool isInside(const fs::path& destination, const fs::path& source)
{
    std::error_code error;
    const fs::path from = fs::weakly_canonical(source, error);
    const fs::path to = fs::weakly_canonical(destination, error);
    // When a path cannot be resolved, the destination is not treated as inside.
    if (error)
        return false;
    // The destination is inside when every component of the source matches its start: source /a/b
    // with destination /a/b/c (or /a/b) exhausts from and gives true, while /a/bc differs at "bc"
    // and gives false.
    const auto [fromEnd, toAt] = std::mismatch(from.begin(), from.end(), to.begin(), to.end());
    return fromEnd == from.end();
}

} // namespace

TFolderCopyReport CopyFolderTree(const QString& source, const QString& destination)
{
    TFolderCopyReport report;
    const fs::path from = toFsPath(source);
    const fs::path to = toFsPath(destination);
    std::error_code error;
    // A missing source sets error and gives a non-folder status, so it lands in this failure too.
    if (!fs::is_directory(fs::status(from, error))) {
        report.failures << QStringLiteral("%1: исходная папка не найдена").arg(QDir::toNativeSeparators(source));
        return report;
    }
    if (isInside(to, from)) {
        report.failures << QStringLiteral("%1: папка назначения лежит внутри исходной папки")
                               .arg(QDir::toNativeSeparators(destination));
        return report;
    }
    // The result of create_directories is not used on its own; the next check decides whether a
    // usable destination folder exists.
    fs::create_directories(to, error);
    if (!fs::is_directory(fs::status(to, error))) {
        report.failures
            << QStringLiteral("%1: папку назначения не удалось создать").arg(QDir::toNativeSeparators(destination));
        return report;
    }
    TreeCopier(from, report).copyFolder(from, to);
    return report;
}

} // namespace projdoc
