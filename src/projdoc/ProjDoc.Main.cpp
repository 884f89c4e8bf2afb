/*
 * The register module's frame: the constructor builds widgets, actions and connections in a fixed
 * order and loads settings, and the destructor saves them. Focus entering a grid's view makes that
 * grid active: its box turns bold, the actions of its category are shown and enabled, and the row
 * rules are applied again. Scrolling the object decides whether the structure tab and the branche
 * and building boxes show, and gives the boxes captions from the level above. Six tool-bar buttons
 * mirror their actions through QAction::changed. Showing the frame opens the data, enters the
 * active grid and restores the position; hiding it deactivates the actions and saves the position.
 */
#include "projdoc/ProjDoc.Main.h"

#include "common/ControlUtils.h"
#include "common/DataUtils.h"
#include "projdoc/ProjDoc.DM.h"
#include "projdoc/ProjDoc.GroupBox.h"
#include "session/ClientManager.h"
#include "ui/ActionBoundary.h"
#include "ui/ActionList.h"
#include "ui/ActionUtils.h"
#include "ui/DbGrid.h"
#include "ui/DbGridView.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace projdoc {

namespace {

// A level name "X" gives the caption " X ". An empty or absent name falls back to the default
// caption.
QString nextLevelCaption(const db::DataSet& dataSet, const QString& fallback)
{
    const QString name = common::GetFieldValueDef(dataSet, QStringLiteral("CH_NEXT_LEVEL_NAME"), QString());
    return name.isEmpty() ? fallback : QStringLiteral(" %1 ").arg(name);
}

} // namespace

QString TProjDoc::GridName(TProjdocGridTag tag)
{
    // Indexed by tag, so the order must follow the tag values and a tag must be 0 to 6. The names
    // are also the action categories that DBGridEhControlEnter shows.
    static const QString names[] = {QStringLiteral("dbgdEhObject"),     QStringLiteral("dbgdEhBranche"),
                                    QStringLiteral("dbgdEhBuilding"),   QStringLiteral("dbgdIssues"),
                                    QStringLiteral("dbgdEhAssignment"), QStringLiteral("dbgdEhStady"),
                                    QStringLiteral("dbgdEhType")};
    return names[tag];
}

TProjDoc::TProjDoc(TProjDoc2_DM& dm, QWidget* parent)
    : session::TModuleFrame(parent)
    , m_dm(dm)
    , m_actions(new ui::ActionList(this))
{
    // setupUi comes first because every later step uses its widgets. Actions exist before
    // connectDataChanges and followToolBarActions, which look them up. LoadSettings runs last,
    // once all of these are in place.
    m_actions->setObjectName(QStringLiteral("actlst1"));
    setupUi();
    createFilterPanels();
    createFolderBars();
    m_renewTimer = new QTimer(this);
    m_renewTimer->setObjectName(QStringLiteral("tmrRenew"));
    // Each timeout runs inside runAction, like the other handlers here.
    connect(m_renewTimer, &QTimer::timeout, this, [this] { ui::runAction(this, [this] { tmrRenewTimer(); }); });
    setUpGridColumns();
    createActions();
    createContextMenu();
    connectSignals();
    connectDataChanges();
    followToolBarActions();
    LoadSettings();
}

TProjDoc::~TProjDoc()
{
    // Saving here also covers a frame that is destroyed while still shown.
    SaveSettings();
}

QAction* TProjDoc::action(const QString& objectName) const
{
    return m_actions->findAction(objectName);
}

void TProjDoc::connectSignals()
{
    // One context menu serves every grid and pops up at the click, mapped from the grid's
    // viewport.
    for (ui::DbGrid* grid : m_grids) {
        connect(grid->view(), &QWidget::customContextMenuRequested, this,
                [this, grid](const QPoint& pos) { m_contextMenu->popup(grid->view()->viewport()->mapToGlobal(pos)); });
    }
    // Double-click opens the row's directory in five grids; the stage and type grids are not
    // connected.
    for (TProjdocGridTag tag : {gObject, gBranche, gBuilding, gIsuies, gAssignment}) {
        connect(m_grids[tag], &ui::DbGrid::doubleClicked, this,
                [this] { ui::runAction(this, [this] { actOpenDirectoryExecute(); }); });
    }
    for (TProjdocGridTag tag : {gObject, gIsuies, gAssignment}) {
        ui::DbGrid* grid = m_grids[tag];
        // Only these three grids have their sorts kept, matching the grids that get layouts.
        connect(grid, &ui::DbGrid::sortMarkingChanged, this, [this, grid] { DBGridEhSortMarkingChanged(grid); });
    }
    connect(m_issueTabs, &QTabWidget::currentChanged, this,
            [this] { ui::runAction(this, [this] { ShowIssuedFolder(); }); });
    connect(m_structurePages, &QTabWidget::currentChanged, this,
            [this] { ui::runAction(this, [this] { pcBrancheBuildingChange(); }); });
    connect(&dm(), &TProjDoc2_DM::showIssuedFolderRequested, this, &TProjDoc::ShowIssuedFolder);
    connect(&dm(), &TProjDoc2_DM::showAssignmentFolderRequested, this, &TProjDoc::ShowAssignmentFolder);
}

