#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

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

class TdmErrorsAndTasks;

// What the error dialog does.
enum TActionType { atNewError = 0, atReOpenError = 1, atSolutionError = 2, atCloseError = 3 };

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

    TActionType ActionType() const { return m_actionType; }
    qint64 ID;

    ui::ActionList& Actions() const { return *aclErrorActions; }
    QAction* acOpen = nullptr;
    QAction* acNext = nullptr;
    QAction* acClose = nullptr;
    QAction* acCancel = nullptr;
    QAction* acSolve = nullptr;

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

    bool SaveError();
    bool checkInput();
    void acOpenExecute();
    void acNextExecute();
    void acSolveExecute();

    void lePriorityChange(const QString& text);
    void chkbDeadLineClick(bool checked);
    void edCountDaysChange(const QString& text);
    void dtDeadLineChange(const QDate& date);
    QDate today() const;

    TdmErrorsAndTasks& m_dm;
    TActionType m_actionType;
    // Reopening past the deadline: the picker shows today only as a placeholder until the user chooses.
    bool m_deadlineToChoose = false;

    ui::ActionList* aclErrorActions = nullptr;
    QLabel* lb1 = nullptr;
    QComboBox* cbAnswer = nullptr;
    QLineEdit* leHeader = nullptr;
    QPlainTextEdit* mmMessageText = nullptr;
    QGroupBox* gbPriority = nullptr;
    QLineEdit* lePriority = nullptr;
    QSlider* tbPriority = nullptr;
    QGroupBox* gbDeadLine = nullptr;
    QCheckBox* chkbDeadLine = nullptr;
    QLineEdit* edCountDays = nullptr;
    QLabel* lbDeadline = nullptr;
    QDateEdit* dtDeadLine = nullptr;
    QGroupBox* gbSolutionStatus = nullptr;
    QComboBox* cbSolutionStatus = nullptr;
    QPushButton* bbOpen = nullptr;
    QPushButton* bbNext = nullptr;
    QPushButton* bbSolve = nullptr;
    QPushButton* bbCancel = nullptr;
};

// Makes the dialog for the mode and the key, shows it modally (closing: only closes the error) and frees it.
void ShowErrorEdit(TdmErrorsAndTasks& dm, TActionType actionType, qint64 id);

} // namespace workflow
