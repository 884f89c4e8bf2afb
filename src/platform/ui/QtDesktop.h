#pragma once

#include "Desktop.h"

namespace ui {

// The desktop through QDesktopServices (xdg-open and the like). A folder goes to the file manager the desktop
// names for folders; without one the user is told, since nothing else would show that the click did nothing.
class QtDesktop : public Desktop {
public:
    bool openFile(const QString& path) override;
    bool openFolder(const QString& path) override;
    bool openUrl(const QUrl& url) override;

    // The text shown when no file manager can open the folder.
    static QString noFileManagerText(const QString& path);

private:
    // The opener (xdg-open) when it is installed and a program is set up for folders; empty otherwise.
    static QString folderOpener();
};

} // namespace ui
