#pragma once

#include "base/Result.h"
#include "gdata/GData.DM.h"
#include "gdata/GData.Module.h"
#include "ui/ActionList.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTreeWidget;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace ui {
class DbGrid;
class FieldBinder;
} // namespace ui

namespace gdata {

class TMemoTreeItem;
class TRichBodyEditor;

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

    // --- Text fragments
    void BuildMemoTree();
    // Writes the tree's order when it was rearranged: every node in display order, in one transaction. A failure
    // leaves the stored order as it was: a refusal of the server is raised to the caller, anything else shown.
    // False when the order was not stored.
    bool SaveMemoOrder();
    bool MemoTreeModified() const { return m_memoTreeModified; }
    void AddMemo(bool ask = true);
    void DeleteMemo();
    void MoveMemo(int direction);
    void SaveMemo();
    void CancelMemo();
    // Loads a body from a file (.rtf as it is, .doc and .docx converted) into the current fragment.
    void OpenBodyFile(const QString& fileName);
    void LoadMemoFromRtf(const QByteArray& rtf);
    // Writes what the body editor shows to an RTF file.
    void ExportBody(const QString& fileName);
    void UpdateActions();

    using FileChooser = std::function<QString(bool save)>;
    void SetFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    ui::ActionList aclRichEdit;
    QAction* acAddMemo = nullptr;
    QAction* acEditMemo = nullptr;
    QAction* acDeleteMemo = nullptr;
    QAction* acMemoMove = nullptr;
    QAction* acSaveMemo = nullptr;
    QAction* acCancelMemo = nullptr;
    QAction* acOpen = nullptr;
    QAction* acExport = nullptr;
    QToolButton* tbUp = nullptr;
    QToolButton* tbDown = nullptr;
    QToolButton* tbLeft = nullptr;
    QToolButton* tbRight = nullptr;
    QTreeWidget* twMemoTree = nullptr;
    QLineEdit* edUserNum = nullptr;
    QPlainTextEdit* mmHeader = nullptr;
    QCheckBox* chkPrintHeader = nullptr;
    TRichBodyEditor* reBody = nullptr;

    // --- Load tables and loads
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
    void UpdateLoadActions();
    void BuildLoadsTree();
    // What the picker of tables answers (tests replace it): the table and what to do with it.
    using LoadTableChooser = std::function<std::pair<qint64, int>(qint64 issueINumber)>;
    void SetLoadTableChooser(LoadTableChooser chooser) { m_chooseLoadTable = std::move(chooser); }
    using LoadEditor = std::function<void(int mode)>;
    void SetLoadEditor(LoadEditor editor) { m_editLoad = std::move(editor); }

    ui::ActionList aclLoadTable;
    QAction* acAddLoadTable = nullptr;
    QAction* acAddLoadTableFromList = nullptr;
    QAction* acLoadTableMoveUp = nullptr;
    QAction* acLoadTableMoveDown = nullptr;
    QAction* acDeleteLoadTable = nullptr;
    QAction* acSaveLoadsTable = nullptr;
    QAction* acCancelLoadsTable = nullptr;
    QAction* acNewLoad = nullptr;
    QAction* acEditLoad = nullptr;
    QAction* acCopyLoad = nullptr;
    QAction* acLoadMoveUp = nullptr;
    QAction* acLoadMoveDown = nullptr;
    QAction* acDelLoad = nullptr;
    QTreeWidget* twMemo2Loads = nullptr;
    ui::DbGrid* dbgdLoadTable = nullptr;
    ui::DbGrid* dbgdLoads = nullptr;
    QPlainTextEdit* mmCaption = nullptr;
    QPlainTextEdit* mmPref = nullptr;
    QPlainTextEdit* mmSuf = nullptr;
    QPlainTextEdit* mmMemoPref = nullptr;
    QPlainTextEdit* mmMemoSuf = nullptr;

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
    void setupMemoPage();
    void setupLoadsPage();
    void memoStateChanged();
    void memoRecordChanged();
    void showBody();
    void flushBody();
    TMemoPlace memoPlace(TMemoTreeItem& node, std::optional<int> position) const;
    // Shows a failed Status; true when it succeeded.
    static bool showFailure(const vn::Status& status);
    void storeNewMemoNumber(TMemoTreeItem& node);
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

    TGDataModule& m_module;
    bool m_editable = false;
    ui::DbGrid* m_currentGrid = nullptr;
    ui::FieldBinder* m_memoBinder = nullptr;
    bool m_memoTreeModified = false;
    bool m_bodyDirty = false;
    bool m_building = false;
    int m_lastPage = 0;
    int m_lastMemoState = 0;
    FileChooser m_chooseFile;
    LoadTableChooser m_chooseLoadTable;
    LoadEditor m_editLoad;
    bool m_loadsUnlocked = false;
    bool m_askingTable = false;
};

// Opens the editor modally on a page (0 fragments, 1 loads, 2 sheets, 3 reference documents), its bounds kept in
// the per-user settings.
void ShowGDataEdit(TGDataModule& module, int page, QWidget* parent);

} // namespace gdata
