#include "maintenance/RunFailure.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>

namespace maintenance {

namespace {

QPlainTextEdit* readOnlyText(const QString& text, const char* name)
{
    auto* edit = new QPlainTextEdit(text);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    return edit;
}

struct KnownFault {
    const char* part; // a piece of gbak's English text, compared without regard to case
    const char* text;
};

// The first that occurs wins: the more particular before the more general.
constexpr std::array<KnownFault, 10> kFaults{{
    {"user name and password are not defined", "неверное имя пользователя или пароль"},
    {"no permission", "у пользователя нет прав на эту операцию"},
    {"already exists", "база данных с таким именем уже существует"},
    {"end of file", "архивная копия неполна: файл обрывается"},
    {"volume", "архивная копия неполна: файл обрывается"},
    {"expected", "файл не является архивной копией базы данных или повреждён"},
    {"unsupported", "файл не является архивной копией базы данных или повреждён"},
    {"no space", "на диске нет места"},
    {"unavailable database", "сервер базы данных недоступен"},
    {"i/o error", "файл не удалось прочитать или записать"},
}};

} // namespace

TfrmRunFailure::TfrmRunFailure(const QString& summary, const QString& technical, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRunFailure"));
    setWindowTitle(QStringLiteral("Ошибка"));
    auto* pages = new QTabWidget;
    pages->setObjectName(QStringLiteral("pcPages"));
    pages->addTab(readOnlyText(summary, "mmSummary"), QStringLiteral("Главная"));
    pages->addTab(readOnlyText(technical, "mmTechnical"), QStringLiteral("Техническая информация"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addWidget(buttons);
    resize(560, 320);
}

QString GbakFault(const QString& output)
{
    for (const KnownFault& fault : kFaults)
        if (output.contains(QLatin1String(fault.part), Qt::CaseInsensitive))
            return QString::fromUtf8(fault.text);
    return {};
}

} // namespace maintenance
