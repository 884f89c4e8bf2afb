#pragma once

#include "base/Result.h"
#include "session/ModuleFrame.h"
#include "ui/ActionList.h"
#include "workflow/WorkTime.Context.h"

#include <QColor>
#include <QPalette>
#include <QString>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QToolBar;
class QWidget;

namespace db {
class DataSet;
}

namespace ui {
class DbGrid;
}

namespace workflow {

class TdmWorkTime;

// The text colour of a task row: red while hours are left (F_ELAPSED above 0), else the window's text colour (the
// highlight's on a selected cell).
QColor TaskTextColor(const db::DataSet& tasks, int row, const QPalette& palette, bool selected);

// The module "Рабочее время": the register's issue tree on the left, the tasks of the chosen issue, the task being
// edited and the hours reported, per person, on the current task. Tasks change only after "Новая" or
// "Редактировать"; while one is edited only "Сохранить" and "Отмена" work. A post the server refuses leaves the
// task in edit with the user's values (the error dialog says why).
class TfrmWorkTime : public session::TModuleFrame {
    Q_OBJECT
public:
    // The issue tree's width until the user drags it.
    static constexpr int kTreeWidth = 320;

    // The data module is the shell's and outlives the frame; its context brings the issue tree.
    explicit TfrmWorkTime(TdmWorkTime& dm, QWidget* parent = nullptr);
    ~TfrmWorkTime() override;

    void showingChanged(bool showing) override;

    TdmWorkTime& DataModule() const { return *m_dm; }
    ui::ActionList& Actions() { return m_actions; }
    ui::DbGrid& TaskGrid() const { return *m_taskGrid; }
    ui::DbGrid& TaskDateGrid() const { return *m_taskDateGrid; }
    QComboBox& TaskName() const { return *m_taskNameBox; }
    QLineEdit& Hours() const { return *m_hoursEdit; }
    QCheckBox& CurrentDate() const { return *m_currentDateCheck; }
    QDateEdit& QuantDate() const { return *m_dateEdit; }
    QWidget* IssueTree() const { return m_tree.widget; }
    // Shows the summary modally; a test puts its own run here.
    void SetShowSummary(std::function<void(TdmWorkTime&, QWidget*)> show) { m_showSummary = std::move(show); }

private:
    void setupUi();
    QToolBar* createToolBar();
    QWidget* createUpperPart();
    QWidget* createLowerPart();
    QGroupBox* createTaskBox(QWidget* parent);
    QGroupBox* createHoursBox(QWidget* parent);
    void setUpActions();
    void connectSignals();
    void LoadSettings();
    void SaveSettings();

    void OnNodeSelected(int level, qint64 issueId);
    void FillTaskNames();
    void UpdateState();
    void ShowCurrentTask();
    [[nodiscard]] vn::Status StoreEditors();
    void InsTask();
    void UpdTask();
    void ApplyTaskChange();
    void DeleteTask();
    void AddTaskDate();

    TdmWorkTime* const m_dm;
    ui::ActionList m_actions;
    QAction* m_newTaskAction = nullptr;
    QAction* m_editTaskAction = nullptr;
    QAction* m_deleteTaskAction = nullptr;
    QAction* m_summaryAction = nullptr;
    QAction* m_saveTaskAction = nullptr;
    QAction* m_cancelTaskAction = nullptr;
    QAction* m_addHoursAction = nullptr;
    TIssueTreeHandle m_tree;
    std::function<void(TdmWorkTime&, QWidget*)> m_showSummary;

    QToolBar* m_toolBar = nullptr;
    QWidget* m_treePanel = nullptr;
    QSplitter* m_treeSplitter = nullptr;
    ui::DbGrid* m_taskGrid = nullptr;
    QComboBox* m_taskNameBox = nullptr;
    QLineEdit* m_priorityEdit = nullptr;
    QLineEdit* m_estimateEdit = nullptr;
    QPlainTextEdit* m_noteEdit = nullptr;
    QLineEdit* m_hoursEdit = nullptr;
    QCheckBox* m_currentDateCheck = nullptr;
    QDateEdit* m_dateEdit = nullptr;
    ui::DbGrid* m_taskDateGrid = nullptr;
};

} // namespace workflow
