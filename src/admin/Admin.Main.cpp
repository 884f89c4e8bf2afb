/*
 * Builds the administrators' module frame: a tab for granting rights on building objects and a tab
 * for listing, editing and adding users. The frame works through the shared users, roles and
 * organisations datasets and an object list supplied from outside. Each button is a named action
 * in one ActionList; its handler either forwards to the embedded permission frame or runs a
 * user-page step. updateUserActions follows the users dataset's signals and switches actions,
 * editors, grid and rights page between browsing and editing. Password changes and server
 * registration run stored procedures, and AdminModuleClass builds frames on demand for the main
 * window.
 */
#include "admin/Admin.Main.h"

#include "common/Admin.Permition.h"
#include "common/ComboUtils.h"
#include "common/Common.Datasets.h"
#include "common/DataUtils.h"
#include "common/Utils.h"
#include "db/DataSet.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "session/ClientManager.h"
#include "session/ConnectionManager.h"
#include "session/PassWD.h"
#include "ui/ActionBoundary.h"
#include "ui/ActionList.h"
#include "ui/ActionUtils.h"
#include "ui/DbGrid.h"
#include "ui/DbGridView.h"
#include "ui/FieldBinder.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace admin {

namespace {

// Parameters are bound by position: the user name first, then the new password.
const QString kChangePasswordSql = QStringLiteral("execute procedure RSP_CHANGE_PWD (:IN_USER_NAME,:IN_PWD)");
// acUSER_DBREGISTRATIONExecute binds the user name and then the row's FK_ROLE_ID to these two
// parameters.
const QString kRegistrationSql =
    QStringLiteral("execute procedure RSP_USER_DBREGISTRATION (:IN_USER_NAME,:IN_ADMINMODE)");
// Target kind handed to the permission frame both when it is built and on every SetTarget, so all
// rights here are read per object.
const QString kObjectTarget = QStringLiteral("OBJ");

// Users who cannot sign in today are drawn in grey, so that the administrator sees them at a glance.
class UserRowDelegate : public QStyledItemDelegate {
public:
    // Keeps a reference to the shared users dataset, so that dataset must outlive the grid that
    // owns this delegate.
    UserRowDelegate(db::DataSet& users, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_users(users)
    {
    }

protected:
    // The base fills the option first, so the grey colour is laid over the normal text colour
    // rather than being reset by it.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!maySignIn(index.row()))
            option->palette.setColor(QPalette::Text, option->palette.color(QPalette::Disabled, QPalette::Text));
    }

private:
    // A row is drawn normally when a needed field is missing or the row is out of range. Field
    // indexes are looked up on every paint, so the delegate keeps working if the dataset is
    // reopened with other columns.
    bool maySignIn(int row) const
    {
        const int status = m_users.fieldIndex(u"N_STATUS");
        const int begin = m_users.fieldIndex(u"D_DBEG");
        const int end = m_users.fieldIndex(u"D_DEND");
        if (status < 0 || begin < 0 || end < 0 || row < 0 || row >= m_users.recordCount())
            return true;
        return TAdminFrame::UserMaySignIn(m_users.value(row, status), m_users.value(row, begin),
                                          m_users.value(row, end), QDate::currentDate());
    }

