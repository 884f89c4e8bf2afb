#pragma once

#include <QString>
#include <QUrl>

namespace ui {

// Hands files, folders and addresses to the desktop (file manager, viewer, browser). The application installs a
// QtDesktop at start-up; tests install a fake that records the requests.
class Desktop {
public:
    virtual ~Desktop() = default;

    // Opens a file with the program the desktop associates with it.
    virtual bool openFile(const QString& path) = 0;
    // Shows a folder in the file manager.
    virtual bool openFolder(const QString& path) = 0;
    virtual bool openUrl(const QUrl& url) = 0;
};

// The process-wide instance; asking before one is installed stops the program.
Desktop& currentDesktop();
// Installs desktop (nullptr uninstalls) and returns the instance installed before.
Desktop* setCurrentDesktop(Desktop* desktop);

} // namespace ui
