#include "IniSettingsStore.h"

#include "base/IniFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace vn {

namespace {

// Far beyond any real settings file: a bigger one is not ours.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

Status readFailure(const QString& path, const QString& why)
{
    return Status::fail(QStringLiteral("Не удалось прочитать файл настроек %1, используются настройки по умолчанию")
                            .arg(QDir::toNativeSeparators(path)),
                        why);
}

} // namespace

IniSettingsStore::IniSettingsStore(QString filePath)
    : m_filePath(std::move(filePath))
{
}

QString IniSettingsStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/VarnelTS/VarnelTS.ini");
}

Status IniSettingsStore::load()
{
    mutableTable().clear();
    m_fileIsBad = false;

    const QFileInfo info(m_filePath);
    if (!info.exists())
        return {};
    m_fileIsBad = true;
    if (!info.isFile())
        return readFailure(m_filePath, QStringLiteral("not a regular file"));
    if (info.size() > kMaxFileSize)
        return readFailure(m_filePath, QStringLiteral("%1 bytes, too large").arg(info.size()));

    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return readFailure(m_filePath, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return readFailure(m_filePath, file.errorString());

    Result<SettingsTable> table = IniFormat::read(bytes);
    if (!table)
        return readFailure(m_filePath, table.error());
    mutableTable() = std::move(table).value();
    m_fileIsBad = false;
    return {};
}

Status IniSettingsStore::save()
{
    const QString dir = QFileInfo(m_filePath).absolutePath();
    if (!QDir().mkpath(dir))
        return Status::fail(QStringLiteral("Не удалось создать папку настроек %1").arg(QDir::toNativeSeparators(dir)));
    if (m_fileIsBad) {
        if (Status kept = keepBadCopy(); !kept)
            return kept;
    }

    QSaveFile file(m_filePath);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(IniFormat::write(table()));
        if (file.commit())
            return {};
    }
    return Status::fail(
        QStringLiteral("Не удалось записать файл настроек %1").arg(QDir::toNativeSeparators(m_filePath)),
        file.errorString());
}

Status IniSettingsStore::keepBadCopy()
{
    // Renamed rather than copied: that also works for a file we may not read. Anything but a regular file stays
    // where it is (and the save then fails on it). Every damaged file is kept: "<name>.bad", then "<name>.bad.2",
    // "<name>.bad.3" and so on, the first name not taken (a rename never replaces a file).
    if (QFileInfo(m_filePath).isFile()) {
        const QString first = m_filePath + QStringLiteral(".bad");
        QString copy = first;
        for (int number = 2; QFileInfo::exists(copy) && number <= kMaxBadCopies; ++number)
            copy = first + QLatin1Char('.') + QString::number(number);
        if (QFileInfo::exists(copy) || !QFile::rename(m_filePath, copy))
            return Status::fail(QStringLiteral("Не удалось сохранить копию повреждённого файла настроек %1")
                                    .arg(QDir::toNativeSeparators(copy)));
    }
    m_fileIsBad = false;
    return {};
}

} // namespace vn