    db::DataSet& m_users;
};

QLabel* label(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

// Sets the object name and returns the same pointer, so a widget can be created, named and stored
// in one expression.
template <class Editor> Editor* named(Editor* editor, const char* name)
{
    editor->setObjectName(QString::fromLatin1(name));
    return editor;
}

} // namespace

// These public static texts give the outcome of an account operation in one known wording.
const QString TAdminFrame::kAdminRequiredText =
    QStringLiteral("Для выполнения операции необходимо подключится с административными полномочиями");
const QString TAdminFrame::kPasswordChangedText = QStringLiteral("Пароль изменен");
// A new account gets a password nobody knows, so the administrator is told what comes next.
const QString TAdminFrame::kRegisteredText = QStringLiteral(
    "Учетная запись зарегистрирована на сервере. Новой учетной записи задайте пароль кнопкой \"Сменить пароль\".");

// The order of setup matters. Actions come first because the pages put them on buttons.
// connectSignals needs the tab widget that setupUi creates. SetObjectList needs the object grid.
// updateUserActions needs the binder, the user grid and the rights page.
TAdminFrame::TAdminFrame(common::TdmCommonDatasets& datasets, db::DataSet* objects, QWidget* parent)
    : session::TModuleFrame(parent)
    , m_datasets(datasets)
    , m_passwordPrompt([](QWidget* owner) { return session::GetNewPassword(owner); })
{
    setObjectName(QStringLiteral("AdminFrame"));
    // This default asks the connection behind the users dataset; AdminModuleClass replaces it with
    // the client manager's answer.
    m_isAdministrator = [this] { return session::ConnectionActsAsAdministrator(*users().transaction()); };
    // Without a replacement, a password is changed by running the procedure directly in its own
    // transaction.
    m_changePassword = [this](const QString& userName, const QString& password) {
        runAccountProcedure(kChangePasswordSql, {userName, password});
    };
    setupActions();
    setupUi();
    connectSignals();
    SetObjectList(objects);
    updateUserActions();
}

TAdminFrame::~TAdminFrame() = default;

// Every user-page operation goes through this one shared dataset; the frame never owns a copy.
db::DataSet& TAdminFrame::users() const
{
    return m_datasets.dsetUsersControl;
}

QAction* TAdminFrame::action(const QString& objectName) const
{
    return m_actions->findAction(objectName);
}

// The tooltip falls back to the caption: "acPermissionChange" has no hint and shows "Применить",
// while the grant and revoke actions have no caption and show only their hints.
QAction* TAdminFrame::addAction(const char* name, const QString& text, const QString& hint,
                                std::function<void()> handler)
{
    QAction* created = m_actions->addAction(QString::fromLatin1(name), text);
    created->setToolTip(hint.isEmpty() ? text : hint);
    m_actions->setExecuteHandler(created, std::move(handler));
    return created;
}

void TAdminFrame::setupActions()
{
    m_actions = new ui::ActionList(this);
    m_actions->setObjectName(QStringLiteral("ActionList"));
    // The closure captures this rather than m_permission, because the permission frame is created
    // later in createGrantPage. The action is looked up by name in the frame's own list each time
    // the handler runs.
    const auto runPermissionAction = [this](const char* name) {
        return [this, name] { m_permission->Actions().execute(m_permission->Actions().findAction(name)); };
    };
    m_changePermissionAction =
        addAction("acPermissionChange", QStringLiteral("Применить"), {}, runPermissionAction("acCommPermissionChange"));
    m_grantAction = addAction("acGrantPermission", QString(), QStringLiteral("Включить пользователя в список доступа"),
                              runPermissionAction("acCommGrantPermission"));
    // Grant and revoke have no caption, so the arrows are all their buttons show.
    m_grantAction->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    m_revokeAction = addAction("acRevokePermission", QString(), QStringLiteral("Исключить пользователя"),
                               runPermissionAction("acCommRevokePermission"));
    m_revokeAction->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    // Sets the target even when the object is unchanged, unlike showObjectPermissions, so the
    // permission frame reads its lists again on demand.
    m_showLetterAction = addAction("acReDrawRadioButton", QString(), {}, [this] { acReDrawRadioButtonExecute(); });
    m_showGrantsPageAction =
        addAction("acShowGrantPermissionTabSheet", QString(), {}, [this] { m_pages->setCurrentWidget(m_grantsPage); });
    m_showUsersPageAction = addAction("acShowUserControlTabSheet", QString(), {}, [this] {
        // Choosing the page prepares it (pageChanged); choosing it again reads the lists again.
        if (m_pages->currentWidget() != m_usersPage)
            m_pages->setCurrentWidget(m_usersPage);
        else
            acShowUserControlTabSheetExecute();
    });

    m_editUserAction = addAction("acEditUser", QStringLiteral("Редактировать"), {}, [this] { acEditUserExecute(); });
    m_postUserAction = addAction("acPostUser", QStringLiteral("Ok"), {}, [this] { acPostUserExecute(); });
    m_cancelUserAction = addAction("acCancelUser", QStringLiteral("Отмена"), {}, [this] { acCancelUserExecute(); });
    m_addUserAction =
        addAction("acAddUser", QStringLiteral("Добавить пользователя"), {}, [this] { acAddUserExecute(); });
    m_changePasswordAction =
        addAction("acChangePWD", QStringLiteral("Сменить пароль"), {}, [this] { acChangePWDExecute(); });
    m_registerUserAction = addAction("acUSER_DBREGISTRATION", QStringLiteral("FB-регистрация"), {},
                                     [this] { acUSER_DBREGISTRATIONExecute(); });
}

// The users tab is made current before connectSignals runs, so this switch does not trigger
// pageChanged; the first load happens when the module is shown.
void TAdminFrame::setupUi()
{
    setMinimumHeight(230);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("AdminPageControl"));
    m_pages->addTab(createGrantPage(), QStringLiteral("Назначение полномочий"));
    m_pages->addTab(createUserPage(), QStringLiteral("Управление пользователями"));
    m_pages->setCurrentWidget(m_usersPage);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
}

