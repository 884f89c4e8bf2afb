// Sign-in rules against a real embedded database: who counts as administrator (the server's answer), a sign-in as
// administrator by an account that is none, an account the database does not know, a change waiting for another
// user's lock, and the keep-alive telling that it gave a refused session up.
#include "db/Error.h"
#include "session/Authorization.h"
#include "session/ClientManager.Components.h"
#include "support/app/ClientManagerTestSupport.h"
#include "support/ui/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using vntest::ClientManagerTest;

class SignInRulesTest : public ClientManagerTest {
protected:
    // Counts what reaches the error dialog and lets it go on.
    void recordErrors()
    {
        db::ErrorHandler::install([this](db::Error& error, db::Attachment*) {
            handled << QStringLiteral("%1,%2").arg(error.sqlCode()).arg(error.gdsCode());
            return db::ErrorDecision::Raise;
        });
    }

    QStringList handled;
};

TEST_F(SignInRulesTest, TheServerDecidesWhoIsAdministrator)
{
    const struct {
        const char* user;
        bool asAdministrator;
        bool administrator;
    } cases[] = {{"VNADMIN", true, true}, {"VNADMIN", false, false}, {"IVANOV", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        ASSERT_TRUE(manager->Connect(signIn(QString::fromLatin1(c.user), c.asAdministrator)));
        EXPECT_EQ(manager->IsAdministrator(), c.administrator);
        manager->Disconnect();
    }
    EXPECT_FALSE(manager->IsAdministrator()) << "not connected";
}

TEST_F(SignInRulesTest, AnAccountThatIsNoAdministratorIsToldSoAndLeftSignedOut)
{
    recordErrors();
    try {
        manager->Connect(signIn(QStringLiteral("IVANOV"), true));
        FAIL() << "signed in as administrator";
    } catch (const session::TSignInRefused& refusal) {
        EXPECT_EQ(QString::fromStdString(refusal.what()),
                  QStringLiteral("Учетная запись \"IVANOV\" не является администратором. Для входа снимите отметку "
                                 "\"как администратор\"."));
    }
    EXPECT_TRUE(handled.isEmpty()) << handled.join(u' ').toStdString();
    EXPECT_FALSE(manager->Connected());
    EXPECT_FALSE(manager->ConnectionManager().KeepConnection());
}

// The dialog comes back after the message, with the name typed; cancelling it then connects nothing.
TEST_F(SignInRulesTest, TheSignInDialogStaysAfterARefusedAdministratorSignIn)
{
    vntest::ScriptedDialogs dialogs;
    dialogs.expectError(QStringLiteral("не является администратором"));
    manager->Settings().DBConnectSetting.Database = database.path();
    QStringList namesShown;
    int round = 0;
    std::function<void()> answer = [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(10, answer);
            return;
        }
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("edUserName"));
        namesShown << name->text();
        if (round++ == 0) {
            name->setText(QStringLiteral("IVANOV"));
            dialog->findChild<QCheckBox*>(QStringLiteral("cbSysdba"))->click();
            dialog->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
            QTimer::singleShot(10, answer);
        } else {
            dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        }
    };
    QTimer::singleShot(0, answer);
    EXPECT_EQ(session::Authorize(*manager), QDialog::Rejected);
    dialogs.verify();
    EXPECT_EQ(namesShown, (QStringList{QString(), QStringLiteral("IVANOV")}));
    EXPECT_FALSE(manager->Connected());
}

// The embedded engine lets any name attach; the database then refuses it its session procedure. That is a wrong
// name to the user, not missing rights.
TEST_F(SignInRulesTest, AnUnknownAccountGetsTheLoginMessage)
{
    recordErrors();
    EXPECT_THROW(manager->Connect(signIn(QStringLiteral("NOBODY"))), db::Error);
    EXPECT_EQ(handled, QStringList{QStringLiteral("-902,335544472")});
    EXPECT_FALSE(manager->Connected());
}

TEST_F(SignInRulesTest, ASessionRefusedOnReconnectIsReportedOnceWithItsReason)
{
    ASSERT_TRUE(manager->Connect(signIn(QStringLiteral("IVANOV"))));
    QSignalSpy closed(&manager->ConnectionManager(), &session::TConnectionManager::connectionClosed);
    runAsSysdba(QStringLiteral("update RUSERS set N_STATUS = 0 where NAME = 'IVANOV'"));
    killAttachment(attachmentId());
    db::ErrorHandler::install([](db::Error&, db::Attachment*) { return db::ErrorDecision::Raise; });
    manager->ConnectionManager().OnKeepConnectionTimer();
    ASSERT_EQ(closed.count(), 1);
    EXPECT_FALSE(manager->ConnectionManager().KeepConnection()) << "no further attempt, no second report";
    EXPECT_EQ(closed.first().first().toString(), QStringLiteral("Работа в системе для пользователя IVANOV запрещена"));
    EXPECT_FALSE(manager->Connected());
}

// Another connection holds the row and lets it go a moment later: the program's change waits for it instead of
// failing with a lock conflict at once; a holder that does not let go still ends in the conflict.
TEST_F(SignInRulesTest, AChangeWaitsForAnotherUsersLockBeforeReportingTheConflict)
{
    session::TClientManagerComponents components;
    components.pFIBDatabase.attach(database.params(QStringLiteral("VNADMIN")));
    db::Attachment other;
    other.attach(database.params(QStringLiteral("VNADMIN")));
    const QString update = QStringLiteral("update RORGANIZATION set CH_SRO = :V where ID = 1");
    const auto hold = [&](db::Transaction& holder) {
        db::Statement change(holder);
        change.prepare(update);
        change.setParams({QStringLiteral("other")});
        change.execute();
    };
    const auto change = [&] {
        db::Statement statement(components.pFIBUpdateTransaction);
        statement.prepare(update);
        statement.setParams({QStringLiteral("ours")});
        statement.execute();
    };

    db::Transaction holder(other, db::TransactionOptions::write());
    hold(holder);
    std::thread releaser([&holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        holder.rollback();
    });
    EXPECT_NO_THROW(change());
    releaser.join();
    components.pFIBUpdateTransaction.commit();
    EXPECT_EQ(database.column(QStringLiteral("select CH_SRO from RORGANIZATION where ID = 1")),
              QStringList{QStringLiteral("ours")});

    db::Transaction stubborn(other, db::TransactionOptions::write());
    hold(stubborn);
    EXPECT_THROW(change(), db::Error);
    components.pFIBUpdateTransaction.rollback();
    stubborn.rollback();
}

} // namespace
