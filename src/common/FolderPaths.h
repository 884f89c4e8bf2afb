#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace db {
class Statement;
}

namespace common {

// Whose document folder the server is asked for; it receives the kind as the name of the kind's table.
enum class TargetType { Object = 0, Issue = 1 };

// The folder of an object or issue relative to the work folder, as RSP_GETFOLDER_BYID answers it (Windows style,
// beginning with a separator), run on the shared procedure statement with the table name and the key, then
// committed (retaining) like every call of that statement. A database error goes through the error handler and
// ends the caller's action.
QString GetTargetFolder(db::Statement& spCommonProc, TargetType targetType, qint64 id);

// Shows the target's folder under workFolder (the work folder in use, TDocumentFolderSetting::WorkFolder()) in the
// file manager, creating it and its missing parents first, silently. A folder path the server answers that would
// lead outside the work folder is refused with an error box and nothing is opened. True when the folder was
// handed to the file manager.
bool OpenTargetFolder(db::Statement& spCommonProc, const QString& workFolder, TargetType targetType, qint64 id);

// The full name of report template fileName in the folder "Reports", looked up in runtimeFolders in order (the
// program's folder, then ../share/varnel beside it); when none has one, the one in the program's folder, so that a
// "not found" message names the place it was expected. A name that would lead out of that folder ("..", a full
// path) gives an empty text, which names no file.
QString GetReportsPath(const QString& fileName);
QString GetReportsPath(const QString& fileName, const QStringList& runtimeFolders);

// The standard open-file dialog over owner with that title, filter ("Text (*.txt);;All (*)", or the
// "Text|*.txt|All|*.*" form) and default extension. fileName becomes the chosen file only when the user confirms;
// true then.
bool SelectFileToOpen(QWidget* owner, const QString& title, const QString& filter, const QString& defaultExt,
                      QString& fileName);

} // namespace common
