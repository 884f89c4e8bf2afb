#pragma once

#include <QString>

namespace db {

// What an attachment needs. `database` is "server:path" for a server, or a plain path for the embedded engine.
struct ConnectParams {
    QString database;
    QString user;
    QString password; // never logged
    QString role;
    QString charset = QStringLiteral("UTF8");
};

} // namespace db
