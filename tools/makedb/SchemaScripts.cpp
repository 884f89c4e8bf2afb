/*
 * Loads every .sql file of a folder, in name order, as a name and text pair. Files that cannot be
 * opened are skipped without a message.
 */
#include "SchemaScripts.h"

#include <QDir>
#include <QFile>

namespace makedb {

QList<SchemaScript> schemaScripts(const QString& resourceFolder)
{
    QList<SchemaScript> scripts;
    const QDir dir(resourceFolder);
    const QStringList names = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The name is prefixed with the folder's last component, so ":/db/server/01.sql" becomes
        // "server/01.sql". The text is decoded as UTF-8.
        scripts.append({dir.dirName() + QLatin1Char('/') + name, QString::fromUtf8(file.readAll())});
    }
    return scripts;
}

} // namespace makedb
