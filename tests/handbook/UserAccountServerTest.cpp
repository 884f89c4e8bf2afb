// The user editor's account operations through the loopback Firebird server, where accounts and passwords are
// real. Runs only when VARNEL_TEST_FB_SERVER names the server (scripts/start-test-servers sets it).
#include "HandBookFixture.h"
#include "handbook/HandBook.EditUSR.h"
#include "support/db/ServerAdmin.h"

#include <QUuid>

using namespace handbook;

class UserAccountServerTest : public HandBookFixture {
protected:
    // The skip comes before attaching, so TearDown finds sysdba not connected and returns without
    // the base checks.
    void SetUp() override
    {
        if (vntest::testServer().isEmpty())
            GTEST_SKIP() << "VARNEL_TEST_FB_SERVER is not set: no loopback Firebird server";
        setUpHandBooks();
        sysdba.attach(database.serverSysdbaParams());
        // A fresh UUID's first 10 characters in upper case make the account name unique per run,
        // so an account left on the server does not clash.
        account = QStringLiteral("VNH%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(10).toUpper());
        db::Transaction write(sysdba);
        db::Statement insert(write);
        // The stored procedure inserts the user row and returns its ID. Only the name and family
        // are bound; everything else is fixed.
        insert.prepare(QStringLiteral("select ID from RSP_USERS_IU(null, :name, null, null, null, 1, :family, null, "
                                      "null, null, null, null, 2, 1)"));
        insert.setParams({account, QStringLiteral("Серверов")});
        insert.execute();
        ASSERT_TRUE(insert.fetch());
        userId = insert.value(0).toInt64();
        insert.close();
        // The row is committed before the sign-in, so the session's own connection sees it.
        write.commit();

        session::TDBConnectSetting param;
        param.UserName = QStringLiteral("SYSDBA");
        param.Password = vntest::sysdbaPassword();
        param.PrimaryDBServer = vntest::testServer();
        param.Database = database.path();
        // The base SetUp is replaced, so the fixture's session signs in as SYSDBA on the server
        // rather than as the demo administrator.
        param.AsSysdba = true;
        signIn(param);
    }

    void TearDown() override
    {
        if (!sysdba.isConnected())
            return;
        HandBookFixture::TearDown();
        try {
            // A drop that fails is recorded as a failure instead of throwing out of TearDown, so
            // the detach still runs.
            vntest::dropServerAccount(sysdba, account);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "the test account stays on the server: " << error.what();
        }
        sysdba.detach();
    }

    bool canSignIn(const QString& password)
    {
        db::Attachment probe;
        // A refused sign-in is the answer here, not an error to show.
        const db::ErrorHandler::Suspension quiet;
        try {
            probe.attach(
                {database.serverPath(), account, password, QStringLiteral("VN_USERS"), QStringLiteral("UTF8")});
        } catch (const db::Error&) {
            return false;
        }
        probe.detach();
        return true;
    }

    db::Attachment sysdba;
    QString account;
    qint64 userId = 0;
};

TEST_F(UserAccountServerTest, RegistrationAndANewPasswordFromTheUserEditorLetTheUserSignIn)
{
    // Quotes and Cyrillic: bound as values, never part of a statement's text.
    const QString password = QStringLiteral("пар'оль\"1");
    THandBookData data(QStringLiteral("USR"), haEditRecord, userId);
    onNextWindow([&](TfmHBMain& window) {
        auto* editor = qobject_cast<TFREditUSR*>(window.HandBookEditFrame());
        // The prompt is replaced by one that returns the password directly, so no dialog is needed
        // for registering or changing it.
        editor->SetPasswordPrompt([&](QWidget*) { return password; });
        dialogs.expectInfo(QStringLiteral("зарегистрирована на сервере"));
        editor->RegisterAccountAction()->trigger();
        dialogs.expectInfo(QStringLiteral("Пароль изменен"));
        editor->ChangePasswordAction()->trigger();
        return pressCancel(window);
    });
    EXPECT_FALSE(ExecuteHandBook(handBooks(), data));
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
    EXPECT_TRUE(canSignIn(password));
    // A wrong password is refused, so the success above is not just any password being accepted.
    EXPECT_FALSE(canSignIn(QStringLiteral("wrong")));
}
