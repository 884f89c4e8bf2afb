// The connection settings: the command-line switches, and what a run writes back.
#include "session/DBConnectSetting.h"

#include "base/IniSettingsStore.h"
#include "session/LocalSettings.h"
#include "support/app/LocalSettingsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using session::GetCommandLineValue;

// Each case checks that only the first argument beginning with the prefix counts, and the value is
// the rest of that argument. The match is case-sensitive ("-DB:" is not "-db:") and must start at
// the first character ("x-db:/a" fails). "-s1:srv" does not match "-s2:". A bare "-u:" is found
// with an empty value, and a later "-db:/other" is ignored.
TEST(GetCommandLineValueTest, TheFirstArgumentWithThePrefixGivesTheRest)
{
    struct Case {
        QStringList arguments;
        const char* prefix;
        bool found;
        const char* value;
    };
    const Case cases[] = {
        {{}, "-db:", false, ""},
        {{"-db:/data/a.fdb"}, "-db:", true, "/data/a.fdb"},
        {{"-u:IVANOV", "-db:host:/data/a.fdb", "-db:/other"}, "-db:", true, "host:/data/a.fdb"},
        {{"-DB:/data/a.fdb"}, "-db:", false, ""},
        {{"x-db:/a"}, "-db:", false, ""},
        {{"-u:"}, "-u:", true, ""},
        {{"-s1:srv", "-s2:backup"}, "-s2:", true, "backup"},
    };
    for (const Case& c : cases) {
        // The value starts as "untouched" so the not-found cases can prove the out parameter is
        // left as it was.
        QString value = QStringLiteral("untouched");
        EXPECT_EQ(GetCommandLineValue(c.arguments, QString::fromUtf8(c.prefix), value), c.found)
            << c.arguments.join(' ').toStdString();
        if (c.found)
            EXPECT_EQ(value, QString::fromUtf8(c.value));
        else
            EXPECT_EQ(value, QStringLiteral("untouched"));
    }
}

// Each test starts from an ini file with user PETROV, two stored servers, a stored database and
// both flags set to 1. The password is kept apart from the ini file, in the secret store.
class DBConnectSettingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        files.writeIni(QStringLiteral("[DBConnectSetting]\nUserName=PETROV\nPrimaryDBServer=stored1\n"
                                      "SecondaryDBServer=stored2\nDatabase=/stored.fdb\nSaveUserNamePassword=1\n"
                                      "AutoAuthorization=1\n"));
        // The password goes under the vault's service with the key "DBConnectSetting/Password".
        // The ASSERT ends SetUp if that store fails, so no test runs without it.
        ASSERT_TRUE(files.secrets
                        .store(session::TPasswordVault::Service(), QStringLiteral("DBConnectSetting/Password"),
                               QStringLiteral("stored-pw"))
                        .ok());
    }

    // Builds settings over the fixture's files, gives it the command line before Load, and returns
    // the loaded object so a test can change it and call Save.
    std::unique_ptr<session::TLocalSettings> run(const QStringList& arguments)
    {
        auto settings = std::make_unique<session::TLocalSettings>(files.settingsStore(), files.secretStore());
        settings->SetCommandLine(arguments);
        EXPECT_TRUE(settings->Load().ok());
        return settings;
    }

    // Reads the ini file afresh from disk, so it shows what Save wrote rather than what a settings
    // object holds. It gives nullopt when the key is absent.
    std::optional<QString> stored(const QString& name) const
    {
        vn::IniSettingsStore store(files.iniPath());
        EXPECT_TRUE(store.load().ok());
        return store.value(QStringLiteral("DBConnectSetting"), name);
    }

    vntest::SettingsFiles files;
};

// With no switches the stored values load and SettingsFromCommandLine stays false. Each of -u:,
// -s1:, -s2: and -db: replaces only its own value and sets the flag, and a non-ASCII path passes
// through unchanged. An unknown "--verbose" and an upper-case "-U:X" change nothing and leave the
// flag false.
TEST_F(DBConnectSettingTest, SwitchesReplaceTheStoredValuesForOneRun)
{
    struct Case {
        QStringList arguments;
        const char* user;
        const char* server1;
        const char* server2;
        const char* database;
        bool fromCommandLine;
    };
    const Case cases[] = {
        {{}, "PETROV", "stored1", "stored2", "/stored.fdb", false},
        {{"-u:IVANOV"}, "IVANOV", "stored1", "stored2", "/stored.fdb", true},
        {{"-s1:host1"}, "PETROV", "host1", "stored2", "/stored.fdb", true},
        {{"-s2:host2"}, "PETROV", "stored1", "host2", "/stored.fdb", true},
        {{"-db:/tmp/Демо.fdb", "-u:A", "-s1:h"}, "A", "h", "stored2", "/tmp/Демо.fdb", true},
        {{"--verbose", "-U:X"}, "PETROV", "stored1", "stored2", "/stored.fdb", false},
    };
    for (const Case& c : cases) {
        const auto settings = run(c.arguments);
        const session::TDBConnectSetting& db = settings->DBConnectSetting;
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(db.UserName, QString::fromUtf8(c.user)) << what;
        EXPECT_EQ(db.PrimaryDBServer, QString::fromUtf8(c.server1)) << what;
        EXPECT_EQ(db.SecondaryDBServer, QString::fromUtf8(c.server2)) << what;
        EXPECT_EQ(db.Database, QString::fromUtf8(c.database)) << what;
        EXPECT_EQ(db.SettingsFromCommandLine, c.fromCommandLine) << what;
        EXPECT_EQ(db.Password, QStringLiteral("stored-pw")) << "no switch replaces the stored password: " << what;
        EXPECT_TRUE(db.SaveUserNamePassword) << what;
        EXPECT_TRUE(db.AutoAuthorization) << what;
    }
}

