/*
 * A password-change dialog that rechecks on every keystroke that both entries are equal and not
 * empty, shows the verdict in a coloured note and refuses OK until they match. Helpers run the
 * dialog and set an account's password on the server through a stored procedure. The client
 * manager is told when the changed account is the connected one.
 */
#include "session/PassWD.h"

#include "session/ClientManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

namespace session {

TPasswordDlg::TPasswordDlg(QWidget* parent)
    : QDialog(parent)
{
    setupUi();
    // Both fields feed the same check, so the note follows whichever one changes.
    connect(edPassword, &QLineEdit::textChanged, this, &TPasswordDlg::edPasswordChange);
    connect(edRepeatPassword, &QLineEdit::textChanged, this, &TPasswordDlg::edPasswordChange);
    // OK is the default button, so Enter also goes through the overridden accept and its check.
    connect(OKBtn, &QPushButton::clicked, this, &TPasswordDlg::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &TPasswordDlg::reject);
}

void TPasswordDlg::setupUi()
{
    setObjectName(QStringLiteral("PasswordDlg"));
    setWindowTitle(QStringLiteral("Смена пароля"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(320, 230);

    edPassword = new QLineEdit(this);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    edRepeatPassword = new QLineEdit(this);
    edRepeatPassword->setObjectName(QStringLiteral("edRepeatPassword"));
    edRepeatPassword->setEchoMode(QLineEdit::Password);

    mmUserMessge = new QTextEdit(this);
    mmUserMessge->setObjectName(QStringLiteral("mmUserMessge"));
    mmUserMessge->setReadOnly(true);
    mmUserMessge->setFocusPolicy(Qt::NoFocus);
    mmUserMessge->setFrameShape(QFrame::NoFrame);
    // Without a frame, focus or a filled viewport, the note looks like a label instead of an edit
    // box.
    mmUserMessge->viewport()->setAutoFillBackground(false);
    mmUserMessge->setFixedHeight(40);
    QPalette red = mmUserMessge->palette();
    red.setColor(QPalette::Text, Qt::red);
    mmUserMessge->setPalette(red);
    QFont bold = mmUserMessge->font();
    bold.setBold(true);
    mmUserMessge->setFont(bold);

    OKBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Отмена"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Введите новый пароль"), this));
    layout->addWidget(edPassword);
    layout->addWidget(new QLabel(QStringLiteral("Повторите введенное"), this));
    layout->addWidget(edRepeatPassword);
    layout->addWidget(mmUserMessge);
    layout->addStretch();
    layout->addLayout(buttons);
    edPassword->setFocus();
}

QString TPasswordDlg::password() const
{
    return edPassword->text();
}

bool TPasswordDlg::CheckPasswords()
{
    // "abc" and "abc" pass; two empty entries fail even though they are equal.
    const bool valid = !edPassword->text().isEmpty() && edPassword->text() == edRepeatPassword->text();
    QPalette palette = mmUserMessge->palette();
    palette.setColor(QPalette::Text, valid ? Qt::blue : Qt::red);
    mmUserMessge->setPalette(palette);
    mmUserMessge->setPlainText(valid ? QStringLiteral("Пароли введены верно")
                                     : QStringLiteral("Пароли не совпадают или пусты"));
    // setAlignment works on the selected paragraphs, so selecting all centres the whole note;
    // moving the cursor afterwards clears the visible selection.
    mmUserMessge->selectAll();
    mmUserMessge->setAlignment(Qt::AlignCenter);
    mmUserMessge->moveCursor(QTextCursor::Start);
    return valid;
}

void TPasswordDlg::accept()
{
    // On a mismatch the dialog stays open, with the red note already shown.
    if (CheckPasswords())
        QDialog::accept();
}

void TPasswordDlg::edPasswordChange()
{
    CheckPasswords();
}

QString GetNewPassword(QWidget* parent)
{
    TPasswordDlg dialog(parent);
    // An empty result means cancelled, since accept never lets an empty password through.
    return dialog.exec() == QDialog::Accepted ? dialog.password() : QString();
}

void ChangeAccountPassword(TClientManager& manager, const QString& userName, const QString& newPassword)
{
    // The parameters bind in order to IN_USER_NAME and IN_PWD; the manager hears of the new
    // password only when the changed account is the connected one.
    manager.Components().ExecProc(QStringLiteral("execute procedure RSP_CHANGE_PWD (:IN_USER_NAME,:IN_PWD)"),
                                  {userName, newPassword});
    // Account names are stored in capitals unless they were quoted.
    if (userName.trimmed().compare(manager.CurrentDBUsername(), Qt::CaseInsensitive) == 0)
        manager.PasswordChanged(newPassword);
}

void ChangeDBPassword(TClientManager& manager, const QString& newPassword)
{
    // Passes the connected user's own name, so the comparison in ChangeAccountPassword normally
    // matches and the manager learns the new password.
    ChangeAccountPassword(manager, manager.CurrentDBUsername(), newPassword);
}

} // namespace session
