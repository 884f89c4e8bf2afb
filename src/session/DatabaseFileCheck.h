#pragma once

#include <QString>

namespace session {

// Why a local database file that is there cannot be worked with, for a user who would otherwise read that it is
// missing or that he lacks rights (the text names the file): the file may not be read, may not be written (the program changes what it
// opens), or is no Firebird database (its header page is damaged, or it is cut short). Empty when the file is
// missing, is no regular file, or shows none of these faults; the engine's own message then stands.
QString DatabaseFileProblem(const QString& path);
// For a local database file that is not there: the text naming the file the user has to look for. Empty when the path
// names something.
QString MissingDatabaseFileText(const QString& path);

} // namespace session
