#pragma once

#include <QTranslator>

#include <QByteArray>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace shell {

// Qt's own Russian texts (standard buttons, the file dialog, key names Qt translates) installed in the
// application; they stay installed while the returned translator lives. Null when the catalogue is missing: the
// program then goes on with Qt's English texts and says so in the log.
std::unique_ptr<QTranslator> InstallQtTranslations();

// Texts Qt's catalogue leaves out (the file types of file lists and the file dialog: "Folder", "Drive"; the names
// of the keys Enter, Insert and Delete that menus show beside their shortcuts), installed in the application while
// the returned translator lives.
std::unique_ptr<QTranslator> InstallMissingQtTranslations();

// The machine's locale as Qt reads it is Russian for this run whatever the machine has set up (file dialogs and
// other Qt parts use it rather than the program's own): the locale variables Qt reads say Russian while the
// application object is made, and are put back afterwards for the C library and the programs started later.
class RussianSystemLocale {
public:
    // Before the application object.
    RussianSystemLocale();
    // After it: Qt has read its locale; the variables are put back.
    void Restore();
    ~RussianSystemLocale();
    RussianSystemLocale(const RussianSystemLocale&) = delete;
    RussianSystemLocale& operator=(const RussianSystemLocale&) = delete;

private:
    std::vector<std::pair<const char*, std::optional<QByteArray>>> m_saved;
    bool m_restored = false;
};

} // namespace shell
