#pragma once

#include "db/ScriptStatement.h"

#include <QStringView>

#include <vector>

namespace db {

// Splits an isql-style script into its commands. A command ends with the current terminator (";" at first) outside
// string literals, quoted identifiers and comments; "SET TERM x" changes the terminator and is itself ended by the
// old one. Text after the last terminator counts as a last command unless it is only blanks and comments.
class ScriptParser {
public:
    static std::vector<ScriptStatement> split(QStringView script);

private:
    static ScriptStatement classify(QString text, int line);
};

} // namespace db
