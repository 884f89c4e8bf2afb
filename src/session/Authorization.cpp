#include "session/Authorization.h"

#include "session/ClientManager.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

namespace session {

TAuthorizationForm::TAuthorizationForm(const TDBConnectSetting& current, QWidget* parent)
    : QDialog(parent)
    , m_current(current)
{
    setupUi();
    connectSignals();
    FormCreate();
}

void TAuthorizationForm::setupUi()
{
    setObjectName(QStringLiteral("AuthorizationForm"));
    setWindowTitle(QStringLiteral("Авторизация"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    setWindowIcon(QIcon(QStringLiteral(":/app/varnel.svg")));
    setFixedSize(394, 268);

    tsMain = new QTabBar(this);
    tsMain->setObjectName(QStringLiteral("tsMain"));
    tsMain->setDocumentMode(true);
    tsMain->setExpanding(false);
    tsMain->addTab(QStringLiteral("Идентификация"));
    tsMain->addTab(QStringLiteral("Настройка"));

    pIdentification = createIdentificationPanel();
    pOptions = createOptionsPanel();
    pIdentification->hide();
    pOptions->hide();

    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);

    acAuthorize = new QAction(QStringLiteral("Войти"), this);
    acAuthorize->setObjectName(QStringLiteral("acAuthorize"));
    acAuthorize->setToolTip(QStringLiteral("Войти"));
    btnOk = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), acAuthorize->text(), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setToolTip(acAuthorize->toolTip());
    btnOk->setDefault(true);
    btnCancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Отмена"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tsMain);
    layout->addWidget(pIdentification, 1);
    layout->addWidget(pOptions, 1);
    layout->addWidget(bevel);
    layout->addLayout(buttons);

    setTabOrder(edUserName, edPassword);
    setTabOrder(edPassword, cbSaveUserNamePassword);
    setTabOrder(cbSaveUserNamePassword, cbAutoAuthorization);
}

QWidget* TAuthorizationForm::createIdentificationPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pIdentification"));
    edUserName = new QLineEdit(panel);
    edUserName->setObjectName(QStringLiteral("edUserName"));
    edPassword = new QLineEdit(panel);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    cbSysdba = new QCheckBox(QStringLiteral("как администратор"), panel);
    cbSysdba->setObjectName(QStringLiteral("cbSysdba"));
    cbSysdba->setLayoutDirection(Qt::RightToLeft);
    cbSysdba->setFocusPolicy(Qt::ClickFocus);
    cbSaveUserNamePassword = new QCheckBox(QStringLiteral("Запомнить имя пользователя и пароль"), panel);
    cbSaveUserNamePassword->setObjectName(QStringLiteral("cbSaveUserNamePassword"));
    cbAutoAuthorization = new QCheckBox(QStringLiteral("Автоматическая авторизация"), panel);
    cbAutoAuthorization->setObjectName(QStringLiteral("cbAutoAuthorization"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Имя пользователя:"), edUserName);
    form->addRow(QStringLiteral("Пароль:"), edPassword);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(12, 12, 12, 4);
    layout->addLayout(form);
    layout->addWidget(cbSysdba, 0, Qt::AlignRight);
    layout->addSpacing(6);
    layout->addWidget(cbSaveUserNamePassword);
    layout->addWidget(cbAutoAuthorization);
    layout->addStretch();
    return panel;
}

QWidget* TAuthorizationForm::createOptionsPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pOptions"));
    auto* group = new QGroupBox(QStringLiteral("Сервер баз данных"), panel);
    edPrimaryDBServer = new QLineEdit(group);
    edPrimaryDBServer->setObjectName(QStringLiteral("edPrimaryDBServer"));
    edSecondaryDBServer = new QLineEdit(group);
    edSecondaryDBServer->setObjectName(QStringLiteral("edSecondaryDBServer"));
    edDatabase = new QLineEdit(group);
    edDatabase->setObjectName(QStringLiteral("edDatabase"));
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Основной:"), edPrimaryDBServer);
    form->addRow(QStringLiteral("Резервный:"), edSecondaryDBServer);
    form->addRow(QStringLiteral("База данных:"), edDatabase);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(12, 12, 12, 4);
    layout->addWidget(group);
    layout->addStretch();
    return panel;
}

void TAuthorizationForm::connectSignals()
{
    connect(tsMain, &QTabBar::currentChanged, this, &TAuthorizationForm::tsMainChange);
    connect(cbSaveUserNamePassword, &QCheckBox::toggled, this, &TAuthorizationForm::cbSaveUserNamePasswordClick);
    connect(cbSysdba, &QCheckBox::clicked, this, &TAuthorizationForm::cbSysdbaClick);
    connect(acAuthorize, &QAction::triggered, this, &TAuthorizationForm::acAuthorizeExecute);
    connect(btnOk, &QPushButton::clicked, acAuthorize, &QAction::trigger);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TAuthorizationForm::FormCreate()
{
    tsMainChange(tsMain->currentIndex());
    cbSaveUserNamePasswordClick();
    LoadFromSettings();
}

void TAuthorizationForm::LoadFromSettings()
{
    FDBConnectParam.SetEqual(m_current);
    FDBConnectParam.AsSysdba = false;
    edUserName->setText(FDBConnectParam.UserName);
    edPassword->setText(FDBConnectParam.Password);
    cbSaveUserNamePassword->setChecked(FDBConnectParam.SaveUserNamePassword);
    cbAutoAuthorization->setChecked(FDBConnectParam.AutoAuthorization);
    edPrimaryDBServer->setText(FDBConnectParam.PrimaryDBServer);
    edSecondaryDBServer->setText(FDBConnectParam.SecondaryDBServer);
    edDatabase->setText(FDBConnectParam.Database);
    cbSysdba->setChecked(false);
}

void TAuthorizationForm::SaveToParam()
{
    FDBConnectParam.UserName = edUserName->text();
    FDBConnectParam.Password = edPassword->text();
    FDBConnectParam.AsSysdba = cbSysdba->isChecked();
    FDBConnectParam.SaveUserNamePassword = cbSaveUserNamePassword->isChecked();
    FDBConnectParam.AutoAuthorization = cbAutoAuthorization->isChecked();
    FDBConnectParam.PrimaryDBServer = edPrimaryDBServer->text();
    FDBConnectParam.SecondaryDBServer = edSecondaryDBServer->text();
    FDBConnectParam.Database = edDatabase->text();
}

void TAuthorizationForm::tsMainChange(int index)
{
    QWidget* panel = index == 0 ? pIdentification : index == 1 ? pOptions : nullptr;
    if (panel)
        panel->show();
    if (FActivePanel && FActivePanel != panel)
        FActivePanel->hide();
    FActivePanel = panel;
}

void TAuthorizationForm::cbSaveUserNamePasswordClick()
{
    cbAutoAuthorization->setEnabled(cbSaveUserNamePassword->isChecked());
}

void TAuthorizationForm::cbSysdbaClick()
{
    const bool asAdministrator = cbSysdba->isChecked();
    if (asAdministrator) {
        cbSaveUserNamePassword->setChecked(false);
        cbAutoAuthorization->setChecked(false);
    } else {
        cbSaveUserNamePassword->setChecked(m_current.SaveUserNamePassword);
        cbAutoAuthorization->setChecked(m_current.AutoAuthorization);
    }
    cbSaveUserNamePassword->setEnabled(!asAdministrator);
    cbAutoAuthorization->setEnabled(!asAdministrator && cbSaveUserNamePassword->isChecked());
}

void TAuthorizationForm::acAuthorizeExecute()
{
    SaveToParam();
    accept();
}

int Authorize(QWidget* parent)
{
    TDBConnectSetting shown;
    shown.SetEqual(ClientManager().Settings().DBConnectSetting);
    for (;;) {
        TDBConnectSetting entered;
        int result = QDialog::Rejected;
        {
            TAuthorizationForm form(shown, parent);
            result = form.exec();
            entered.SetEqual(form.DBConnectParam());
        }
        if (result != QDialog::Accepted)
            return result;
        try {
            ClientManager().Connect(entered);
            return result;
        } catch (const TSignInRefused& refusal) {
            // Back to the dialog with what was typed; the remember boxes keep the stored choice.
            ui::currentDialogs().ErrorBox(QString::fromStdString(refusal.what()));
            shown.UserName = entered.UserName;
            shown.Password = entered.Password;
            shown.PrimaryDBServer = entered.PrimaryDBServer;
            shown.SecondaryDBServer = entered.SecondaryDBServer;
            shown.Database = entered.Database;
        }
    }
}

} // namespace session
