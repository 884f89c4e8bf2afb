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

// Sets the signed-in user's new database password on the server (RSP_CHANGE_PWD, the values bound as parameters)
// and hands it to the client manager, so that a reconnect and the remembered password use it. A failure goes
// through the database error dialog.
void ChangeDBPassword(TClientManager& manager, const QString& newPassword);

} // namespace session
