#pragma once

#include "db/Value.h"
#include "projdoc/ProjDoc.Types.h"
#include "session/ModuleFrame.h"

#include <QString>

#include <array>

class QAction;
class QMenu;
class QSplitter;
class QTabWidget;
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

class TGroupBox;
class TProjDoc2_DM;

// The module "Проектная документация": the register object > branche > building > album > issue and the customer
// assignments of an object, in seven grids over the lists of the register's data module. Entering a grid shows and
// enables the actions of that grid only (their category names the grid), so Ins, Del, F2 and Enter always reach
// the active grid's action; each action is then narrowed by the current row's status and the user's access letter.
// Every change goes through the data module, the record editors or the handbook window.
//
// The filters, the folder lists, the issue tabs and what the module keeps between sessions belong to the hooks
// marked below (FilterObject, ShowIssuedFolder, ShowAssignmentFolder, UpdateFilterMarks, the position routines).
class TProjDoc : public session::TModuleFrame {
    Q_OBJECT
public:
    explicit TProjDoc(QWidget* parent = nullptr);
    ~TProjDoc() override;

    void showingChanged(bool showing) override;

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

    TProjdocGridTag ActiveGridTag() const { return FActiveGridTag; }
    ui::ActionList& Actions() const { return *m_actions; }
    QAction* action(const QString& objectName) const;
    ui::DbGrid* Grid(TProjdocGridTag tag) const { return m_grids[tag]; }
    TGroupBox* GroupBox(TProjdocGridTag tag) const { return m_boxes[tag]; }
    QMenu* ContextMenu() const { return ppmProjDoc; }
    common::TfrmPermition* PermitionFrame() const { return FfrmPermition; }

    static QString GridName(TProjdocGridTag tag);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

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

    // Hooks of the filters, folders and kept settings.
    void UpdateFilterMarks();
    void FilterObject();
    void LoadSettings();
    void SaveSettings();
    void SavePosition();
    void RestorePosition();

    TProjDoc2_DM& dm() const;

    TProjdocGridTag FActiveGridTag = gObject;
    common::TfrmPermition* FfrmPermition = nullptr;

    ui::ActionList* m_actions = nullptr;
    QMenu* ppmProjDoc = nullptr;
    std::array<ui::DbGrid*, 7> m_grids{};
    std::array<TGroupBox*, 7> m_boxes{};

    QToolBar* m_toolBar = nullptr;
    QToolButton* btnCreateObject = nullptr;
    QToolButton* btnCreateBranche = nullptr;
    QToolButton* btnCreateBuilding = nullptr;
    QToolButton* btnCreateAlbum = nullptr;
    QToolButton* btnCreateNextIssued = nullptr;
    QToolButton* btnCreateAssignment = nullptr;

    QSplitter* m_mainSplitter = nullptr;
    QWidget* pnlLeft = nullptr;
    QWidget* pnlRight = nullptr;
    QSplitter* splAssigment = nullptr;
    QWidget* pnlObjectBrancheBuilding = nullptr;
    QSplitter* splBranche = nullptr;
    QTabWidget* pcBrancheBuilding = nullptr;
    QWidget* tshStadyTypes = nullptr;
    QWidget* tshStructure = nullptr;
    QSplitter* splBranchBuilding = nullptr;
    QSplitter* m_assignmentSplitter = nullptr;
    TGroupBox* gbAssigmFolder = nullptr;
    ui::ShellListView* lvAssignment = nullptr;
    QSplitter* m_issueSplitter = nullptr;
    QTabWidget* pcIssues = nullptr;
    QWidget* tshIssueFolder = nullptr;
    QWidget* tshPDFViewer = nullptr;
    QWidget* tshIssueTotal = nullptr;
    QWidget* tshPermition = nullptr;
    ui::ShellListView* lvIssued = nullptr;

    // The building box's height while the branches were shown, kept while it fills the page (-1: none).
    int m_buildingHeightKept = -1;
    bool m_showing = false;
};

// The register module while it exists (the last one created), else null.
TProjDoc* GetProjDocFrame();

} // namespace projdoc
