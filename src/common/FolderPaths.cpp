/*
 * Finds and opens the document folders of objects and issues, locates report templates, and shows
 * an open-file dialog. GetTargetFolder asks a stored procedure for a server-style folder.
 * OpenTargetFolder maps that folder under the work folder through vn::mapServerPath, then creates
 * and opens it. GetReportsPath maps a file name under the Reports folder the same way, so names
 * leading elsewhere give nothing. SelectFileToOpen accepts filters in either form, converting the
 * pipe form with qtNameFilters.
 */
#include "common/FolderPaths.h"

#include "base/Logging.h"
#include "base/ServerPath.h"
#include "common/Utils.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "session/RuntimeFiles.h"
#include "ui/Desktop.h"

#include <QDir>
#include <QFileDialog>

namespace common {

namespace {

QString targetTableName(TargetType targetType)
{
    // Any kind other than Object is sent as RISSUED.
    return targetType == TargetType::Object ? QStringLiteral("ROBJECT") : QStringLiteral("RISSUED");
}

// "Text|*.txt;*.text|All|*.*" -> "Text (*.txt *.text);;All (*)"; a filter without "|" is already in Qt's form.
QString qtNameFilters(const QString& filter)
{
    if (!filter.contains(u'|'))
        return filter;
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Parts are read as label and pattern pairs; a trailing label without patterns is dropped, so
    // "A|*.a|B" gives "A (*.a)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            pattern = pattern.trimmed() == u"*.*" ? QStringLiteral("*") : pattern.trimmed();
        filters.append(QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(u' ')));
    }
    return filters.join(QStringLiteral(";;"));
}

} // namespace

QString GetTargetFolder(db::Statement& spCommonProc, TargetType targetType, qint64 id)
{
    spCommonProc.prepare(QStringLiteral("execute procedure RSP_GETFOLDER_BYID (:TargetType, :TargetID)"));
    spCommonProc.setParams({targetTableName(targetType), id});
    spCommonProc.execute();
    // When the procedure returns no row, the folder is empty.
    const QString folder = spCommonProc.fetch() ? spCommonProc.value(0).toString() : QString();
    spCommonProc.close();
    // Committing only while active avoids committing a transaction that has nothing to end.
    if (spCommonProc.transaction().isActive())
        spCommonProc.transaction().commitRetaining();
    return folder;
}

bool OpenTargetFolder(db::Statement& spCommonProc, const QString& workFolder, TargetType targetType, qint64 id)
{
    const vn::Result<QString> path = vn::mapServerPath(workFolder, GetTargetFolder(spCommonProc, targetType, id));
    // A mapping refused by mapServerPath is shown in an error box, and neither a folder is made
    // nor the file manager called.
    if (!path) {
        ErrorBox(path.error());
        return false;
    }
    // Whether the folder could be made is not checked: the file manager says so when it cannot open it.
    QDir().mkpath(*path);
    return ui::currentDesktop().openFolder(*path);
}

QString GetReportsPath(const QString& fileName)
{
    return GetReportsPath(fileName, session::runtimeFileFolders());
}

QString GetReportsPath(const QString& fileName, const QStringList& runtimeFolders)
{
    // The folder is made absolute before the file name is mapped under it.
    const QString folder = QDir(session::findRuntimeFile(QStringLiteral("Reports"), runtimeFolders)).absolutePath();
    const vn::Result<QString> path = vn::mapServerPath(folder, fileName);
    if (!path) {
        // The refusal is only logged; callers get an empty name.
        qCWarning(lcApp).noquote() << "report template refused:" << path.error();
        return {};
    }
    return *path;
}

bool SelectFileToOpen(QWidget* owner, const QString& title, const QString& filter, const QString& defaultExt,
                      QString& fileName)
{
    QFileDialog dialog(owner, title, QString(), qtNameFilters(filter));
    dialog.setObjectName(QStringLiteral("SelectFileToOpenDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(defaultExt);
    // An accepted dialog with no selected file counts as cancelled, and fileName keeps its old
    // text.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().first();
    return true;
}

} // namespace common
