#pragma once

#include "Desktop.h"

namespace ui {

// The desktop through QDesktopServices (xdg-open and the like).
class QtDesktop : public Desktop {
public:
    bool openFile(const QString& path) override;
    bool openFolder(const QString& path) override;
    bool openUrl(const QUrl& url) override;
};

} // namespace ui
