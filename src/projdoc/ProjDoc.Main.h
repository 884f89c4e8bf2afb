#pragma once

#include "db/Value.h"
#include "projdoc/ProjDoc.Types.h"
#include "session/ModuleFrame.h"

#include <QString>

#include <array>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QSplitter;
class QTabWidget;
class QTextEdit;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;

namespace common {
class TfrmPermition;
}

namespace db {
class DataSet;
}

namespace ui {
class ActionList;
class DbGrid;
class ShellListView;
} // namespace ui

namespace projdoc {

class TFilterDock;
class TGroupBox;
class TPdfView;
class TProjDoc2_DM;

// Which control changed a filter: it decides which filter settings are written.
enum class TFilterOrigin { Frame, Text, Status, Fact, Max, AlbumFact, Clear };

// The module "Проектная документация": the register object > branche > building > album > issue and the customer
// assignments of an object, in seven grids over the lists of the register's data module. Entering a grid shows and
// enables the actions of that grid only (their category names the grid), so Ins, Del, F2 and Enter always reach
// the active grid's action; each action is then narrowed by the current row's status and the user's access letter.
// Every change goes through the data module, the record editors or the handbook window.
//
// Under the grids lie collapsible filter panels; under the issue grid the tabs of the issue's folder, its PDF files,
// its summary and the album's permissions. Filters, sizes, layouts and current rows are kept between sessions.
class TProjDoc : public session::TModuleFrame {
    Q_OBJECT
public:
    // The frame works on dm, which must outlive it.
    explicit TProjDoc(TProjDoc2_DM& dm, QWidget* parent = nullptr);
    ~TProjDoc() override;

    void showingChanged(bool showing) override;
    // The folder panes follow a work folder changed in the settings.
    void settingsChanged() override;

    // The filter marks of the group boxes.
    void UpdateTitles();
    // Enables the tool-bar buttons by the lists that have a current row.
    void UpdateMainToolbar();
    // Reactions to a new current object, branche and building.
    void OnScrollObject();
    void OnScrollBranche();
    void OnScrollBuilding();

    // The folder lists of the current assignment and issue (the folders part of the module fills them).
    void ShowAssignmentFolder();
    void ShowIssuedFolder();

    // What entering and leaving a grid does (its focus-in and focus-out).
    void DBGridEhControlEnter(ui::DbGrid* grid);
    void DBGridEhControlExit(ui::DbGrid* grid);

    TProjdocGridTag ActiveGridTag() const { return m_activeGridTag; }
    ui::ActionList& Actions() const { return *m_actions; }
    QAction* action(const QString& objectName) const;
    ui::DbGrid* Grid(TProjdocGridTag tag) const { return m_grids[tag]; }
    TGroupBox* GroupBox(TProjdocGridTag tag) const { return m_boxes[tag]; }
    QMenu* ContextMenu() const { return m_contextMenu; }
    common::TfrmPermition* PermitionFrame() const { return m_permition; }

    static QString GridName(TProjdocGridTag tag);

