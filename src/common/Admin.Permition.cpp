/*
 * A panel showing, for one target, the users granted permission with their letter beside the users
 * without any grant, and granting, revoking or changing through the permission lists object. The
 * letter to assign is chosen with radio buttons and kept as the change action's help keyword,
 * which the change handler passes on and which enables the action. Datasets open when the panel is
 * shown and close when it is hidden; SetTarget reopens them for a new target. The constructor puts
 * the panel into its parent's layout.
 */
#include "common/Admin.Permition.h"

#include "common/Common.Datasets.h"
#include "common/PermissionLists.h"
#include "ui/ActionBoundary.h"
#include "ui/ActionList.h"
#include "ui/ActionUtils.h"
#include "ui/DbGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QRadioButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace common {

namespace {

// Captions by radio id, in the same order as the characters of kLetters.
const QStringList kLetterNames = {QStringLiteral("Запрет"), QStringLiteral("Чтение"), QStringLiteral("Изменение"),
                                  QStringLiteral("Управление"), QStringLiteral("Все разрешено")};

} // namespace

// One letter per radio id 0..4; the id of a checked button indexes this string.
const QString TfrmPermition::kLetters = QStringLiteral("DRWCF");

TfrmPermition::TfrmPermition(TdmCommonDatasets& datasets, QWidget* parentControl, const TTargetTypeID& targetType,
                             qint64 targetID)
    : QWidget(parentControl)
    , m_targetType(targetType)
    , m_targetId(targetID)
    , m_lists(datasets.CreatePermissionLists(this))
    , m_actions(new ui::ActionList(this))
{
    setObjectName(QStringLiteral("frmPermition"));
    setupActions();
    setupUi();
    connectSignals();
    placeInto(parentControl);
    // Syncs the radio buttons and the change action with the grants list before any dataset is
    // open.
    dsrcGrantPermissionDataChange();
}

TfrmPermition::~TfrmPermition() = default;

void TfrmPermition::setupActions()
{
    m_changeAction = m_actions->addAction(QStringLiteral("acCommPermissionChange"), QString());
    m_changeAction->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    m_grantAction = m_actions->addAction(QStringLiteral("acCommGrantPermission"), QString());
    m_grantAction->setToolTip(QStringLiteral("Включить пользователя в список доступа"));
    m_revokeAction = m_actions->addAction(QStringLiteral("acCommRevokePermission"), QString());
    m_revokeAction->setToolTip(QStringLiteral("Исключить пользователя"));

    // ChangePermission receives the letter last set as the keyword, from the grant row or from a
    // radio click.
    m_actions->setExecuteHandler(m_changeAction,
                                 [this] { m_lists->ChangePermission(ui::GetActionHelpKeyword(m_changeAction)); });
    m_actions->setExecuteHandler(m_grantAction, [this] { m_lists->GrantPermission(); });
    m_actions->setExecuteHandler(m_revokeAction, [this] { m_lists->ConfirmRevokePermission(); });
}

void TfrmPermition::setupUi()
{
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(createGrantPanel());
    splitter->addWidget(createUsersPanel());
    splitter->setChildrenCollapsible(false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
}

QWidget* TfrmPermition::createGrantPanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panel2"));
    panel->setMinimumWidth(100);

    m_grantGrid = new ui::DbGrid(&m_lists->dsetGrantPermission, panel);
    m_grantGrid->setObjectName(QStringLiteral("dbgdPermission"));
    m_grantGrid->setColumns(
        {ui::GridColumn::text(QStringLiteral("USERNAME_PERM"), QStringLiteral("Пользователь (Полномочия)"))});
    m_grantGrid->setColumnsFitWidth(true);

    m_changeButton = new QToolButton(panel);
    m_changeButton->setObjectName(QStringLiteral("bbtnChangePerm"));
    m_changeButton->setDefaultAction(m_changeAction);

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grantGrid, 1);
    layout->addWidget(createLetterGroup());
    layout->addWidget(m_changeButton, 0, Qt::AlignRight);
    return panel;
}

QGroupBox* TfrmPermition::createLetterGroup()
{
    m_letterGroup = new QGroupBox(QStringLiteral(" Назначить полномочия "));
    m_letterGroup->setObjectName(QStringLiteral("rgPermission"));
    m_letterButtons = new QButtonGroup(m_letterGroup);
    auto* layout = new QVBoxLayout(m_letterGroup);
    for (int item = 0; item < kLetterNames.size(); ++item) {
        auto* button = new QRadioButton(kLetterNames[item], m_letterGroup);
        // Object names take the letter, as in rgPermission_D for id 0.
        button->setObjectName(QStringLiteral("rgPermission_%1").arg(kLetters[item]));
        m_letterButtons->addButton(button, item);
        layout->addWidget(button);
    }
    return m_letterGroup;
}

