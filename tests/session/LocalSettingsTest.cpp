// The per-user settings: one load, one save, the kinds and defaults of each section and the pairs of the free
// sections.
#include "session/LocalSettings.h"

#include "LocalSettingsFixture.h"
#include "base/IniSettingsStore.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using session::TLocalSettings;
using sessiontest::LocalSettingsTest;
using sessiontest::TSettings;

// The remote root as older versions wrote it is the servers' "/"; any other folder stays as it was typed.
TEST_F(LocalSettingsTest, TheOldRemoteRootReadsAsTheServersRoot)
{
    // Each pair runs a full write-then-load cycle: "\\" is written and must load as "/", while
    // "/srv/docs" must load unchanged. This shows that only that exact old value is rewritten.
    for (const auto& [written, read] : {std::pair{"\\", "/"}, std::pair{"/srv/docs", "/srv/docs"}}) {
        {
            // A separate store writes the raw text straight into the shared file. The braces
            // destroy it before run(), so the value reaches the settings only through Load.
            vn::IniSettingsStore store(files.iniPath());
            ASSERT_TRUE(store.load().ok());
            store.setValue(QStringLiteral("DocumentFolderSetting"), QStringLiteral("REMOTEWORKFOLDER"),
                           QString::fromUtf8(written));
            ASSERT_TRUE(store.save().ok());
        }
        // run() builds a fresh settings object and loads it, so this member reflects the file as
        // just saved. The streamed text names the pair that failed.
        EXPECT_EQ(run()->DocumentFolderSetting.RemoteWorkFolder, QString::fromUtf8(read)) << written;
    }
}

TEST_F(LocalSettingsTest, FirstRunGivesTheDefaultsOfEverySection)
{
    // Nothing is written to the file before this run, yet run() still expects Load to succeed and
    // every member to take its built-in default.
    const auto settings = run();
    const session::TDBConnectSetting& db = settings->DBConnectSetting;
    EXPECT_EQ(db.UserName, QString());
    EXPECT_EQ(db.Password, QString());
    EXPECT_EQ(db.PrimaryDBServer, QString());
    EXPECT_EQ(db.SecondaryDBServer, QString());
    EXPECT_EQ(db.Database, QString());
    EXPECT_FALSE(db.SaveUserNamePassword);
    EXPECT_FALSE(db.AutoAuthorization);
    EXPECT_FALSE(db.SettingsFromCommandLine);

    const session::TDocumentFolderSetting& folders = settings->DocumentFolderSetting;
    EXPECT_FALSE(folders.RemoteMode);
    // Both folder defaults are built from the user's home folder, so they are compared against
    // QDir::homePath() and not against fixed text.
    EXPECT_EQ(folders.NetWorkFolder, QDir::homePath() + QStringLiteral("/NetWorkFolder/"));
    EXPECT_EQ(folders.RemoteDocServerType, session::tNetServer);
    EXPECT_EQ(folders.RemoteDocServerName, QString());
    EXPECT_EQ(folders.RemoteDocServerUserName, QString());
    EXPECT_EQ(folders.RemoteDocServerPassword, QString());
    // The remote root defaults to "/", the same value the old "\\" is read as in the first test.
    EXPECT_EQ(folders.RemoteWorkFolder, QStringLiteral("/"));
    EXPECT_EQ(folders.LocalWorkFolder, QDir::homePath() + QStringLiteral("/Varnel_WorkFolder/"));

    EXPECT_EQ(settings->AutoReFreshInterval, 5);
    EXPECT_EQ(settings->AlbumTypeDefault, 1);
    // A name absent from the Common pairs returns the default passed in, here "dflt".
    EXPECT_EQ(settings->GetStrSetting(QStringLiteral("IssueId"), QStringLiteral("dflt")), QStringLiteral("dflt"));
}

