#include "QtDesktop.h"

#include "base/Logging.h"

#include <QDesktopServices>

namespace ui {

bool QtDesktop::openFile(const QString& path)
{
    return openUrl(QUrl::fromLocalFile(path));
}

bool QtDesktop::openFolder(const QString& path)
{
    return openUrl(QUrl::fromLocalFile(path));
}

bool QtDesktop::openUrl(const QUrl& url)
{
    const bool opened = QDesktopServices::openUrl(url);
    if (!opened)
        qCWarning(lcApp) << "the desktop did not open" << url.toString(QUrl::RemoveUserInfo);
    return opened;
}

} // namespace ui
