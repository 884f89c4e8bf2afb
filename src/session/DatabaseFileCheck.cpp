#include "session/DatabaseFileCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace session {

namespace {

// The header page of a Firebird database: page type 1 first, the page size at byte 16 and the on-disk structure
// version at byte 18, with the bit Firebird sets on its own versions.
constexpr char kHeaderPageType = 1;
constexpr int kPageSizeOffset = 16;
constexpr int kOdsOffset = 18;
constexpr quint16 kFirebirdOdsFlag = 0x8000;
constexpr int kSmallestPage = 1024;
constexpr int kLargestPage = 32768;

bool headerIsSound(const QByteArray& header, qint64 fileSize)
{
    if (header.size() < kOdsOffset + 2 || header.at(0) != kHeaderPageType)
        return false;
    const auto pageSize = qFromLittleEndian<quint16>(header.constData() + kPageSizeOffset);
    const auto ods = qFromLittleEndian<quint16>(header.constData() + kOdsOffset);
    const bool pageSizeValid = pageSize >= kSmallestPage && pageSize <= kLargestPage && (pageSize & (pageSize - 1)) == 0;
    // A database holds several pages, and whole ones: a file cut short ends inside one.
    return pageSizeValid && (ods & kFirebirdOdsFlag) != 0 && fileSize >= 2 * pageSize && fileSize % pageSize == 0;
}

} // namespace

QString DatabaseFileProblem(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return {};
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Файл базы данных %1 недоступен для чтения: нет прав на чтение файла.").arg(shown);
    const QByteArray header = file.read(kOdsOffset + 2);
    file.close();
    if (!headerIsSound(header, info.size()))
        return QStringLiteral("Файл базы данных %1 повреждён или не является базой данных Firebird.").arg(shown);
    if (!file.open(QIODevice::ReadWrite))
        return QStringLiteral("Файл базы данных %1 доступен только для чтения: программе нужно право на запись в "
                              "него.")
            .arg(shown);
    file.close();
    return {};
}

QString MissingDatabaseFileText(const QString& path)
{
    const QFileInfo info(path);
    if (path.trimmed().isEmpty() || info.exists())
        return {};
    return QStringLiteral("Файл базы данных %1 не найден.").arg(QDir::toNativeSeparators(info.absoluteFilePath()));
}

} // namespace session