QWidget* TfrmPermition::createUsersPanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panel1"));

    m_userGrid = new ui::DbGrid(&m_lists->dsetNotGrantedUsers, panel);
    m_userGrid->setObjectName(QStringLiteral("dbgdLevelSpec"));
    ui::GridColumn users = ui::GridColumn::text(QStringLiteral("FULL_NAME"), QStringLiteral("Остальные пользователи "));
    users.hint = QStringLiteral("Позиция");
    m_userGrid->setColumns({users});
    m_userGrid->setColumnsFitWidth(true);
    m_userGrid->setSearchPanelVisible(true);
    m_userGrid->setEmptyText(QStringLiteral("Элементы отсутствуют"));

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_userGrid);
    return panel;
}

void TfrmPermition::connectSignals()
{
    db::DataSet& grants = m_lists->dsetGrantPermission;
    connect(&grants, &db::DataSet::afterScroll, this, &TfrmPermition::dsrcGrantPermissionDataChange);
    connect(&grants, &db::DataSet::recordChanged, this, &TfrmPermition::dsrcGrantPermissionDataChange);
    connect(m_letterButtons, &QButtonGroup::idClicked, this, &TfrmPermition::rgPermissionClick);
    // A double click on a grant revokes it; one on another user grants them.
    connect(m_grantGrid, &ui::DbGrid::doubleClicked, this, [this] { m_actions->execute(m_revokeAction); });
    connect(m_userGrid, &ui::DbGrid::doubleClicked, this, [this] { m_actions->execute(m_grantAction); });
}

// Adds the panel to the parent's layout, first making a zero-margin vertical layout if there is
// none; with no parent the panel is left unplaced.
void TfrmPermition::placeInto(QWidget* parentControl)
{
    if (!parentControl)
        return;
    if (!parentControl->layout()) {
        auto* layout = new QVBoxLayout(parentControl);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    parentControl->layout()->addWidget(this);
}

void TfrmPermition::SetTarget(qint64 targetID, const TTargetTypeID& targetType)
{
    m_targetId = targetID;
    // An empty type keeps the current one; the datasets reopen at once, whether shown or not.
    if (!targetType.isEmpty())
        m_targetType = targetType;
    OpenDatasets();
}

void TfrmPermition::OpenDatasets()
{
    // The lists get the new target before opening, so the queries read that target.
    m_lists->SetTarget(m_targetType, m_targetId);
    m_lists->OpenDatasets();
}

void TfrmPermition::CloseDatasets()
{
    m_lists->CloseDatasets();
}

void TfrmPermition::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window coming back from the task bar is no new showing.
    if (!event->spontaneous())
        OnFrameVisibleChanged(true);
}

void TfrmPermition::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Only non-spontaneous hides close the datasets, matching showEvent.
    if (!event->spontaneous())
        OnFrameVisibleChanged(false);
}

void TfrmPermition::OnFrameVisibleChanged(bool showing)
{
    // Runs from a Qt event: a failure is shown once and ends here.
    ui::runAction(this, [this, showing] {
        if (showing)
            OpenDatasets();
        else
            CloseDatasets();
    });
}

// On a grants row move or change the row's letter is checked, kept as the keyword, and the change
// action's state is updated.
void TfrmPermition::dsrcGrantPermissionDataChange()
{
    const QString letter = m_lists->CurrentLetter();
    showLetter(letter);
    ui::SetActionHelpKeyword(m_changeAction, letter);
    updateChangeEnabled();
}

// Ids outside 0..4 are ignored; id 2 sets the keyword "W".
void TfrmPermition::rgPermissionClick(int item)
{
    if (item < 0 || item >= kLetters.size())
        return;
    ui::SetActionHelpKeyword(m_changeAction, kLetters.mid(item, 1));
    updateChangeEnabled();
}

void TfrmPermition::showLetter(const QString& letter)
{
    // An empty or unknown letter gives -1, for which the group has no button, so all buttons are
    // unchecked.
    const int item = letter.isEmpty() ? -1 : static_cast<int>(kLetters.indexOf(letter));
    if (QAbstractButton* button = m_letterButtons->button(item)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; no item at all needs the exclusivity off for a moment.
    m_letterButtons->setExclusive(false);
    for (QAbstractButton* button : m_letterButtons->buttons())
        button->setChecked(false);
    m_letterButtons->setExclusive(true);
}

void TfrmPermition::updateChangeEnabled()
{
    // Changing needs both a current grant row and a chosen letter.
    const bool hasGrant = m_lists->dsetGrantPermission.hasCurrentRow();
    ui::SetActionEnabled(m_changeAction, hasGrant && !ui::GetActionHelpKeyword(m_changeAction).isEmpty());
}

} // namespace common
