/*
 * Edits a system user: personal data, organisation and role, colleague group and position, and two
 * buttons for account work on the server. setupUi stacks the person form, two group boxes and the
 * button row in one vertical layout on the body. Both account actions first require an
 * administrator session. The password change asks through m_passwordPrompt and calls the session's
 * password routine. Registration runs a stored procedure through the session's procedure
 * component.
 */
#include "handbook/HandBook.EditUSR.h"

#include "common/Utils.h"
#include "db/DataSet.h"
#include "handbook/HandBook.Context.h"
#include "handbook/HandBook.EditForm.h"
#include "session/ClientManager.h"
#include "session/PassWD.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace handbook {

TFREditUSR::TFREditUSR(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet)
    : TFREdit(owner, parentControl, dataSet)
    , m_passwordPrompt([](QWidget* parent) { return session::GetNewPassword(parent); })
{
    setObjectName(QStringLiteral("TFREditUSR"));
    setupUi();
}

void TFREditUSR::setupUi()
{
    // This layout must exist before setupOrganisation, setupColleagues and setupButtons run, since
    // they add their widgets through Body()->layout().
    auto* layout = new QVBoxLayout(Body());
    auto* person = new QWidget(Body());
    TEditForm form(person, Binder());
    setupPerson(form);
    layout->addWidget(person);
    setupOrganisation();
    setupColleagues();
    setupButtons();
    // The trailing stretch keeps the rows packed at the top of the body.
    layout->addStretch(1);
}

void TFREditUSR::setupPerson(TEditForm& form)
{
    form.Heading(QStringLiteral("Пользователь системы"));
    form.Edit(QStringLiteral("Учетное имя Firibird"), QStringLiteral("NAME"));
    // The family and first names share one row. Each line edit takes its field's name as its
    // object name and is bound directly through Binder().
    auto* names = new QWidget(form.page());
    auto* line = new QHBoxLayout(names);
    line->setContentsMargins(0, 0, 0, 0);
    for (const char* field : {"CH_FAMILY_NAME", "CH_FIRST_NAME"}) {
        auto* edit = new QLineEdit(names);
        edit->setObjectName(QString::fromLatin1(field));
        Binder().bind(edit, QString::fromLatin1(field));
        line->addWidget(edit);
    }
    form.Row(QStringLiteral("Фамилия, Имя"), names);
    form.Edit(QStringLiteral("Отчество"), QStringLiteral("CH_LAST_NAME"));
    form.Date(QStringLiteral("Дата рождения"), QStringLiteral("D_BIRTHDAY"));
    form.Edit(QStringLiteral("e-mail"), QStringLiteral("CH_EMAIL"));
    form.Date(QStringLiteral("Дата приема"), QStringLiteral("D_DBEG"));
    form.Date(QStringLiteral("Дата увольнения"), QStringLiteral("D_DEND"));
    form.Number(QStringLiteral("Тариф 1"), QStringLiteral("F_OFF_RATE"));
    form.Number(QStringLiteral("Тариф 2"), QStringLiteral("F_NOFF_RATE"));
    // N_STATUS is 1 when sign-in is allowed and 0 when it is not.
    form.Radio(QStringLiteral("Доступ в систему разрешен"), QStringLiteral("N_STATUS"),
               {{QStringLiteral("Да"), 1}, {QStringLiteral("Нет"), 0}}, 2);
}

void TFREditUSR::setupOrganisation()
{
    // Each group box gets its own TEditForm over the same binder, so its fields bind to the same
    // record as the person form.
    auto* box = new QGroupBox(QStringLiteral(" Организация "), Body());
    box->setObjectName(QStringLiteral("gbOrganisation"));
    TEditForm form(box, Binder());
    AddHandBookLookup(form, QStringLiteral("Организация (набор реквизитов для пользователя)"),
                      QStringLiteral("CH_ORG_S_NAME"), QStringLiteral("ORG"), QStringLiteral("FK_ORG_ID"));
    AddHandBookLookup(form, QStringLiteral("Роль (определяет набор доступных операций"),
                      QStringLiteral("CH_ROLE_NAME_FULL"), QStringLiteral("ROL"), QStringLiteral("FK_ROLE_ID"));
    Body()->layout()->addWidget(box);
}

