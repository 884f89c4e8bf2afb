#pragma once

#include "base/Result.h"
#include "db/DataSet.h"
#include "ui/ActionList.h"
#include "workflow/ErrorsAndTasks.Context.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QAction;

namespace workflow {

// An error as the error dialog edits it: raised against an issue (errorId 0) or reopened.
struct TErrorDraft {
    qint64 issueId = 0;
    qint64 errorId = 0;
    int priority = 5;
    qint64 assigneeId = 0;
    QString header;
    QString messageText;
    // None: a new error has no deadline, a reopened one keeps the one it has.
    std::optional<QDate> deadline;
    // The reopened error's row version as it was read; a save after another user's change is refused. None: the
    // version the error list holds.
    std::optional<qint64> rowVersion;
};

// What the error dialog does.
enum TActionType { atNewError = 0, atReOpenError = 1, atSolutionError = 2, atCloseError = 3 };

// A workflow action chose an error dialog: its mode, the issue (new error) or the error, and for closing the error's
// row version as the user saw it (none: the version the list holds).
struct TErrorDialogRequest {
    TActionType actionType = atNewError;
    qint64 id = 0;
    std::optional<qint64> rowVersion;
};

// Closing an error, as the user chose it: the error and its row version as he saw them, and the question to ask
// him first (closing cannot be undone by the user who closes).
struct TCloseErrorRequest {
    qint64 errorId = 0;
    std::optional<qint64> rowVersion;
    QString question;
};

// The documentation errors of the signed-in user: the list of errors the user raised or was assigned (dsetErrors),
// the history of the current error (dsetLoe, its detail), the two status lists, the workflow actions and the
// periodic check for waiting errors.
//
// Every list reads through the read transaction; errors and answers are posted through the update transaction and
// committed at once, only through the server's procedures, which check who may do what. The workflow actions act on
// the current error of dsetErrors. The module opens no window and asks and tells the user nothing itself: the dialog
// an action chose, the close question and the news of the periodic check go out as signals for the program's
// widget side to open, ask and show (TErrorsActions).
class TdmErrorsAndTasks : public QObject {
    Q_OBJECT
public:
    // Error status: in work, closed. Solution status: the assignee has to answer.
    static constexpr qint64 kStatusInWork = 1;
    static constexpr qint64 kStatusClosed = 3;
    static constexpr qint64 kSolutionRequired = 7;

    explicit TdmErrorsAndTasks(TErrorsContext context, QObject* parent = nullptr);
    ~TdmErrorsAndTasks() override;
    TdmErrorsAndTasks(const TdmErrorsAndTasks&) = delete;
    TdmErrorsAndTasks& operator=(const TdmErrorsAndTasks&) = delete;

    const TErrorsContext& Context() const { return m_context; }

    // The number of errors waiting for the user, 0 when the question fails.
    int GetErrorCount();
    // The same, but nothing when the question failed. A failure is logged every time and shown (through the database
    // error dialog) only the first time in a row, so a check that keeps failing does not keep opening dialogs.
    std::optional<int> CountWaitingErrors();
    // At sign-in: the count of the new session, which also becomes the last count seen (0 when the question failed),
    // so the next user is told of errors beyond what the sign-in told, not of what another session had seen.
    int SignInErrorCount();
    // The next check announces only errors beyond this number.
    void SetErrorCount(int count);
    // Once after a sign-in that found errors waiting: true when some wait for the user's answer (the tab "Назначено
    // мне" lists them), false when all are answers to errors the user raised ("Назначено мной"); nothing otherwise.
    std::optional<bool> TakeSignInWaitingForAnswer();
    int LastErrorCount() const { return m_lastErrorCount; }

    // The periodic check: while connected and refreshes are allowed, asks for the count and, when it rose, reopens
    // the error list (only while it is open and not being edited) and sends newErrorsAppeared. A failed question
    // leaves the last count as it was.
    void Check4Errors();

    // Opens the error list (while connected), with the history of its current error and the solution states.
    void OpenErrors();

    // Moves dsetErrors to the error (opening or reopening it once when the error is not in it); false when the list,
    // as it is filtered, does not hold it.
    bool LocateError(qint64 errorId);
    // Moves dsetErrors to the error and reads its row again, so that a dialog shows (and later names the version of)
    // the error as it is now; false when the list no longer holds it.
    bool ReadError(qint64 errorId);
    // The key of the current error, 0 when there is none.
    qint64 CurrentErrorId() const;
    // The current error of dsetErrors as a draft to reopen it.
    TErrorDraft CurrentErrorDraft() const;
    // The row version of the current error as the list read it; none when there is no current error.
    std::optional<qint64> CurrentRowVersion() const;
    // Raises the draft's error or reopens it, in work and waiting for an answer, then reads the history again. Fails
    // with kErrorGoneText when the reopened error is no longer in the list; a database refusal cancels the row and
    // goes on to the caller.
    [[nodiscard]] vn::Status SaveError(const TErrorDraft& draft);
    // Closes the error (RSP_CLOSE_ERROR) of the row version read (none: the version the list holds), then reopens
    // the list when it is open. A refusal (a stale version among them) goes on to the caller.
    void CloseError(qint64 errorId, std::optional<qint64> rowVersion = std::nullopt);
    // Closing the current error, with the question to ask first; none when there is no current error.
    [[nodiscard]] std::optional<TCloseErrorRequest> CloseErrorRequest() const;
    // The assignee has looked at the error: stamps it (RSP_SETDATE_IREAD_ERROR) and reads its row again.
    void MarkErrorRead(qint64 errorId);
    // Answers the error as its assignee through the history list (RSP_SOLVE_ERROR), then reads the error row and the
    // history again. solutionStatus 0 when none was chosen (the server refuses it). Fails with kErrorGoneText when
    // the error is no longer in the list; a refusal of the server goes on to the caller. rowVersion: the error's
    // row version as the assignee read it (none: the version the list holds); a stale one is refused.
    [[nodiscard]] vn::Status SolveError(qint64 errorId, qint64 solutionStatus, const QString& messageText,
                                        std::optional<qint64> rowVersion = std::nullopt);

    db::DataSet dsetErrors;
    db::DataSet dsetLoe;
    db::DataSet dsetSolutionStatus;
    db::DataSet dsetErrosStatus;

    ui::ActionList aclErrors;
    QAction* acNewError;
    QAction* acSolutionError;
    QAction* acReOpenError;
    QAction* acCloseError;
    QAction* acCheck4Errors;

    static const QString kNewErrorsText;
    static const QString kCloseQuestion;
    static const QString kErrorGoneText;

signals:
    // The periodic check found more errors waiting than before: the user is to be told kNewErrorsText.
    void newErrorsAppeared();
    // The close action was chosen on an error: the user is to be asked request.question, and the closing dialog
    // opened for request.errorId when he agrees.
    void closeErrorAsked(const workflow::TCloseErrorRequest& request);
    // A workflow action chose the error dialog (new, reopen, answer) for the request's issue or error.
    void errorDialogAsked(const workflow::TErrorDialogRequest& request);

private:
    void setUpDataSets();
    void setUpActions();
    void dsetLoeAfterPost();
    bool connected() const;
    std::optional<bool> WaitingForAnswer();
    void acCloseErrorExecute();
    void askDialog(TActionType actionType, qint64 id);

    TErrorsContext m_context;
    int m_lastErrorCount = 0;
    std::optional<bool> m_signInWaitingForAnswer;
    bool m_checkFailing = false;
};

} // namespace workflow