bool TProjDoc::eventFilter(QObject* watched, QEvent* event)
{
    // Only focus events on a grid's view are handled. The event still goes to the base class, so
    // nothing is consumed.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        for (ui::DbGrid* grid : m_grids) {
            if (grid->view() != watched)
                continue;
            if (event->type() == QEvent::FocusIn)
                DBGridEhControlEnter(grid);
            else
                DBGridEhControlExit(grid);
        }
    }
    return session::TModuleFrame::eventFilter(watched, event);
}

// --- Active grid -----------------------------------------------------------------------------------------------------

void TProjDoc::SetBoxBold(TProjdocGridTag tag, bool bold)
{
    TGroupBox* box = m_boxes[tag];
    QFont font = box->font();
    font.setBold(bold);
    box->setFont(font);
    // The grid inside keeps its own look.
    for (QWidget* child : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QFont plain = child->font();
        plain.setBold(false);
        child->setFont(plain);
    }
}

void TProjDoc::DBGridEhControlEnter(ui::DbGrid* grid)
{
    // The grid's Tag property holds its TProjdocGridTag.
    const auto tag = static_cast<TProjdocGridTag>(grid->property("Tag").toInt());
    if (m_activeGridTag != tag)
        SetBoxBold(m_activeGridTag, false);
    m_activeGridTag = tag;
    SetBoxBold(tag, true);
    // The rules' setKeptIfVisible relies on this: an action stays visible only if the category of
    // the grid just entered showed it.
    ui::ShowActionsByCategory(*m_actions, grid->objectName());
    ui::EnableActionsByCategory(*m_actions, grid->objectName());
    // Entering a grid must not offer what the current rows do not allow.
    ui::runAction(this, [this] { applyRowRules(); });
}

void TProjDoc::DBGridEhControlExit(ui::DbGrid* grid)
{
    Q_UNUSED(grid);
    // m_activeGridTag is kept, so the rules and activateActiveGrid still refer to the last grid
    // entered.
    SetBoxBold(m_activeGridTag, false);
}

void TProjDoc::activateActiveGrid()
{
    ui::DbGrid* grid = m_grids[m_activeGridTag];
    grid->view()->setFocus(Qt::OtherFocusReason);
    // Without an active window there is no focus event: enter the grid all the same.
    if (!grid->view()->hasFocus())
        DBGridEhControlEnter(grid);
}

// --- Current object, branche, building ---------------------------------------------------------------------------

void TProjDoc::OnScrollObject()
{
    const db::DataSet& objects = dm().dsetObject;
    // Each flag must equal 1. With no current row both are false.
    const bool branches = objects.hasCurrentRow() && objects.fieldValue(u"F_BRANCHE_AVAILBLE").toInt64() == 1;
    const bool buildings = objects.hasCurrentRow() && objects.fieldValue(u"F_BUILDING_AVAILBLE").toInt64() == 1;
    const int structureTab = m_structurePages->indexOf(m_structurePage);
    // With neither level available, the stages page is activated and the structure tab is hidden.
    if (!branches && !buildings) {
        common::ActivateTabSheet(m_stagesPage);
        m_structurePages->setTabVisible(structureTab, false);
    } else {
        m_structurePages->setTabVisible(structureTab, true);
    }
    // showBranches runs only when the branches' visibility changes, so repeated scrolling does not
    // overwrite the kept building height.
    if (m_boxes[gBranche]->isVisibleTo(m_structurePage) != branches)
        showBranches(branches);
    m_boxes[gBuilding]->setVisible(buildings);
    // The handle between the boxes shows only when both are visible.
    m_brancheBuildingSplitter->handle(1)->setVisible(buildings && branches);
    m_boxes[gBranche]->setTitle(nextLevelCaption(objects, QStringLiteral(" Очереди ")));
    UpdateMainToolbar();
    refillGroupList();
}

// The building box fills the page while the branches are hidden and gets its height back when they return.
void TProjDoc::showBranches(bool show)
{
    // Showing with a 600 px page and no kept height gives a building of 300. With splitter sizes
    // {0, 500} the total stays 500, so the result is {200, 300}. Hiding keeps the building part's
    // current size.
    const QList<int> sizes = m_brancheBuildingSplitter->sizes();
    if (show) {
        const int half = m_structurePages->height() / 2;
        const int building = m_buildingHeightKept >= 0 ? m_buildingHeightKept : half;
        m_buildingHeightKept = -1;
        m_boxes[gBranche]->setVisible(true);
        const int total = std::max(sizes.value(0) + sizes.value(1), building + 1);
        m_brancheBuildingSplitter->setSizes({total - building, building});
    } else {
        m_buildingHeightKept = sizes.value(1);
        m_boxes[gBranche]->setVisible(false);
    }
}