    // The pause in typing after which the object-name filter reopens the objects.
    static constexpr int kNameFilterDelayMs = 400;
    // Runs a pending object-name filter now (the end of the pause).
    void FlushObjectNameFilter();
    QTimer* RenewTimer() const { return m_renewTimer; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Layout.
    void setupUi();
    QToolBar* createToolBar();
    QWidget* createLeftPanel();
    QWidget* createObjectBrancheBuilding();
    QTabWidget* createBrancheBuildingPages();
    QWidget* createAssignmentBox();
    QWidget* createRightPanel();
    QTabWidget* createIssueTabs();
    TGroupBox* createGridBox(TProjdocGridTag tag, const QString& boxName, const QString& caption, ui::DbGrid* grid);
    ui::DbGrid* createGrid(TProjdocGridTag tag, db::DataSet* dataSet);
    void setUpGridColumns();
    QToolButton* createToolButton(const QString& name, const QString& hint, const QString& picture);

    // Actions.
    void createActions();
    QAction* newAction(const QString& name, const QString& caption, const QString& category, const QString& picture,
                       void (TProjDoc::*handler)());
    void createObjectActions();
    void createBrancheBuildingActions();
    void createIssueActions();
    void createAssignmentActions();
    void createFreeActions();
    void createContextMenu();
    void connectSignals();
    void connectDataChanges();

    // Action handlers.
    void acCreateObjectExecute();
    void acEditObjectExecute();
    void actFreeObjectExecute();
    void acMoveObjectToArchiveExecute();
    void acBackObjectFromArchiveExecute();
    void acGetCopiesExecute();
    void actOpenDirectoryExecute();
    void acCreateBrancheExecute();
    void acEditBrancheExecute();
    void acDeleteBrancheExecute();
    void acCreateBuildingExecute();
    void acEditBuildingExecute();
    void acDeleteBuildingExecute();
    void acShowGroupAlbumInsertExecute();
    void acCreateAlbumExecute();
    void acEditAlbumExecute();
    void acDeleteIssuedExecute();
    void acCreateNextIssuedExecute();
    void acCommentIssueExecute();
    void acSetIssued2WorkExecute();
    void acMoveIssueToArchiveExecute();
    void acBackIssueFromArchiveExecute();
    void acSyncExecute();
    void acShowGeneralDataFormExecute();
    void acNewPrintBillExecute();
    void acShowWorkTimeExecute();
    void acShowSpecExecute();
    void acCreateOrderExecute();
    void acEditOrderExecute();
    void acCreateAssignmentExecute();
    void acEditAssignmentExecute();
    void acFilterOrderExecute();
    void acIssuesExecute();
    void acReFreshAllExecute();
    void runMainWindowAction(const QString& name);
    void moveToArchive(const QString& procedure, const QString& kind, db::DataSet& dataSet);
    void relocateStagesAndTypes(const db::Value& stage, const db::Value& type);
    void refillGroupList();

    // Tool bar.
    void btnMainToolBarClick(QToolButton* button);
    QAction* toolBarAction(const QToolButton* button) const;
    void followToolBarActions();

    // Rules of the current rows.
    void dsrcObjectDataChange();
    void dsrcBrancheDataChange();
    void dsrcBuildingDataChange();
    void dsrcIssuedDataChange();
    void dsrcAssignmentDataChange();
    void dsrcObjectTypesDataChange();
    void applyObjectRules();
    void applyIssueRules();
    void applyAssignmentRules();
    void applyLevelRules();
    void applyRowRules();
    void keepCurrentIssue();
    QString objectLetter() const;
    void setKeptIfVisible(const QString& name, bool p, bool enabled);
    void setEnabled(const QString& name, bool enabled);

    // Structure page and issue view.
    void pcBrancheBuildingChange();
    void showBranches(bool show);
    void SetBoxBold(TProjdocGridTag tag, bool bold);

    // Life cycle.
    void OpenDataSets();
    void activateActiveGrid();

    // Filters.
    void createFilterPanels();
    TFilterDock* addFilterDock(TProjdocGridTag tag, QWidget* panel, const QString& dockName, int height);
    QWidget* createObjectFilterPanel();
    QWidget* createIssuedFilterPanel();
    QWidget* createTaskFilterPanel();
    QCheckBox* newFactBox(const QString& name, QWidget* parent);
    void connectFilters();
    void FillStatusCombos();
    void UpdateFilterMarks();
    void FilterObject(TFilterOrigin origin = TFilterOrigin::Frame);
    void FilterBranche();
    void FilterBuilding();
    void FilterIssued(TFilterOrigin origin = TFilterOrigin::Frame);
    void btnClearObjectFilterClick();
    void btnClearIssuedFilterClick();
    void btnEraseOrderGroupClick();
    bool objectFilterSet() const;
    bool issuedFilterSet() const;

    // Folders and issue tabs.
    void createFolderBars();
    QWidget* folderBar(const QString& actionName, ui::ShellListView* list);
    bool canChangeFolderOf(TProjdocGridTag tag) const;
    QString currentFolder(const db::DataSet& dataSet, QStringView column) const;
    void showFolderList(ui::ShellListView* list, const QString& folder);
    void acBackIssueDirectoryExecute();
    void acBackAssDirectoryExecute();
    void goBack(ui::ShellListView* list);
    void setListViewStyle(int style);
    ui::ShellListView* GetFocusedShellList() const;
    void DoOnEndColumnResize(ui::ShellListView* list, int column);
    void followFolderRights();
    void showPdfFiles();
    void showIssueTotal();

    // Kept settings.
    struct SizeSetting;
    std::vector<SizeSetting> sizeSettings();
    void LoadSettings();
    void loadSizes();
    bool isCurrentUser(qint64 userId) const;
    // The pane sizes, once the frame has its size: shares of it, then those kept.
    void placeSizes();
    void loadFilterSettings();
    void applyLayouts();
    void SaveSettings();
    void SavePosition();
    void RestorePosition();
    void tmrRenewTimer();
    void DBGridEhSortMarkingChanged(ui::DbGrid* grid);

    TProjDoc2_DM& dm() const { return m_dm; }

    TProjDoc2_DM& m_dm;
    TProjdocGridTag m_activeGridTag = gObject;
    common::TfrmPermition* m_permition = nullptr;

    ui::ActionList* m_actions = nullptr;
    QMenu* m_contextMenu = nullptr;
    std::array<ui::DbGrid*, 7> m_grids{};
    std::array<TGroupBox*, 7> m_boxes{};

    QToolBar* m_toolBar = nullptr;
    QToolButton* m_createObjectButton = nullptr;
    QToolButton* m_createBrancheButton = nullptr;
    QToolButton* m_createBuildingButton = nullptr;
    QToolButton* m_createAlbumButton = nullptr;
    QToolButton* m_createNextIssueButton = nullptr;
    QToolButton* m_createAssignmentButton = nullptr;

    QSplitter* m_mainSplitter = nullptr;
    QWidget* m_leftPanel = nullptr;
    QWidget* m_rightPanel = nullptr;
    QSplitter* m_structureAssignmentSplitter = nullptr;
    QWidget* m_structurePanel = nullptr;
    QSplitter* m_objectStructureSplitter = nullptr;
    QTabWidget* m_structurePages = nullptr;
    QWidget* m_stagesPage = nullptr;
    QWidget* m_structurePage = nullptr;
    QSplitter* m_brancheBuildingSplitter = nullptr;
    QSplitter* m_assignmentSplitter = nullptr;
    TGroupBox* m_assignmentFolderBox = nullptr;
    ui::ShellListView* m_assignmentFolder = nullptr;
    QSplitter* m_issueSplitter = nullptr;
    QTabWidget* m_issueTabs = nullptr;
    QWidget* m_issueFolderPage = nullptr;
    QWidget* m_pdfPage = nullptr;
    QWidget* m_issueTotalPage = nullptr;
    QWidget* m_permitionPage = nullptr;
    ui::ShellListView* m_issueFolder = nullptr;
    TPdfView* m_pdfView = nullptr;
    QTextEdit* m_issueTotal = nullptr;

    QLineEdit* m_objectNameFilter = nullptr;
    QComboBox* m_objectStatusFilter = nullptr;
    QCheckBox* m_objectFactFilter = nullptr;
    QCheckBox* m_brancheFactFilter = nullptr;
    QCheckBox* m_buildingFactFilter = nullptr;
    QComboBox* m_issueStatusFilter = nullptr;
    QCheckBox* m_lastIssueFilter = nullptr;
    QCheckBox* m_albumFactFilter = nullptr;
    QComboBox* m_groupFilter = nullptr;
    std::array<TFilterDock*, 7> m_filterDocks{};
    QTimer* m_nameFilterPause = nullptr;
    QTimer* m_renewTimer = nullptr;

    // The building box's height while the branches were shown, kept while it fills the page (-1: none).
    int m_buildingHeightKept = -1;
    // The pane sizes to keep, by setting name: read at the start or dragged by the user since; only these are
    // written at the end. They are put in place once the frame has its size.
    std::map<QString, int> m_keptSizes;
    bool m_sizesPlaced = false;
    bool m_showing = false;
};

} // namespace projdoc
