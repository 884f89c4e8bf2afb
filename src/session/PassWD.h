#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTextEdit;

namespace session {

class TClientManager;

// Asks for a new password twice; OK is refused until both entries are equal and not empty.
class TPasswordDlg : public QDialog {
    Q_OBJECT

public:
    explicit TPasswordDlg(QWidget* parent = nullptr);

    QString password() const;
    // Shows the result of the comparison under the entries; true when they are equal and not empty.
    bool CheckPasswords();

    void accept() override;

private:
    void setupUi();
    void edPasswordChange();

    QLineEdit* edPassword = nullptr;
    QLineEdit* edRepeatPassword = nullptr;
    QTextEdit* mmUserMessge = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

// The new password, or empty text when the user cancelled.
QString GetNewPassword(QWidget* parent = nullptr);

// Sets a database account's new password on the server (RSP_CHANGE_PWD, the values bound as parameters, committed
// outright: the server applies account changes only then). When the account is the signed-in one, the client
// manager takes the password too, so that a reconnect and the remembered password use it. A failure goes through
// the database error dialog.
void ChangeAccountPassword(TClientManager& manager, const QString& userName, const QString& newPassword);
// ChangeAccountPassword for the signed-in account.
void ChangeDBPassword(TClientManager& manager, const QString& newPassword);

} // namespace session
