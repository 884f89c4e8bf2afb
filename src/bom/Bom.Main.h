#pragma once

#include "bom/Bom.DM.h"
#include "session/ModuleFrame.h"
#include "ui/ActionList.h"

#include <QPoint>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QDialog;
class QDropEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSlider;
class QSplitter;
class QTableView;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace ui {
class DbGrid;
class FieldBinder;
} // namespace ui

namespace bom {

// The element of a tree node: the element, its container (-1 at the top) and the occurrence (-1 for the root).
struct TElementInfo {
    qint64 ElementId = -1;
    qint64 ParentElementId = -1;
    qint64 ElementInIssueId = -1;
};

// The module "Спецификация": the bill of materials of the issue of the local setting "IssueId". On the left the
// tree of the issue's occurrences ("Состав", read lazily, a collapsed node again at every expansion), on the right
// the grid of the children of the selected node and, under it, the property pages of the current element, where it
// is edited and saved. Grid rows dragged onto a tree node are moved, copied or linked there.
//
// Below W on the issue's album the module only shows; an issue the user may not see shows nothing.
class TfrmSpec : public session::TModuleFrame {
    Q_OBJECT
public:
    // The drop operations as the drag carries them.
    enum class TDropCursor { None = -12, Move = -19, Copy = -16, Link = -9 };

    explicit TfrmSpec(TdmSpec& dm, QWidget* parent = nullptr);
    ~TfrmSpec() override;

    void showingChanged(bool showing) override;

    TdmSpec& DM() const { return m_dm; }
    const TSpecIssue& Issue() const { return m_issue; }
    QTreeWidget& Tree() const { return *m_tree; }
    ui::DbGrid& LevelGrid() const { return *m_levelGrid; }
    ui::ActionList& Actions() { return m_actions; }
    QComboBox& ConfigCombo() const { return *m_configCombo; }
    QMenu& TreeMenu() const { return *m_treeMenu; }
    QString SpecConfig() const { return m_config; }
    void SetSpecConfig(const QString& config);
    // What the open dialog of "Вставить из файла" answers (the dialog itself by default; empty: nothing chosen).
    void SetFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }
    // Runs the formula dialog modally; QDialog::exec unless a test put its own run here.
    void SetExecDialog(std::function<int(QDialog&)> exec) { m_execDialog = std::move(exec); }

    // The node of an occurrence, of the tree's first node of an element; null when none.
    QTreeWidgetItem* FindNodeByElementRel(qint64 elementRelId) const;
    static TElementInfo NodeInfo(const QTreeWidgetItem* node);

    // What a drop onto the tree does with the keys held: Ctrl+Shift or Alt link, Shift move, Ctrl copy, none: ask.
    static TDropCursor CursorFromKeys(Qt::KeyboardModifiers keys);
    // The mime type a dragged grid row travels in.
    static const QString kDragMimeType;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Layout.
    void setupUi();
    void setUpActions();
    QToolBar* createTopToolBar();
    QWidget* createLevelPanel();
    QWidget* createPropertyPanel();
    QWidget* createMainPage();
    QWidget* createFormulaRow(const QString& caption, const char* editName, const QString& textField,
                              const QString& valueField, QLabel** captionLabel);
    QWidget* createProfileBox();
    QWidget* createClassBox();
    QWidget* createImagesPage();
    QWidget* createConfigPage();
    QWidget* createUsagePage();
    void setUpGrid();

    // The frame (Bom.Main.cpp): wiring, the saved layout, showing an issue, its configuration and reports; the
    // widgets and actions are made in Bom.Main.Layout.cpp.
    void connectSignals();
    void LoadSettings();
    void SaveSettings();
    void ShowReport(const QString& templateFile, const QString& dataSetName);
    void FillConfigCombo();
    void ConfigChosen();

    // The tree (Bom.Main.Tree.cpp): the nodes of the issue's occurrences, read lazily.
    void RebuildTree();
    void FillNode(QTreeWidgetItem* parent);
    QTreeWidgetItem* AddNode(const TSpecNodeRow& row, QTreeWidgetItem* parent);
    void MarkExpandable(QTreeWidgetItem* node);
    void NodeExpanding(QTreeWidgetItem* node);
    void NodeChosen();
    void UpdateElementNodesCaption(qint64 elementId, const QString& caption);
    QTreeWidgetItem* SelectedNode() const;
    void ElementSaved(bool inserted);
    void acLevelDownExecute();
    void acLevelUpExecute();

    // The level grid (Bom.Main.Level.cpp): its rows, their editing and the actions' state.
    void LevelStateChanged();
    void UpdateActions();
    bool AskSaveChanges();
    void LeaveLevelRow();
    void acInsElemExecute(qint64 elementType);
    void acSaveElemChangesExecute();
    void acDelElemExecute();
    void acCancelElemChangeExecute();

