#include "projdoc/ProjDoc.NewSync.h"
#include "projdoc/ProjDoc.SyncStore.h"
#include "session/SettingsCatalogue.h"
#include "support/app/ClientManagerTestSupport.h"
#include "support/ui/ScriptedDialogs.h"
#include "ui/ActionList.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

using projdoc::StoreFolderOf;
using projdoc::TfrmSync;

QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

QDateTime someTime(int daysAgo)
{
    return QDateTime(QDate(2024, 5, 10), QTime(12, 0, 0)).addDays(-daysAgo);
}

void writeFile(const QString& path, const QByteArray& content, const QDateTime& modified)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    f.flush(); // a later flush would stamp the file with the current time again
    ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// --- The store path --------------------------------------------------------------------------------------------------

struct StorePathCase {
    const char* local;
    const char* work;
    const char* remote;
    char separator;
    const char* expected;
};

class StorePathTest : public testing::TestWithParam<StorePathCase> {};

TEST_P(StorePathTest, ReplacesTheFirstOccurrenceOfTheWorkFolderInAnyCase)
{
    const StorePathCase& c = GetParam();
    EXPECT_EQ(StoreFolderOf(QString::fromUtf8(c.local), QString::fromUtf8(c.work), QString::fromUtf8(c.remote),
                            QLatin1Char(c.separator)),
              QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, StorePathTest,
    testing::Values(StorePathCase{"/home/u/Work/VARNEL/1", "/home/u/Work", "/mnt/share", '/', "/mnt/share/VARNEL/1"},
                    StorePathCase{"/home/u/WORK/Папка/1", "/home/u/work", "/srv", '/', "/srv/Папка/1"},
                    StorePathCase{"/w/a/w/a", "/W/A", "/s", '/', "/s/w/a"},
                    StorePathCase{"/other/VARNEL/1", "/home/u/Work", "/mnt/share", '/', "/other/VARNEL/1"},
                    StorePathCase{"/home/u/Work/VARNEL/1", "/home/u/Work", "\\", '\\', "\\VARNEL\\1"},
                    StorePathCase{"/home/u/Work/VARNEL/1", "/home/u/Work/", "\\docs\\", '\\', "\\docs\\VARNEL\\1"},
                    StorePathCase{"/home/u/Work/VARNEL", "", "/s", '/', "/home/u/Work/VARNEL"}));

struct MaskCase {
    const char* line;
    const char* expected;
};

class MaskTest : public testing::TestWithParam<MaskCase> {};

TEST_P(MaskTest, NoLineShowsThePassword)
{
    EXPECT_EQ(TfrmSync::MaskedLine(QString::fromUtf8(GetParam().line), QStringLiteral("Секрет7")),
              QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MaskTest,
    testing::Values(MaskCase{"PASS Секрет7", "PASS **********"}, MaskCase{"pass anything", "PASS **********"},
                    MaskCase{"ACCT Секрет7", "ACCT **********"},
                    MaskCase{"sftp://vnftp:Секрет7@host:22/docs", "sftp://vnftp:**********@host:22/docs"},
                    // A file name holding the password's text is no password.
                    MaskCase{"/work/Секрет7/plan.pdf -> /docs/plan.pdf", "/work/Секрет7/plan.pdf -> /docs/plan.pdf"},
                    MaskCase{"PASSAGE.txt -> /docs/PASSAGE.txt", "PASSAGE.txt -> /docs/PASSAGE.txt"},
                    MaskCase{"USER vnftp", "USER vnftp"}));

// --- The dialog over real stores -------------------------------------------------------------------------------------

enum class Store { Network, Ftp, Vsftpd, Sftp, Database };

class NewSyncTest : public vntest::ClientManagerTest {
protected:
    void SetUp() override
    {
        vntest::ClientManagerTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        unique = QUuid::createUuid().toString(QUuid::Id128).left(12);
        session::TDocumentFolderSetting& folders = manager->Settings().DocumentFolderSetting;
        folders.RemoteMode = true;
        folders.LocalWorkFolder = dir.filePath(QStringLiteral("work"));
    }

    // Points the settings at the store; false when its test server does not run.
    bool useStore(Store store)
    {
        session::TDocumentFolderSetting& folders = manager->Settings().DocumentFolderSetting;
        switch (store) {
        case Store::Network:
            folders.RemoteDocServerType = session::tNetServer;
            folders.RemoteWorkFolder = dir.filePath(QStringLiteral("share"));
            storeRoot = folders.RemoteWorkFolder;
            return true;
        case Store::Ftp:
            return useFtp(QStringLiteral("VARNEL_TEST_FTP_"));
        case Store::Vsftpd:
            return useFtp(QStringLiteral("VARNEL_TEST_VSFTPD_"));
        case Store::Sftp:
            if (env("VARNEL_TEST_SFTP_PORT").isEmpty() || env("VARNEL_TEST_SFTP_PASSWORD").isEmpty())
                return false;
            folders.RemoteDocServerType = session::tSFTPServer;
            folders.RemoteDocServerName = env("VARNEL_TEST_SFTP_HOST");
            folders.RemoteDocServerUserName = env("VARNEL_TEST_SFTP_USER");
            folders.RemoteDocServerPassword = env("VARNEL_TEST_SFTP_PASSWORD");
            manager->Settings().Set(session::settings::PortNumber, env("VARNEL_TEST_SFTP_PORT").toInt());
            manager->Settings().Set(session::settings::SftpKnownHostsFile, env("VARNEL_TEST_SFTP_KNOWN_HOSTS"));
            storeRoot = env("VARNEL_TEST_SFTP_ROOT") + QStringLiteral("/sync-") + unique;
            folders.RemoteWorkFolder = storeRoot;
            return true;
        case Store::Database:
            manager->Connect(signIn(QStringLiteral("VNADMIN")));
            folders.RemoteDocServerType = session::tSQLServer;
            // The database store has paths from the organisation folder on; the test database is the test's own.
            folders.RemoteWorkFolder = QStringLiteral("\\");
            return true;
        }
        return false;
    }

    // An FTP server of scripts/start-test-servers by the prefix of its variables.
    bool useFtp(const QString& prefix)
    {
        const auto var = [&prefix](const char* name) {
            return qEnvironmentVariable(qPrintable(prefix + QLatin1String(name)));
        };
        if (var("PORT").isEmpty())
            return false;
        session::TDocumentFolderSetting& folders = manager->Settings().DocumentFolderSetting;
        folders.RemoteDocServerType = session::tFTPServer;
        folders.RemoteDocServerName = var("HOST");
        folders.RemoteDocServerUserName = var("USER");
        folders.RemoteDocServerPassword = var("PASSWORD");
        manager->Settings().Set(session::settings::PortNumber, var("PORT").toInt());
        folders.RemoteWorkFolder = QStringLiteral("\\sync-") + unique;
        storeRoot = var("ROOT") + QStringLiteral("/sync-") + unique;
        return true;
    }

    QString work(const QString& name = {}) const
    {
        return manager->Settings().DocumentFolderSetting.LocalWorkFolder + QStringLiteral("/VARNEL/1/") + name;
    }

    std::unique_ptr<TfrmSync> open(projdoc::TTransferDirection direction)
    {
        auto dialog = std::make_unique<TfrmSync>(*manager, direction);
        dialog->SetLocalBaseFolder(work().chopped(1));
        dialog->FormShow();
        return dialog;
    }

    static QString field(const TfrmSync& dialog, const char* name)
    {
        auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
        return edit ? edit->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
    }
    static QString memo(const TfrmSync& dialog, const char* name)
    {
        return dialog.findChild<QPlainTextEdit*>(QString::fromLatin1(name))->toPlainText();
    }
    static bool run(TfrmSync& dialog, QAction* action) { return dialog.Actions().execute(action); }

    // Files with Cyrillic names, blanks and a subfolder, each with its own time.
    const QStringList names = {QStringLiteral("План этажа.pdf"), QStringLiteral("a b/c  d.txt"),
                               QStringLiteral("Том 1/лист.dwg")};
    void makeFiles()
    {
        for (int i = 0; i < names.size(); ++i)
            writeFile(work(names[i]), names[i].toUtf8().repeated(50 * (i + 1)), someTime(i + 1));
    }

    QTemporaryDir dir;
    QString unique;
    QString storeRoot;
    vntest::ScriptedDialogs dialogs;
};

TEST_F(NewSyncTest, TheCaptionAndTheFoldersFollowTheDirection)
{
    ASSERT_TRUE(useStore(Store::Network));
    auto up = open(projdoc::dUpload);
    EXPECT_EQ(up->windowTitle(), QStringLiteral("Синхронизировать на сервер"));
    EXPECT_EQ(field(*up, "ledSource"), work().chopped(1));
    EXPECT_EQ(field(*up, "ledDest"), storeRoot + QStringLiteral("/VARNEL/1"));
    auto down = open(projdoc::dDownload);
    EXPECT_EQ(down->windowTitle(), QStringLiteral("Получить копии с сервера"));
    EXPECT_EQ(field(*down, "ledSource"), storeRoot + QStringLiteral("/VARNEL/1"));
    EXPECT_EQ(field(*down, "ledDest"), work().chopped(1));
    EXPECT_TRUE(up->acStartSync->isEnabled());
    EXPECT_FALSE(up->findChild<QLineEdit*>(QStringLiteral("ledSyncErrorsCount"))->isVisibleTo(up.get()));
}

class NewSyncStoreTest : public NewSyncTest, public testing::WithParamInterface<Store> {};

// "Начать" before "Сравнить" compares first; everything goes up, then comes back into a fresh work folder with its
// times; a second compare finds nothing to copy.
TEST_P(NewSyncStoreTest, StartBeforeCompareCopiesEverythingAndTheCopiesComeBack)
{
    if (!useStore(GetParam()))
        GTEST_SKIP() << "the test server does not run (scripts/start-test-servers)";
    makeFiles();
    auto up = open(projdoc::dUpload);
    ASSERT_TRUE(run(*up, up->acStartSync)) << qPrintable(memo(*up, "mmSimpleInfo"));
    const QString log = memo(*up, "mmSimpleInfo");
    EXPECT_TRUE(log.startsWith(QStringLiteral("Начато копирование...\nПодключение к серверу...\n- OK\n"
                                              "Подсчет файлов для копирования...\n- OK\n")))
        << qPrintable(log);
    EXPECT_EQ(log.count(QStringLiteral(" -> ")), 3);
    EXPECT_EQ(field(*up, "ledFilesToCopyCount"), QStringLiteral("3"));
    EXPECT_EQ(field(*up, "ledFilesCopiedCount"), QStringLiteral("3"));
    EXPECT_EQ(field(*up, "ledProcessedFiles"), QStringLiteral("3"));
    EXPECT_EQ(field(*up, "ledFilesCopiedVolume"), QStringLiteral("0.01"));
    EXPECT_FALSE(up->acStartSync->isEnabled());
    EXPECT_TRUE(up->acPrepareFiles->isEnabled());

    ASSERT_TRUE(run(*up, up->acPrepareFiles));
    EXPECT_EQ(field(*up, "ledFilesToCopyCount"), QStringLiteral("0"));
    EXPECT_EQ(field(*up, "ledProcessedFiles"), QStringLiteral("3"));

    manager->Settings().DocumentFolderSetting.LocalWorkFolder = dir.filePath(QStringLiteral("second"));
    auto down = open(projdoc::dDownload);
    ASSERT_TRUE(run(*down, down->acPrepareFiles));
    EXPECT_EQ(field(*down, "ledFilesToCopyCount"), QStringLiteral("3"));
    EXPECT_EQ(field(*down, "ledFilesCopiedCount"), QStringLiteral("0"));
    ASSERT_TRUE(run(*down, down->acStartSync));
    EXPECT_EQ(field(*down, "ledFilesCopiedCount"), QStringLiteral("3"));
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(readFile(work(names[i])), names[i].toUtf8().repeated(50 * (i + 1))) << qPrintable(names[i]);
        EXPECT_EQ(QFileInfo(work(names[i])).lastModified(), someTime(i + 1)) << qPrintable(names[i]);
    }
    dialogs.verify();
}

INSTANTIATE_TEST_SUITE_P(Stores, NewSyncStoreTest,
                         testing::Values(Store::Network, Store::Ftp, Store::Vsftpd, Store::Sftp, Store::Database));

// With the size criterion off every file counts as new; with both criteria an unchanged file is left alone.
TEST_F(NewSyncTest, TheCompareFollowsTheUsersComparisonSettings)
{
    ASSERT_TRUE(useStore(Store::Network));
    makeFiles();
    auto up = open(projdoc::dUpload);
    ASSERT_TRUE(run(*up, up->acStartSync));
    struct Case {
        bool bySize;
        bool byDate;
        const char* toCopy;
    };
    for (const Case& c : {Case{true, true, "0"}, Case{false, true, "3"}, Case{false, false, "3"}}) {
        manager->Settings().Set(session::settings::CompareUseSize, c.bySize);
        manager->Settings().Set(session::settings::CompareUseDateModif, c.byDate);
        auto again = open(projdoc::dUpload);
        ASSERT_TRUE(run(*again, again->acPrepareFiles));
        EXPECT_EQ(field(*again, "ledFilesToCopyCount"), QString::fromLatin1(c.toCopy)) << c.bySize << c.byDate;
    }
    // By size only, a file whose content changed at the same length and time is the same file.
    manager->Settings().Set(session::settings::CompareUseSize, true);
    manager->Settings().Set(session::settings::CompareUseDateModif, false);
    writeFile(work(names[0]), QByteArray(readFile(work(names[0])).size(), 'z'), someTime(0));
    auto bySize = open(projdoc::dUpload);
    ASSERT_TRUE(run(*bySize, bySize->acPrepareFiles));
    EXPECT_EQ(field(*bySize, "ledFilesToCopyCount"), QStringLiteral("0"));
}

// A failed file is logged and counted, "Начать" stays enabled, and a second start copies only that file.
TEST_F(NewSyncTest, AfterFailuresStartStaysEnabledAndRetriesTheFailedFiles)
{
    ASSERT_TRUE(useStore(Store::Network));
    makeFiles();
    // A file where the store needs the folder "Том 1".
    writeFile(storeRoot + QStringLiteral("/VARNEL/1/Том 1"), "in the way", someTime(9));
    auto up = open(projdoc::dUpload);
    ASSERT_TRUE(run(*up, up->acStartSync));
    EXPECT_EQ(field(*up, "ledFilesCopiedCount"), QStringLiteral("2"));
    EXPECT_EQ(field(*up, "ledSyncErrorsCount"), QStringLiteral("1"));
    EXPECT_TRUE(up->findChild<QLineEdit*>(QStringLiteral("ledSyncErrorsCount"))->isVisibleTo(up.get()));
    EXPECT_TRUE(memo(*up, "mmSimpleInfo").contains(QStringLiteral("*** Сбой копирования ***")));
    EXPECT_TRUE(up->acStartSync->isEnabled());

    ASSERT_TRUE(QFile::remove(storeRoot + QStringLiteral("/VARNEL/1/Том 1")));
    ASSERT_TRUE(run(*up, up->acStartSync));
    EXPECT_EQ(field(*up, "ledFilesCopiedCount"), QStringLiteral("3"));
    EXPECT_EQ(memo(*up, "mmSimpleInfo").count(QStringLiteral(" -> ")), 4);
    EXPECT_FALSE(up->acStartSync->isEnabled());
    EXPECT_EQ(readFile(storeRoot + QStringLiteral("/VARNEL/1/Том 1/лист.dwg")), readFile(work(names[2])));
}

TEST_F(NewSyncTest, ThePasswordNeverReachesTheProtocol)
{
    if (!useStore(Store::Ftp))
        GTEST_SKIP() << "the FTP test server does not run";
    makeFiles();
    auto up = open(projdoc::dUpload);
    ASSERT_TRUE(run(*up, up->acStartSync));
    const QString protocol = memo(*up, "mmExtInfo");
    EXPECT_TRUE(protocol.contains(QStringLiteral("PASS **********"))) << qPrintable(protocol);
    EXPECT_FALSE(protocol.contains(env("VARNEL_TEST_FTP_PASSWORD")));
    EXPECT_FALSE(memo(*up, "mmSimpleInfo").contains(env("VARNEL_TEST_FTP_PASSWORD")));
}

TEST_F(NewSyncTest, AWrongLoginIsToldAndNothingIsListed)
{
    if (!useStore(Store::Ftp))
        GTEST_SKIP() << "the FTP test server does not run";
    manager->Settings().DocumentFolderSetting.RemoteDocServerPassword = QStringLiteral("wrong-Пароль");
    makeFiles();
    dialogs.expectError();
    auto up = open(projdoc::dUpload);
    EXPECT_FALSE(run(*up, up->acPrepareFiles));
    EXPECT_EQ(field(*up, "ledProcessedFiles"), QStringLiteral("0"));
    EXPECT_TRUE(up->acPrepareFiles->isEnabled());
    dialogs.verify();
    ASSERT_FALSE(dialogs.shownTexts().isEmpty());
    EXPECT_FALSE(dialogs.shownTexts().join(QLatin1Char('\n')).contains(QStringLiteral("wrong-Пароль")));
}

TEST_F(NewSyncTest, AnUnknownSftpHostKeyIsRefused)
{
    if (!useStore(Store::Sftp))
        GTEST_SKIP() << "the SFTP test server does not run";
    manager->Settings().Set(session::settings::SftpKnownHostsFile, QString());
    makeFiles();
    dialogs.expectError(QStringLiteral("known_hosts"));
    auto up = open(projdoc::dUpload);
    EXPECT_FALSE(run(*up, up->acStartSync));
    EXPECT_FALSE(QFileInfo::exists(storeRoot));
    dialogs.verify();
}

// The window answers during a transfer; there "Сравнить", "Начать" and "Закрыть" do nothing, and "Прервать" ends
// the transfer under way within a second: it fails, is counted, leaves no file behind, and no other file starts.
TEST_F(NewSyncTest, AbortDuringAnFtpTransferStopsItWithinASecond)
{
    if (!useStore(Store::Ftp))
        GTEST_SKIP() << "the FTP test server does not run";
    // Large enough that the upload outlasts several of the transfer's 50 ms event slices even on a fast loopback,
    // so that the click lands while the data is under way.
    const QByteArray big(256 * 1024 * 1024, 'b');
    writeFile(work(QStringLiteral("one.bin")), big, someTime(1));
    writeFile(work(QStringLiteral("two.bin")), big, someTime(1));
    auto up = open(projdoc::dUpload);
    auto* bar = up->findChild<QProgressBar*>(QStringLiteral("pbSyncProcess"));
    bool blockedDuringRun = false;
    bool closed = false;
    QObject::connect(up.get(), &QDialog::finished, [&] { closed = true; });
    QElapsedTimer sinceAbort;
    QTimer user; // what a user's clicks are: events the window takes while the run goes on
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
        // The bar is empty (-1) until a file is under way, then counts its bytes from 0.
        if (!up->IsRunning() || bar->value() <= 0 || sinceAbort.isValid())
            return;
        blockedDuringRun = !up->acStartSync->isEnabled() && !up->acPrepareFiles->isEnabled() &&
                           !run(*up, up->acStartSync) && !run(*up, up->acPrepareFiles);
        up->reject();
        sinceAbort.start();
        EXPECT_TRUE(run(*up, up->acAbortSync));
    });
    user.start();
    ASSERT_TRUE(run(*up, up->acStartSync));
    user.stop();
    ASSERT_TRUE(sinceAbort.isValid()) << "the window took no event during the transfer";
    EXPECT_LT(sinceAbort.elapsed(), 1000);
    EXPECT_TRUE(blockedDuringRun);
    EXPECT_FALSE(closed);
    const QString log = memo(*up, "mmSimpleInfo");
    EXPECT_EQ(log.count(QStringLiteral(" -> ")), 1) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("ОПЕРАЦИЯ ПРЕРВАНА")));
    EXPECT_EQ(field(*up, "ledSyncErrorsCount"), QStringLiteral("1"));
    EXPECT_EQ(field(*up, "ledFilesCopiedCount"), QStringLiteral("0"));
    // No target is half-written: an unfinished upload is only ever under its temporary name.
    const QStringList left = QDir(storeRoot + QStringLiteral("/VARNEL/1")).entryList(QDir::Files | QDir::Hidden);
    EXPECT_FALSE(left.contains(QStringLiteral("one.bin"))) << qPrintable(left.join(QLatin1Char(' ')));
    EXPECT_FALSE(left.contains(QStringLiteral("two.bin"))) << qPrintable(left.join(QLatin1Char(' ')));
    EXPECT_LE(left.size(), 1) << qPrintable(left.join(QLatin1Char(' ')));
    EXPECT_TRUE(up->acStartSync->isEnabled());
}

} // namespace

