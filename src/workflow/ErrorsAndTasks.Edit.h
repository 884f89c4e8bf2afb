#pragma once

#include "workflow/ErrorsAndTasks.DM.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;

namespace ui {
class ActionList;
}

namespace workflow {

// The one dialog of the error workflow: raising a new error against an issue and assigning it (atNewError, ID the
// issue), reopening an answered error (atReOpenError), answering one (atSolutionError) and closing one
// (atCloseError, never shown), ID then the error. Whatever the error list shows meanwhile (the periodic check may
// read it again), the dialog acts on the error it was opened for.
class TfrmErrorEdit : public QDialog {
    Q_OBJECT
public:
    TfrmErrorEdit(TdmErrorsAndTasks& dm, TActionType actionType, qint64 id, QWidget* parent = nullptr);
    ~TfrmErrorEdit() override;

    // Prepares the dialog for its mode; false (after telling the user) when the error is no longer in the list.
    bool FormShow();
    // Closes the error; a refusal goes on to the caller.
    void CloseError();
    // The row version of the error as the user saw it before the dialog (closing: when he chose to close).
    void SetRowVersion(std::optional<qint64> version) { m_rowVersion = version; }

    TActionType ActionType() const { return m_actionType; }
    // The issue of a new error, the error otherwise.
    qint64 Id() const { return m_id; }

    static const QString kNoAssigneeText;
    static const QString kDeadlinePassedQuestion;
    static const QString kTextTooLongText;
    static constexpr int kMaxMessageLength = 8000;

private:
    void setupUi();
    QGroupBox* createPriorityBox();
    QGroupBox* createDeadlineBox();
    QWidget* createButtons();
    void setupActions();
    void connectSignals();

    void prepareNewError();
    bool prepareReOpenError();
    bool prepareSolutionError();
    void applyVisibility();
    void fillAssignees(qint64 selected);
    qint64 responsibleUser() const;
    qint64 selectedAssignee() const;

    // The form shows the draft; a draft without a deadline leaves the check off and today in the picker.
    void setForm(const TErrorDraft& draft);
    // What the form holds, for the data module to save.
    TErrorDraft draft() const;
    bool saveError();
    bool checkInput();
    void assignExecute();
    void nextExecute();
    void solveExecute();

    void priorityTyped(const QString& text);
    void deadlineChecked(bool checked);
    void daysTyped(const QString& text);
    void deadlineChosen(const QDate& date);
    QDate today() const;

    TdmErrorsAndTasks& m_dm;
    TActionType m_actionType;
    // The issue of a new error, the error otherwise.
    const qint64 m_id;
    // Reopening past the deadline: the picker shows today only as a placeholder until the user chooses.
    bool m_deadlineToChoose = false;
    // The error's row version as the dialog read it: a save after another user's change is refused.
    std::optional<qint64> m_rowVersion;

    ui::ActionList* m_actions = nullptr;
    QAction* m_assignAction = nullptr;
    QAction* m_nextAction = nullptr;
    QAction* m_closeAction = nullptr;
    QAction* m_cancelAction = nullptr;
    QAction* m_solveAction = nullptr;

    QLabel* m_assigneeLabel = nullptr;
    QComboBox* m_assignee = nullptr;
    QLineEdit* m_header = nullptr;
    QPlainTextEdit* m_message = nullptr;
    QGroupBox* m_priorityBox = nullptr;
    QLineEdit* m_priorityEdit = nullptr;
    QSlider* m_prioritySlider = nullptr;
    QGroupBox* m_deadlineBox = nullptr;
    QCheckBox* m_deadlineCheck = nullptr;
    QLineEdit* m_days = nullptr;
    QLabel* m_daysLabel = nullptr;
    QDateEdit* m_deadline = nullptr;
    QGroupBox* m_solutionBox = nullptr;
    QComboBox* m_solution = nullptr;
    QPushButton* m_assignButton = nullptr;
    QPushButton* m_nextButton = nullptr;
    QPushButton* m_solveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

} // namespace workflow