TEST_F(LocalSettingsTest, SaveWritesEachSectionInItsKindAndTheNextRunReadsItBack)
{
    {
        // The first run changes members in memory and saves. The block's end destroys it, so the
        // checks below and the second run see only the file.
        const auto settings = run();
        session::TDBConnectSetting& db = settings->DBConnectSetting;
        db.UserName = QStringLiteral("IVANOV");
        db.PrimaryDBServer = QStringLiteral("dbhost");
        db.SecondaryDBServer = QStringLiteral("dbhost2");
        // Non-ASCII text in a path must survive the round trip.
        db.Database = QStringLiteral("/data/Варнель.fdb");
        db.SaveUserNamePassword = true;
        db.AutoAuthorization = false;
        session::TDocumentFolderSetting& folders = settings->DocumentFolderSetting;
        folders.RemoteMode = true;
        folders.NetWorkFolder = QStringLiteral("/mnt/docs/");
        folders.RemoteDocServerType = session::tSFTPServer;
        folders.RemoteDocServerName = QStringLiteral("files.example");
        folders.RemoteDocServerUserName = QStringLiteral("ftpuser");
        folders.RemoteWorkFolder = QStringLiteral("/srv/varnel/");
        folders.LocalWorkFolder = QStringLiteral("/home/u/varnel/");
        settings->AutoReFreshInterval = 7;
        settings->AlbumTypeDefault = 3;
        settings->SetLocalSetting(QStringLiteral("PreviewOutlineVisible"), false);
        settings->SetLocalSetting(QStringLiteral("FtpPassiveMode"), true);
        settings->SetLocalSetting(QStringLiteral("PreviewZoom"), 150);
        // This value holds ";", "=" and brackets, all of which mean something in an ini file, and
        // must come back unchanged.
        settings->SetLocalSetting(QStringLiteral("FilterObjectName"), QStringLiteral("Мост; = [x]"));
        ASSERT_TRUE(settings->Save().ok());
    }

    struct Case {
        const char* section;
        const char* name;
        const char* text;
    };
    // The expected raw texts show how each kind is written. Connection and folder booleans are
    // written as "1"/"0", and the server type as its number (tSFTPServer gives "2"). The booleans
    // of Common are written as the words "True"/"False".
    const Case cases[] = {
        {"DBConnectSetting", "SaveUserNamePassword", "1"},
        {"DBConnectSetting", "AutoAuthorization", "0"},
        {"DBConnectSetting", "UserName", "IVANOV"},
        {"DocumentFolderSetting", "REMOTEMODE", "1"},
        {"DocumentFolderSetting", "REMOTEDOCSERVERTYPE", "2"},
        {"ProjDoc", "AutoReFreshInterval", "7"},
        {"ProjDoc", "AlbumTypeDefault", "3"},
        {"Common", "PreviewOutlineVisible", "False"},
        {"Common", "FtpPassiveMode", "True"},
        {"Common", "PreviewZoom", "150"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stored(c.section, c.name), QString::fromUtf8(c.text)) << c.section << "/" << c.name;

    // A second run reads the same file back. With remote mode on, WorkFolder() is expected to give
    // the local work folder.
    const auto next = run();
    EXPECT_EQ(next->DBConnectSetting.UserName, QStringLiteral("IVANOV"));
    EXPECT_EQ(next->DBConnectSetting.PrimaryDBServer, QStringLiteral("dbhost"));
    EXPECT_EQ(next->DBConnectSetting.SecondaryDBServer, QStringLiteral("dbhost2"));
    EXPECT_EQ(next->DBConnectSetting.Database, QStringLiteral("/data/Варнель.fdb"));
    EXPECT_TRUE(next->DBConnectSetting.SaveUserNamePassword);
    EXPECT_FALSE(next->DBConnectSetting.AutoAuthorization);
    EXPECT_TRUE(next->DocumentFolderSetting.RemoteMode);
    EXPECT_EQ(next->DocumentFolderSetting.RemoteDocServerType, session::tSFTPServer);
    EXPECT_EQ(next->DocumentFolderSetting.WorkFolder(), QStringLiteral("/home/u/varnel/"));
    EXPECT_EQ(next->DocumentFolderSetting.RemoteWorkFolder, QStringLiteral("/srv/varnel/"));
    EXPECT_EQ(next->AutoReFreshInterval, 7);
    EXPECT_EQ(next->AlbumTypeDefault, 3);
    EXPECT_FALSE(next->GetLocalSetting(QStringLiteral("PreviewOutlineVisible"), true));
    EXPECT_EQ(next->GetLocalSetting(QStringLiteral("FilterObjectName"), QString()), QStringLiteral("Мост; = [x]"));
}

TEST_F(LocalSettingsTest, BooleansOfTheConnectionSectionsReadNumbersAndWords)
{
    // Booleans accept both numbers and words: "1", "True" and even "2" read as true. The
    // unreadable server type "x" falls back to tNetServer, and the interval "abc" falls back to 5.
    files.writeIni(QStringLiteral("[DBConnectSetting]\nSaveUserNamePassword=1\nAutoAuthorization=True\n"
                                  "[DocumentFolderSetting]\nREMOTEMODE=2\nREMOTEDOCSERVERTYPE=x\n"
                                  "[ProjDoc]\nAutoReFreshInterval=abc\n"));
    const auto settings = run();
    EXPECT_TRUE(settings->DBConnectSetting.SaveUserNamePassword);
    EXPECT_TRUE(settings->DBConnectSetting.AutoAuthorization);
    EXPECT_TRUE(settings->DocumentFolderSetting.RemoteMode);
    EXPECT_EQ(settings->DocumentFolderSetting.RemoteDocServerType, session::tNetServer);
    EXPECT_EQ(settings->AutoReFreshInterval, 5) << "a value that is no number gives the default";
}

TEST_F(LocalSettingsTest, AnEmptyValueStaysInMemoryButComesBackMissing)
{
    {
        const auto settings = run();
        // "IssueView" and then "issueview" name the same pair because names compare without case.
        // So the empty second value replaces "2".
        settings->SetStrSetting(QStringLiteral("IssueView"), QStringLiteral("2"));
        settings->SetStrSetting(QStringLiteral("issueview"), QString());
        EXPECT_EQ(settings->GetStrSetting(QStringLiteral("ISSUEVIEW"), QStringLiteral("d")), QString())
            << "names compare without case; an empty value is a value while the program runs";
        ASSERT_TRUE(settings->Save().ok());
    }
    // The empty value is saved as an empty entry, so stored() returns an empty string and not an
    // empty optional.
    EXPECT_EQ(stored(QStringLiteral("Common"), QStringLiteral("IssueView")), QString()) << "written empty, not deleted";
    const auto next = run();
    // On the next load the empty entry reads as missing, so the default "d" comes back, unlike in
    // the first run.
    EXPECT_EQ(next->GetStrSetting(QStringLiteral("IssueView"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST_F(LocalSettingsTest, NamesAndSectionsNoLongerUsedAreCarriedOver)
{
    // The file holds a name and a whole section the settings never read. The save must keep both.
    files.writeIni(QStringLiteral("[Common]\nOldName=42\n[Forgotten]\nX=1\n[MainWindow]\nLeft=10\n"));
    {
        const auto settings = run();
        // The main window's section is changed through Store() directly, and Save writes that
        // change together with the settings' own sections.
        settings->Store().setInteger(QStringLiteral("MainWindow"), QStringLiteral("Left"), 25);
        ASSERT_TRUE(settings->Save().ok());
    }
    EXPECT_EQ(stored(QStringLiteral("Common"), QStringLiteral("OldName")), QStringLiteral("42"));
    EXPECT_EQ(stored(QStringLiteral("Forgotten"), QStringLiteral("X")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("MainWindow"), QStringLiteral("Left")), QStringLiteral("25"))
        << "the main window writes its own section through the store, saved with the rest";
}

TEST_F(LocalSettingsTest, AnUnreadableFileGivesTheDefaults)
{
    // The third line has no "=", so the file cannot be parsed. Load then reports failure and
    // applies none of the values, not even the UserName read before the bad line.
    files.writeIni(QStringLiteral("[DBConnectSetting]\nUserName=IVANOV\nthis line is no setting\n"));
    // The object is built by hand instead of with run(), because run() expects Load to succeed.
    TSettings settings(files.settingsStore(), files.secretStore());
    settings.SetCommandLine({});
    EXPECT_FALSE(settings.Load().ok());
    EXPECT_EQ(settings.DBConnectSetting.UserName, QString());
    EXPECT_EQ(settings.AutoReFreshInterval, 5);
}

// --- typed values of the section Common ---------------------------------------------------------------------------

TEST_F(LocalSettingsTest, TypedReadsFallBackToTheirDefaults)
{
    const auto settings = run();
    struct Case {
        const char* stored; // nullptr: missing
        int asInt;
        bool asBool;
        const char* asText;
    };
    // Each case gives a stored text and what the int, bool and text reads return with defaults -1,
    // true and "def". A missing or empty value gives every default. Whole numbers read even with
    // surrounding spaces, while letters or a decimal point give -1. The bool read is false only
    // for "0" and "false".
    const Case cases[] = {
        {nullptr, -1, true, "def"},    {"", -1, true, "def"},      {"30", 30, true, "30"}, {" 7 ", 7, true, " 7 "},
        {"abc", -1, true, "abc"},      {"0", 0, false, "0"},       {"2", 2, true, "2"},    {"True", -1, true, "True"},
        {"false", -1, false, "false"}, {"12.5", -1, true, "12.5"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own name (Value1, Value2 and so on), so a missing case is never fed
        // by an earlier one.
        const QString name = QStringLiteral("Value%1").arg(++n);
        if (c.stored)
            settings->SetStrSetting(name, QString::fromUtf8(c.stored));
        EXPECT_EQ(settings->GetLocalSetting(name, -1), c.asInt) << "stored " << (c.stored ? c.stored : "<missing>");
        EXPECT_EQ(settings->GetLocalSetting(name, true), c.asBool) << "stored " << (c.stored ? c.stored : "<missing>");
        // The text read returns the stored text as it is, spaces included; only a missing or empty
        // value gives "def".
        EXPECT_EQ(settings->GetLocalSetting(name, "def"), QString::fromUtf8(c.asText));
    }
}

TEST_F(LocalSettingsTest, SaveLeavesValuesWrittenToTheFileDirectlySinceLoadAlone)
{
    files.writeIni(QStringLiteral("[Grids]\ngWidth=10\nhWidth=20\n"));
    {
        const auto settings = run();
        // This writes into the store itself, bypassing the in-memory pairs. Save must not
        // overwrite it with the 10 that the pairs loaded.
        settings->Store().setValue(QStringLiteral("Grids"), QStringLiteral("gWidth"), QStringLiteral("11"));
        // hWidth changes through the pairs instead, and the save must write this 21 over the
        // file's 20.
        settings->SetSettingValue(QStringLiteral("Grids"), QStringLiteral("hWidth"), QStringLiteral("21"));
        ASSERT_TRUE(settings->Save().ok());
    }
    EXPECT_EQ(stored(QStringLiteral("Grids"), QStringLiteral("gWidth")), QStringLiteral("11"));
    EXPECT_EQ(stored(QStringLiteral("Grids"), QStringLiteral("hWidth")), QStringLiteral("21"));
}

} // namespace
