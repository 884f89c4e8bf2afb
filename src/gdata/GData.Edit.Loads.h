#pragma once

#include "ui/ActionList.h"

#include <QWidget>

#include <functional>
#include <utility>

class QAction;
class QPlainTextEdit;
class QTreeWidget;

namespace ui {
class DbGrid;
} // namespace ui

namespace gdata {

class TGData_DM;
class TGDataSets;

// The loads page of the general-data editor: the fragments, the load tables of the current fragment with their
// texts, and the loads of the current table. Its widgets keep the object names the editor always had
// (twMemo2Loads, dbgdLoadTable, acAddLoadTable...).
class TLoadsPage : public QWidget {
    Q_OBJECT
public:
    TLoadsPage(TGData_DM& dm, bool editable, QWidget* parent);

    // The permission to change the loads of the current table (a shared table asks once per visit).
    bool CanEditLoads();
    void AddLoadTable();
    void AddLoadTableFromList();
    void DeleteLoadTable();
    void MoveLoadTable(int direction);
    void NewLoad();
    void EditLoad();
    void CopyLoad();
    void MoveLoad(int direction);
    void DeleteLoad();
    void BuildLoadsTree();
    // The page is the one shown: its actions and keys work.
    void SetActive(bool active);
    void UpdateLoadActions();

    // What the picker of tables answers: the table and what to do with it.
    using LoadTableChooser = std::function<std::pair<qint64, int>(qint64 issueINumber)>;
    void SetLoadTableChooser(LoadTableChooser chooser) { m_chooseLoadTable = std::move(chooser); }
    // Opens the load dialog (mode 0 new, 2 change).
    using LoadEditor = std::function<void(int mode)>;
    void SetLoadEditor(LoadEditor editor) { m_editLoad = std::move(editor); }

private:
    void setupActions();
    void setupWidgets();
    void connectData();

    TGData_DM& m_dm;
    TGDataSets& m_data;
    const bool m_editable;
    bool m_active = false;
    ui::ActionList m_actions;
    QAction* m_addTable = nullptr;
    QAction* m_linkTable = nullptr;
    QAction* m_tableUp = nullptr;
    QAction* m_tableDown = nullptr;
    QAction* m_deleteTable = nullptr;
    QAction* m_saveTable = nullptr;
    QAction* m_cancelTable = nullptr;
    QAction* m_newLoad = nullptr;
    QAction* m_editLoadAction = nullptr;
    QAction* m_copyLoad = nullptr;
    QAction* m_loadUp = nullptr;
    QAction* m_loadDown = nullptr;
    QAction* m_deleteLoad = nullptr;
    QTreeWidget* m_fragments = nullptr;
    ui::DbGrid* m_tables = nullptr;
    ui::DbGrid* m_loads = nullptr;
    QPlainTextEdit* m_caption = nullptr;
    QPlainTextEdit* m_prefix = nullptr;
    QPlainTextEdit* m_suffix = nullptr;
    QPlainTextEdit* m_fragmentPrefix = nullptr;
    QPlainTextEdit* m_fragmentSuffix = nullptr;
    LoadTableChooser m_chooseLoadTable;
    LoadEditor m_editLoad;
    bool m_building = false;
    bool m_loadsUnlocked = false;
    bool m_askingTable = false;
};

} // namespace gdata