// A run started with -u: changes user, server, database, flag and password, then saves. The ini
// file still holds the stored values, and the secret store still holds the old password. The inner
// block destroys that settings object before anything is read back.
TEST_F(DBConnectSettingTest, ARunWithASwitchWritesNoConnectionValuesBack)
{
    {
        const auto settings = run({QStringLiteral("-u:IVANOV")});
        session::TDBConnectSetting& db = settings->DBConnectSetting;
        db.Password = QStringLiteral("other-pw");
        db.PrimaryDBServer = QStringLiteral("changed");
        db.Database = QStringLiteral("/changed.fdb");
        db.AutoAuthorization = false;
        ASSERT_TRUE(settings->Save().ok());
    }
    EXPECT_EQ(stored(QStringLiteral("UserName")), QStringLiteral("PETROV"));
    EXPECT_EQ(stored(QStringLiteral("PrimaryDBServer")), QStringLiteral("stored1"));
    EXPECT_EQ(stored(QStringLiteral("Database")), QStringLiteral("/stored.fdb"));
    EXPECT_EQ(stored(QStringLiteral("AutoAuthorization")), QStringLiteral("1"));
    // A new run without switches loads the password from the secret store, so this proves the
    // secret store was not overwritten.
    EXPECT_EQ(run({})->DBConnectSetting.Password, QStringLiteral("stored-pw"));
}

// In both runs, turning remembering off deletes the stored user name and every secret.
// SaveUserNamePassword is written as "0" only in the run without a switch; with "-db:/x.fdb" the
// stored "1" stays.
TEST_F(DBConnectSettingTest, NotRememberingDeletesUserAndPasswordEvenWithASwitch)
{
    for (const QStringList& arguments : {QStringList{QStringLiteral("-db:/x.fdb")}, QStringList{}}) {
        // Rewrites the ini file and the stored password before each iteration, since the previous
        // iteration deleted them.
        SetUp();
        {
            const auto settings = run(arguments);
            settings->DBConnectSetting.SaveUserNamePassword = false;
            ASSERT_TRUE(settings->Save().ok());
        }
        const std::string what = arguments.join(' ').toStdString();
        EXPECT_EQ(stored(QStringLiteral("UserName")), std::nullopt) << what;
        EXPECT_EQ(files.secrets.size(), 0) << what;
        EXPECT_EQ(stored(QStringLiteral("SaveUserNamePassword")), QString::fromLatin1(arguments.isEmpty() ? "0" : "1"))
            << what;
    }
}

// The values the sign-in accepted are copied in with SetEqual and saved by a run without switches.
// The next run loads user, server and the new password, while AsSysdba comes back false because it
// is never written.
TEST_F(DBConnectSettingTest, ARunWithoutSwitchesWritesWhatTheSignInAccepted)
{
    {
        const auto settings = run({});
        // A copy of the loaded settings, so that fields not changed here keep their stored values
        // when SetEqual copies it back.
        session::TDBConnectSetting accepted = settings->DBConnectSetting;
        accepted.UserName = QStringLiteral("IVANOV");
        accepted.Password = QStringLiteral("new-pw");
        accepted.PrimaryDBServer = QStringLiteral("localhost");
        accepted.AsSysdba = true;
        settings->DBConnectSetting.SetEqual(accepted);
        ASSERT_TRUE(settings->Save().ok());
    }
    EXPECT_EQ(stored(QStringLiteral("UserName")), QStringLiteral("IVANOV"));
    EXPECT_EQ(stored(QStringLiteral("PrimaryDBServer")), QStringLiteral("localhost"));
    EXPECT_EQ(stored(QStringLiteral("AsSysdba")), std::nullopt) << "the administrator choice is never stored";
    const auto next = run({});
    EXPECT_EQ(next->DBConnectSetting.Password, QStringLiteral("new-pw"));
    EXPECT_FALSE(next->DBConnectSetting.AsSysdba);
}

// ConnectionString trims the server and puts it with ':' before the path, so " dbhost/3051 " and
// "/data/varnel.fdb" give "dbhost/3051:/data/varnel.fdb". An empty server leaves the database
// unchanged, even one that already carries a host.
TEST(DBConnectSettingConnectionStringTest, AServerNameGoesBeforeThePath)
{
    struct Case {
        const char* server;
        const char* database;
        const char* expected;
    };
    const Case cases[] = {
        {"", "/data/varnel.fdb", "/data/varnel.fdb"},
        {"dbhost", "/data/varnel.fdb", "dbhost:/data/varnel.fdb"},
        {" dbhost/3051 ", "/data/varnel.fdb", "dbhost/3051:/data/varnel.fdb"},
        {"", "dbhost:/data/varnel.fdb", "dbhost:/data/varnel.fdb"},
    };
    for (const Case& c : cases) {
        session::TDBConnectSetting setting;
        setting.PrimaryDBServer = QString::fromUtf8(c.server);
        setting.Database = QString::fromUtf8(c.database);
        EXPECT_EQ(setting.ConnectionString(), QString::fromUtf8(c.expected));
    }
}

} // namespace
