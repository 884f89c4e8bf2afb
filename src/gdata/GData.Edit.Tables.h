#pragma once

#include "ui/ActionList.h"

#include <QWidget>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;

namespace ui {
class DbGrid;
} // namespace ui

namespace gdata {

class TGData_DM;
class TGDataSets;

// The grids of the sheets and reference-document pages; a tool button's "tag" names its grid.
enum class TGridKind { Sheets = 1, BomNames = 2, RefDocs = 3 };
// Opens the record dialog of a grid's current row in a mode of TGDataRecordDialog (dmAdd ... dmDelete).
using RecordOpener = std::function<void(TGridKind kind, int mode, QWidget* parent)>;

// A page of grids whose rows are changed in record dialogs: the four grid actions (acAdd, acCopy, acEdit, acDelete)
// with their keys and context menu, tool buttons that name their grid, and the one handler of actions, buttons and
// double clicks.
class TGridPage : public QWidget {
    Q_OBJECT
public:
    // The handler of the grid actions and double clicks (a tool button's tag picks the grid).
    void acExecuteAction(QObject* sender, QAction* action);
    void EnterDBGrid(ui::DbGrid* grid);
    ui::DbGrid* CurrentDBGrid() const { return m_currentGrid; }
    void UpdateToolbars();
    // The page is the one shown: its actions and keys work.
    void SetActive(bool active);

protected:
    TGridPage(TGData_DM& dm, bool editable, RecordOpener openRecord, const QString& objectName, QWidget* parent);

    QToolButton* addGridButton(QToolBar* bar, const QString& name, QAction* action, TGridKind kind);
    ui::DbGrid* addGrid(TGridKind kind, QWidget* parent, const QString& objectName);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Shows the tool buttons as the rows allow.
    virtual void updateButtons() = 0;

    TGDataSets& m_data;
    const bool m_editable;
    QAction* m_add = nullptr;
    QAction* m_copy = nullptr;
    QAction* m_edit = nullptr;
    QAction* m_delete = nullptr;

private:
    void setupActions();
    void connectData();
    void updateMenu();
    void runGridAction(QObject* sender, QAction* action);
    TGridKind kindOf(const ui::DbGrid* grid) const;

    TGData_DM& m_dm;
    RecordOpener m_openRecord;
    ui::ActionList m_actions;
    QMenu* m_menu = nullptr;
    std::vector<std::pair<TGridKind, ui::DbGrid*>> m_grids;
    ui::DbGrid* m_currentGrid = nullptr;
};

// The sheets with the bill-of-materials names of the current sheet below.
class TSheetsPage : public TGridPage {
    Q_OBJECT
public:
    TSheetsPage(TGData_DM& dm, bool editable, RecordOpener openRecord, QWidget* parent);

private:
    void updateButtons() override;

    QToolButton* m_addSheet = nullptr;
    QToolButton* m_copySheet = nullptr;
    QToolButton* m_editSheet = nullptr;
    QToolButton* m_deleteSheet = nullptr;
    QToolButton* m_addBomName = nullptr;
    QToolButton* m_editBomName = nullptr;
    QToolButton* m_deleteBomName = nullptr;
};

// The reference and attached documents.
class TRefDocPage : public TGridPage {
    Q_OBJECT
public:
    TRefDocPage(TGData_DM& dm, bool editable, RecordOpener openRecord, QWidget* parent);

private:
    void updateButtons() override;

    QToolButton* m_addDocument = nullptr;
    QToolButton* m_editDocument = nullptr;
    QToolButton* m_deleteDocument = nullptr;
};

} // namespace gdata
