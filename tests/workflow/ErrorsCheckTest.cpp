// The periodic check for waiting errors and the count at sign-in, against the counts the server gives.
#include "ErrorsFixture.h"
#include "session/ConnectionManager.h"
#include "workflow/ErrorsAndTasks.Register.h"

#include <QSignalSpy>

namespace {

class ErrorsCheckTest : public ErrorsFixture {
protected:
    // Runs IVANOV's check; true when it announced new errors (once), with no message box of its own.
    bool check()
    {
        // The spy counts newErrorsAppeared during one run. More than one emission per run is a
        // failure.
        QSignalSpy news(ivanov->dm.get(), &workflow::TdmErrorsAndTasks::newErrorsAppeared);
        EXPECT_TRUE(ivanov->run(ivanov->dm->acCheck4Errors));
        EXPECT_LE(news.count(), 1);
        return news.count() == 1;
    }
};

// The check announces only when the count is higher than at the last check. A drop, as after an
// answer, is recorded silently.
TEST_F(ErrorsCheckTest, OnlyARiseOfTheCountIsAnnounced)
{
    // Counts 0, 2, 2, 1, 3: told at the second and the fifth check only.
    EXPECT_FALSE(check());
    const qint64 first = admin->raise(kIssue, kIvanov);
    admin->raise(kIssue, kIvanov);
    EXPECT_TRUE(check());
    EXPECT_FALSE(check());
    ivanov->answer(first);
    EXPECT_FALSE(check());
    EXPECT_EQ(ivanov->dm->LastErrorCount(), 1);
    admin->raise(kIssue, kIvanov);
    admin->raise(kIssue, kIvanov);
    EXPECT_TRUE(check());
    EXPECT_EQ(ivanov->dm->LastErrorCount(), 3);
}

TEST_F(ErrorsCheckTest, AnAnswerIsWaitingForTheOneWhoRaisedTheError)
{
    const qint64 error = admin->raise(kIssue, kIvanov);
    // Raising leaves nothing waiting for the raiser. An answer makes one error wait for the
    // raiser, and closing it leaves none for either user.
    EXPECT_EQ(admin->dm->GetErrorCount(), 0);
    ivanov->answer(error);
    EXPECT_EQ(admin->dm->GetErrorCount(), 1);
    admin->close(error);
    EXPECT_EQ(admin->dm->GetErrorCount(), 0);
    EXPECT_EQ(ivanov->dm->GetErrorCount(), 0);
}

TEST_F(ErrorsCheckTest, TheCountKeptAtSignInIsNotAnnouncedAgain)
{
    for (int i = 0; i < 4; ++i)
        admin->raise(kIssue, kIvanov);
    // A count set at sign-in is treated as already seen. Four waiting errors are not announced,
    // and the fifth is.
    ivanov->dm->SetErrorCount(4);
    EXPECT_FALSE(check());
    admin->raise(kIssue, kIvanov);
    EXPECT_TRUE(check());
    EXPECT_FALSE(check());
}

TEST_F(ErrorsCheckTest, EachSignInStartsTheLastCountAfresh)
{
    // What an earlier session had seen does not hide the errors of the next one.
    ivanov->dm->SetErrorCount(5);
    // The earlier 5 is not used: both counts start at 0, so the first new error is announced.
    EXPECT_EQ(ivanov->dm->SignInErrorCount(), 0);
    EXPECT_EQ(ivanov->dm->LastErrorCount(), 0);
    admin->raise(kIssue, kIvanov);
    EXPECT_TRUE(check());

    admin->raise(kIssue, kIvanov);
    // SignInErrorCount reads the current count of 2, and the next check then announces nothing.
    EXPECT_EQ(ivanov->dm->SignInErrorCount(), 2);
    EXPECT_FALSE(check());
}

TEST_F(ErrorsCheckTest, NothingIsAskedWhileRefreshesAreOffOrTheConnectionIsClosed)
{
    ivanov->dm->SetErrorCount(0);
    admin->raise(kIssue, kIvanov);
    {
        // While the pause object lives, refreshes are off: the check runs but neither announces
        // nor updates the count.
        const session::TAutoRefreshPause editorOpen(*ivanov->manager);
        EXPECT_FALSE(check());
        EXPECT_EQ(ivanov->dm->LastErrorCount(), 0);
    }
    // After disconnecting, the action still runs without error and announces nothing.
    ivanov->manager->Disconnect();
    EXPECT_FALSE(check());
    EXPECT_EQ(ivanov->dm->LastErrorCount(), 0);
}

TEST_F(ErrorsCheckTest, AHiddenListIsNotOpenedButTheUserIsTold)
{
    admin->raise(kIssue, kIvanov);
    EXPECT_TRUE(check());
    // The user is told, yet the list was never opened, so the check opens nothing.
    EXPECT_FALSE(ivanov->dm->dsetErrors.isOpen());
}

TEST_F(ErrorsCheckTest, AnOpenListIsReadAgainButAnEditInProgressIsKept)
{
    ivanov->dm->OpenErrors();
    EXPECT_TRUE(ivanov->dm->dsetErrors.isEmpty());
    admin->raise(kIssue, kIvanov);
    EXPECT_TRUE(check());
    EXPECT_EQ(ivanov->dm->dsetErrors.recordCount(), 1);

    // With a record in edit, the check announces but does not reread the list, so the state stays
    // Edit and the count stays 1.
    ivanov->dm->dsetErrors.edit();
    admin->raise(kIssue, kIvanov);
    EXPECT_TRUE(check());
    EXPECT_EQ(ivanov->dm->dsetErrors.state(), db::DataSet::State::Edit);
    EXPECT_EQ(ivanov->dm->dsetErrors.recordCount(), 1);
    ivanov->dm->dsetErrors.cancel();
}

TEST_F(ErrorsCheckTest, AFailingCheckIsReportedOnceAndNotTakenForNoErrors)
{
    // A session that may no longer ask, after it had seen one waiting error.
    admin->raise(kIssue, kIvanov);
    // A fresh session is built after the revoke, so its checks are refused by the server.
    administer(QStringLiteral("REVOKE EXECUTE ON PROCEDURE RSP_CHECK4ERRORS FROM ROLE VN_USERS GRANTED BY SYSDBA"));
    ErrorsUser refused(database, QStringLiteral("IVANOV"), work.path());
    refused.dm->SetErrorCount(1);
    shownErrors().clear();
    // Three refused checks show one message in all. The last count stays 1 and is not reset to 0.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(refused.run(refused.dm->acCheck4Errors));
    EXPECT_EQ(shownErrors().size(), 1) << shownErrors().join(u'\n').toStdString();
    EXPECT_EQ(refused.dm->LastErrorCount(), 1);
    // The waiting count is unknown (nullopt), while GetErrorCount falls back to 0 without another
    // message.
    EXPECT_EQ(refused.dm->CountWaitingErrors(), std::nullopt);
    EXPECT_EQ(refused.dm->GetErrorCount(), 0);
    EXPECT_EQ(shownErrors().size(), 1);
}

TEST_F(ErrorsCheckTest, TheConnectionsCheckTimerRunsTheCheck)
{
    const QMetaObject::Connection hook =
        workflow::ConnectErrorsCheck(ivanov->manager->ConnectionManager(), *ivanov->dm);
    admin->raise(kIssue, kIvanov);
    // Emitting the timer's signal directly runs the check before the next line.
    emit ivanov->manager->ConnectionManager().taskCheckDue();
    EXPECT_EQ(ivanov->dm->LastErrorCount(), 1);
    QObject::disconnect(hook);
}

} // namespace
