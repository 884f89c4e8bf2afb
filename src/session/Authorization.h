#pragma once

#include "session/DBConnectSetting.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace session {

// The sign-in dialog: user name, password and "as administrator" on the first tab, the database servers and the
// database on the second. It edits a copy of the current connection settings; the caller connects with it on OK.
class TAuthorizationForm : public QDialog {
    Q_OBJECT

public:
    // current: the connection settings in use (those of the client manager); the dialog starts from them.
    explicit TAuthorizationForm(const TDBConnectSetting& current, QWidget* parent = nullptr);

    // The settings as entered (complete after OK).
    const TDBConnectSetting& DBConnectParam() const { return FDBConnectParam; }

private:
    void setupUi();
    QWidget* createIdentificationPanel();
    QWidget* createOptionsPanel();
    void connectSignals();
    void FormCreate();
    void LoadFromSettings();
    void SaveToParam();
    void tsMainChange(int index);
    void cbSaveUserNamePasswordClick();
    void cbSysdbaClick();
    void acAuthorizeExecute();

    const TDBConnectSetting& m_current;
    TDBConnectSetting FDBConnectParam;
    QWidget* FActivePanel = nullptr;

    QTabBar* tsMain = nullptr;
    QWidget* pIdentification = nullptr;
    QWidget* pOptions = nullptr;
    QLineEdit* edUserName = nullptr;
    QLineEdit* edPassword = nullptr;
    QCheckBox* cbSysdba = nullptr;
    QCheckBox* cbSaveUserNamePassword = nullptr;
    QCheckBox* cbAutoAuthorization = nullptr;
    QLineEdit* edPrimaryDBServer = nullptr;
    QLineEdit* edSecondaryDBServer = nullptr;
    QLineEdit* edDatabase = nullptr;
    QAction* acAuthorize = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
};

// Shows the sign-in dialog over `parent`; on OK connects with what was entered (a failure has been through the
// database error dialog and raises, or ends silently when it was not raised further). Returns the dialog's result:
// QDialog::Accepted or QDialog::Rejected. Cancel leaves an existing connection as it is. A sign-in the program turns
// down (as administrator by an account that is none) is explained and the dialog shown again.
int Authorize(QWidget* parent = nullptr);

} // namespace session
