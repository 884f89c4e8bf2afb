#pragma once

#include "session/MainFormServices.h"
#include "session/ModuleFrame.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QTabWidget;
class QWidget;

namespace common {
class TdmCommonDatasets;
class TfrmPermition;
} // namespace common

namespace session {
class TClientManager;
}

namespace db {
class DataSet;
class Transaction;
class Value;
} // namespace db

namespace ui {
class ActionList;
class DbGrid;
class FieldBinder;
} // namespace ui

namespace admin {

// The administrators' module. On "Управление пользователями" the users of the office are listed, edited and added
// (posted through RSP_USERS_IU), given a new password and registered as server accounts; on "Назначение
// полномочий" the rights on the building objects are granted, changed and revoked per user.
//
// The frame owns no list: users, roles and organisations are the shared data module's, the objects the register's.
// The server checks every change for administrator rights; the frame only spares an ordinary user the question for
// a password that would be refused anyway.
//
// The editing cycle of a user: the editors are read only until "Редактировать" or "Добавить пользователя"; then
// "Ok" posts and "Отмена" drops the change, and nothing else of the page can be used until one of the two. A change
// still pending when the module is hidden is dropped.
class TAdminFrame : public session::TModuleFrame {
    Q_OBJECT
public:
    // The new password (twice entered), empty when the user cancelled.
    using PasswordPrompt = std::function<QString(QWidget* parent)>;
    // Whether the connection acts as administrator.
    using AdministratorCheck = std::function<bool()>;
    // Sets an account's password on the server (user name, new password).
    using PasswordChange = std::function<void(const QString& userName, const QString& password)>;

    explicit TAdminFrame(common::TdmCommonDatasets& datasets, db::DataSet* objects = nullptr,
                         QWidget* parent = nullptr);
    ~TAdminFrame() override;

    // The building objects whose rights are granted (the register's object list, with ID, N_I_OBJECT_INUMBER and
    // CH_OBJECT_S_NAME). Its current row is the target of the rights page.
    void SetObjectList(db::DataSet* objects);
    void SetPasswordPrompt(PasswordPrompt prompt) { m_passwordPrompt = std::move(prompt); }
    void SetAdministratorCheck(AdministratorCheck check) { m_isAdministrator = std::move(check); }
    // The program's own path for password changes (which follows a change of the signed-in account); without one the
    // frame runs the procedure itself.
    void SetPasswordChange(PasswordChange change) { m_changePassword = std::move(change); }

    void showingChanged(bool showing) override;
    bool queryClose() override;

    ui::ActionList& Actions() const { return *m_actions; }
    QAction* action(const QString& objectName) const;
    common::TfrmPermition& PermissionFrame() const { return *m_permission; }
    QTabWidget& PageControl() const { return *m_pages; }

    // Whether a user row's account may sign in today: access allowed (N_STATUS 1), taken on and not yet dismissed.
    // The user grid greys out the others.
    static bool UserMaySignIn(const db::Value& status, const db::Value& begin, const db::Value& end,
                              const QDate& today);

    static const QString kAdminRequiredText;
    static const QString kPasswordChangedText;
    static const QString kRegisteredText;

private:
    void setupActions();
    QAction* addAction(const char* name, const QString& text, const QString& hint, std::function<void()> handler);
    void setupUi();
    QWidget* createGrantPage();
    QWidget* createUserPage();
    QGroupBox* createDetailGroup();
    QWidget* createUserButtons();
    void bindEditors(QWidget* box);
    void connectSignals();

    db::DataSet& users() const;

    // Rights page.
    void dsrcObjectDataChange();
    void showObjectPermissions();
    qint64 currentObjectID() const;
    void acReDrawRadioButtonExecute();

    // User page.
    void acShowUserControlTabSheetExecute();
    void fillLookups();
    void updateUserActions();
    void acEditUserExecute();
    void acAddUserExecute();
    void acPostUserExecute();
    void acCancelUserExecute();
    void acChangePWDExecute();
    void acUSER_DBREGISTRATIONExecute();
    bool administratorOrRefuse();
    // Runs a procedure that changes a server account, values bound by position.
    void runAccountProcedure(const QString& sql, const std::vector<db::Value>& values);
    QString currentUserName() const;

    void pageChanged();

    common::TdmCommonDatasets& m_datasets;
    db::DataSet* m_objects = nullptr;
    PasswordPrompt m_passwordPrompt;
    AdministratorCheck m_isAdministrator;
    PasswordChange m_changePassword;
    bool m_showing = false;

    ui::ActionList* m_actions = nullptr;
    QAction* m_changePermissionAction = nullptr;
    QAction* m_grantAction = nullptr;
    QAction* m_revokeAction = nullptr;
    QAction* m_showLetterAction = nullptr;
    QAction* m_showGrantsPageAction = nullptr;
    QAction* m_showUsersPageAction = nullptr;
    QAction* m_editUserAction = nullptr;
    QAction* m_postUserAction = nullptr;
    QAction* m_cancelUserAction = nullptr;
    QAction* m_addUserAction = nullptr;
    QAction* m_changePasswordAction = nullptr;
    QAction* m_registerUserAction = nullptr;

    QTabWidget* m_pages = nullptr;
    QWidget* m_grantsPage = nullptr;
    QWidget* m_usersPage = nullptr;
    ui::DbGrid* m_objectGrid = nullptr;
    common::TfrmPermition* m_permission = nullptr;
    ui::DbGrid* m_userGrid = nullptr;
    ui::FieldBinder* m_binder = nullptr;
    QComboBox* m_organisation = nullptr;
    QComboBox* m_role = nullptr;
    QButtonGroup* m_statusButtons = nullptr;
};

// The administration module's frame class, made over the shared data module datasets answers and the object list
// objects answers when the frame is created (null: none); the program hands down its session, its shared data
// module and the register data module's list.
session::TModuleClass AdminModuleClass(session::TClientManager& manager,
                                       std::function<common::TdmCommonDatasets*()> datasets,
                                       std::function<db::DataSet*()> objects);
// Adds the administration module as "TAdminFrame" to the main window's modules.
void RegisterAdminModule(session::TMainFormServices& services, session::TClientManager& manager,
                         std::function<common::TdmCommonDatasets*()> datasets, std::function<db::DataSet*()> objects);

} // namespace admin
