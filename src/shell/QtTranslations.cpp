#include "shell/QtTranslations.h"

#include "base/Logging.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

#include <clocale>
#include <initializer_list>
#include <utility>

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

namespace {

using TextPairs = std::initializer_list<std::pair<const char*, const char*>>;

// Qt's file-type names that its Russian catalogue does not have.
const TextPairs kFileTypeTexts = {
    {"Folder", "Папка"}, {"File Folder", "Папка"}, {"Drive", "Диск"},     {"File", "Файл"},
    {"%1 File", "Файл %1"}, {"Alias", "Ссылка"},   {"Shortcut", "Ярлык"},
};

// Key names the menus show beside their shortcuts that the catalogue leaves in English.
const TextPairs kKeyTexts = {
    {"Return", "Ввод"}, {"Enter", "Ввод"}, {"Ins", "Вставка"}, {"Del", "Удаление"},
};

class MissingQtTexts : public QTranslator {
public:
    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        const bool fileTypes =
            qstrcmp(context, "QAbstractFileIconProvider") == 0 || qstrcmp(context, "QFileIconProvider") == 0;
        const bool keys = qstrcmp(context, "QShortcut") == 0;
        if (!fileTypes && !keys)
            return {};
        for (const auto& [english, russian] : fileTypes ? kFileTypeTexts : kKeyTexts) {
            if (qstrcmp(sourceText, english) == 0)
                return QString::fromUtf8(russian);
        }
        return {};
    }
};

// What Qt reads for the machine's locale (numbers, dates, measurement, messages, the interface languages).
const char* const kLocaleVariables[] = {"LC_ALL",         "LC_NUMERIC",  "LC_TIME", "LC_MONETARY",
                                        "LC_MEASUREMENT", "LC_MESSAGES", "LANG",    "LANGUAGE"};

} // namespace

std::unique_ptr<QTranslator> InstallMissingQtTranslations()
{
    auto translator = std::make_unique<MissingQtTexts>();
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

RussianSystemLocale::RussianSystemLocale()
{
    for (const char* name : kLocaleVariables) {
        m_saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        qunsetenv(name);
    }
    qputenv("LANG", "ru_RU.UTF-8");
}

void RussianSystemLocale::Restore()
{
    if (m_restored)
        return;
    m_restored = true;
    // Qt keeps the locale it read once asked.
    (void)QLocale::system();
    for (const auto& [name, value] : m_saved) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    // The C library's own locale as the machine sets it up (the application object set it from the Russian one).
    std::setlocale(LC_ALL, "");
}

RussianSystemLocale::~RussianSystemLocale()
{
    Restore();
}

} // namespace shell
