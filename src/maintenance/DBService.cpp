/*
 * Builds the database-maintenance frame with two tabs. The organisations tab edits the shared
 * organisations dataset through a field binder; the handbooks tab lists handbooks from a dataset
 * the frame owns. setupUi creates the actions and widgets, connectSignals routes every action
 * through ui::runAction, and updateActions follows the organisations dataset's state: Edit and Add
 * while browsing, Ok and Cancel while editing. Showing the frame checks the administrator
 * callback, fills the access-type combos and opens the datasets. Hiding it cancels an unfinished
 * edit.
 */
#include "maintenance/DBService.h"

#include "common/Common.Datasets.h"
#include "db/DataSet.h"
#include "maintenance/DBService.Tegs.h"
#include "ui/ActionBoundary.h"
#include "ui/DbGrid.h"
#include "ui/FieldBinder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace maintenance {

namespace {

// The button mirrors its action. A click triggers the action, and the action's changed signal
// copies its enabled state, so updateActions only has to touch the actions. The name swaps the
// action's first two characters for "btn": "acEditOrg" becomes "btnEditOrg".
QPushButton* buttonFor(QAction* action)
{
    auto* button = new QPushButton(action->text());
    button->setObjectName(QStringLiteral("btn") + action->objectName().mid(2));
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    button->setEnabled(action->isEnabled());
    return button;
}

// The edit's object name is the dataset field it shows. The bound lambda in organisationEditors
// binds by that name, so renaming the edit rebinds it to another field.
QLineEdit* fieldEdit(const char* field, const QString& hint = {})
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(field));
    edit->setToolTip(hint);
    return edit;
}

} // namespace

const QString TDBServiceFrame::kAdminOnlyText =
    QStringLiteral("Для выполнения операции необходимо подключится с административными полномочиями");

// m_context is declared before m_handbookList, so it has already been moved in when
// readTransaction is dereferenced here. readTransaction must be non-null.
TDBServiceFrame::TDBServiceFrame(TDBServiceContext context, QWidget* parent)
    : session::TModuleFrame(parent)
    , m_context(std::move(context))
    , m_handbookList(std::make_unique<db::DataSet>(*m_context.readTransaction, QStringLiteral("dsetHandbookList")))
{
    setObjectName(QStringLiteral("DBServiceFrame"));
    // Only the query is set here. The list is opened the first time an administrator is shown the
    // frame.
    m_handbookList->setSelectSql(QStringLiteral("SELECT PK_HANDBOOK_ID, CH_HBNAME from RV11_HANDBOOKLIST"));
    // The order matters: connectSignals and updateActions dereference the actions, grids and
    // m_binder that setupUi creates.
    setupUi();
    connectSignals();
    updateActions();
}

TDBServiceFrame::~TDBServiceFrame() = default;

// The dataset belongs to the shared common datasets, not to this frame, and datasets must be
// non-null.
db::DataSet& TDBServiceFrame::organisations() const
{
    return m_context.datasets->dsetOrganisation;
}

QAction* TDBServiceFrame::action(const QString& name) const
{
    return findChild<QAction*>(name);
}

