#pragma once

#include "Desktop.h"

namespace ui {

// The desktop through xdg-open. A folder goes to the file manager the desktop names for folders, a file to the
// program it names for the file's type, an address to the one it names for the address's scheme; without one the
// user is told, since nothing else would show that the click did nothing.
class QtDesktop : public Desktop {
public:
    bool openFile(const QString& path) override;
    bool openFolder(const QString& path) override;
    bool openUrl(const QUrl& url) override;

    // The texts shown when no program can open the folder, the file or the address.
    static QString noFileManagerText(const QString& path);
    static QString noProgramText(const QString& path);
    static QString noBrowserText(const QUrl& url);

private:
    // The opener (xdg-open) when it is installed and a program is set up for the MIME type; empty otherwise.
    static QString opener(const QString& mimeType);
    // Hands target to the opener for mimeType; false (and noProgram shown) when there is none or it does not start.
    static bool open(const QString& mimeType, const QString& target, const QString& noProgram);
};

} // namespace ui
