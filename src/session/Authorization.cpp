/*
 * Provides the sign-in dialog and the loop that signs in with it. The constructor builds two
 * panels under a tab bar, wires the signals, and then loads every field from the settings it was
 * given. The tab bar shows one panel at a time. OK triggers the authorize action, which copies the
 * fields into m_entered and accepts the dialog. Authorize reads that copy after the dialog closes
 * and connects the manager with it; when the sign-in is refused, it shows the dialog again with
 * what was typed.
 */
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

// m_current is a reference, so the settings passed in must outlive the dialog; Authorize passes
// its own local copy.
TAuthorizationForm::TAuthorizationForm(const TDBConnectSetting& current, QWidget* parent)
    : QDialog(parent)
    , m_current(current)
{
    // The order matters: the widgets must exist before signals are connected, and FormCreate fills
    // them.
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

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tsMain"));
    m_tabs->setDocumentMode(true);
    m_tabs->setExpanding(false);
    m_tabs->addTab(QStringLiteral("Идентификация"));
    m_tabs->addTab(QStringLiteral("Настройка"));

    m_identificationPanel = createIdentificationPanel();
    m_optionsPanel = createOptionsPanel();
    // Both panels start hidden; FormCreate's call to showPanel shows the one that matches the
    // current tab.
    m_identificationPanel->hide();
    m_optionsPanel->hide();

    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);

    m_authorizeAction = new QAction(QStringLiteral("Войти"), this);
    m_authorizeAction->setObjectName(QStringLiteral("acAuthorize"));
    m_authorizeAction->setToolTip(QStringLiteral("Войти"));
    // The button takes the action's text and tooltip, and its click is forwarded to the action, so
    // acAuthorizeExecute runs only through the action.
    m_okButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), m_authorizeAction->text(), this);
    m_okButton->setObjectName(QStringLiteral("btnOk"));
    m_okButton->setToolTip(m_authorizeAction->toolTip());
    // As the default button, OK is pressed by Enter in any edit.
    m_okButton->setDefault(true);
    m_cancelButton =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Отмена"), this);
    m_cancelButton->setObjectName(QStringLiteral("btnCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    // Both panels get stretch 1; only one is visible at a time, so the shown one takes the free
    // height.
    layout->addWidget(m_identificationPanel, 1);
    layout->addWidget(m_optionsPanel, 1);
    layout->addWidget(bevel);
    layout->addLayout(buttons);

    // The administrator box is left out of this chain; its click-only focus keeps it out of Tab.
    setTabOrder(m_userNameEdit, m_passwordEdit);
    setTabOrder(m_passwordEdit, m_rememberCheck);
    setTabOrder(m_rememberCheck, m_autoSignInCheck);
}

QWidget* TAuthorizationForm::createIdentificationPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pIdentification"));
    m_userNameEdit = new QLineEdit(panel);
    m_userNameEdit->setObjectName(QStringLiteral("edUserName"));
    m_passwordEdit = new QLineEdit(panel);
    m_passwordEdit->setObjectName(QStringLiteral("edPassword"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_asAdministratorCheck = new QCheckBox(QStringLiteral("как администратор"), panel);
    m_asAdministratorCheck->setObjectName(QStringLiteral("cbSysdba"));
    // Right-to-left places the box after its text, and the layout aligns it to the right.
    m_asAdministratorCheck->setLayoutDirection(Qt::RightToLeft);
    m_asAdministratorCheck->setFocusPolicy(Qt::ClickFocus);
    m_rememberCheck = new QCheckBox(QStringLiteral("Запомнить имя пользователя и пароль"), panel);
    m_rememberCheck->setObjectName(QStringLiteral("cbSaveUserNamePassword"));
    m_autoSignInCheck = new QCheckBox(QStringLiteral("Автоматическая авторизация"), panel);
    m_autoSignInCheck->setObjectName(QStringLiteral("cbAutoAuthorization"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Имя пользователя:"), m_userNameEdit);
    form->addRow(QStringLiteral("Пароль:"), m_passwordEdit);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(12, 12, 12, 4);
    layout->addLayout(form);
    layout->addWidget(m_asAdministratorCheck, 0, Qt::AlignRight);
    layout->addSpacing(6);
    layout->addWidget(m_rememberCheck);
    layout->addWidget(m_autoSignInCheck);
    layout->addStretch();
    return panel;
}

QWidget* TAuthorizationForm::createOptionsPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pOptions"));
    auto* group = new QGroupBox(QStringLiteral("Сервер баз данных"), panel);
    m_primaryServerEdit = new QLineEdit(group);
    m_primaryServerEdit->setObjectName(QStringLiteral("edPrimaryDBServer"));
    m_secondaryServerEdit = new QLineEdit(group);
    m_secondaryServerEdit->setObjectName(QStringLiteral("edSecondaryDBServer"));
    m_databaseEdit = new QLineEdit(group);
    m_databaseEdit->setObjectName(QStringLiteral("edDatabase"));
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Основной:"), m_primaryServerEdit);
    form->addRow(QStringLiteral("Резервный:"), m_secondaryServerEdit);
    form->addRow(QStringLiteral("База данных:"), m_databaseEdit);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(12, 12, 12, 4);
    layout->addWidget(group);
    layout->addStretch();
    return panel;
}

void TAuthorizationForm::connectSignals()
{
    connect(m_tabs, &QTabBar::currentChanged, this, &TAuthorizationForm::showPanel);
    // toggled fires on setChecked as well, so LoadFromSettings also updates whether auto sign-in
    // is enabled.
    connect(m_rememberCheck, &QCheckBox::toggled, this, &TAuthorizationForm::rememberToggled);
    // clicked fires only on user clicks, so the setChecked(false) in LoadFromSettings does not run
    // asAdministratorToggled.
    connect(m_asAdministratorCheck, &QCheckBox::clicked, this, &TAuthorizationForm::asAdministratorToggled);
    connect(m_authorizeAction, &QAction::triggered, this, &TAuthorizationForm::acAuthorizeExecute);
    connect(m_okButton, &QPushButton::clicked, m_authorizeAction, &QAction::trigger);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TAuthorizationForm::FormCreate()
{
    showPanel(m_tabs->currentIndex());
    // rememberToggled is called directly because setChecked in LoadFromSettings emits toggled only
    // when the state actually changes.
    rememberToggled();
    LoadFromSettings();
}

void TAuthorizationForm::LoadFromSettings()
{
    m_entered.SetEqual(m_current);
    // Every pass of the dialog starts as a non-administrator, which matches the unchecked box set
    // below.
    m_entered.AsSysdba = false;
    m_userNameEdit->setText(m_entered.UserName);
    m_passwordEdit->setText(m_entered.Password);
    m_rememberCheck->setChecked(m_entered.SaveUserNamePassword);
    m_autoSignInCheck->setChecked(m_entered.AutoAuthorization);
    m_primaryServerEdit->setText(m_entered.PrimaryDBServer);
    m_secondaryServerEdit->setText(m_entered.SecondaryDBServer);
    m_databaseEdit->setText(m_entered.Database);
    m_asAdministratorCheck->setChecked(false);
}

// Every field is read back, so m_entered is complete only after OK. Until then it holds the loaded
// settings, with AsSysdba false.
void TAuthorizationForm::SaveToParam()
{
    m_entered.UserName = m_userNameEdit->text();
    m_entered.Password = m_passwordEdit->text();
    m_entered.AsSysdba = m_asAdministratorCheck->isChecked();
    m_entered.SaveUserNamePassword = m_rememberCheck->isChecked();
    m_entered.AutoAuthorization = m_autoSignInCheck->isChecked();
    m_entered.PrimaryDBServer = m_primaryServerEdit->text();
    m_entered.SecondaryDBServer = m_secondaryServerEdit->text();
    m_entered.Database = m_databaseEdit->text();
}

void TAuthorizationForm::showPanel(int index)
{
    // Any index other than 0 or 1, such as -1, hides the active panel and shows none.
    QWidget* panel = index == 0 ? m_identificationPanel : index == 1 ? m_optionsPanel : nullptr;
    if (panel)
        panel->show();
    // When the same index arrives again, the panel stays shown.
    if (m_activePanel && m_activePanel != panel)
        m_activePanel->hide();
    m_activePanel = panel;
}

void TAuthorizationForm::rememberToggled()
{
    // Auto sign-in can be chosen only while remember is on. Unchecking remember disables the box
    // but leaves its check as it was.
    m_autoSignInCheck->setEnabled(m_rememberCheck->isChecked());
}

void TAuthorizationForm::asAdministratorToggled()
{
    const bool asAdministrator = m_asAdministratorCheck->isChecked();
    if (asAdministrator) {
        // An administrator sign-in is never remembered: both boxes are cleared and disabled.
        m_rememberCheck->setChecked(false);
        m_autoSignInCheck->setChecked(false);
    } else {
        // Unchecking restores the stored choices from m_current, not whatever the user had before
        // checking.
        m_rememberCheck->setChecked(m_current.SaveUserNamePassword);
        m_autoSignInCheck->setChecked(m_current.AutoAuthorization);
    }
    m_rememberCheck->setEnabled(!asAdministrator);
    m_autoSignInCheck->setEnabled(!asAdministrator && m_rememberCheck->isChecked());
}

void TAuthorizationForm::acAuthorizeExecute()
{
    SaveToParam();
    accept();
}

int Authorize(TClientManager& manager, QWidget* parent)
{
    // The dialog works from a local copy, so a refused attempt changes nothing in the manager's
    // settings.
    TDBConnectSetting shown;
    shown.SetEqual(manager.Settings().DBConnectSetting);
    for (;;) {
        TDBConnectSetting entered;
        int result = QDialog::Rejected;
        {
            // The form sits in its own block, so it is destroyed before Connect runs, once its
            // settings have been copied.
            TAuthorizationForm form(shown, parent);
            result = form.exec();
            entered.SetEqual(form.DBConnectParam());
        }
        if (result != QDialog::Accepted)
            return result;
        try {
            // Connect's bool result is not used here. Only TSignInRefused loops back to the
            // dialog; any other exception leaves Authorize.
            manager.Connect(entered);
            return result;
        } catch (const TSignInRefused& refusal) {
            // Back to the dialog with what was typed; the remember boxes keep the stored choice.
            ui::currentDialogs().ErrorBox(QString::fromStdString(refusal.what()));
            // AsSysdba is not carried over, and the form resets it anyway, so the administrator
            // box starts unchecked again.
            shown.UserName = entered.UserName;
            shown.Password = entered.Password;
            shown.PrimaryDBServer = entered.PrimaryDBServer;
            shown.SecondaryDBServer = entered.SecondaryDBServer;
            shown.Database = entered.Database;
        }
    }
}

} // namespace session
