#pragma once

#include "session/DBConnectSetting.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace session {

class TClientManager;

// The sign-in dialog: user name, password and "as administrator" on the first tab, the database servers and the
// database on the second. It edits a copy of the current connection settings; the caller connects with it on OK.
class TAuthorizationForm : public QDialog {
    Q_OBJECT

public:
    // current: the connection settings in use (those of the client manager); the dialog starts from them.
    explicit TAuthorizationForm(const TDBConnectSetting& current, QWidget* parent = nullptr);

    // The settings as entered (complete after OK).
    const TDBConnectSetting& DBConnectParam() const { return m_entered; }

private:
    void setupUi();
    QWidget* createIdentificationPanel();
    QWidget* createOptionsPanel();
    void connectSignals();
    void FormCreate();
    void LoadFromSettings();
    void SaveToParam();
    void showPanel(int index);
    void rememberToggled();
    void asAdministratorToggled();
    void acAuthorizeExecute();

    const TDBConnectSetting& m_current;
    TDBConnectSetting m_entered;
    QWidget* m_activePanel = nullptr;

    QTabBar* m_tabs = nullptr;
    QWidget* m_identificationPanel = nullptr;
    QWidget* m_optionsPanel = nullptr;
    QLineEdit* m_userNameEdit = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QCheckBox* m_asAdministratorCheck = nullptr;
    QCheckBox* m_rememberCheck = nullptr;
    QCheckBox* m_autoSignInCheck = nullptr;
    QLineEdit* m_primaryServerEdit = nullptr;
    QLineEdit* m_secondaryServerEdit = nullptr;
    QLineEdit* m_databaseEdit = nullptr;
    QAction* m_authorizeAction = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

// Shows the sign-in dialog over `parent` with the session's stored sign-in; on OK connects `manager` with what was
// entered (a failure has been through the
// database error dialog and raises, or ends silently when it was not raised further). Returns the dialog's result:
// QDialog::Accepted or QDialog::Rejected. Cancel leaves an existing connection as it is. A sign-in the program turns
// down (as administrator by an account that is none) is explained and the dialog shown again.
int Authorize(TClientManager& manager, QWidget* parent = nullptr);

} // namespace session
