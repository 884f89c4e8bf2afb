#include "transfer/DatabaseStore.h"

#include "db/Error.h"
#include "db/ErrorHandler.h"
#include "db/Statement.h"
#include "transfer/AtomicFileWriter.h"

#include <QFile>
#include <QFileInfo>

namespace transfer {

namespace {

QString withoutTrailingSeparator(QString folder)
{
    while (folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    return folder;
}

vn::Result<FileEntry> parseLine(const QString& line, const QString& folder)
{
    const qsizetype first = line.indexOf(QLatin1Char('*'));
    const qsizetype second = first < 0 ? -1 : line.indexOf(QLatin1Char('*'), first + 1);
    const auto bad = [&] {
        return vn::Result<FileEntry>::fail(QStringLiteral("Непонятная строка в списке файлов сервера: %1").arg(line));
    };
    if (second < 0)
        return bad();
    const QString path = line.left(first);
    const QString prefix = folder + QLatin1Char('\\');
    if (!path.startsWith(prefix, Qt::CaseInsensitive) || path.size() == prefix.size())
        return bad();
    FileEntry file;
    file.name = path.mid(prefix.size()).replace(QLatin1Char('\\'), QLatin1Char('/'));
    bool ok = false;
    file.size = QStringView(line).mid(first + 1, second - first - 1).trimmed().toLongLong(&ok);
    if (!ok || file.size < 0)
        return bad();
    file.modified = QDateTime::fromString(line.mid(second + 1).trimmed(), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    if (!file.modified.isValid())
        return bad();
    return file;
}

} // namespace

DatabaseStore::DatabaseStore(db::Attachment& attachment)
    : m_transaction(attachment, db::TransactionOptions::write())
{
}

vn::Result<FileList> DatabaseStore::parseDirectoryAnswer(const QString& answer, const QString& folder)
{
    if (answer.contains(QStringLiteral("CODE:")))
        return vn::Result<FileList>::fail(
            QStringLiteral("Сервер не выдал список файлов папки %1: %2").arg(folder, answer.trimmed()));
    const QString base = withoutTrailingSeparator(folder);
    FileList files;
    for (QString line : answer.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        vn::Result<FileEntry> file = parseLine(line, base);
        if (!file)
            return file.failure();
        files.push_back(std::move(file).value());
    }
    return files;
}

vn::Result<FileList> DatabaseStore::list(const QString& folder, bool recursive)
{
    const QString base = withoutTrailingSeparator(folder);
    log(LogDirection::Info, QStringLiteral("VNListDirectory %1").arg(base));
    db::Statement query(m_transaction, QStringLiteral("DatabaseStore"));
    query.prepare(QStringLiteral("select VNListDirectory(:FOLDER, :RECURSIVE) as ListDirBLOB from rdb$database"));
    query.setParam(QStringLiteral("FOLDER"), base);
    query.setParam(QStringLiteral("RECURSIVE"), recursive ? 1 : 0);
    query.execute();
    QString answer;
    if (query.fetch())
        answer = query.value(0).toString();
    query.close();
    m_transaction.commit();
    return parseDirectoryAnswer(answer, base);
}

vn::Status DatabaseStore::upload(const QString& localFile, const QString& storeFile, const QDateTime& modified)
{
    if (cancelled())
        return cancelledFailure();
    log(LogDirection::Info, QStringLiteral("%1 -> %2").arg(localFile, storeFile));
    QFile source(localFile);
    if (!source.open(QIODevice::ReadOnly))
        return vn::Status::fail(QStringLiteral("Не удалось открыть файл %1: %2").arg(localFile, source.errorString()));
    const QByteArray content = source.readAll();
    if (content.size() != source.size())
        return vn::Status::fail(QStringLiteral("Ошибка чтения файла %1: %2").arg(localFile, source.errorString()));
    try {
        db::Statement query(m_transaction, QStringLiteral("DatabaseStore"));
        query.prepare(
            QStringLiteral("select RESSTR from RSP01_SAVEFILE (cast(:FBLOB as blob), :FNAME, :FSIZE, :FDATEMOD)"));
        query.setParam(QStringLiteral("FBLOB"), content);
        query.setParam(QStringLiteral("FNAME"), storeFile);
        query.setParam(QStringLiteral("FSIZE"), static_cast<qint64>(content.size()));
        query.setParam(QStringLiteral("FDATEMOD"),
                       modified.isValid() ? db::Value(modified.toLocalTime()) : db::Value::null());
        query.execute();
        query.fetch();
        query.close();
        m_transaction.commit();
    } catch (...) {
        if (m_transaction.isActive())
            m_transaction.rollback();
        throw;
    }
    reportProgress(content.size(), content.size());
    return {};
}

vn::Status DatabaseStore::download(const QString& storeFile, const QString& localFile, const QDateTime& modified)
{
    if (cancelled())
        return cancelledFailure();
    log(LogDirection::Info, QStringLiteral("%1 -> %2").arg(storeFile, localFile));
    QByteArray content;
    try {
        // A file that cannot be fetched fails alone; the run goes on, so no error window for each one.
        db::ErrorHandler::Suspension quiet;
        db::Statement query(m_transaction, QStringLiteral("DatabaseStore"));
        query.prepare(QStringLiteral("select FBLOB as file from RSP01_GETFILE (:FNAME)"));
        query.setParam(QStringLiteral("FNAME"), storeFile);
        query.execute();
        if (query.fetch())
            content = query.value(0).toBytes();
        query.close();
        m_transaction.commit();
    } catch (const db::Error& error) {
        if (m_transaction.isActive())
            m_transaction.rollback();
        return vn::Status::fail(QStringLiteral("Не удалось получить файл %1: %2").arg(storeFile, error.message()));
    }
    if (content.isEmpty() && QFileInfo::exists(localFile))
        return vn::Status::fail(
            QStringLiteral("Сервер вернул пустой файл %1: существующий файл %2 не заменен").arg(storeFile, localFile));
    AtomicFileWriter writer(localFile);
    if (vn::Status opened = writer.open(); !opened)
        return opened;
    if (!writer.write(content))
        return vn::Status::fail(QStringLiteral("Ошибка записи файла %1: %2").arg(localFile, writer.errorString()));
    reportProgress(content.size(), content.size());
    return writer.commit(modified);
}

} // namespace transfer
