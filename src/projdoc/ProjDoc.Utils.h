#pragma once

#include "base/Result.h"
#include "db/Value.h"

#include <QString>

#include <vector>

class QComboBox;

namespace common {
class SharedQuery;
}

namespace projdoc {

// --- Document folders -------------------------------------------------------------------------------------------

// The one rule for document folders on disk: the work folder, then the relative folder the server computed
// (OBJECT_FOLDER, ISSUED_FOLDER, ORDER_FOLDER, with backslashes). The server's text is not trusted: a path that
// would lead outside the work folder (absolute, a drive, "..") is refused, and so is a work folder that is not set
// or not a full path; the failure's message says why, for the user.
[[nodiscard]] vn::Result<QString> GetWorkFolderPath(const QString& workFolder, const QString& relativeFolder);

enum class TFolderContents {
    Empty,      // no file anywhere in the tree (a folder that does not exist is empty)
    HasFiles,   // at least one file (anything but a folder: links and special files count as files)
    Unreachable // the folder, or a part of its tree, could not be examined
};

struct TFolderCheck {
    TFolderContents contents = TFolderContents::Empty;
    // Why the folder is unreachable, for the user.
    QString problem;
};

// Looks through folder and all its sub-folders for a file. A folder that does not exist is empty only while root
// (the work folder) can be reached: with the work folder gone (a network folder not mounted) nothing under it can be
// told empty. A folder that cannot be listed, or a path that runs through a file, is unreachable, never empty.
TFolderCheck CheckFolderContents(const QString& folder, const QString& root = {});
// True only when CheckFolderContents finds the folder empty; an unreachable folder is not empty.
bool IsFolderEmpty(const QString& folder);

// --- Lists --------------------------------------------------------------------------------------------------------

// Fills combo from one table or view: "select KeyField, NameField from TableName" (+ " where " + where,
// + " order by " NameField when orderByName). Each item keeps its key as item data (Qt::UserRole, 64-bit);
// with addAll the first item is "(все)" with key 0. The first item is chosen.
// The names must be plain identifiers (refused otherwise, through the database error handler); where takes its
// values as parameters (":OBJECT_ID"), bound by position from whereValues, never pasted into the text.
void FillListFromTable(common::SharedQuery& qry, const QString& tableName, const QString& keyField,
                       const QString& nameField, QComboBox& combo, bool addAll, bool orderByName,
                       const QString& where = {}, const std::vector<db::Value>& whereValues = {});

// The key FillListFromTable gave the item (the current item when index is -1); 0 when there is no such item.
qint64 ComboItemID(const QComboBox& combo, int index = -1);

} // namespace projdoc
