#pragma once

#include <QString>
#include <QStringList>

namespace makedb {

// One SQL file carried in the resources: its name (for messages) and its text.
struct SchemaScript {
    QString name;
    QString text;
};

// The scripts of a resource folder (":/db/server", ":/db/demo") in name order.
QList<SchemaScript> schemaScripts(const QString& resourceFolder);

} // namespace makedb
