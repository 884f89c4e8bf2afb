/*
 * Builds the About dialog in code, then fills it from compiled-in product constants. The
 * constructor runs setupUi before FormCreate, because setupUi creates the labels and text box that
 * FormCreate writes into. The site label does not open its link itself. Activating it calls
 * llbSiteLinkLinkClick, which hands the URL to the desktop service. ShowAbout runs the dialog
 * modally and destroys it when it closes.
 */
#include "shell/About.h"

#include "session/Version.h"
#include "ui/Desktop.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace shell {

TAboutForm::TAboutForm(QWidget* parent)
    : QDialog(parent)
{
    setupUi();
    FormCreate();
}

QString TAboutForm::siteUrl()
{
    return QString::fromUtf8(session::kSiteUrl);
}

void TAboutForm::setupUi()
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("О программе"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The size is fixed, so the panel's contents must fit in 461 by 299 pixels.
    setFixedSize(461, 299);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(OKButton);
    buttonRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(createPanel(), 1);
    layout->addLayout(buttonRow);
}

QWidget* TAboutForm::createPanel()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);

    QFont bold = font();
    bold.setBold(true);
    auto* nameCaption = new QLabel(QStringLiteral("Наименование: "), panel);
    // This placeholder is replaced by the product name in FormCreate.
    lbProductName = new QLabel(QStringLiteral("<имя продукта>"), panel);
    lbProductName->setObjectName(QStringLiteral("lbProductName"));
    lbProductName->setFont(bold);
    // FormCreate appends the version to this caption rather than replacing it.
    lbVersion = new QLabel(QStringLiteral("Версия: "), panel);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));

    imLogo = new QLabel(panel);
    imLogo->setObjectName(QStringLiteral("imLogo"));
    imLogo->setFixedSize(105, 105);
    // The logo is rendered from the Qt resource at the label's fixed size.
    imLogo->setPixmap(QIcon(QStringLiteral(":/app/varnel.svg")).pixmap(105, 105));

    mmInfo = new QTextEdit(panel);
    mmInfo->setObjectName(QStringLiteral("mmInfo"));
    mmInfo->setReadOnly(true);
    mmInfo->setFrameShape(QFrame::NoFrame);
    // With background filling off, the read-only text box shows the panel behind it.
    mmInfo->viewport()->setAutoFillBackground(false);
    mmInfo->setFont(bold);

    llbSiteLink = new QLabel(panel);
    llbSiteLink->setObjectName(QStringLiteral("llbSiteLink"));
    llbSiteLink->setTextFormat(Qt::RichText);
    llbSiteLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Opening is left to the program, so a click reaches linkActivated and the slot connected
    // below.
    llbSiteLink->setOpenExternalLinks(false);
    connect(llbSiteLink, &QLabel::linkActivated, this, &TAboutForm::llbSiteLinkLinkClick);

    lbSite = new QLabel(panel);
    lbSite->setObjectName(QStringLiteral("lbSite"));
    lbSite->setFont(bold);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(nameCaption);
    nameRow->addWidget(lbProductName);
    nameRow->addStretch();
    auto* texts = new QVBoxLayout;
    texts->addLayout(nameRow);
    texts->addWidget(lbVersion);
    texts->addWidget(mmInfo, 1);
    texts->addWidget(llbSiteLink);
    auto* top = new QHBoxLayout;
    top->addWidget(imLogo, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(14, 14, 14, 10);
    layout->addLayout(top, 1);
    layout->addWidget(lbSite);
    return panel;
}

void TAboutForm::FormCreate()
{
    lbProductName->setText(QString::fromUtf8(session::kProductName));
    // Produces, for example, "Версия: " followed by the version text.
    lbVersion->setText(lbVersion->text() + QString::fromUtf8(session::kVersionText));
    lbSite->setAlignment(Qt::AlignCenter);
    lbSite->setText(siteUrl());
    // The URL is HTML-escaped before going into the href, so an ampersand or a quote in it cannot
    // break the anchor.
    llbSiteLink->setText(QStringLiteral("<a href=\"%1\">Посетить</a>").arg(siteUrl().toHtmlEscaped()));
    mmInfo->clear();
}

void TAboutForm::llbSiteLinkLinkClick(const QString& link)
{
    // The link received is the href set in FormCreate, that is, the site URL.
    ui::currentDesktop().openUrl(QUrl(link));
}

void ShowAbout(QWidget* parent)
{
    // The dialog lives on the stack; exec blocks until it closes, and the dialog is destroyed on
    // return.
    TAboutForm form(parent);
    form.exec();
}

} // namespace shell
