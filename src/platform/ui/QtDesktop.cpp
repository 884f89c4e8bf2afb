/*
 * Opens files, folders and addresses by handing them to xdg-open, after xdg-mime confirms that a
 * default program is registered for the target's MIME type. The type is inode/directory for a
 * folder, the detected type for a file, or x-scheme-handler/<scheme> for an address. When either
 * tool is missing, nothing is registered, or the launch fails, a warning is logged and an error
 * box names what was not opened.
 */
#include "QtDesktop.h"

#include "Dialogs.h"
#include "base/Logging.h"

#include <QDir>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

namespace ui {

namespace {

// This bounds how long the caller waits for xdg-mime before treating the type as having no
// handler.
constexpr int kQueryTimeoutMs = 5000;

// The desktop entry of the program set up for the MIME type, as xdg-mime names it; empty when none is.
QString handler(const QString& xdgMime, const QString& mimeType)
{
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // A timeout or a crash counts as no handler. Otherwise the output is trimmed, so output that
    // is only a newline also counts as none.
    if (!query.waitForFinished(kQueryTimeoutMs) || query.exitStatus() != QProcess::NormalExit)
        return {};
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

} // namespace

bool QtDesktop::openFile(const QString& path)
{
    // Qt's MIME database types the file from its name and, where the file is readable, from its
    // content.
    const QString mimeType = QMimeDatabase().mimeTypeForFile(path).name();
    return open(mimeType, QDir::toNativeSeparators(path), noProgramText(path));
}

bool QtDesktop::openFolder(const QString& path)
{
    return open(QStringLiteral("inode/directory"), QDir::toNativeSeparators(path), noFileManagerText(path));
}

bool QtDesktop::openUrl(const QUrl& url)
{
    // file: URLs are opened as files, so the program is chosen by the file's type and not by a
    // scheme handler.
    if (url.isLocalFile())
        return openFile(url.toLocalFile());
    // For example, an https address makes xdg-mime look up x-scheme-handler/https; the fully
    // encoded form is what xdg-open receives.
    return open(QStringLiteral("x-scheme-handler/") + url.scheme(), url.toString(QUrl::FullyEncoded),
                noBrowserText(url));
}

bool QtDesktop::open(const QString& mimeType, const QString& target, const QString& noProgram)
{
    const QString program = opener(mimeType);
    // startDetached lets the program outlive this one. A failure to start gives the same message
    // as having no handler.
    if (program.isEmpty() || !QProcess::startDetached(program, {target})) {
        qCWarning(lcApp).noquote() << "nothing opened for" << mimeType;
        currentDialogs().ErrorBox(noProgram);
        return false;
    }
    return true;
}

QString QtDesktop::noFileManagerText(const QString& path)
{
    return QStringLiteral("Папка \"%1\" не открыта: в системе не установлен файловый менеджер.")
        .arg(QDir::toNativeSeparators(path));
}

QString QtDesktop::noProgramText(const QString& path)
{
    return QStringLiteral("Файл \"%1\" не открыт: в системе нет программы для файлов этого типа.")
        .arg(QDir::toNativeSeparators(path));
}

QString QtDesktop::noBrowserText(const QUrl& url)
{
    // RemoveUserInfo keeps any user name and password in the address out of the message.
    return QStringLiteral("Адрес \"%1\" не открыт: в системе не установлен браузер.")
        .arg(url.toDisplayString(QUrl::RemoveUserInfo));
}

QString QtDesktop::opener(const QString& mimeType)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    // The handler's name only decides whether to go ahead; the launch itself goes through
    // xdg-open.
    if (opener.isEmpty() || xdgMime.isEmpty() || handler(xdgMime, mimeType).isEmpty())
        return {};
    return opener;
}

} // namespace ui