namespace {

// The database server goes away in the middle of a run: the error reaches the user, and the log ends with what
// became of the file in hand and of the run.
TEST_F(NewSyncTest, ARunTheDatabaseServerEndsSaysSoAtTheEndOfItsLog)
{
    ASSERT_TRUE(useStore(Store::Database));
    makeFiles();
    auto up = open(projdoc::dUpload);
    ASSERT_TRUE(run(*up, up->acPrepareFiles));
    ASSERT_EQ(field(*up, "ledFilesToCopyCount"), QStringLiteral("3"));
    killAttachment(attachmentId());
    dialogs.expectError();
    (void)run(*up, up->acStartSync);
    const QStringList log = memo(*up, "mmSimpleInfo").split(QLatin1Char('\n'));
    ASSERT_GE(log.size(), 3);
    EXPECT_TRUE(log.at(log.size() - 3).contains(QStringLiteral(" -> "))) << qPrintable(log.join(QLatin1Char('\n')));
    EXPECT_EQ(log.at(log.size() - 2), QStringLiteral("*** Сбой копирования ***"));
    EXPECT_TRUE(log.last().startsWith(QStringLiteral("Синхронизация прервана: "))) << qPrintable(log.last());
    EXPECT_EQ(field(*up, "ledFilesCopiedCount"), QStringLiteral("0"));
    dialogs.verify();
}

} // namespace
