#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTextEdit;

namespace shell {

// The About box: product name, version, the maker's web address and a link that opens it.
class TAboutForm : public QDialog {
    Q_OBJECT

public:
    explicit TAboutForm(QWidget* parent = nullptr);

    static QString siteUrl();

private:
    void setupUi();
    QWidget* createPanel();
    void FormCreate();
    void llbSiteLinkLinkClick(const QString& link);

    QLabel* lbProductName = nullptr;
    QLabel* lbVersion = nullptr;
    QLabel* imLogo = nullptr;
    QTextEdit* mmInfo = nullptr;
    QLabel* llbSiteLink = nullptr;
    QLabel* lbSite = nullptr;
    QPushButton* OKButton = nullptr;
};

// Shows the About box modally.
void ShowAbout(QWidget* parent = nullptr);

} // namespace shell
