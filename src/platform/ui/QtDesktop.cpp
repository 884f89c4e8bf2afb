#include "QtDesktop.h"

#include "Dialogs.h"
#include "base/Logging.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace ui {

namespace {

constexpr int kQueryTimeoutMs = 5000;

// The desktop entry of the program set up for folders, as xdg-mime names it; empty when none is.
QString folderHandler(const QString& xdgMime)
{
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("inode/directory")});
    if (!query.waitForFinished(kQueryTimeoutMs) || query.exitStatus() != QProcess::NormalExit)
        return {};
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

} // namespace

bool QtDesktop::openFile(const QString& path)
{
    return openUrl(QUrl::fromLocalFile(path));
}

bool QtDesktop::openFolder(const QString& path)
{
    const QString opener = folderOpener();
    if (opener.isEmpty() || !QProcess::startDetached(opener, {QDir::toNativeSeparators(path)})) {
        qCWarning(lcApp).noquote() << "no file manager opened" << path;
        currentDialogs().ErrorBox(noFileManagerText(path));
        return false;
    }
    return true;
}

bool QtDesktop::openUrl(const QUrl& url)
{
    const bool opened = QDesktopServices::openUrl(url);
    if (!opened)
        qCWarning(lcApp) << "the desktop did not open" << url.toString(QUrl::RemoveUserInfo);
    return opened;
}

QString QtDesktop::noFileManagerText(const QString& path)
{
    return QStringLiteral("Папка \"%1\" не открыта: в системе не установлен файловый менеджер.")
        .arg(QDir::toNativeSeparators(path));
}

QString QtDesktop::folderOpener()
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (opener.isEmpty() || xdgMime.isEmpty() || folderHandler(xdgMime).isEmpty())
        return {};
    return opener;
}

} // namespace ui
