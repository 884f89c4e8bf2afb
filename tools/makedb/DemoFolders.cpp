/*
 * Reads the document folder paths that the database stores for objects, issues and orders, then
 * creates each one under a local work folder. createDemoFolders first calls serverFolders, which
 * opens its own read-only attachment and collects one path per row from the three queries in
 * order. A db::Error anywhere in that read becomes a failure carrying the server's message. Each
 * path is then mapped with vn::mapServerPath and created, and issue folders get a note from
 * writeNote. The returned count is one per row, so a duplicate row is counted twice.
 */
#include "DemoFolders.h"

#include "base/ServerPath.h"
#include "db/Attachment.h"
#include "db/ErrorHandler.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace makedb {

namespace {

const char* const kFolderQueries[] = {
    "select OBJECT_FOLDER from RV01_OBJECT",
    "select ISSUED_FOLDER from RV01_ISSUES",
    "select ORDER_FOLDER from RV_RORDERS",
};

QStringList serverFolders(const QString& databasePath)
{
    db::ErrorHandler::Suspension quiet;
    db::Attachment attachment;
    attachment.attach({databasePath, QStringLiteral("SYSDBA"), {}, {}, QStringLiteral("UTF8")});
    db::Transaction read(attachment, db::TransactionOptions::read());
    QStringList folders;
    for (const char* sql : kFolderQueries) {
        db::Statement query(read);
        query.prepare(QString::fromLatin1(sql));
        query.execute();
        while (query.fetch())
            folders << query.value(0).toString();
    }
    return folders;
}

bool writeNote(const QString& folder)
{
    QFile note(QDir(folder).filePath(QStringLiteral("Пояснительная записка.txt")));
    // An existing note is left as it is, so a rerun keeps any edits and still succeeds.
    if (note.exists())
        return true;
    if (!note.open(QIODevice::WriteOnly))
        return false;
    note.write("Демонстрационный документ выпуска.\n");
    return true;
}

} // namespace

vn::Result<int> createDemoFolders(const QString& databasePath, const QString& workFolder)
{
    QStringList folders;
    try {
        folders = serverFolders(databasePath);
    } catch (const db::Error& error) {
        return vn::Result<int>::fail(QStringLiteral("Не удалось прочитать папки документов"), error.serverMessage());
    }
    int made = 0;
    for (const QString& serverFolder : folders) {
        const vn::Result<QString> folder = vn::mapServerPath(workFolder, serverFolder);
        // The first unmappable path stops the loop, but folders already made stay on disk.
        if (!folder.ok())
            return vn::Result<int>::fail(folder.error());
        if (!QDir().mkpath(*folder))
            return vn::Result<int>::fail(QStringLiteral("Не удалось создать папку %1").arg(*folder));
        // The match ignores case, so a path such as ".../issueds/7" also gets the note.
        if (serverFolder.contains(QStringLiteral("ISSUEDS"), Qt::CaseInsensitive) && !writeNote(*folder))
            return vn::Result<int>::fail(QStringLiteral("Не удалось записать документ в папку %1").arg(*folder));
        ++made;
    }
    return made;
}

} // namespace makedb
