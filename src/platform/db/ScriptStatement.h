#pragma once

#include <QString>

namespace db {

// One command of an SQL script, as the script splitter finds it.
struct ScriptStatement {
    enum class Kind {
        Sql,       // sent to the server as it is
        Commit,    // COMMIT [WORK]
        Rollback,  // ROLLBACK [WORK]
        AutoDdl,   // SET AUTODDL ON|OFF (autoDdl says which)
        Reconnect, // RECONNECT: detach and attach again
        SetTerm,   // SET TERM x (already applied by the splitter; terminator says which)
        Ignored,   // SET SQL DIALECT, SET NAMES: isql settings with no meaning here
    };

    Kind kind = Kind::Sql;
    QString text; // without its terminator and the blanks and comments before it
    int line = 1; // where it starts, counting from 1
    bool autoDdl = true;
    QString terminator;
};

} // namespace db
