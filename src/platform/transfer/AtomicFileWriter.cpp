#include "transfer/AtomicFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace transfer {

namespace {

constexpr qint64 writeBehindBytes = 8LL << 20;
constexpr mode_t documentMode = 0644;

// Whether the process's umask takes permissions off a document's: read once (Linux tells it in /proc without
// changing it); when it cannot be read, the permissions are set on each file.
bool umaskNarrowsDocuments()
{
    static const bool narrows = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return true;
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (!line.startsWith("Umask:"))
                continue;
            bool ok = false;
            const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
            return !ok || (mask & documentMode) != 0;
        }
        return true;
    }();
    return narrows;
}

} // namespace

AtomicFileWriter::AtomicFileWriter(QString target)
    : m_target(std::move(target))
{
}

AtomicFileWriter::~AtomicFileWriter()
{
    // Not committed: the temporary file goes.
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_temporaryPath.constData());
    }
}

bool AtomicFileWriter::failed()
{
    m_error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool AtomicFileWriter::isTemporaryName(const QString& fileName)
{
    return fileName.startsWith(QLatin1Char('.')) && fileName.endsWith(QStringLiteral(".part"));
}

QString AtomicFileWriter::temporaryNameFor(const QString& fileName)
{
    // A dot name that ends in ".part": hidden in listings and never taken for a document.
    return QStringLiteral(".") + fileName + QStringLiteral(".XXXXXX.part");
}

bool AtomicFileWriter::create(const QString& folder)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QString name = temporaryNameFor(QFileInfo(m_target).fileName());
    const qsizetype placeholder = name.lastIndexOf(QStringLiteral("XXXXXX"));
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString unique = name;
        for (qsizetype i = 0; i < 6; ++i)
            unique[placeholder + i] =
                QLatin1Char(letters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof letters - 1))]);
        m_temporaryPath = QFile::encodeName(folder + QLatin1Char('/') + unique);
        m_fd = ::open(m_temporaryPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, documentMode);
        if (m_fd >= 0)
            break;
        if (errno != EEXIST)
            return failed();
    }
    if (m_fd < 0)
        return failed();
    // Documents get the usual permissions whatever the umask leaves.
    if (umaskNarrowsDocuments() && ::fchmod(m_fd, documentMode) != 0)
        return failed();
    return true;
}

vn::Status AtomicFileWriter::open()
{
    const QString folder = QFileInfo(m_target).absolutePath();
    // The folder is made only when the file cannot be: it is there for all but the first file of a folder.
    if (!create(folder)) {
        if (!QDir().mkpath(folder))
            return vn::Status::fail(QStringLiteral("Не удалось создать папку %1").arg(folder));
        if (!create(folder))
            return vn::Status::fail(QStringLiteral("Не удалось создать файл %1: %2").arg(m_target, m_error));
    }
    return {};
}

bool AtomicFileWriter::write(QByteArrayView data)
{
    for (qsizetype done = 0; done < data.size();) {
        const ssize_t written = ::write(m_fd, data.data() + done, static_cast<size_t>(data.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return failed();
        done += written;
    }
    m_written += data.size();
    if (m_written - m_writeBehind >= writeBehindBytes) {
        // Hands what is written so far to the disk now, without waiting for it. Otherwise a large file sits in the
        // page cache until commit(), and the rename over an existing target (the file system flushes the new data
        // then, to keep the replaced file whole after a crash) pays for writing all of it at once.
        ::sync_file_range(m_fd, m_writeBehind, m_written - m_writeBehind, SYNC_FILE_RANGE_WRITE);
        m_writeBehind = m_written;
    }
    return true;
}

vn::Status AtomicFileWriter::commit(const QDateTime& modified)
{
    if (modified.isValid()) {
        // The access time stays as it is.
        const qint64 msecs = modified.toMSecsSinceEpoch();
        const qint64 seconds = msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000);
        const timespec times[2] = {{0, UTIME_OMIT}, {seconds, (msecs - seconds * 1000) * 1000000}};
        if (::futimens(m_fd, times) != 0)
            return vn::Status::fail(QStringLiteral("Не удалось установить время файла %1").arg(m_target));
    }
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        failed();
        ::unlink(m_temporaryPath.constData());
        return vn::Status::fail(QStringLiteral("Ошибка записи файла %1: %2").arg(m_target, m_error));
    }
    if (std::rename(m_temporaryPath.constData(), QFile::encodeName(m_target).constData()) != 0) {
        ::unlink(m_temporaryPath.constData());
        return vn::Status::fail(QStringLiteral("Не удалось заменить файл %1").arg(m_target));
    }
    return {};
}

} // namespace transfer
