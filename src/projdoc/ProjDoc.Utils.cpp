/*
 * Holds the document-folder and list helpers. Folder paths are handed on to the server-path rules.
 * Folder contents are judged in three steps: the work folder, then the folder itself, then a walk
 * of its tree for any entry that is not a folder. Combo boxes are filled from one table once every
 * name has passed an identifier pattern. Folder checks report failures in the returned
 * TFolderCheck and never throw; a refused list name is raised through the database error handler.
 */
#include "projdoc/ProjDoc.Utils.h"

#include "base/ServerPath.h"
#include "common/DataUtils.h"
#include "common/SharedQuery.h"
#include "db/Attachment.h"
#include "db/Error.h"
#include "db/ErrorHandler.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "projdoc/ProjDoc.FsPath.h"

#include <QComboBox>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace projdoc {

namespace fs = std::filesystem;

namespace {

// Builds the Unreachable result, with a message for the user that names the folder and gives the
// reason why.
TFolderCheck unreachable(const QString& folder, const QString& why)
{
    return {TFolderContents::Unreachable, QStringLiteral("Папка \"%1\" недоступна: %2").arg(folder, why)};
}

// Whether any file lies in the tree of the folder; no link to a folder is followed, so a loop cannot trap the walk.
TFolderCheck scanTree(const fs::path& folder, const QString& shownName)
{
    // The error_code overloads are used so that a failure to open or step through a listing ends
    // the loop and is reported, never thrown.
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        // symlink_status does not follow links, so a link to a folder counts as a file rather than
        // being walked.
        const fs::file_status status = it->symlink_status(typeError);
        if (typeError)
            return unreachable(shownName, fsErrorText(typeError));
        // The first entry that is not a folder ends the whole walk. For a tree a/b/c.txt, the walk
        // returns HasFiles on reaching c.txt.
        if (!fs::is_directory(status))
            return {TFolderContents::HasFiles, {}};
        // A HasFiles or Unreachable result from a sub-folder ends the walk at once; only an Empty
        // result lets it go on.
        const TFolderCheck inner = scanTree(it->path(), shownName);
        if (inner.contents != TFolderContents::Empty)
            return inner;
    }
    if (error)
        return unreachable(shownName, fsErrorText(error));
    // A default TFolderCheck is Empty, with no problem text.
    return {};
}

bool isIdentifier(const QString& name)
{
    // The name must be a Latin letter followed by letters, digits, underscores or dollars.
    // "OBJECTS" passes; "1A", "A B" and "T;x" fail.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    return identifier.match(name).hasMatch();
}

[[noreturn]] void refuseName(common::SharedQuery& qry, const QString& name)
{
    db::Error error(QStringLiteral("\"%1\" is not a table or column name").arg(name), -804);
    error.setRaiser(QStringLiteral("qry"));
    db::ErrorHandler::raise(std::move(error), &qry.transaction().attachment());
}

} // namespace

vn::Result<QString> GetWorkFolderPath(const QString& workFolder, const QString& relativeFolder)
{
    return vn::mapServerPath(workFolder, relativeFolder);
}

// An empty root skips the work-folder check, so a folder that does not exist is then simply Empty.
TFolderCheck CheckFolderContents(const QString& folder, const QString& root)
{
    std::error_code error;
    if (!root.isEmpty()) {
        const fs::file_status rootStatus = fs::status(toFsPath(root), error);
        if (error || !fs::is_directory(rootStatus))
            return unreachable(folder, QStringLiteral("рабочая папка \"%1\" не найдена").arg(root));
    }
    // symlink_status is used here too, so a link standing at the folder itself is "not a folder"
    // and is reported unreachable.
    const fs::file_status status = fs::symlink_status(toFsPath(folder), error);
    if (error) {
        // Only "no such file" means the folder was never made; ENOTDIR, EACCES, EIO leave it unknown.
        if (error.value() == ENOENT)
            return {};
        return unreachable(folder, fsErrorText(error));
    }
    if (!fs::is_directory(status))
        return unreachable(folder, QStringLiteral("это не папка"));
    return scanTree(toFsPath(folder), folder);
}

bool IsFolderEmpty(const QString& folder)
{
    return CheckFolderContents(folder).contents == TFolderContents::Empty;
}

void FillListFromTable(common::SharedQuery& qry, const QString& tableName, const QString& keyField,
                       const QString& nameField, QComboBox& combo, bool addAll, bool orderByName, const QString& where,
                       const std::vector<db::Value>& whereValues)
{
    // Only the three names are checked; where is pasted as given, and its values travel as
    // parameters.
    for (const QString& name : {tableName, keyField, nameField}) {
        if (!isIdentifier(name))
            refuseName(qry, name);
    }
    // For example, OBJECTS, OBJECT_ID and NAME give "select OBJECT_ID, NAME from OBJECTS".
    QString sql = QStringLiteral("select %1, %2 from %3").arg(keyField, nameField, tableName);
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" where ") + where;
    if (orderByName)
        sql += QStringLiteral(" order by ") + nameField;

    // The query is opened before the combo is cleared, so the items are replaced only once the
    // query is open.
    common::QueryLease query = common::OpenCommonQuery(qry, sql, whereValues);
    combo.clear();
    if (addAll)
        combo.addItem(QStringLiteral("(все)"), qint64(0));
    // Column 1 becomes the caption and column 0 the key kept as item data.
    while (query->fetch())
        combo.addItem(query->value(1).toString(), query->value(0).toInt64());
    combo.setCurrentIndex(0);
}

qint64 ComboItemID(const QComboBox& combo, int index)
{
    // With a count of 3, index 5 gives 0, and index -1 with no current item also gives 0.
    const int item = index < 0 ? combo.currentIndex() : index;
    if (item < 0 || item >= combo.count())
        return 0;
    return combo.itemData(item).toLongLong();
}

} // namespace projdoc
