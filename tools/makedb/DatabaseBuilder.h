#pragma once

#include "SchemaScripts.h"
#include "base/Result.h"

#include <QString>

#include <functional>

namespace db {
class Attachment;
}

namespace makedb {

struct BuildOptions {
    QString path; // a local file (embedded engine) or "server:path"
    QString user = QStringLiteral("SYSDBA");
    QString password;                 // only needed through a server
    bool demo = false;                // also load the demo data
    bool old = false;                 // stop before the carried update: a database of the older version
    QList<SchemaScript> extraScripts; // applied after the schema, before the demo data
};

// Creates a database (default character set WIN1251), applies the server schema of the older version and the demo
// data it can hold, then brings it up to date with the update script the program carries, through the program's own
// update routine, and adds the demo data of the updated schema. A failure names the file, the statement and the
// server's message, and leaves no database behind.
class DatabaseBuilder {
public:
    using Progress = std::function<void(const QString& line)>;

    void setProgress(Progress progress) { m_progress = std::move(progress); }

    [[nodiscard]] vn::Status build(const BuildOptions& options);

private:
    [[nodiscard]] vn::Status update(db::Attachment& attachment, const BuildOptions& options) const;
    void report(const QString& line) const;

    Progress m_progress;
};

} // namespace makedb
