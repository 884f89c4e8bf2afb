#pragma once

#include "session/ModuleFrame.h"

#include <QString>
#include <QTimer>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QSplitter;
class QTabBar;
class QTextEdit;
class QToolBar;
class QToolButton;
class QWidget;

namespace ui {
class DbGrid;
}

namespace workflow {

class TdmErrorsAndTasks;

// The module "Ошибки документации": the errors the user raised (tab "Назначено мной") or was assigned ("Назначено
// мне"), filtered by error status and answer state, with the history of the current error, the workflow actions of
// the data module and the issue folder. Every workflow step runs through the error dialog.
//
// An error assigned to the user is stamped read when its row has stayed current for ReadDwell() milliseconds on
// "Назначено мне" (so rows the keyboard runs past are not), or when it is opened.
class TErrorsAndTasksFrame : public session::TModuleFrame {
    Q_OBJECT
public:
    static constexpr int kTabByMe = 0;
    static constexpr int kTabToMe = 1;
    static constexpr int kDefaultReadDwellMs = 1500;

    explicit TErrorsAndTasksFrame(TdmErrorsAndTasks& dm, QWidget* parent = nullptr);
    ~TErrorsAndTasksFrame() override;

    void showingChanged(bool showing) override;

    void SetReadDwell(int milliseconds) { m_readTimer.setInterval(milliseconds); }
    int ReadDwell() const { return m_readTimer.interval(); }

    QTabBar& Tabs() const { return *tcErrors; }
    ui::DbGrid& Grid() const { return *ehgdErrors; }
    QComboBox& ErrorStatusFilter() const { return *cbeErrorStatus; }
    QComboBox& SolutionStatusFilter() const { return *cbeSolutionStatus; }
    QGroupBox& SolutionFilterBox() const { return *m_solutionFilterBox; }
    QTextEdit& History() const { return *reMessages; }
    QMenu& ContextMenu() const { return *ppmErrors; }
    QToolBar& ToolBar() const { return *ToolBar1; }

private:
    // Layout.
    void setupUi();
    QToolBar* createToolBar();
    QWidget* createErrorsPanel();
    QWidget* createFilters();
    QGroupBox* createFilterBox(const QString& title, const char* comboName, QComboBox*& combo);
    QGroupBox* createHistoryBox();
    void setUpGrid();
    void connectSignals();
    void LoadSettings();
    void SaveSettings();

    // Behaviour.
    void OpenDataSets();
    void FillFilters();
    void ApplyErrorFilter();
    void RefreshErrorDetails();
    void UpdateActions();
    void StartReadDwell();
    void ReadDwellElapsed();
    void OpenCurrentFolder();
    bool OnAssignedToMe() const;

    TdmErrorsAndTasks& m_dm;
    bool m_showing = false;
    QTimer m_readTimer;
    qint64 m_dwellError = 0;

    QToolBar* ToolBar1 = nullptr;
    QSplitter* m_splitter = nullptr;
    QTabBar* tcErrors = nullptr;
    QGroupBox* gbProjDocErrors = nullptr;
    ui::DbGrid* ehgdErrors = nullptr;
    QMenu* ppmErrors = nullptr;
    QToolButton* dockErrors = nullptr;
    QWidget* pnlDockErrors = nullptr;
    QWidget* pnlErrorsFilters = nullptr;
    QComboBox* cbeErrorStatus = nullptr;
    QComboBox* cbeSolutionStatus = nullptr;
    QGroupBox* m_solutionFilterBox = nullptr;
    QGroupBox* gbxErrorsMessages = nullptr;
    QLabel* m_issueLabel = nullptr;
    QTextEdit* reMessages = nullptr;
};

} // namespace workflow
