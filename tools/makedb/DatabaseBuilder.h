#pragma once

#include "SchemaScripts.h"

#include "base/Result.h"

#include <QString>

#include <functional>

namespace makedb {

struct BuildOptions {
    QString path;                                // a local file (embedded engine) or "server:path"
    QString user = QStringLiteral("SYSDBA");
    QString password;                            // only needed through a server
    bool demo = false;                           // also load the demo data
    QList<SchemaScript> extraScripts;            // applied after the schema, before the demo data
};

// Creates a database (default character set WIN1251) and applies the server schema, then, on request, the demo
// data. A failure names the file, the statement and the server's message, and leaves no database behind.
class DatabaseBuilder {
public:
    using Progress = std::function<void(const QString& line)>;

    void setProgress(Progress progress) { m_progress = std::move(progress); }

    [[nodiscard]] vn::Status build(const BuildOptions& options);

private:
    void report(const QString& line) const;

    Progress m_progress;
};

} // namespace makedb
