// The connection's keep-alive against a real embedded database: a killed attachment is rebuilt with its session
// values, a failed attempt goes through the error handler once and leaves the connection closed, and a session the
// server refuses is not brought back.
#include "db/Error.h"
#include "db/SilentAbort.h"
#include "support/app/ClientManagerTestSupport.h"

#include <QFile>
#include <QThread>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using vntest::ClientManagerTest;

class ConnectionManagerTest : public ClientManagerTest {
protected:
    session::TConnectionManager& connection() { return manager->ConnectionManager(); }
    // Puts the database file aside and a file that is no database in its place. (A missing file would make the
    // client library try the local server too, which a running test server answers slowly after failed logins.)
    QString breakDatabase()
    {
        const QString moved = database.path() + QStringLiteral(".away");
        EXPECT_TRUE(QFile::rename(database.path(), moved));
        QFile junk(database.path());
        EXPECT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(16384, 'x'));
        junk.close();
        waitUntilTheEngineLetsGo();
        return moved;
    }
    // The embedded engine finds an open database by its name: until the killed attachment's database is shut down
    // (later on a loaded machine), an attach by that name still reaches the old file. Wait for that to end, so the
    // test sees the broken file every time.
    void waitUntilTheEngineLetsGo()
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            db::Attachment probe;
            try {
                probe.attach({database.path(), QStringLiteral("SYSDBA"), {}, {}, QStringLiteral("UTF8")});
            } catch (const db::Error&) {
                return;
            }
            probe.detach();
            QThread::msleep(50);
        }
        ADD_FAILURE() << "the engine kept the moved database open";
    }
    void repairDatabase(const QString& moved)
    {
        QFile::remove(database.path());
        EXPECT_TRUE(QFile::rename(moved, database.path()));
    }

    // What the server itself holds for this attachment, bypassing the cache.
    QString serverContext(const char* name)
    {
        return scalar(QStringLiteral("select rdb$get_context('USER_SESSION', cast(:n as varchar(80))) "
                                     "from rdb$database"),
                      {QString::fromUtf8(name)})
            .toString();
    }
};

TEST_F(ConnectionManagerTest, ATickOnALiveConnectionChangesNothing)
{
    ASSERT_TRUE(manager->Connect(signIn(QStringLiteral("IVANOV"))));
    const qint64 id = attachmentId();
    manager->GetDBContext(QStringLiteral("CURRENT_USER"));
    QSignalSpy reconnected(&connection(), &session::TConnectionManager::reconnected);
    connection().OnKeepConnectionTimer();
    EXPECT_EQ(attachmentId(), id);
    EXPECT_EQ(reconnected.count(), 0);
    EXPECT_TRUE(connection().DBSessionContextStrings().Contains(QStringLiteral("CURRENT_USER")));
}

TEST_F(ConnectionManagerTest, AKilledAttachmentIsRebuiltWithItsSessionValues)
{
    ASSERT_TRUE(manager->Connect(signIn(QStringLiteral("IVANOV"))));
    const qint64 id = attachmentId();
    EXPECT_EQ(manager->CurrentUserID(), 2);
    QSignalSpy reconnected(&connection(), &session::TConnectionManager::reconnected);

    killAttachment(id);
    EXPECT_FALSE(manager->Database().ping());
    connection().OnKeepConnectionTimer();

    ASSERT_TRUE(manager->Connected());
    EXPECT_EQ(reconnected.count(), 1);
    EXPECT_NE(attachmentId(), id);
    EXPECT_EQ(connection().DBSessionContextStrings().Count(), 0) << "the cache of the old attachment is gone";
    EXPECT_EQ(serverContext("CURRENT_RUSERID"), QStringLiteral("2")) << "the new attachment has its session values";
    EXPECT_EQ(manager->CurrentUserID(), 2);
    EXPECT_EQ(scalar(QStringLiteral("select current_role from rdb$database")).toString(), QStringLiteral("VN_USERS"));
    EXPECT_TRUE(connection().KeepConnection());
    EXPECT_TRUE(connection().TaskCheckDBTimer().isActive());
}