void TDBServiceFrame::setupUi()
{
    // Actions are parented to the frame, so action() finds them by object name through findChild.
    const auto makeAction = [this](const char* name, const char* text) {
        auto* action = new QAction(QString::fromUtf8(text), this);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    acEditOrg = makeAction("acEditOrg", "Редактировать");
    acAddOrg = makeAction("acAddOrg", "Добавить организацию");
    acPostOrg = makeAction("acPostOrg", "Ok");
    acCancelOrg = makeAction("acCancelOrg", "Отмена");
    acOpenHB4Select = makeAction("acOpenHB4Select", "Открыть");

    // The notice and the tabs share one layout, and showingChanged shows exactly one of them.
    m_adminOnlyLabel = new QLabel(kAdminOnlyText);
    m_adminOnlyLabel->setObjectName(QStringLiteral("lbAdminOnly"));
    m_pages = new QTabWidget;
    m_pages->addTab(organisationPage(), QStringLiteral("Управление организациями"));
    m_pages->addTab(handbookPage(), QStringLiteral("Все справочники"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_adminOnlyLabel);
    layout->addWidget(m_pages);
}

QWidget* TDBServiceFrame::organisationPage()
{
    // The grid is read-only. Changes go through the editors beside it, and updateActions disables
    // the grid while an edit is open, so the user cannot leave the edited record by clicking in
    // it.
    m_orgGrid = new ui::DbGrid(&organisations());
    m_orgGrid->setObjectName(QStringLiteral("OrgDBGrid"));
    m_orgGrid->setReadOnly(true);
    m_orgGrid->setColumns(
        {ui::GridColumn::text(QStringLiteral("ID"), QStringLiteral("Номер"), 60),
         ui::GridColumn::text(QStringLiteral("CH_ORG_S_NAME"), QStringLiteral("Краткое наименование"))});
    auto* buttons = new QHBoxLayout;
    // Edit, Cancel and Ok sit on the left. A stretch pushes Add to the far right.
    for (QAction* action : {acEditOrg, acCancelOrg, acPostOrg})
        buttons->addWidget(buttonFor(action));
    buttons->addStretch();
    buttons->addWidget(buttonFor(acAddOrg));

    auto* right = new QVBoxLayout;
    right->addWidget(organisationEditors());
    right->addLayout(buttons);
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    // With stretch factors 1 and 2, the editors get twice the grid's width.
    layout->addWidget(m_orgGrid, 1);
    layout->addLayout(right, 2);
    return page;
}

// The combo starts empty. showingChanged refills it each time the frame is shown to an
// administrator.
QComboBox* TDBServiceFrame::accessTypeCombo(const char* objectName)
{
    auto* box = new QComboBox;
    box->setObjectName(QString::fromLatin1(objectName));
    box->setMaxVisibleItems(10);
    return box;
}

QWidget* TDBServiceFrame::organisationEditors()
{
    // The binder is parented to the frame and works on the shared organisations dataset.
    m_binder = new ui::FieldBinder(organisations(), this);
    const auto bound = [this](QLineEdit* edit) {
        m_binder->bind(edit, edit->objectName());
        return edit;
    };

    auto* main = new QGroupBox(QStringLiteral(" Основные реквизиты "));
    auto* head = new QHBoxLayout;
    head->addWidget(bound(fieldEdit("CH_ORG_HEAD", QStringLiteral("Должность"))));
    head->addWidget(bound(fieldEdit("CH_ORG_HEAD_NAME", QStringLiteral("ФИО"))));
    auto* mainForm = new QFormLayout(main);
    mainForm->addRow(QStringLiteral("Краткое наименование"), bound(fieldEdit("CH_ORG_S_NAME")));
    mainForm->addRow(QStringLiteral("Полное наименование"), bound(fieldEdit("NAME")));
    mainForm->addRow(QStringLiteral("Руководитель"), head);
    mainForm->addRow(QStringLiteral("Префикс"), bound(fieldEdit("CH_ORG_PREF")));
    mainForm->addRow(QStringLiteral("СРО"), bound(fieldEdit("CH_SRO")));

    auto* rights = new QGroupBox(QStringLiteral(" Полномочия "));
    auto* rightsForm = new QFormLayout(rights);
    // Each call adds a flag checkbox row and then its access-type combo row. The combo is named
    // after its field so that showingChanged can find it by name.
    const auto grant = [&](const char* flag, const char* text, const char* accessField) {
        auto* box = new QCheckBox(QString::fromUtf8(text));
        box->setObjectName(QString::fromLatin1(flag));
        m_binder->bind(box, box->objectName(), 1, 0);
        QComboBox* combo = accessTypeCombo(accessField);
        m_binder->bind(combo, combo->objectName());
        rightsForm->addRow(box);
        rightsForm->addRow(combo);
    };
    grant("F_PERM_NEWOBJECT", "Автоматически выдавать полномочия всем пользователям организации на новые обьекты",
          "FK_NEWOBJECT_ACCESSTYPE");
    grant("F_PERM_NEWUSER",
          "Автоматически выдавать полномочия новым пользователям организации на существующие "
          "обьекты",
          "FK_NEWUSER_ACCESSTYPE");

    auto* technical = new QGroupBox(QStringLiteral(" Технические параметры "));
    auto* tagsButton = new QPushButton(QStringLiteral("?"));
    // The "?" button opens the tag list that explains what the two template fields may hold.
    tagsButton->setObjectName(QStringLiteral("BitBtn5"));
    connect(tagsButton, &QPushButton::clicked, this, &TDBServiceFrame::BitBtn5Click);
    auto* templates = new QHBoxLayout;
    templates->addWidget(bound(fieldEdit("CH_SHIFRTEMPLATE_BASE")));
    templates->addWidget(bound(fieldEdit("CH_SHIFRTEMPLATE_END")));
    templates->addWidget(tagsButton);
    auto* technicalForm = new QFormLayout(technical);
    technicalForm->addRow(QStringLiteral("Имя рабочей папки организации"), bound(fieldEdit("CH_ORG_DIR_NAME")));
    technicalForm->addRow(QStringLiteral("Следующий инвентарный № для  выпуска"),
                          bound(fieldEdit("N_ISSUED_NEXT_INUMBER")));
    technicalForm->addRow(QStringLiteral("Следующий инвентарный № для обьектов"),
                          bound(fieldEdit("N_I_OBJECT_NEXT_INUMBER")));
    technicalForm->addRow(QStringLiteral("Шаблон шифра для выпусков (базовая часть и окончание)"), templates);

    m_editors = new QWidget;
    auto* layout = new QVBoxLayout(m_editors);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(main);
    layout->addWidget(rights);
    layout->addWidget(technical);
    return m_editors;
}

QWidget* TDBServiceFrame::handbookPage()
{
    // The handbook list is browse-only, with a search panel. Opening a handbook is done through
    // acOpenHB4Select or a double click.
    m_handbookGrid = new ui::DbGrid(m_handbookList.get());
    m_handbookGrid->setObjectName(QStringLiteral("DBGridEh1"));
    m_handbookGrid->setReadOnly(true);
    m_handbookGrid->setSearchPanelVisible(true);
    m_handbookGrid->setColumns({ui::GridColumn::text(QStringLiteral("PK_HANDBOOK_ID"), QStringLiteral("Код"), 60),
                                ui::GridColumn::text(QStringLiteral("CH_HBNAME"), QStringLiteral("Наименование"))});
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_handbookGrid);
    layout->addWidget(buttonFor(acOpenHB4Select), 0, Qt::AlignRight);
    return page;
}

void TDBServiceFrame::connectSignals()
{
    // Each action's work runs inside ui::runAction, as does the grid's double click below, so
    // every user-started operation passes through the same boundary.
    const auto guarded = [this](QAction* action, void (TDBServiceFrame::*method)()) {
        connect(action, &QAction::triggered, this,
                [this, method] { ui::runAction(this, [this, method] { (this->*method)(); }); });
    };
    guarded(acEditOrg, &TDBServiceFrame::acEditOrgExecute);
    guarded(acAddOrg, &TDBServiceFrame::acAddOrgExecute);
    guarded(acPostOrg, &TDBServiceFrame::acPostOrgExecute);
    guarded(acCancelOrg, &TDBServiceFrame::acCancelOrgExecute);
    guarded(acOpenHB4Select, &TDBServiceFrame::acOpenHB4SelectExecute);
    // Any edit, post or cancel re-runs updateActions, including ones started from queryClose or
    // showingChanged, so the buttons always match the dataset's state.
    connect(&organisations(), &db::DataSet::stateChanged, this, &TDBServiceFrame::updateActions);
    // Both signals recompute whether Open is available: a closed or empty list disables it.
    connect(m_handbookList.get(), &db::DataSet::recordChanged, this, &TDBServiceFrame::dsrcHandbookListDataChange);
    connect(m_handbookList.get(), &db::DataSet::opened, this, &TDBServiceFrame::dsrcHandbookListDataChange);
    connect(m_handbookGrid, &ui::DbGrid::doubleClicked, this,
            [this] { ui::runAction(this, [this] { acOpenHB4SelectExecute(); }); });
}

// With no pending edit the frame may close. Otherwise askToSavePending decides and is given post
// and cancel as the two ways out.
bool TDBServiceFrame::queryClose()
{
    if (!organisations().isEditing())
        return true;
    return askToSavePending([this] { acPostOrgExecute(); }, [this] { acCancelOrgExecute(); });
}

void TDBServiceFrame::showingChanged(bool showing)
{
    if (!showing) {
        // Nothing reaches the server without "Ok": a change left behind is dropped.
        if (organisations().isEditing())
            ui::runAction(this, [this] { organisations().cancel(); });
        return;
    }
    ui::runAction(this, [this] {
        // An unset isAdministrator callback counts as not an administrator.
        const bool admin = m_context.isAdministrator && m_context.isAdministrator();
        m_adminOnlyLabel->setVisible(!admin);
        m_pages->setVisible(admin);
        updateActions();
        if (!admin)
            return;
        db::DataSet& accessTypes = m_context.datasets->dsetAccessType;
        // The shared access-type dataset is opened only if nobody has opened it yet.
        if (!accessTypes.isOpen())
            accessTypes.open();
        // Both combos are rebuilt on every show. Each item's text is CH_DESCRIPTION and its data
        // is PK_ACCESSTYPE as a string. moveTo leaves the shared access-type dataset on its last
        // record.
        for (const char* name : {"FK_NEWOBJECT_ACCESSTYPE", "FK_NEWUSER_ACCESSTYPE"}) {
            auto* box = findChild<QComboBox*>(QString::fromLatin1(name));
            // The lookup relies on the object names given in grant. A name not found there returns
            // null.
            box->clear();
            for (int row = 0; row < accessTypes.recordCount(); ++row) {
                accessTypes.moveTo(row);
                box->addItem(accessTypes.fieldValue(u"CH_DESCRIPTION").toString(),
                             accessTypes.fieldValue(u"PK_ACCESSTYPE").toString());
            }
        }
        if (!organisations().isOpen())
            organisations().open();
        if (!m_handbookList->isOpen())
            m_handbookList->open();
        // The refresh runs last, once the combos have their items and the organisations are open.
        m_binder->refresh();
    });
}

void TDBServiceFrame::updateActions()
{
    const bool admin = m_context.isAdministrator && m_context.isAdministrator();
    const bool editing = organisations().isEditing();
    acEditOrg->setEnabled(admin && !editing);
    acAddOrg->setEnabled(admin && !editing);
    acPostOrg->setEnabled(admin && editing);
    acCancelOrg->setEnabled(admin && editing);
    // The editors are writable only during an edit, and the grid is locked for exactly that time.
    // Non-administrators never reach them because the tabs are hidden.
    m_binder->setReadOnly(!editing);
    m_orgGrid->setEnabled(!editing);
}

void TDBServiceFrame::dsrcHandbookListDataChange()
{
    acOpenHB4Select->setEnabled(m_handbookList->isOpen() && !m_handbookList->isEmpty());
}

void TDBServiceFrame::acEditOrgExecute()
{
    // An empty organisations list leaves nothing to edit, so the action does nothing.
    if (!organisations().isOpen())
        organisations().open();
    if (organisations().isEmpty())
        return;
    organisations().edit();
}

void TDBServiceFrame::acAddOrgExecute()
{
    if (!organisations().isOpen())
        organisations().open();
    // Defaults for a new record: both permission flags off, and both next inventory numbers
    // starting at 1.
    organisations().append();
    // A new organisation grants nothing until the administrator says so.
    organisations().setFieldValue(u"F_PERM_NEWOBJECT", 0);
    organisations().setFieldValue(u"F_PERM_NEWUSER", 0);
    organisations().setFieldValue(u"N_ISSUED_NEXT_INUMBER", 1);
    organisations().setFieldValue(u"N_I_OBJECT_NEXT_INUMBER", 1);
}

void TDBServiceFrame::acPostOrgExecute()
{
    // The resulting state change re-enables Edit and Add through updateActions.
    organisations().post();
}

void TDBServiceFrame::acCancelOrgExecute()
{
    organisations().cancel();
}

void TDBServiceFrame::acOpenHB4SelectExecute()
{
    // Nothing happens when the list is closed or empty or when no openHandBook callback is given.
    // Otherwise the current record's PK_HANDBOOK_ID is passed as a string.
    if (!m_handbookList->isOpen() || m_handbookList->isEmpty() || !m_context.openHandBook)
        return;
    m_context.openHandBook(m_handbookList->fieldValue(u"PK_HANDBOOK_ID").toString());
}

void TDBServiceFrame::BitBtn5Click()
{
    // The dialog lives on the stack and runs modally, so it is destroyed as soon as exec returns.
    TfrmTags tags(this);
    tags.exec();
}

} // namespace maintenance
