#pragma once

#include <QTranslator>

#include <memory>

namespace shell {

// Qt's own Russian texts (standard buttons, the file dialog, key names Qt translates) installed in the
// application; they stay installed while the returned translator lives. Null when the catalogue is missing: the
// program then goes on with Qt's English texts and says so in the log.
std::unique_ptr<QTranslator> InstallQtTranslations();

} // namespace shell