    // The element pages (Bom.Main.Pages.cpp): the current element's properties, profile and class, formulas and
    // picture.
    void LevelMoved();
    void LevelFieldChanged(int field);
    void ShowTypeGroups();
    void RefreshProfileStandards();
    void ProfileStandardChosen();
    void ProfileMoved();
    void RefreshClassStandards();
    void ClassStandardChosen();
    void FormulaEditLeft(QLineEdit* edit);
    void acMakeFormulaExecute(QLineEdit* edit);
    void RefreshMassLabel();
    void ShowPicture();
    void InsertImageFromClipboard();
    void InsertImageFromFile();
    void StorePicture(const QByteArray& jpeg);
    void ShowImageInfo(qsizetype bytes);

    // Drag and drop (Bom.Main.Drag.cpp): grid rows moved, copied or linked onto tree nodes.
    bool GridMouseEvent(QEvent* event);
    bool TreeDropEvent(QEvent* event);
    void StartDrag();
    void DropOnTree(QDropEvent* event);
    void ChooseDrop(TDropCursor cursor);
    void acMoveElemExecute();
    void acCopyToPlaceExecute();

    ui::ActionList m_actions;
    QAction* m_saveAction = nullptr;
    QAction* m_deleteAction = nullptr;
    QAction* m_editAction = nullptr;
    QAction* m_cancelAction = nullptr;
    QAction* m_levelDownAction = nullptr;
    QAction* m_levelUpAction = nullptr;
    QAction* m_mainProfileAction = nullptr;
    QAction* m_mainClassAction = nullptr;
    QAction* m_formulaAction = nullptr;
    QAction* m_computeMassAction = nullptr;
    QAction* m_moveAction = nullptr;
    QAction* m_copyInPlaceAction = nullptr;
    QAction* m_specReportAction = nullptr;
    QAction* m_m1ReportAction = nullptr;
    QAction* m_m2ReportAction = nullptr;
    QAction* m_m3ReportAction = nullptr;
    QAction* m_pastePictureAction = nullptr;
    QAction* m_filePictureAction = nullptr;
    QAction* m_clearPictureAction = nullptr;
    // The seven insert buttons' actions, by element type 1..7 (object names acInsElem1..7).
    QList<QAction*> m_insertActions;
    TdmSpec& m_dm;
    TSpecIssue m_issue;
    QString m_config;
    QTreeWidgetItem* m_dropNode = nullptr;
    TDropCursor m_dragCursor = TDropCursor::None;
    bool m_showing = false;
    bool m_fillingConfig = false;
    QPoint m_dragStart;
    QString m_lastProfileType;
    std::unique_ptr<ui::FieldBinder> m_binder;
    std::function<QString()> m_chooseFile;
    std::function<int(QDialog&)> m_execDialog;
    qint64 m_classProfile = -1;
    QList<QLineEdit*> m_formulaEdits;
    QList<QLineEdit*> m_dirtyFormulas;

    QToolBar* m_topToolBar = nullptr;
    QGroupBox* m_specBox = nullptr;
    QSplitter* m_treeSplitter = nullptr;
    QSplitter* m_levelSplitter = nullptr;
    QTreeWidget* m_tree = nullptr;
    QMenu* m_treeMenu = nullptr;
    QToolBar* m_levelToolBar = nullptr;
    ui::DbGrid* m_levelGrid = nullptr;
    QTableView* m_frozenGrid = nullptr;
    QMenu* m_rowMenu = nullptr;
    QComboBox* m_configCombo = nullptr;
    QLabel* m_readOnlyLabel = nullptr;
    QToolBar* m_propertyToolBar = nullptr;
    QLabel* m_statusLabel = nullptr;
    QTabWidget* m_pages = nullptr;
    QWidget* m_mainPage = nullptr;
    QWidget* m_imagesPage = nullptr;
    QWidget* m_usagePage = nullptr;
    QLabel* m_typeName = nullptr;
    QLabel* m_typePicture = nullptr;
    QWidget* m_widthRow = nullptr;
    QWidget* m_lengthRow = nullptr;
    QLabel* m_quantityCaption = nullptr;
    QLabel* m_massFormula = nullptr;
    QGroupBox* m_gdataBox = nullptr;
    QGroupBox* m_statementBox = nullptr;
    QGroupBox* m_profileBox = nullptr;
    QGroupBox* m_classBox = nullptr;
    QGroupBox* m_forcesBox = nullptr;
    QComboBox* m_profileStandard = nullptr;
    QComboBox* m_classStandard = nullptr;
    ui::DbGrid* m_profileGrid = nullptr;
    ui::DbGrid* m_classGrid = nullptr;
    ui::DbGrid* m_usageGrid = nullptr;
    QLabel* m_picture = nullptr;
    QLabel* m_imageInfo = nullptr;
    QLabel* m_noPicture = nullptr;
    QSlider* m_imageQuality = nullptr;
    QPlainTextEdit* m_noteEdit = nullptr;
};

} // namespace bom
