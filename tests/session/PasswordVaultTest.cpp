// Passwords of the settings: kept by the secret service, never written to the settings file; an old scrambled
// password in the file is moved out once; a secret service that cannot keep one is reported once.
#include "session/PasswordVault.h"

#include "base/MemorySettingsStore.h"
#include "base/NullSecretStore.h"
#include "session/LocalSettings.h"
#include "session/XorScramble.h"
#include "support/app/LocalSettingsTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The Cyrillic text and the ';' and '=' characters make a plain text search of the file meaningful
// and test characters that the file format treats specially.
const QString kDbPassword = QStringLiteral("Пароль-db-7f3a");
const QString kRemotePassword = QStringLiteral("remote;pw=9c1d");

class PasswordVaultTest : public ::testing::Test {
protected:
    // Every run builds its settings on the same files, so a run sees what earlier runs saved. Each
    // not-remembered message lands in told, and Load must succeed.
    std::unique_ptr<session::TLocalSettings> run()
    {
        auto settings = std::make_unique<session::TLocalSettings>(files.settingsStore(), files.secretStore());
        settings->SetCommandLine({});
        settings->SetPasswordNotRememberedHandler([this](const QString& message) { told << message; });
        EXPECT_TRUE(settings->Load().ok());
        return settings;
    }

    // SaveUserNamePassword set to true is what asks for the database password to be kept.
    void remember(session::TLocalSettings& settings)
    {
        settings.DBConnectSetting.UserName = QStringLiteral("IVANOV");
        settings.DBConnectSetting.Password = kDbPassword;
        settings.DBConnectSetting.SaveUserNamePassword = true;
        settings.DocumentFolderSetting.RemoteDocServerUserName = QStringLiteral("ftp");
        settings.DocumentFolderSetting.RemoteDocServerPassword = kRemotePassword;
    }

    // Neither the password, nor its old scrambled form, nor a value under a password's name is in the file.
    void expectNoPasswordInFile() const
    {
        const QString text = files.iniText();
        // Asserting the file has text keeps the absence checks below from passing on an empty
        // file.
        ASSERT_FALSE(text.isEmpty());
        for (const QString& password : {kDbPassword, kRemotePassword}) {
            EXPECT_FALSE(text.contains(password)) << text.toStdString();
            EXPECT_FALSE(text.contains(session::XorScramble(password))) << text.toStdString();
        }
        // The leading newline means "UserName=" and "SaveUserNamePassword=" lines do not match,
        // only a key named Password.
        EXPECT_FALSE(text.contains(QStringLiteral("\nPassword="), Qt::CaseInsensitive)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("REMOTEDOCSERVERPASSWORD"), Qt::CaseInsensitive))
            << text.toStdString();
    }

    vntest::SettingsFiles files;
    QStringList told;
};

