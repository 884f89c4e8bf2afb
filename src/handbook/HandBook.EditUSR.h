#pragma once

#include "db/Value.h"
#include "handbook/HandBook.Edit.h"

#include <functional>
#include <vector>

class QPushButton;

namespace handbook {

// The user editor: the person, the access, the organisation and role, the group of colleagues and the position,
// and two administrator operations on the user's database account that act at once: a new password and the
// registration of the account on the server.
class TFREditUSR : public TFREdit {
    Q_OBJECT
public:
    TFREditUSR(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet);

    // Asks for a new password; empty when the user cancelled. The new-password dialog by default.
    using TPasswordPrompt = std::function<QString(QWidget* parent)>;
    void SetPasswordPrompt(TPasswordPrompt prompt) { m_passwordPrompt = std::move(prompt); }

    // "Сменить пароль" and "FB-регистрация".
    QAction* ChangePasswordAction() const { return m_changePassword; }
    QAction* RegisterAccountAction() const { return m_registerAccount; }

private:
    void setupUi();
    void setupPerson(TEditForm& form);
    void setupOrganisation();
    void setupColleagues();
    void setupButtons();
    // True when the connection was opened as administrator; else tells the user so.
    bool requireAdministrator() const;
    void runAccountProcedure(const QString& sql, const std::vector<db::Value>& values);
    void changePassword();
    void registerAccount();

    QAction* m_changePassword = nullptr;
    QAction* m_registerAccount = nullptr;

    TPasswordPrompt m_passwordPrompt;
};

} // namespace handbook
