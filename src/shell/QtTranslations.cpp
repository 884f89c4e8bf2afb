#include "shell/QtTranslations.h"

#include "base/Logging.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace shell {

std::unique_ptr<QTranslator> InstallQtTranslations()
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_ru"), folder)) {
        qCWarning(lcApp).noquote() << "Qt's Russian texts not found in" << folder;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

} // namespace shell