QWidget* TAdminFrame::createGrantPage()
{
    m_grantsPage = named(new QWidget, "GrantPermissionTabSheet");

    auto* objects = named(new QGroupBox(QStringLiteral("Строительные объекты")), "grpObject");
    objects->setMinimumWidth(100);
    // The object grid starts without data; SetObjectList attaches the list.
    m_objectGrid = named(new ui::DbGrid(objects), "dbgdObject");
    m_objectGrid->setColumns(
        {ui::GridColumn::text(QStringLiteral("N_I_OBJECT_INUMBER"), QStringLiteral("Инв№")),
         ui::GridColumn::text(QStringLiteral("CH_OBJECT_S_NAME"), QStringLiteral("Наименование"))});
    auto* objectsLayout = new QVBoxLayout(objects);
    objectsLayout->addWidget(m_objectGrid);

    auto* permissions = named(new QGroupBox(QStringLiteral("Действующие полномочия")), "PermissionGroupBox");
    auto* permissionsLayout = new QVBoxLayout(permissions);
    auto* frameHolder = new QWidget(permissions);
    // The permission frame starts with target 0 and is placed in a holder widget so the grant and
    // revoke buttons can sit below it.
    m_permission = new common::TfrmPermition(m_datasets, frameHolder, kObjectTarget, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Each tool button takes its action's icon, tooltip and enabled state through
    // setDefaultAction.
    for (const auto& [bound, name] :
         {std::pair{m_grantAction, "GrantButton"}, std::pair{m_revokeAction, "RevokeButton"}}) {
        auto* button = named(new QToolButton(permissions), name);
        button->setDefaultAction(bound);
        buttons->addWidget(button);
    }
    permissionsLayout->addWidget(frameHolder, 1);
    permissionsLayout->addLayout(buttons);

    auto* splitter = new QSplitter(Qt::Horizontal, m_grantsPage);
    splitter->addWidget(objects);
    splitter->addWidget(permissions);
    // With stretch factor 1 on the rights side, any extra width goes to the permissions rather
    // than the object list; 250 and 500 are only the starting widths.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({250, 500});
    auto* layout = new QVBoxLayout(m_grantsPage);
    layout->addWidget(splitter);
    return m_grantsPage;
}

QWidget* TAdminFrame::createUserPage()
{
    m_usersPage = named(new QWidget, "UserControlTabSheet");
    m_userGrid = named(new ui::DbGrid(&users(), m_usersPage), "UserControlDBGrid");
    // The key column holds any key the server gives a new user (an integer of up to ten digits), not only the
    // short ones the list opens with.
    const int keyWidth = m_userGrid->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12;
    m_userGrid->setColumns({ui::GridColumn::text(QStringLiteral("ID"), {}, keyWidth),
                            ui::GridColumn::text(QStringLiteral("RDB$USER")),
                            ui::GridColumn::text(QStringLiteral("FULL_NAME"), QStringLiteral("Пользователь")),
                            ui::GridColumn::text(QStringLiteral("CH_ROLE_NAME_FULL"), QStringLiteral("Роль")),
                            ui::GridColumn::text(QStringLiteral("CH_ORG_S_NAME"), QStringLiteral("Организация"))});
    // The delegate is parented to the grid and is deleted with it.
    m_userGrid->view()->setItemDelegate(new UserRowDelegate(users(), m_userGrid));

    auto* splitter = new QSplitter(Qt::Horizontal, m_usersPage);
    splitter->addWidget(m_userGrid);
    splitter->addWidget(createDetailGroup());
    splitter->setStretchFactor(0, 1);
    auto* layout = new QVBoxLayout(m_usersPage);
    layout->addWidget(splitter);
    return m_usersPage;
}

QGroupBox* TAdminFrame::createDetailGroup()
{
    auto* box = named(new QGroupBox(QStringLiteral("Детальная информация о пользователе")), "DetailGroupBox");
    box->setMinimumSize(500, 400);
    // Parented to the frame; every editor bound below writes to the users dataset's current row.
    m_binder = new ui::FieldBinder(users(), this);
    bindEditors(box);
    return box;
}

// The three lambdas share the row counter by reference. Each puts a caption in column 0 and its
// editor in the same row, then moves to the next row. Text and lookup editors span columns 1 and
// 2; date editors take only column 1. The call order below is the visual order.
void TAdminFrame::bindEditors(QWidget* box)
{
    auto* grid = new QGridLayout(box);
    int row = 0;
    const auto line = [&](const QString& caption, const char* name, const QString& field) {
        auto* edit = named(new QLineEdit(box), name);
        m_binder->bind(edit, field);
        grid->addWidget(label(caption, box), row, 0);
        grid->addWidget(edit, row++, 1, 1, 2);
        return edit;
    };
    const auto date = [&](const QString& caption, const char* name, const QString& field) {
        auto* edit = named(new QDateEdit(box), name);
        edit->setCalendarPopup(true);
        m_binder->bind(edit, field);
        grid->addWidget(label(caption, box), row, 0);
        grid->addWidget(edit, row++, 1);
    };
    // The combo is taken by reference so that m_organisation and m_role are set here; fillLookups
    // fills them later.
    const auto lookup = [&](const QString& caption, QComboBox*& combo, const char* name, const QString& key,
                            const QString& shown) {
        combo = named(new QComboBox(box), name);
        m_binder->bind(combo, key, shown);
        grid->addWidget(label(caption, box), row, 0);
        grid->addWidget(combo, row++, 1, 1, 2);
    };

    line(QStringLiteral("Учетное имя Firibird"), "edNAME", QStringLiteral("NAME"));

    auto* status = named(new QGroupBox(QStringLiteral("Доступ в систему разрешен"), box), "rgN_STATUS");
    auto* statusLayout = new QHBoxLayout(status);
    m_statusButtons = new QButtonGroup(status);
    // Button ids are the stored values, "Да" 1 and "Нет" 0, so the group's checked id is what the
    // binder writes to N_STATUS. UserMaySignIn treats only 1 as allowed.
    for (const auto& [text, value] : {std::pair{QStringLiteral("Да"), 1}, std::pair{QStringLiteral("Нет"), 0}}) {
        auto* button = new QRadioButton(text, status);
        button->setObjectName(QStringLiteral("rgN_STATUS_%1").arg(value));
        m_statusButtons->addButton(button, value);
        statusLayout->addWidget(button);
    }
    m_binder->bind(m_statusButtons, QStringLiteral("N_STATUS"));
    grid->addWidget(status, row++, 0, 1, 3);

    // Family and first name share one row, in columns 1 and 2, under one caption.
    auto* family = named(new QLineEdit(box), "edCH_FAMILY_NAME");
    auto* first = named(new QLineEdit(box), "edCH_FIRST_NAME");
    m_binder->bind(family, QStringLiteral("CH_FAMILY_NAME"));
    m_binder->bind(first, QStringLiteral("CH_FIRST_NAME"));
    grid->addWidget(label(QStringLiteral("Фамилия, Имя"), box), row, 0);
    grid->addWidget(family, row, 1);
    grid->addWidget(first, row++, 2);

    line(QStringLiteral("Отчество"), "edCH_LAST_NAME", QStringLiteral("CH_LAST_NAME"));
    date(QStringLiteral("Дата рождения"), "edD_BIRTHDAY", QStringLiteral("D_BIRTHDAY"));
    line(QStringLiteral("e-mail"), "edCH_EMAIL", QStringLiteral("CH_EMAIL"));
    date(QStringLiteral("Дата приема"), "edD_DBEG", QStringLiteral("D_DBEG"));
    date(QStringLiteral("Дата увольнения"), "edD_DEND", QStringLiteral("D_DEND"));
    line(QStringLiteral("Тариф 1"), "edF_OFF_RATE", QStringLiteral("F_OFF_RATE"));
    line(QStringLiteral("Тариф 2"), "edF_NOFF_RATE", QStringLiteral("F_NOFF_RATE"));
    lookup(QStringLiteral("Организация"), m_organisation, "cbFK_ORG_ID", QStringLiteral("FK_ORG_ID"),
           QStringLiteral("CH_ORG_S_NAME"));
    lookup(QStringLiteral("Роль в организации"), m_role, "cbFK_ROLE_ID", QStringLiteral("FK_ROLE_ID"),
           QStringLiteral("CH_ROLE_NAME_FULL"));
    // The button panel spans all three columns. The stretch on the next, empty row keeps the
    // editors packed at the top.
    grid->addWidget(createUserButtons(), row++, 0, 1, 3);
    grid->setRowStretch(row, 1);
}

// Six buttons are laid out three per row: row is index / 3 and column is index % 3. For example
// "Ok" at index 4 lands in row 1, column 1.
QWidget* TAdminFrame::createUserButtons()
{
    auto* panel = named(new QWidget, "pnlUserButtons");
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    const std::pair<QAction*, const char*> buttons[] = {
        {m_editUserAction, "btnEditUser"},      {m_changePasswordAction, "btnChangePWD"},
        {m_registerUserAction, "btnFBRegistr"}, {m_addUserAction, "btnAddUser"},
        {m_postUserAction, "btnPostUser"},      {m_cancelUserAction, "btnCancelUser"},
    };
    int index = 0;
    for (const auto& [bound, name] : buttons) {
        auto* button = named(new QToolButton(panel), name);
        button->setDefaultAction(bound);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(button, index / 3, index % 3);
        ++index;
    }
    return panel;
}

void TAdminFrame::connectSignals()
{
    db::DataSet& list = users();
    // Scrolling, opening, closing and state changes all re-run updateUserActions, so the enabled
    // states always match the dataset.
    for (auto signal : {&db::DataSet::afterScroll, &db::DataSet::opened, &db::DataSet::closed})
        connect(&list, signal, this, &TAdminFrame::updateUserActions);
    connect(&list, &db::DataSet::stateChanged, this, &TAdminFrame::updateUserActions);
    connect(m_pages, &QTabWidget::currentChanged, this, &TAdminFrame::pageChanged);
}

// Signals from the list being replaced are cut first, so it no longer retargets the rights page. A
// null list leaves the grid empty, and currentObjectID then gives 0.
void TAdminFrame::SetObjectList(db::DataSet* objects)
{
    if (m_objects)
        disconnect(m_objects, nullptr, this, nullptr);
    m_objects = objects;
    m_objectGrid->setDataSet(objects);
    if (!objects)
        return;
    connect(objects, &db::DataSet::afterScroll, this, &TAdminFrame::dsrcObjectDataChange);
    connect(objects, &db::DataSet::opened, this, &TAdminFrame::dsrcObjectDataChange);
}

// Closing goes through only when no user edit is pending; otherwise the answer from
// askToSavePending decides, using post and cancel as its two outcomes.
bool TAdminFrame::queryClose()
{
    if (!users().isEditing())
        return true;
    return askToSavePending([this] { acPostUserExecute(); }, [this] { acCancelUserExecute(); });
}

void TAdminFrame::showingChanged(bool showing)
{
    // pageChanged reads this flag, so tab switches while hidden do no work; showing again brings
    // the current page up to date.
    m_showing = showing;
    if (showing) {
        pageChanged();
        return;
    }
    // Nothing reaches the server without "Ok": a change left behind is dropped.
    if (users().isEditing())
        ui::runAction(this, [this] { users().cancel(); });
}

// Loads whichever tab is current: the user lists, or the rights of the current object.
void TAdminFrame::pageChanged()
{
    if (!m_showing)
        return;
    ui::runAction(this, [this] {
        if (m_pages->currentWidget() == m_usersPage)
            acShowUserControlTabSheetExecute();
        else
            showObjectPermissions();
    });
}

// --- Rights page ------------------------------------------------------------------------------------------------

qint64 TAdminFrame::currentObjectID() const
{
    // 0 stands for no object, either because no list is set or because the list has no current
    // row.
    if (!m_objects || !m_objects->hasCurrentRow())
        return 0;
    return m_objects->fieldValue(u"ID").toInt64();
}

// Called on every scroll and open of the object list.
void TAdminFrame::dsrcObjectDataChange()
{
    // The rights frame reads its lists whenever its target is set; while it is hidden the new target waits.
    if (m_permission->isVisible())
        ui::runAction(this, [this] { showObjectPermissions(); });
}

// Skips SetTarget when the object is unchanged, because setting a target makes the frame read its
// lists again.
void TAdminFrame::showObjectPermissions()
{
    const qint64 id = currentObjectID();
    if (id != m_permission->TargetID())
        m_permission->SetTarget(id, kObjectTarget);
}

void TAdminFrame::acReDrawRadioButtonExecute()
{
    m_permission->SetTarget(currentObjectID(), kObjectTarget);
}

// --- User page ----------------------------------------------------------------------------------------------------

void TAdminFrame::acShowUserControlTabSheetExecute()
{
    // A reread is refused while a row is being edited, so the pending change is not thrown away.
    db::DataSet& list = users();
    if (list.isEditing())
        return;
    // The organisations are edited elsewhere through this same list, so an open one is current and is left alone.
    common::OpenDataSetStdCompare(m_datasets.dsetRoles);
    // Roles and organisations are opened before the users, so that fillLookups finds both open.
    common::OpenDataSetStdCompare(m_datasets.dsetOrganisation);
    // With a current row the list is refreshed and moved back to the same ID. An open list with no
    // current row is reopened, and a closed list is opened.
    if (list.hasCurrentRow())
        common::RefreshAndLocate(list, QStringLiteral("ID"), list.fieldValue(u"ID"));
    else if (list.isOpen())
        list.reopen();
    else
        common::OpenDataSetStdCompare(list);
    fillLookups();
}

void TAdminFrame::fillLookups()
{
    // Looks up the current user's key in the given field, which decides the combo entry that
    // starts selected.
    const auto keyOf = [this](const char* field) {
        return common::CurrentKey(users(), QString::fromLatin1(field), 0);
    };
    // A combo is filled only from a list that is open; a closed one keeps its old items. The
    // binder refresh then shows the current row in every editor.
    if (m_datasets.dsetOrganisation.isOpen())
        common::FillComboBoxEx(*m_organisation, m_datasets.dsetOrganisation, QStringLiteral("CH_ORG_S_NAME"),
                               QStringLiteral("ID"), keyOf("FK_ORG_ID"));
    if (m_datasets.dsetRoles.isOpen())
        common::FillComboBoxEx(*m_role, m_datasets.dsetRoles, QStringLiteral("CH_ROLE_NAME_FULL"),
                               QStringLiteral("PK_ROLE_ID"), keyOf("FK_ROLE_ID"));
    m_binder->refresh();
}

// While editing, only "Ok" and "Отмена" are enabled, the editors are writable, and the grid and
// rights page are locked. While browsing, edit, password and registration need a current row, and
// adding needs an open list. For example, an open empty list enables only "Добавить пользователя".
void TAdminFrame::updateUserActions()
{
    const db::DataSet& list = users();
    const bool editing = list.isEditing();
    const bool hasUser = list.hasCurrentRow() && !editing;
    ui::SetActionEnabled(m_editUserAction, hasUser);
    ui::SetActionEnabled(m_addUserAction, list.isOpen() && !editing);
    ui::SetActionEnabled(m_changePasswordAction, hasUser);
    ui::SetActionEnabled(m_registerUserAction, hasUser);
    ui::SetActionEnabled(m_postUserAction, editing);
    ui::SetActionEnabled(m_cancelUserAction, editing);
    m_binder->setReadOnly(!editing);
    // Moving to another row would post the edit: the list waits for "Ok" or "Отмена".
    m_userGrid->setEnabled(!editing);
    m_grantsPage->setEnabled(!editing);
}

void TAdminFrame::acEditUserExecute()
{
    users().edit();
}

void TAdminFrame::acAddUserExecute()
{
    // A new row starts with access allowed, so the "Да" button is checked.
    db::DataSet& list = users();
    list.append();
    list.setFieldValue(u"N_STATUS", 1);
}

void TAdminFrame::acPostUserExecute()
{
    users().post();
}

void TAdminFrame::acCancelUserExecute()
{
    users().cancel();
}

// Shows the refusal itself, so callers only have to return.
bool TAdminFrame::administratorOrRefuse()
{
    if (m_isAdministrator())
        return true;
    common::ErrorBox(kAdminRequiredText);
    return false;
}

// Reads the account name from the NAME field of the current row.
QString TAdminFrame::currentUserName() const
{
    return users().fieldValue(u"NAME").toString();
}

// The rights check comes before the prompt, so an ordinary user is not asked for a password. An
// empty answer means the prompt was cancelled and nothing is sent. The confirmation appears only
// after the change call returns.
void TAdminFrame::acChangePWDExecute()
{
    if (!administratorOrRefuse())
        return;
    const QString name = currentUserName();
    const QString password = m_passwordPrompt(this);
    if (password.isEmpty())
        return;
    m_changePassword(name, password);
    common::InfoBox(kPasswordChangedText);
}

void TAdminFrame::acUSER_DBREGISTRATIONExecute()
{
    if (!administratorOrRefuse())
        return;
    // The row's role key is passed as the procedure's admin-mode parameter.
    runAccountProcedure(kRegistrationSql, {currentUserName(), users().fieldValue(u"FK_ROLE_ID")});
    common::InfoBox(kRegisteredText);
}

void TAdminFrame::runAccountProcedure(const QString& sql, const std::vector<db::Value>& values)
{
    // Accounts live in the server's security database, where a change takes effect only when its transaction ends:
    // a retaining commit (the shared procedure object's) would leave it pending, so the call gets a transaction of
    // its own, committed fully. A failure rolls it back as the transaction goes.
    db::Transaction transaction(users().transaction()->attachment(), db::TransactionOptions::write());
    // The statement is created on the private transaction and closed before the commit.
    db::Statement procedure(transaction, QStringLiteral("spAccount"));
    procedure.prepare(sql);
    procedure.setParams(values);
    procedure.execute();
    procedure.close();
    transaction.commit();
}

// Status must convert to an integer equal to 1; a null or non-numeric value refuses. An empty
// start or end date leaves that side open. A start date of today allows sign-in, and an end date
// of today still allows it because the check is >=.
bool TAdminFrame::UserMaySignIn(const db::Value& status, const db::Value& begin, const db::Value& end,
                                const QDate& today)
{
    bool ok = false;
    if (status.toInt64(&ok) != 1 || !ok)
        return false;
    if (begin.hasValue() && begin.toDate() > today)
        return false;
    return !end.hasValue() || end.toDate() >= today;
}

// The datasets and objects callables are called only when a frame is created, not when the module
// is registered, so the shared data module may be created later. Manager is captured by reference
// and must outlive the module class.
session::TModuleClass AdminModuleClass(session::TClientManager& manager,
                                       std::function<common::TdmCommonDatasets*()> datasets,
                                       std::function<db::DataSet*()> objects)
{
    session::TModuleClass moduleClass{std::type_index(typeid(TAdminFrame)), {}};
    // A missing callable or a null data module stops the program, because the frame cannot work
    // without the shared datasets.
    moduleClass.create = [&manager, datasets = std::move(datasets), objects = std::move(objects)] {
        common::TdmCommonDatasets* shared = datasets ? datasets() : nullptr;
        if (!shared)
            qFatal("the administration module was asked for before the shared data module was made");
        auto frame = std::make_unique<TAdminFrame>(*shared, objects ? objects() : nullptr);
        // The frame's default checks are replaced by the client manager's.
        frame->SetAdministratorCheck([&manager] { return manager.IsAdministrator(); });
        // The signed-in account's own password then reaches the reconnect and the remembered password.
        frame->SetPasswordChange([&manager](const QString& userName, const QString& password) {
            session::ChangeAccountPassword(manager, userName, password);
        });
        // Handed over as the base module frame type that TModuleClass::create returns.
        return std::unique_ptr<session::TModuleFrame>(std::move(frame));
    };
    return moduleClass;
}

void RegisterAdminModule(session::TMainFormServices& services, session::TClientManager& manager,
                         std::function<common::TdmCommonDatasets*()> datasets, std::function<db::DataSet*()> objects)
{
    // insert_or_assign replaces any module already registered under "TAdminFrame" instead of
    // keeping the old one.
    services.modules.insert_or_assign(QStringLiteral("TAdminFrame"),
                                      AdminModuleClass(manager, std::move(datasets), std::move(objects)));
}

} // namespace admin