TEST_F(PasswordVaultTest, PasswordsGoToTheSecretServiceAndNeverToTheFile)
{
    {
        // The settings object goes out of scope before the file is inspected.
        const auto settings = run();
        remember(*settings);
        ASSERT_TRUE(settings->Save().ok());
    }
    expectNoPasswordInFile();
    // One secret for each of the two passwords.
    EXPECT_EQ(files.secrets.size(), 2);
    const auto next = run();
    EXPECT_EQ(next->DBConnectSetting.Password, kDbPassword);
    EXPECT_EQ(next->DocumentFolderSetting.RemoteDocServerPassword, kRemotePassword);
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(PasswordVaultTest, AnOldScrambledPasswordIsReadOnceAndMovedOutOfTheFile)
{
    // The old file layout, with the scrambled values under the password keys.
    files.writeIni(QStringLiteral("[DBConnectSetting]\nUserName=IVANOV\nPassword=%1\nSaveUserNamePassword=1\n"
                                  "[DocumentFolderSetting]\nREMOTEDOCSERVERPASSWORD=%2\n")
                       .arg(session::XorScramble(kDbPassword), session::XorScramble(kRemotePassword)));
    {
        const auto settings = run();
        EXPECT_EQ(settings->DBConnectSetting.Password, kDbPassword);
        EXPECT_EQ(settings->DocumentFolderSetting.RemoteDocServerPassword, kRemotePassword);
        // This save moves both passwords to the secret service and drops them from the file.
        ASSERT_TRUE(settings->Save().ok());
    }
    expectNoPasswordInFile();
    const auto next = run();
    EXPECT_EQ(next->DBConnectSetting.Password, kDbPassword);
    EXPECT_EQ(next->DocumentFolderSetting.RemoteDocServerPassword, kRemotePassword);
}

TEST_F(PasswordVaultTest, ASecretServiceThatCannotKeepPasswordsIsReportedOnce)
{
    // The secret service refuses everything from here on.
    files.secrets.setAvailable(false);
    {
        const auto settings = run();
        remember(*settings);
        // Three write attempts, one explicit and two from Save, must still yield a single message.
        settings->SavePasswords();
        ASSERT_TRUE(settings->Save().ok());
        ASSERT_TRUE(settings->Save().ok());
    }
    EXPECT_EQ(told.size(), 1) << told.join(u'|').toStdString();
    expectNoPasswordInFile();
    // Losing the passwords must not stop the other settings being written.
    EXPECT_EQ(files.iniText().contains(QStringLiteral("UserName=IVANOV")), true) << "the rest is still written";
}

TEST_F(PasswordVaultTest, AnUnreadableSecretServiceIsReportedOnlyWhenAPasswordWasRemembered)
{
    // With remembering off there is nothing to read, so an unavailable service is not reported.
    files.writeIni(QStringLiteral("[DBConnectSetting]\nUserName=IVANOV\nSaveUserNamePassword=0\n"));
    files.secrets.setAvailable(false);
    EXPECT_EQ(run()->DBConnectSetting.Password, QString());
    EXPECT_TRUE(told.isEmpty());

    files.writeIni(QStringLiteral("[DBConnectSetting]\nUserName=IVANOV\nSaveUserNamePassword=1\n"));
    EXPECT_EQ(run()->DBConnectSetting.Password, QString());
    EXPECT_EQ(told.size(), 1);

    // The remote store's password: only when remote mode goes through FTP or SFTP with an account.
    const struct {
        const char* settings;
        bool toldOnce;
    } remote[] = {
        {"REMOTEMODE=1\nREMOTEDOCSERVERTYPE=0\nREMOTEDOCSERVERUSERNAME=ftp\n", false},
        {"REMOTEMODE=1\nREMOTEDOCSERVERTYPE=2\nREMOTEDOCSERVERUSERNAME=\n", false},
        {"REMOTEMODE=0\nREMOTEDOCSERVERTYPE=1\nREMOTEDOCSERVERUSERNAME=ftp\n", false},
        {"REMOTEMODE=1\nREMOTEDOCSERVERTYPE=1\nREMOTEDOCSERVERUSERNAME=ftp\n", true},
        {"REMOTEMODE=1\nREMOTEDOCSERVERTYPE=2\nREMOTEDOCSERVERUSERNAME=sftp\n", true},
    };
    // The rows with type 0, with an empty user name, or with remote mode off need no password.
    // Types 1 and 2 with a user name need one, so an unreadable service is reported once for those
    // rows.
    for (const auto& r : remote) {
        SCOPED_TRACE(r.settings);
        // Cleared for each row, so the count covers only this row's run.
        told.clear();
        // The database part turns remembering off, so only the remote part can cause a message.
        files.writeIni(QStringLiteral("[DBConnectSetting]\nSaveUserNamePassword=0\n[DocumentFolderSetting]\n") +
                       QString::fromLatin1(r.settings));
        run();
        EXPECT_EQ(told.size(), r.toldOnce ? 1 : 0);
    }
}

TEST_F(PasswordVaultTest, PasswordsThatCouldNotBeReadAtStartAreNotForgottenAtExit)
{
    {
        const auto settings = run();
        remember(*settings);
        ASSERT_TRUE(settings->Save().ok());
    }
    // The next start cannot read the stored passwords.
    files.secrets.setAvailable(false);
    {
        const auto settings = run();
        EXPECT_EQ(settings->DBConnectSetting.Password, QString());
        // The service is back before the save. The save must not overwrite the stored passwords
        // with the empty ones it failed to read.
        files.secrets.setAvailable(true);
        ASSERT_TRUE(settings->Save().ok());
    }
    const auto next = run();
    EXPECT_EQ(next->DBConnectSetting.Password, kDbPassword);
    EXPECT_EQ(next->DocumentFolderSetting.RemoteDocServerPassword, kRemotePassword);

    // Turning remembering off erases the database password on save. The remote password stays,
    // leaving one secret.
    next->DBConnectSetting.SaveUserNamePassword = false;
    ASSERT_TRUE(next->Save().ok());
    EXPECT_EQ(files.secrets.size(), 1) << "not remembering forgets the database password";
}

TEST(PasswordVaultNullStoreTest, ANullSecretStoreRemembersNothingAndSaysSo)
{
    vn::MemorySettingsStore store;
    vn::NullSecretStore secrets;
    session::TPasswordVault vault(secrets);
    QStringList told;
    vault.SetNotRememberedHandler([&told](const QString& message) { told << message; });
    // Two writes and one erase against a store that keeps nothing produce exactly one non-empty
    // message, and a read gives back empty text.
    vault.Write(store, QStringLiteral("S"), QStringLiteral("Password"), QStringLiteral("x"));
    vault.Write(store, QStringLiteral("S"), QStringLiteral("Other"), QStringLiteral("y"));
    vault.Erase(store, QStringLiteral("S"), QStringLiteral("Password"));
    EXPECT_EQ(told.size(), 1);
    EXPECT_FALSE(told.value(0).isEmpty());
    EXPECT_EQ(vault.Read(store, QStringLiteral("S"), QStringLiteral("Password"), true), QString());
}

TEST(XorScrambleTest, IsItsOwnInverseAndKeepsTheLength)
{
    // The last text is one character stored as two UTF-16 units, so the length check counts units.
    for (const QString& text :
         {QString(), QStringLiteral("a"), QStringLiteral("Пароль 123"), QStringLiteral("\U0001F511")}) {
        const QString scrambled = session::XorScramble(text);
        EXPECT_EQ(scrambled.size(), text.size());
        EXPECT_EQ(session::XorScramble(scrambled), text);
        if (!text.isEmpty()) {
            EXPECT_NE(scrambled, text);
        }
    }
    // The first UTF-16 unit is XORed with 0x6E93: for "A" (0x41) that gives 0x6ED2.
    EXPECT_EQ(session::XorScramble(QStringLiteral("A")).at(0).unicode(), 0x41 ^ 0x6E93);
}

} // namespace