void TProjDoc::OnScrollBranche()
{
    m_boxes[gBuilding]->setTitle(nextLevelCaption(dm().dsetBranche, QStringLiteral(" Здания ")));
    UpdateMainToolbar();
}

void TProjDoc::OnScrollBuilding()
{
    m_boxes[gIsuies]->setTitle(nextLevelCaption(dm().dsetBuilding, QStringLiteral(" Альбомы ")));
    UpdateMainToolbar();
}

void TProjDoc::pcBrancheBuildingChange()
{
    // The issue view follows the page: the structure page gives isByBuilding, and any other page
    // gives isByStadyTypes.
    dm().SetIssueView(m_structurePages->currentWidget() == m_structurePage ? isByBuilding : isByStadyTypes);
}

// --- Tool bar --------------------------------------------------------------------------------------------------------

namespace {

// The tool-bar buttons and the actions they run.
const std::pair<const char*, const char*> kToolBarActions[] = {
    {"btnCreateObject", "acCreateObject"},         {"btnCreateBranche", "acCreateBranche"},
    {"btnCreateBuilding", "acCreateBuilding"},     {"btnCreateAlbum", "acCreateAlbum"},
    {"btnCreateNextIssued", "acCreateNextIssued"}, {"btnCreateAssignment", "acCreateAssignment"},
};

} // namespace

// A button does what its action does, so it is enabled only while the action is (the row's letter and status and
// the active grid decide) and the level above has a current row: never enabled and then silent.
void TProjDoc::UpdateMainToolbar()
{
    const std::pair<QToolButton*, bool> buttons[] = {
        {m_createObjectButton, true},
        {m_createBrancheButton, dm().dsetObject.hasCurrentRow()},
        {m_createBuildingButton, dm().dsetBranche.hasCurrentRow()},
        {m_createAlbumButton, dm().dsetBuilding.hasCurrentRow()},
        {m_createNextIssueButton, dm().dsetIssued.hasCurrentRow()},
        {m_createAssignmentButton, dm().dsetObject.hasCurrentRow()},
    };
    for (const auto& [button, row] : buttons)
        button->setEnabled(row && ui::GetActionEnabled(toolBarAction(button)));
}

QAction* TProjDoc::toolBarAction(const QToolButton* button) const
{
    // The match is by the button's objectName. A button not in kToolBarActions gets nullptr.
    for (const auto& [buttonName, actionName] : kToolBarActions) {
        if (button->objectName() == QLatin1String(buttonName))
            return action(QString::fromLatin1(actionName));
    }
    return nullptr;
}

void TProjDoc::followToolBarActions()
{
    for (QToolButton* button : {m_createObjectButton, m_createBrancheButton, m_createBuildingButton,
                                m_createAlbumButton, m_createNextIssueButton, m_createAssignmentButton})
        connect(toolBarAction(button), &QAction::changed, this, &TProjDoc::UpdateMainToolbar);
}

// A click runs the button's action as the action itself would run: only while it is enabled and the list is not
// suspended. The focus stays where it was, and so do the active grid and the action states.
void TProjDoc::btnMainToolBarClick(QToolButton* button)
{
    // A button without an action does nothing but still updates the titles.
    if (QAction* run = toolBarAction(button))
        m_actions->execute(run);
    UpdateTitles();
}

// --- Life cycle ------------------------------------------------------------------------------------------------------

void TProjDoc::OpenDataSets()
{
    m_dm.OpenDataSets();
}

void TProjDoc::showingChanged(bool showing)
{
    // settingsChanged reads this to skip refreshing the folders while the frame is hidden.
    m_showing = showing;
    if (showing) {
        // The data sets are opened only with a connected session.
        ui::runAction(this, [this] {
            if (const session::TClientManager* session = dm().Context().session; session && session->Connected())
                OpenDataSets();
        });
        ui::SetActionListActive(*m_actions, true);
        // The active grid is entered after the action list is active, so the rules apply to live
        // actions. The position is restored after the data sets were opened.
        activateActiveGrid();
        ui::runAction(this, [this] {
            RestorePosition();
            ShowAssignmentFolder();
            ShowIssuedFolder();
        });
    } else {
        ui::SetActionListActive(*m_actions, false);
        // Saved on hiding as well as in SaveSettings, so the current rows and layouts survive a
        // frame that stays open.
        SavePosition();
    }
    UpdateTitles();
    UpdateMainToolbar();
}

void TProjDoc::settingsChanged()
{
    // A hidden frame shows its folders again when it is next shown.
    if (!m_showing)
        return;
    ShowAssignmentFolder();
    ShowIssuedFolder();
}

void TProjDoc::UpdateTitles()
{
    // For now the titles are only the filter marks.
    UpdateFilterMarks();
}

} // namespace projdoc