void TFREditUSR::setupColleagues()
{
    auto* box = new QGroupBox(QStringLiteral(" Коллеги "), Body());
    box->setObjectName(QStringLiteral("gbColleagues"));
    TEditForm form(box, Binder());
    // Unlike the handbook lookups above, these two are given an action and their key field,
    // FK_GROUP_ID or FK_POS_ID, directly.
    AddLookup(form, QStringLiteral("Группа коллег (влияет на просмотр трудозатрат)"), QStringLiteral("CH_GROUP_SNAME"),
              acSelectGroup, QStringLiteral("FK_GROUP_ID"));
    form.Check(QStringLiteral("Ошибки может назначить только коллегам и подчиненным"),
               QStringLiteral("B_SHOWGROUPUSERS"));
    AddLookup(form, QStringLiteral("Должность (определяет группу подчиненных сотрудников)"),
              QStringLiteral("CH_POSNAME"), acSelectPosition, QStringLiteral("FK_POS_ID"));
    Body()->layout()->addWidget(box);
}

void TFREditUSR::setupButtons()
{
    // The action names are 'ac' plus a suffix, and each button takes 'btn' plus the same suffix,
    // so acChangePWD gives btnChangePWD.
    m_changePassword = AddFrameAction(QStringLiteral("acChangePWD"), [this] { changePassword(); });
    m_changePassword->setText(QStringLiteral("Сменить пароль"));
    m_registerAccount = AddFrameAction(QStringLiteral("acFBRegistr"), [this] { registerAccount(); });
    m_registerAccount->setText(QStringLiteral("FB-регистрация"));
    auto* buttons = new QWidget(Body());
    auto* line = new QHBoxLayout(buttons);
    line->addStretch(1);
    for (QAction* action : {m_changePassword, m_registerAccount}) {
        auto* button = new QPushButton(action->text(), buttons);
        button->setObjectName(QStringLiteral("btn") + action->objectName().mid(2));
        // With autoDefault off, pressing Enter in a field does not press an account button.
        button->setAutoDefault(false);
        // A click only triggers the action, so the lambda given to AddFrameAction is the one place
        // the work is done.
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        line->addWidget(button);
    }
    Body()->layout()->addWidget(buttons);
}

// Both account actions begin here. A non-administrator gets an error box, and the action stops
// before anything reaches the server.
bool TFREditUSR::requireAdministrator() const
{
    if (Context().session.IsAdministrator())
        return true;
    common::ErrorBox(QStringLiteral("Для выполнения операции необходимо подключится с административными полномочиями"));
    return false;
}

void TFREditUSR::runAccountProcedure(const QString& sql, const std::vector<db::Value>& values)
{
    // The server applies account changes only when their transaction ends with a full commit (a commit that
    // keeps the transaction going leaves them pending, and a later rollback drops them), so these calls go through
    // the procedure object whose transaction is committed outright.
    Context().session.Components().ExecProc(sql, values);
}

void TFREditUSR::changePassword()
{
    if (!requireAdministrator())
        return;
    // The account is the record's NAME field, read before the prompt opens.
    const QString userName = DataSet().fieldValue(u"NAME").toString();
    const QString password = m_passwordPrompt(this);
    // An empty answer stops the action with no change and no message.
    if (password.isEmpty())
        return;
    // The program's one path: a change of the signed-in account's own password reaches the reconnect too.
    session::ChangeAccountPassword(Context().session, userName, password);
    // Shown only once ChangeAccountPassword has returned normally.
    common::InfoBox(QStringLiteral("Пароль изменен"));
}

void TFREditUSR::registerAccount()
{
    if (!requireAdministrator())
        return;
    // Passes the account name and the user's role key, which fills the procedure's IN_ADMINMODE
    // parameter. The call goes through runAccountProcedure so that the change is fully committed.
    runAccountProcedure(QStringLiteral("execute procedure RSP_USER_DBREGISTRATION (:IN_USER_NAME,:IN_ADMINMODE)"),
                        {DataSet().fieldValue(u"NAME").toString(), DataSet().fieldValue(u"FK_ROLE_ID")});
    // A new account gets a password nobody knows, so the user is told what comes next.
    common::InfoBox(QStringLiteral("Учетная запись зарегистрирована на сервере. Новой учетной записи задайте пароль "
                                   "кнопкой \"Сменить пароль\"."));
}

} // namespace handbook
