#pragma once

#include "gdata/GData.Module.h"
#include "ui/ActionList.h"

#include <QDialog>

class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace ui {
class DbGrid;
}

namespace gdata {

// The general-data editor of the module's issue: text fragments, loads, sheets and reference documents, one page
// each. Everything it changes is stored at once; it is read only for a user who may not change the issue.
class TGData_Edit : public QDialog {
    Q_OBJECT
public:
    explicit TGData_Edit(TGDataModule& module, QWidget* parent = nullptr);
    ~TGData_Edit() override;

    // Activates a page by number (another number leaves the first page).
    void ActivatePage(int page);
    bool IsEditable() const { return m_editable; }

    QTabWidget* PageControl = nullptr;
    QWidget* TabSheet_EditGDataText = nullptr;
    QWidget* tshLoads = nullptr;
    QWidget* TabSheet_Layout = nullptr;
    QWidget* TabSheet_RefDoc = nullptr;
    QLabel* lblReadOnly = nullptr;
    QPushButton* btnClose = nullptr;

    // --- Sheets, bill-of-materials names and reference documents
    // The one handler of the grid actions and double clicks (Tag 1, 2, 3 of a tool button picks the grid).
    void acExecuteAction(QObject* sender, QAction* action);
    void EnterDBGrid(ui::DbGrid* grid);
    void UpdateToolbars();
    void UpdateMenu();
    ui::DbGrid* CurrentDBGrid() const { return m_currentGrid; }
    // Shows and enables a tool button with its action-less state.
    static bool IsShown(const QToolButton* button);

    ui::ActionList aclTables;
    QAction* acAdd = nullptr;
    QAction* acCopy = nullptr;
    QAction* acEdit = nullptr;
    QAction* acDelete = nullptr;
    QMenu* ppmTables = nullptr;
    QToolButton* btnAddLayout = nullptr;
    QToolButton* btnCopyLayout = nullptr;
    QToolButton* btnEditLayout = nullptr;
    QToolButton* btnDeleteLayout = nullptr;
    QToolButton* btnAddSpec = nullptr;
    QToolButton* btnEditSpec = nullptr;
    QToolButton* btnDeleteSpec = nullptr;
    QToolButton* btnAddRefDoc = nullptr;
    QToolButton* btnEditRefDoc = nullptr;
    QToolButton* btnDEleteRefDoc = nullptr;
    ui::DbGrid* DBGrid_Layout = nullptr;
    ui::DbGrid* DBGrid_Spec = nullptr;
    ui::DbGrid* DBGrid_RefDoc = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupUi();
    void setupTablePages();
    QToolButton* addGridButton(QToolBar* bar, const QString& name, QAction* action, int tag);
    void runGridAction(QObject* sender, QAction* action);
    void pageChanged();

    TGDataModule& m_module;
    bool m_editable = false;
    ui::DbGrid* m_currentGrid = nullptr;
};

// Opens the editor modally on a page (0 fragments, 1 loads, 2 sheets, 3 reference documents), its bounds kept in
// the per-user settings.
void ShowGDataEdit(TGDataModule& module, int page, QWidget* parent);

} // namespace gdata
