#include "transfer/AtomicFileWriter.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>

namespace transfer {

namespace {

constexpr qint64 writeBehindBytes = 8LL << 20;

} // namespace

AtomicFileWriter::AtomicFileWriter(QString target)
    : m_target(std::move(target))
{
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

vn::Status AtomicFileWriter::open()
{
    const QFileInfo info(m_target);
    m_file.setFileTemplate(info.absolutePath() + QLatin1Char('/') + temporaryNameFor(info.fileName()));
    // The folder is made only when the file cannot be: it is there for all but the first file of a folder.
    if (!m_file.open()) {
        if (!QDir().mkpath(info.absolutePath()))
            return vn::Status::fail(QStringLiteral("Не удалось создать папку %1").arg(info.absolutePath()));
        if (!m_file.open())
            return vn::Status::fail(
                QStringLiteral("Не удалось создать файл %1: %2").arg(m_target, m_file.errorString()));
    }
    // The temporary file is private (0600); documents get the usual permissions.
    m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                          QFileDevice::ReadOther);
    return {};
}

bool AtomicFileWriter::write(QByteArrayView data)
{
    if (m_file.write(data.data(), data.size()) != data.size())
        return false;
    m_written += data.size();
    if (m_written - m_writeBehind >= writeBehindBytes) {
        // Hands what is written so far to the disk now, without waiting for it. Otherwise a large file sits in the
        // page cache until commit(), and the rename over an existing target (the file system flushes the new data
        // then, to keep the replaced file whole after a crash) pays for writing all of it at once.
        if (!m_file.flush())
            return false;
        ::sync_file_range(m_file.handle(), m_writeBehind, m_written - m_writeBehind, SYNC_FILE_RANGE_WRITE);
        m_writeBehind = m_written;
    }
    return true;
}

vn::Status AtomicFileWriter::commit(const QDateTime& modified)
{
    if (!m_file.flush())
        return vn::Status::fail(QStringLiteral("Ошибка записи файла %1: %2").arg(m_target, m_file.errorString()));
    if (modified.isValid() && !m_file.setFileTime(modified, QFileDevice::FileModificationTime))
        return vn::Status::fail(QStringLiteral("Не удалось установить время файла %1").arg(m_target));
    m_file.close();
    const QByteArray from = QFile::encodeName(m_file.fileName());
    const QByteArray to = QFile::encodeName(m_target);
    if (std::rename(from.constData(), to.constData()) != 0)
        return vn::Status::fail(QStringLiteral("Не удалось заменить файл %1").arg(m_target));
    m_file.setAutoRemove(false);
    return {};
}

} // namespace transfer