TEST_F(ConnectionManagerTest, AFailedAttemptShowsOneErrorLeavesTheConnectionClosedAndTriesAgainLater)
{
    ASSERT_TRUE(manager->Connect(signIn(QStringLiteral("VNADMIN"), true)));
    killAttachment(attachmentId());
    const QString moved = breakDatabase();

    int handled = 0;
    db::ErrorHandler::install([&](db::Error&, db::Attachment*) {
        ++handled;
        // The error dialog is modal: the keep-alive timer can tick while it is open.
        connection().OnKeepConnectionTimer();
        return db::ErrorDecision::Swallow;
    });
    connection().OnKeepConnectionTimer();
    EXPECT_EQ(handled, 1) << "one dialog per failed attempt, none from the tick inside it";
    EXPECT_FALSE(manager->Connected());
    EXPECT_TRUE(connection().KeepConnection()) << "the attempts go on";
    EXPECT_TRUE(connection().TaskCheckDBTimer().isActive());

    connection().OnKeepConnectionTimer();
    EXPECT_EQ(handled, 2) << "the next tick tries again";
    EXPECT_FALSE(manager->Connected());

    repairDatabase(moved);
    connection().OnKeepConnectionTimer();
    EXPECT_EQ(handled, 2);
    ASSERT_TRUE(manager->Connected());
    EXPECT_EQ(scalar(QStringLiteral("select current_role from rdb$database")).toString(), QStringLiteral("RDB$ADMIN"));
    EXPECT_EQ(serverContext("CURRENT_USER"), QStringLiteral("VNADMIN"));
}

TEST_F(ConnectionManagerTest, AnErrorRaisedPastTheHandlerStillEndsTheTickQuietly)
{
    ASSERT_TRUE(manager->Connect(signIn(QStringLiteral("IVANOV"))));
    killAttachment(attachmentId());
    const QString moved = breakDatabase();
    db::ErrorHandler::install([](db::Error&, db::Attachment*) { return db::ErrorDecision::Raise; });
    EXPECT_NO_THROW(connection().OnKeepConnectionTimer());
    EXPECT_FALSE(manager->Connected());
    repairDatabase(moved);
}

TEST_F(ConnectionManagerTest, ASessionTheServerRefusesIsNotKeptAlive)
{
    runAsSysdba(QStringLiteral("update RUSERS set N_STATUS = 0 where NAME = 'IVANOV'"));
    try {
        manager->Connect(signIn(QStringLiteral("IVANOV")));
        FAIL() << "a closed account signed in";
    } catch (const db::Error& error) {
        EXPECT_EQ(error.exceptionNumber(), 11) << error.what();
    }
    EXPECT_FALSE(manager->Connected());
    EXPECT_FALSE(connection().KeepConnection());
    EXPECT_FALSE(connection().TaskCheckDBTimer().isActive());
}

TEST_F(ConnectionManagerTest, ASessionRefusedOnReconnectEndsTheKeepAlive)
{
    ASSERT_TRUE(manager->Connect(signIn(QStringLiteral("IVANOV"))));
    runAsSysdba(QStringLiteral("update RUSERS set N_STATUS = 0 where NAME = 'IVANOV'"));
    killAttachment(attachmentId());
    int handled = 0;
    db::ErrorHandler::install([&](db::Error&, db::Attachment*) {
        ++handled;
        return db::ErrorDecision::Swallow;
    });
    connection().OnKeepConnectionTimer();
    EXPECT_EQ(handled, 1);
    EXPECT_FALSE(manager->Connected());
    EXPECT_FALSE(connection().KeepConnection());
    EXPECT_FALSE(connection().TaskCheckDBTimer().isActive());
}

TEST_F(ConnectionManagerTest, APasswordChangeReachesTheReconnectAndTheSettings)
{
    session::TDBConnectSetting param = signIn(QStringLiteral("IVANOV"));
    param.SaveUserNamePassword = true;
    ASSERT_TRUE(manager->Connect(param));
    manager->PasswordChanged(QStringLiteral("new-secret"));
    EXPECT_EQ(connection().DBParam().Password, QStringLiteral("new-secret"));
    EXPECT_EQ(manager->Settings().DBConnectSetting.Password, QStringLiteral("new-secret"));
}

TEST_F(ConnectionManagerTest, KeepConnectionRunsOneTickWhenTurnedOn)
{
    ASSERT_TRUE(manager->Connect(signIn(QStringLiteral("IVANOV"))));
    connection().SetKeepConnection(false);
    killAttachment(attachmentId());
    EXPECT_FALSE(manager->Database().ping());
    connection().SetKeepConnection(true);
    EXPECT_TRUE(manager->Database().ping()) << "turning it on rebuilt the connection at once";
    const qint64 id = attachmentId();
    connection().SetKeepConnection(true);
    EXPECT_EQ(attachmentId(), id);
}

} // namespace
