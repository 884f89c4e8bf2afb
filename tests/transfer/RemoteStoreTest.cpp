/*
 * Runs one set of store tests against five servers: a shared FTP server in passive mode, a
 * pyftpdlib server of the test's own in active mode, a vsftpd server in both modes, and an SFTP
 * server. Each is skipped when its environment is not set up. Each test gets a CurlStore in a
 * fresh random folder and checks results by reading the same folder on this machine's disk. The
 * fixture's callbacks record log lines, the last progress and pump calls; stopAfterAMegabyte
 * replaces them to raise the cancel flag during a transfer. After the suite come SFTP listing and
 * replace tests, a listing that loses a file, and FTP names starting with a blank, where small
 * subclasses override replaceSteps or readFolder to cut a replace short or lose a file.
 */
#include "OwnFtpServer.h"
#include "TransferTestSupport.h"
#include "transfer/FtpStore.h"
#include "transfer/SftpStore.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace transfertest;

namespace {

enum class Kind { FtpPassive, FtpActive, VsftpdPassive, VsftpdActive, Sftp };

// Gives each instance a readable suffix such as "/VsftpdActive" instead of a number; "Unknown" is
// reached only by a value outside the enum.
std::string kindName(const testing::TestParamInfo<Kind>& info)
{
    switch (info.param) {
    case Kind::FtpPassive:
        return "FtpPassive";
    case Kind::FtpActive:
        return "FtpActive";
    case Kind::VsftpdPassive:
        return "VsftpdPassive";
    case Kind::VsftpdActive:
        return "VsftpdActive";
    case Kind::Sftp:
        return "Sftp";
    }
    return "Unknown";
}

// One store on the loopback server of its kind, in a folder of its own.
class RemoteStoreTest : public testing::TestWithParam<Kind> {
protected:
    // Picks the server for the kind and a random "vn-<number>" folder, so runs on shared servers
    // do not meet. remoteFolder is the path the store uses, and diskFolder is the same folder on
    // this machine, which the tests read and write directly. For SFTP both are one absolute path;
    // for FTP the remote path is relative to the server's root.
    void SetUp() override
    {
        const QString folderName = QStringLiteral("vn-%1").arg(QRandomGenerator::global()->generate());
        if (GetParam() == Kind::Sftp) {
            std::optional<transfer::RemoteServer> server = sftpServer();
            // A skip in SetUp also skips the test body.
            if (!server)
                GTEST_SKIP() << "no SFTP test server (scripts/start-test-servers)";
            store = std::make_unique<transfer::SftpStore>(*server);
            remoteFolder = env("VARNEL_TEST_SFTP_ROOT") + QLatin1Char('/') + folderName;
            diskFolder = remoteFolder;
        } else if (GetParam() == Kind::VsftpdPassive || GetParam() == Kind::VsftpdActive) {
            std::optional<transfer::RemoteServer> server = vsftpdServer();
            if (!server)
                GTEST_SKIP() << "no vsftpd test server (scripts/start-test-servers as root)";
            server->passive = GetParam() == Kind::VsftpdPassive;
            // Only the FTP kinds set password, so it stays empty for SFTP and the password check
            // there is passed over.
            password = server->password;
            store = std::make_unique<transfer::FtpStore>(*server);
            remoteFolder = QLatin1Char('/') + folderName;
            diskFolder = env("VARNEL_TEST_VSFTPD_ROOT") + remoteFolder;
        } else if (GetParam() == Kind::FtpActive) {
            // Active sessions disturb passive ones of other tests on the same pyftpdlib: a server of its own.
            ownFtp = std::make_unique<OwnFtpServer>(dir.filePath(QStringLiteral("ftp-root")));
            ASSERT_TRUE(ownFtp->start());
            transfer::RemoteServer server = ownFtp->server();
            server.passive = false;
            password = server.password;
            store = std::make_unique<transfer::FtpStore>(server);
            remoteFolder = QLatin1Char('/') + folderName;
            diskFolder = dir.filePath(QStringLiteral("ftp-root")) + remoteFolder;
        } else {
            std::optional<transfer::RemoteServer> server = ftpServer();
            if (!server)
                GTEST_SKIP() << "no FTP test server (scripts/start-test-servers)";
            password = server->password;
            store = std::make_unique<transfer::FtpStore>(*server);
            remoteFolder = QLatin1Char('/') + folderName;
            diskFolder = env("VARNEL_TEST_FTP_ROOT") + remoteFolder;
        }
        // The three callbacks take, in order, log lines, progress as (done, total), and pumps;
        // here every log line is kept whichever way it went.
        store->setCallbacks({[this](transfer::LogDirection, const QString& line) { logLines << line; },
                             [this](qint64 done, qint64) { lastProgress = done; }, [this] { ++pumps; }});
    }

    QString local(const QString& name) const { return dir.filePath(QStringLiteral("local/") + name); }
    // The FTP server of this test's store, for a second store on it.
    transfer::RemoteServer serverOfStore() const
    {
        // Used only for FTP kinds. Each FTP helper returns its server with its own passive
        // setting, so the mode is set again from the kind.
        transfer::RemoteServer server;
        if (ownFtp)
            server = ownFtp->server();
        else if (GetParam() == Kind::FtpPassive)
            server = *ftpServer();
        else
            server = *vsftpdServer();
        server.passive = GetParam() != Kind::FtpActive && GetParam() != Kind::VsftpdActive;
        return server;
    }
    QString back(const QString& name) const { return dir.filePath(QStringLiteral("back/") + name); }
    // join keeps the path in the store's own separator form.
    QString remote(const QString& name) const { return store->join(remoteFolder, name); }

    // The store's stop flag, set once a transfer has moved a megabyte, and the time since.
    struct Stop {
        std::atomic_bool flag = false;
        QElapsedTimer since;
    };
    // Replaces all three callbacks, so logLines, lastProgress and pumps stop changing for the rest
    // of the test.
    void stopAfterAMegabyte(Stop& stop)
    {
        store->setCancelFlag(&stop.flag);
        store->setCallbacks({{},
                             [&stop](qint64 done, qint64) {
                                 // 1 << 20 is 1,048,576 bytes. Testing the flag first starts the
                                 // timer only at the first crossing, so elapsed() measures from
                                 // the stop to the end of the transfer.
                                 if (done > (1 << 20) && !stop.flag) {
                                     stop.flag = true;
                                     stop.since.start();
                                 }
                             },
                             {}});
    }

    // Members are destroyed in reverse order, so ownFtp goes before dir: its server is killed
    // before the folder it serves is removed.
    QTemporaryDir dir;
    std::unique_ptr<OwnFtpServer> ownFtp;
    // Held as the common base so one test body runs against FtpStore and SftpStore alike.
    std::unique_ptr<transfer::CurlStore> store;
    QString remoteFolder;
    QString diskFolder;
    QString password;
    QStringList logLines;
    qint64 lastProgress = 0;
    int pumps = 0;
};

TEST_P(RemoteStoreTest, RoundTripsATreeWithCyrillicAndBlankNamesAndTimes)
{
    const QStringList names = {QStringLiteral("План этажа.pdf"), QStringLiteral("a b/c  d.txt"),
                               QStringLiteral("Том 1/Раздел 2/лист 1.dwg"), QStringLiteral("пустой.txt")};
    for (int i = 0; i < names.size(); ++i) {
        // Entry 3 is an empty file; the others repeat their UTF-8 name i + 1 times, so every size
        // differs.
        const QByteArray content = i == 3 ? QByteArray() : names[i].toUtf8().repeated(i + 1);
        writeFile(local(names[i]), content, someTime(i + 1));
        ASSERT_TRUE(store->upload(local(names[i]), remote(names[i]), someTime(i + 1)).ok()) << qPrintable(names[i]);
        EXPECT_EQ(readFile(diskFolder + QLatin1Char('/') + names[i]), content);
    }

    // Names come back relative to the folder with "/" between parts, so indexOf finds them in
    // names.
    auto listed = store->list(remoteFolder, true);
    ASSERT_TRUE(listed.ok()) << qPrintable(listed.error());
    ASSERT_EQ(listed->size(), static_cast<size_t>(names.size()));
    for (const transfer::FileEntry& file : *listed) {
        const qsizetype i = names.indexOf(file.name);
        ASSERT_GE(i, 0) << qPrintable(file.name);
        EXPECT_EQ(file.size, QFileInfo(local(file.name)).size());
        EXPECT_EQ(file.modified, someTime(static_cast<int>(i) + 1)) << qPrintable(file.name);
        // Downloading with the listed time must put that time on the local copy.
        ASSERT_TRUE(store->download(remote(file.name), back(file.name), file.modified).ok());
        EXPECT_EQ(readFile(back(file.name)), readFile(local(file.name)));
        EXPECT_EQ(modifiedOf(back(file.name)), file.modified);
    }
    auto top = store->list(remoteFolder, false);
    ASSERT_TRUE(top.ok());
    // Of the four files only "План этажа.pdf" and "пустой.txt" sit at the top; the folders "a b"
    // and "Том 1" are not entries.
    EXPECT_EQ(top->size(), 2u);
}

TEST_P(RemoteStoreTest, ReplacesAnExistingFile)
{
    writeFile(local(QStringLiteral("a.txt")), "first version");
    ASSERT_TRUE(store->upload(local(QStringLiteral("a.txt")), remote(QStringLiteral("a.txt")), someTime(2)).ok());
    writeFile(local(QStringLiteral("a.txt")), "second");
    // The second upload carries an older time than the first, so replacing does not depend on
    // which file is newer.
    ASSERT_TRUE(store->upload(local(QStringLiteral("a.txt")), remote(QStringLiteral("a.txt")), someTime(1)).ok());
    EXPECT_EQ(readFile(diskFolder + QStringLiteral("/a.txt")), "second");
    // Nothing but the final file may remain, neither a temporary nor a set-aside copy.
    EXPECT_EQ(filesBelow(diskFolder), QStringList{QStringLiteral("a.txt")});
}

TEST_P(RemoteStoreTest, TheNextListingFinishesOrUndoesWhatAnInterruptedRunLeft)
{
    const QString folder = diskFolder + QStringLiteral("/папка");
    const QDateTime twoHoursAgo = QDateTime::currentDateTime().addSecs(-7200);
    // A set-aside copy carries in its name the UTC time it was set aside, as yyyyMMddHHmmss. Here
    // the file times are the documents' own, so only the stamp in the name marks these copies as
    // two hours old.
    const QString setAsideTwoHoursAgo = twoHoursAgo.toUTC().toString(QStringLiteral("yyyyMMddHHmmss"));
    // Set aside two hours ago, replacement never arrived: goes back.
    writeFile(folder + QStringLiteral("/~план.pdf.%1.0a1b2c3d.old.part").arg(setAsideTwoHoursAgo), "old plan",
              someTime(3));
    // Set aside two hours ago, replacement in place: the old copy goes.
    writeFile(folder + QStringLiteral("/b.txt"), "new b", someTime(1));
    writeFile(folder + QStringLiteral("/~b.txt.%1.0a1b2c3d.old.part").arg(setAsideTwoHoursAgo), "old b", someTime(2));
    // Temporary uploads: one last written two hours ago is a leftover, a fresh one may be another run's upload
    // under way, even with an old time copied onto it.
    writeFile(folder + QStringLiteral("/~c.txt.0a1b2c3d.part"), "half", twoHoursAgo);
    // Written just now, this one is young by its file time and must be kept.
    writeFile(folder + QStringLiteral("/~d.txt.0a1b2c3d.part"), "half");

    auto listed = store->list(remoteFolder, true);
    ASSERT_TRUE(listed.ok()) << qPrintable(listed.error());
    QStringList names;
    for (const transfer::FileEntry& file : *listed)
        names << file.name;
    names.sort();
    // план.pdf is back under its own name, and the old b copy and the stale ~c upload are gone.
    // The fresh ~d stays on disk but is not listed.
    EXPECT_EQ(names, (QStringList{QStringLiteral("папка/b.txt"), QStringLiteral("папка/план.pdf")}));
    EXPECT_EQ(filesBelow(folder), (QStringList{QStringLiteral("b.txt"), QStringLiteral("~d.txt.0a1b2c3d.part"),
                                               QStringLiteral("план.pdf")}))
        << qPrintable(logLines.join(QLatin1Char('\n')));
    EXPECT_EQ(readFile(folder + QStringLiteral("/план.pdf")), "old plan");
    EXPECT_EQ(readFile(folder + QStringLiteral("/b.txt")), "new b");
}

// Names of earlier versions, hidden behind a dot: where the server lists them they are repaired as before.
TEST_P(RemoteStoreTest, TheLeftoversOfEarlierVersionsAreRepairedWhereTheServerListsThem)
{
    if (GetParam() == Kind::VsftpdPassive || GetParam() == Kind::VsftpdActive)
        GTEST_SKIP() << "vsftpd leaves dot names out of its listings";
    const QString folder = diskFolder + QStringLiteral("/папка");
    // The dotted forms follow the same rules: the set-aside plan returns, the two-hour-old upload
    // goes, and the fresh one stays unlisted.
    writeFile(folder + QStringLiteral("/.план.pdf.123456.old.part"), "old plan", someTime(3));
    writeFile(folder + QStringLiteral("/.c.txt.345678.part"), "half", QDateTime::currentDateTime().addSecs(-7200));
    writeFile(folder + QStringLiteral("/.d.txt.456789.part"), "half");
    auto listed = store->list(remoteFolder, true);
    ASSERT_TRUE(listed.ok()) << qPrintable(listed.error());
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ(listed->front().name, QStringLiteral("папка/план.pdf"));
    EXPECT_EQ(filesBelow(folder), (QStringList{QStringLiteral(".d.txt.456789.part"), QStringLiteral("план.pdf")}));
}

// The temporary file keeps the time it is written at until it is in place, so that a colleague's listing never
// takes an upload under way for a leftover: the time goes to the file once it has its own name.
TEST_P(RemoteStoreTest, TheTimeIsGivenOnceTheFileIsInPlace)
{
    std::vector<QString> sent;
    store->setCallbacks({[&sent](transfer::LogDirection direction, const QString& line) {
                             if (direction == transfer::LogDirection::Sent)
                                 sent.push_back(line);
                         },
                         {},
                         {}});
    writeFile(local(QStringLiteral("t.txt")), "t");
    ASSERT_TRUE(store->upload(local(QStringLiteral("t.txt")), remote(QStringLiteral("t.txt")), someTime(4)).ok());
    EXPECT_EQ(modifiedOf(diskFolder + QStringLiteral("/t.txt")), someTime(4));
    // A time counts as set by MFMT, by MDTM with a time argument starting with 2, either with a
    // leading "*", or by touch on SFTP.
    const auto isTime = [](const QString& line) {
        return line.startsWith(QStringLiteral("MFMT")) || line.startsWith(QStringLiteral("*MFMT")) ||
               line.startsWith(QStringLiteral("MDTM 2")) || line.startsWith(QStringLiteral("*MDTM 2")) ||
               line.startsWith(QStringLiteral("touch"));
    };
    const auto isRenameTo = [](const QString& line) {
        return line.startsWith(QStringLiteral("RNTO")) || line.startsWith(QStringLiteral("posix-rename"));
    };
    const auto time = std::find_if(sent.begin(), sent.end(), isTime);
    const auto renamed = std::find_if(sent.begin(), sent.end(), isRenameTo);
    ASSERT_NE(time, sent.end());
    ASSERT_NE(renamed, sent.end());
    // The first time-setting command must come strictly after the first rename to the final name.
    EXPECT_GT(time - sent.begin(), renamed - sent.begin()) << qPrintable(*time);
    EXPECT_TRUE(time->endsWith(QStringLiteral("t.txt"))) << qPrintable(*time);
}

// What a stopped upload left is overwritten by the next upload of the same file, which leaves nothing behind.
TEST_P(RemoteStoreTest, ASuccessfulUploadRemovesWhatAStoppedOneOfTheSameFileLeft)
{
    writeFile(local(QStringLiteral("big.bin")), QByteArray());
    QFile big(local(QStringLiteral("big.bin")));
    // 64LL << 20 is 67,108,864 bytes of zeros, enough to pass the 1 MiB stop well before the end.
    ASSERT_TRUE(big.resize(64LL << 20));
    Stop stop;
    stopAfterAMegabyte(stop);
    EXPECT_FALSE(store->upload(local(QStringLiteral("big.bin")), remote(QStringLiteral("big.bin")), {}).ok());
    ASSERT_TRUE(stop.flag);
    // Cleared so the second upload is not cancelled at once; its nine bytes never reach the
    // callback's threshold.
    stop.flag = false;
    writeFile(local(QStringLiteral("big.bin")), "small now");
    ASSERT_TRUE(store->upload(local(QStringLiteral("big.bin")), remote(QStringLiteral("big.bin")), someTime(1)).ok());
    EXPECT_EQ(filesBelow(diskFolder), QStringList{QStringLiteral("big.bin")});
    EXPECT_EQ(readFile(diskFolder + QStringLiteral("/big.bin")), "small now");
}

// Two colleagues on one folder: while one store uploads, another lists the folder and uploads a file of its own.
// The upload completes and nothing of it is removed.
TEST_P(RemoteStoreTest, AnotherStoreListingAndUploadingMeanwhileRemovesNothingOfAnUpload)
{
    // A second store on the same server; the cast gives both branches of ?: one type.
    std::unique_ptr<transfer::CurlStore> colleague =
        GetParam() == Kind::Sftp
            ? std::unique_ptr<transfer::CurlStore>(std::make_unique<transfer::SftpStore>(*sftpServer()))
            : std::make_unique<transfer::FtpStore>(serverOfStore());
    // 8 << 20 is 8,388,608 bytes, so progress passes 1 MiB while most of the upload is still to
    // come.
    writeFile(local(QStringLiteral("mine.bin")), QByteArray(8 << 20, 'm'), someTime(30));
    writeFile(local(QStringLiteral("theirs.txt")), "theirs", someTime(2));
    bool listedMeanwhile = false;
    QString colleagueFailure;
    store->setCallbacks({{},
                         [&](qint64 done, qint64) {
                             // Runs once, at the first progress of at least 1 MiB, from inside the
                             // first store's transfer; the colleague lists and uploads while that
                             // upload is open.
                             if (listedMeanwhile || done < (1 << 20))
                                 return;
                             listedMeanwhile = true;
                             auto listed = colleague->list(remoteFolder, true);
                             if (!listed)
                                 colleagueFailure = listed.error();
                             vn::Status uploaded = colleague->upload(local(QStringLiteral("theirs.txt")),
                                                                     remote(QStringLiteral("theirs.txt")), someTime(2));
                             if (!uploaded)
                                 colleagueFailure = uploaded.error();
                         },
                         {}});
    ASSERT_TRUE(
        store->upload(local(QStringLiteral("mine.bin")), remote(QStringLiteral("mine.bin")), someTime(30)).ok());
    ASSERT_TRUE(listedMeanwhile);
    // An empty string means the colleague's list and upload both succeeded.
    EXPECT_EQ(colleagueFailure, QString());
    EXPECT_EQ(filesBelow(diskFolder), (QStringList{QStringLiteral("mine.bin"), QStringLiteral("theirs.txt")}));
    EXPECT_EQ(QFileInfo(diskFolder + QStringLiteral("/mine.bin")).size(), 8 << 20);
    EXPECT_EQ(modifiedOf(diskFolder + QStringLiteral("/mine.bin")), someTime(30));
}

// A refused upload says what the server answered, not a message libcurl kept from an earlier step that went on.
TEST_P(RemoteStoreTest, ARefusedUploadSaysWhatTheServerAnswered)
{
    // A folder named x.txt in the target's place makes the server refuse the upload.
    writeFile(diskFolder + QStringLiteral("/x.txt/inside.txt"), "a folder where the file should go");
    writeFile(local(QStringLiteral("x.txt")), "x");
    vn::Status uploaded = store->upload(local(QStringLiteral("x.txt")), remote(QStringLiteral("x.txt")), someTime(1));
    ASSERT_FALSE(uploaded.ok());
    EXPECT_FALSE(uploaded.error().contains(QStringLiteral("inet_ntop"))) << qPrintable(uploaded.error());
    if (GetParam() != Kind::Sftp) {
        // 550 is the FTP reply for a file action that was not taken; SFTP replies are not checked
        // for a code.
        EXPECT_TRUE(uploaded.error().contains(QStringLiteral("550"))) << qPrintable(uploaded.error());
    }
    // The blocking folder stays as it was, and no temporary file is left beside it.
    EXPECT_EQ(filesBelow(diskFolder), QStringList{QStringLiteral("x.txt/inside.txt")});
}

TEST_P(RemoteStoreTest, OddNamesOnTheServerAreListedAsTheyAreAndStopNothing)
{
    // Files named with a line feed and with a backslash, and a folder named with a line feed.
    writeFile(diskFolder + QStringLiteral("/two\nlines.txt"), "x");
    writeFile(diskFolder + QStringLiteral("/back\\slash.txt"), "x");
    writeFile(diskFolder + QStringLiteral("/odd\nfolder/inside.txt"), "x");
    writeFile(diskFolder + QStringLiteral("/good.txt"), "x");
    auto listed = store->list(remoteFolder, true);
    ASSERT_TRUE(listed.ok()) << qPrintable(listed.error());
    QStringList names;
    for (const transfer::FileEntry& file : *listed)
        names << file.name;
    names.sort();
    // The sync engine skips and logs the odd ones; the folder with a line feed is not entered.
    EXPECT_EQ(names, (QStringList{QStringLiteral("back\\slash.txt"), QStringLiteral("good.txt"),
                                  QStringLiteral("two\nlines.txt")}));
    // The folder is named in the log as it is, on one line.
    EXPECT_EQ(logLines.filter(QStringLiteral("Пропущена папка с недопустимым именем")),
              QStringList{QStringLiteral("Пропущена папка с недопустимым именем: %1/odd\\nfolder").arg(remoteFolder)});
}

TEST_P(RemoteStoreTest, AMissingFolderIsEmptyButAFileInItsPlaceIsAFailure)
{
    // A missing path two levels deep lists as an empty folder.
    auto missing = store->list(remoteFolder + QStringLiteral("/нет/такой"), true);
    ASSERT_TRUE(missing.ok()) << qPrintable(missing.error());
    EXPECT_TRUE(missing->empty());

    writeFile(local(QStringLiteral("x")), "x");
    ASSERT_TRUE(store->upload(local(QStringLiteral("x")), remote(QStringLiteral("x")), {}).ok());
    // The path names a file, not a folder, so the listing fails.
    EXPECT_FALSE(store->list(remote(QStringLiteral("x")), true).ok());
}

TEST_P(RemoteStoreTest, AFailedDownloadLeavesTheLocalFileAsItWas)
{
    writeFile(back(QStringLiteral("doc.txt")), "mine");
    EXPECT_FALSE(store->download(remote(QStringLiteral("absent.txt")), back(QStringLiteral("doc.txt")), {}).ok());
    EXPECT_EQ(readFile(back(QStringLiteral("doc.txt"))), "mine");
    // No temporary download file remains in the back folder either.
    EXPECT_EQ(filesBelow(dir.filePath(QStringLiteral("back"))), QStringList{QStringLiteral("doc.txt")});
}

TEST_P(RemoteStoreTest, TheLogNeverShowsThePassword)
{
    writeFile(local(QStringLiteral("p.txt")), "p");
    ASSERT_TRUE(store->upload(local(QStringLiteral("p.txt")), remote(QStringLiteral("p.txt")), {}).ok());
    ASSERT_FALSE(logLines.isEmpty());
    // Empty only for SFTP, where nothing is sent as PASS.
    if (!password.isEmpty()) {
        // The log shows PASS followed by ten asterisks, a fixed mask that does not reveal the
        // password's length.
        EXPECT_TRUE(logLines.contains(QStringLiteral("PASS **********")));
        for (const QString& line : logLines)
            EXPECT_FALSE(line.contains(password)) << qPrintable(line);
    }
}

TEST_P(RemoteStoreTest, CarriesAFileOfSeveralHundredMegabytes)
{
    if (GetParam() == Kind::FtpActive || GetParam() == Kind::VsftpdActive)
        GTEST_SKIP() << "the passive run covers it";
    // 300LL << 20 is 314,572,800 bytes.
    constexpr qint64 size = 300LL << 20;
    {
        QFile big(local(QStringLiteral("big.bin")));
        QDir().mkpath(QFileInfo(big).absolutePath());
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write("head");
        ASSERT_TRUE(big.resize(size)); // sparse: made at once
        big.seek(size - 4);
        // Distinct bytes at both ends, checked after the round trip, show the whole file crossed
        // in order.
        big.write("tail");
    }
    ASSERT_TRUE(store->upload(local(QStringLiteral("big.bin")), remote(QStringLiteral("big.bin")), someTime(1)).ok());
    EXPECT_EQ(QFileInfo(diskFolder + QStringLiteral("/big.bin")).size(), size);
    // The last progress report must count every byte.
    EXPECT_EQ(lastProgress, size);
    ASSERT_TRUE(store->download(remote(QStringLiteral("big.bin")), back(QStringLiteral("big.bin")), someTime(1)).ok());
    QFile copy(back(QStringLiteral("big.bin")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.size(), size);
    EXPECT_EQ(copy.read(4), "head");
    copy.seek(size - 4);
    EXPECT_EQ(copy.read(4), "tail");
    // The pump callback must have run at least once during the transfers.
    EXPECT_GT(pumps, 0);
}

TEST_P(RemoteStoreTest, AStopEndsTheTransferUnderWayWithinASecond)
{
    writeFile(local(QStringLiteral("big.bin")), QByteArray());
    QFile big(local(QStringLiteral("big.bin")));
    // 2LL << 30 is 2,147,483,648 bytes, far more than can pass before the stop at 1 MiB.
    ASSERT_TRUE(big.resize(2LL << 30));
    Stop stop;
    stopAfterAMegabyte(stop);
    EXPECT_FALSE(store->upload(local(QStringLiteral("big.bin")), remote(QStringLiteral("big.bin")), {}).ok());
    ASSERT_TRUE(stop.flag);
    // Less than 1000 ms may pass between setting the flag and the upload returning.
    EXPECT_LT(stop.since.elapsed(), 1000);
    // The stopped upload leaves nothing under the final name.
    EXPECT_FALSE(QFileInfo::exists(diskFolder + QStringLiteral("/big.bin")));
    // The next run works on a new connection.
    stop.flag = false;
    writeFile(local(QStringLiteral("small.txt")), "small");
    EXPECT_TRUE(store->upload(local(QStringLiteral("small.txt")), remote(QStringLiteral("small.txt")), {}).ok());
}

TEST_P(RemoteStoreTest, AStopEndsTheDownloadUnderWayWithinASecondAndLeavesTheLocalFileAsItWas)
{
    writeFile(diskFolder + QStringLiteral("/big.bin"), QByteArray());
    QFile big(diskFolder + QStringLiteral("/big.bin"));
    ASSERT_TRUE(big.resize(2LL << 30));
    writeFile(back(QStringLiteral("big.bin")), "the local version");
    Stop stop;
    stopAfterAMegabyte(stop);
    EXPECT_FALSE(store->download(remote(QStringLiteral("big.bin")), back(QStringLiteral("big.bin")), {}).ok());
    ASSERT_TRUE(stop.flag);
    EXPECT_LT(stop.since.elapsed(), 1000);
    // The earlier local content survives the stopped download, and no temporary file stays beside
    // it.
    EXPECT_EQ(readFile(back(QStringLiteral("big.bin"))), "the local version");
    EXPECT_EQ(filesBelow(QFileInfo(back(QStringLiteral("big.bin"))).absolutePath()),
              QStringList{QStringLiteral("big.bin")});
    // The next run works on a new connection.
    stop.flag = false;
    writeFile(diskFolder + QStringLiteral("/small.txt"), "small");
    EXPECT_TRUE(store->download(remote(QStringLiteral("small.txt")), back(QStringLiteral("small.txt")), {}).ok());
    EXPECT_EQ(readFile(back(QStringLiteral("small.txt"))), "small");
}

INSTANTIATE_TEST_SUITE_P(Servers, RemoteStoreTest,
                         testing::Values(Kind::FtpPassive, Kind::FtpActive, Kind::VsftpdPassive, Kind::VsftpdActive,
                                         Kind::Sftp),
                         kindName);

} // namespace

namespace {

// An SFTP store on a server without an atomic rename whose connection is lost right after the old file was set
// aside: the replacement is never renamed in, as when the program or the network dies between the two requests.
class SftpStoreCutAfterSetAside : public transfer::SftpStore {
public:
    using SftpStore::SftpStore;

protected:
    // Whatever the bool says, it takes the steps the base builds for a server without an atomic
    // rename and keeps only the first, which needs that list to be non-empty.
    std::vector<ReplaceStep> replaceSteps(bool) const override { return {SftpStore::replaceSteps(false).front()}; }
};

// An SFTP store that replaces files as it does on a server without an atomic rename.
class SftpStoreWithoutAtomicRename : public transfer::SftpStore {
public:
    using SftpStore::SftpStore;

protected:
    // Always passes false, so the base's steps for a server without an atomic rename are used.
    std::vector<ReplaceStep> replaceSteps(bool) const override { return SftpStore::replaceSteps(false); }
};

} // namespace

// A listing reads each folder with the sizes and times of its files, to the second, and asks nothing per file.
TEST(SftpListingTest, EachFolderIsReadOnceWithSizesAndTimesAndNothingIsAskedPerFile)
{
    std::optional<transfer::RemoteServer> server = sftpServer();
    if (!server)
        GTEST_SKIP() << "no SFTP test server (scripts/start-test-servers)";
    const QString folder =
        env("VARNEL_TEST_SFTP_ROOT") + QStringLiteral("/vn-list-%1").arg(QRandomGenerator::global()->generate());
    for (int i = 0; i < 5; ++i)
        writeFile(folder + QStringLiteral("/sub/f%1.txt").arg(i), QByteArray(i + 1, 'x'), someTime(i).addSecs(17 + i));
    transfer::SftpStore store(*server);
    QStringList sent;
    store.setCallbacks({[&](transfer::LogDirection direction, const QString& line) {
                            if (direction == transfer::LogDirection::Sent)
                                sent << line;
                        },
                        {},
                        {}});
    auto listed = store.list(folder, true);
    ASSERT_TRUE(listed.ok()) << qPrintable(listed.error());
    // Exactly one ls per folder, for the folder and its sub folder, and no request per file.
    EXPECT_EQ(sent,
              (QStringList{QStringLiteral("ls ") + folder, QStringLiteral("ls ") + folder + QStringLiteral("/sub")}));
    ASSERT_EQ(listed->size(), 5u);
    for (const transfer::FileEntry& file : *listed) {
        // Names are "sub/fN.txt"; "sub/f" is five characters, so mid(5, 1) is the digit N.
        const int i = file.name.mid(5, 1).toInt();
        SCOPED_TRACE(qPrintable(file.name));
        EXPECT_EQ(file.size, i + 1);
        EXPECT_EQ(file.modified, someTime(i).addSecs(17 + i));
    }
}

TEST(SftpReplaceTest, WithoutAnAtomicRenameTheOldFileIsSetAsideAndRemovedOnceTheNewOneIsIn)
{
    std::optional<transfer::RemoteServer> server = sftpServer();
    if (!server)
        GTEST_SKIP() << "no SFTP test server (scripts/start-test-servers)";
    QTemporaryDir dir;
    const QString folder =
        env("VARNEL_TEST_SFTP_ROOT") + QStringLiteral("/vn-aside-%1").arg(QRandomGenerator::global()->generate());
    const QString localFile = dir.filePath(QStringLiteral("doc.txt"));
    // The server already holds a file with a later time than the local one; the upload must still
    // replace it.
    writeFile(folder + QStringLiteral("/doc.txt"), "colleague's version", someTime(5));
    writeFile(localFile, "my version", someTime(1));
    std::vector<QString> sent;
    SftpStoreWithoutAtomicRename store(*server);
    // Only the first word of each sent line is kept, so the expected sequence compares request
    // names.
    store.setCallbacks({[&](transfer::LogDirection direction, const QString& line) {
                            if (direction == transfer::LogDirection::Sent)
                                sent.push_back(line.section(QLatin1Char(' '), 0, 0));
                        },
                        {},
                        {}});

    ASSERT_TRUE(store.upload(localFile, folder + QStringLiteral("/doc.txt"), someTime(1)).ok());
    EXPECT_EQ(readFile(folder + QStringLiteral("/doc.txt")), "my version");
    EXPECT_EQ(modifiedOf(folder + QStringLiteral("/doc.txt")), someTime(1));
    EXPECT_EQ(filesBelow(folder), QStringList{QStringLiteral("doc.txt")});
    // The old file is looked at first (a folder is never set aside), and the first replace of the store reads the
    // time of the file it wrote, for the server's clock that names the set-aside copy.
    EXPECT_EQ(sent, (std::vector<QString>{QStringLiteral("put"), QStringLiteral("stat"), QStringLiteral("stat"),
                                          QStringLiteral("rename"), QStringLiteral("rename"), QStringLiteral("touch"),
                                          QStringLiteral("rm")}));
}

TEST(SftpReplaceTest, ADocumentSurvivesAConnectionLostBetweenSettingAsideAndRenamingIn)
{
    std::optional<transfer::RemoteServer> server = sftpServer();
    if (!server)
        GTEST_SKIP() << "no SFTP test server (scripts/start-test-servers)";
    QTemporaryDir dir;
    const QString folder =
        env("VARNEL_TEST_SFTP_ROOT") + QStringLiteral("/vn-cut-%1").arg(QRandomGenerator::global()->generate());
    const QString localFile = dir.filePath(QStringLiteral("doc.txt"));
    writeFile(folder + QStringLiteral("/doc.txt"), "colleague's version", someTime(5));
    writeFile(localFile, "my version", someTime(1));

    {
        // The cut store ends with this block, closing its connection; its result is discarded, as
        // the upload cannot finish.
        SftpStoreCutAfterSetAside cut(*server);
        (void)cut.upload(localFile, folder + QStringLiteral("/doc.txt"), someTime(1));
    }
    // Only the upload's own files are left: the document itself is gone until a run looks after an hour.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/doc.txt")));

    // At once, the set-aside copy may be another store's replace under way: it is left as it is.
    transfer::SftpStore next(*server);
    auto early = next.list(folder, true);
    ASSERT_TRUE(early.ok()) << qPrintable(early.error());
    EXPECT_TRUE(early->empty());
    // Exactly one set-aside copy must be left untouched by the early listing.
    const QStringList aside = QDir(folder).entryList({QStringLiteral("~doc.txt.*.old.part")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1) << qPrintable(filesBelow(folder).join(QLatin1Char(' ')));

    // An hour later it is taken for what an interrupted replace left.
    const QString hourAgo = QDateTime::currentDateTimeUtc().addSecs(-3700).toString(QStringLiteral("yyyyMMddHHmmss"));
    // The 14-digit yyyyMMddHHmmss stamp between dots is swapped for the older one, so the copy
    // looks set aside over an hour ago.
    ASSERT_TRUE(QFile::rename(folder + QLatin1Char('/') + aside.front(),
                              folder + QLatin1Char('/') +
                                  QString(aside.front())
                                      .replace(QRegularExpression(QStringLiteral("\\.\\d{14}\\.")),
                                               QLatin1Char('.') + hourAgo + QLatin1Char('.'))));
    auto listed = next.list(folder, true);
    ASSERT_TRUE(listed.ok()) << qPrintable(listed.error());
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ(listed->front().name, QStringLiteral("doc.txt"));
    // Restored, the document keeps the colleague's time, someTime(5).
    EXPECT_EQ(listed->front().modified, someTime(5));
    EXPECT_EQ(readFile(folder + QStringLiteral("/doc.txt")), "colleague's version");

    // The upload done again replaces it completely and leaves nothing hidden behind.
    ASSERT_TRUE(next.upload(localFile, folder + QStringLiteral("/doc.txt"), someTime(1)).ok());
    EXPECT_EQ(readFile(folder + QStringLiteral("/doc.txt")), "my version");
    QStringList left = filesBelow(folder);
    // The cut upload's plain ".part" file may still be there, fresh by its time, so it is left out
    // of the comparison; a set-aside ".old." copy is not.
    left.removeIf([](const QString& name) {
        return name.endsWith(QStringLiteral(".part")) && !name.contains(QStringLiteral(".old."));
    });
    EXPECT_EQ(left, QStringList{QStringLiteral("doc.txt")});
}

// While one store replaces a file on a server without an atomic rename, a colleague's store lists the folder between
// the setting aside and the renaming in: it leaves the fresh set-aside copy alone, and the replace completes.
TEST(SftpReplaceTest, AListingDuringAnotherStoresReplaceLeavesItsSetAsideCopyAlone)
{
    std::optional<transfer::RemoteServer> server = sftpServer();
    if (!server)
        GTEST_SKIP() << "no SFTP test server (scripts/start-test-servers)";
    QTemporaryDir dir;
    const QString folder =
        env("VARNEL_TEST_SFTP_ROOT") + QStringLiteral("/vn-both-%1").arg(QRandomGenerator::global()->generate());
    const QString localFile = dir.filePath(QStringLiteral("doc.txt"));
    writeFile(folder + QStringLiteral("/doc.txt"), "colleague's version", someTime(5));
    writeFile(localFile, "my version", someTime(1));
    SftpStoreWithoutAtomicRename store(*server);
    transfer::SftpStore colleague(*server);
    int renames = 0;
    QString listedMeanwhile;
    store.setCallbacks({[&](transfer::LogDirection direction, const QString& line) {
                            if (direction != transfer::LogDirection::Sent ||
                                !line.startsWith(QStringLiteral("rename ")))
                                return;
                            if (++renames != 2)
                                return; // the old file has been set aside, the new one is about to be renamed in
                            auto listed = colleague.list(folder, true);
                            // The result is turned into a string so it can be checked after the
                            // upload.
                            listedMeanwhile = listed ? QStringLiteral("%1 files").arg(listed->size()) : listed.error();
                        },
                        {},
                        {}});
    vn::Status uploaded = store.upload(localFile, folder + QStringLiteral("/doc.txt"), someTime(1));
    ASSERT_TRUE(uploaded.ok()) << qPrintable(uploaded.error());
    // At that moment the document is set aside and its replacement not yet in. The colleague lists
    // nothing and leaves both copies in place, so the rename-in still succeeds.
    EXPECT_EQ(listedMeanwhile, QStringLiteral("0 files"));
    EXPECT_EQ(readFile(folder + QStringLiteral("/doc.txt")), "my version");
    EXPECT_EQ(filesBelow(folder), QStringList{QStringLiteral("doc.txt")});
}

namespace {

// A store whose folder loses a file (another store sets it aside) after the folder was read, before its time is
// looked up.
template <class Store> class StoreLosingAFileAfterReading : public Store {
public:
    StoreLosingAFileAfterReading(transfer::RemoteServer server, QString lost)
        : Store(std::move(server))
        , m_lost(std::move(lost))
    {
    }

protected:
    // Reads the folder as the base does, then deletes m_lost straight from disk, so anything the
    // store asks about that file afterwards finds it gone.
    vn::Result<std::vector<transfer::ListingEntry>> readFolder(const QString& folder) override
    {
        vn::Result<std::vector<transfer::ListingEntry>> entries = Store::readFolder(folder);
        QFile::remove(m_lost);
        return entries;
    }

private:
    QString m_lost;
};

} // namespace

TEST(ListingTest, AFileGoneAfterTheFolderWasReadIsLeftOutOfTheListing)
{
    struct Case {
        const char* name;
        std::optional<transfer::RemoteServer> server;
        QString root;
        bool sftp;
    };
    const Case cases[] = {
        {"vsftpd", vsftpdServer(), env("VARNEL_TEST_VSFTPD_ROOT"), false},
        {"sftp", sftpServer(), env("VARNEL_TEST_SFTP_ROOT"), true},
    };
    // Counts the servers present, so the test is skipped only when neither runs.
    int ran = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.server)
            continue;
        ++ran;
        const QString name = QStringLiteral("vn-lost-%1").arg(QRandomGenerator::global()->generate());
        const QString disk = c.root + QLatin1Char('/') + name;
        // FTP paths are relative to the server's root; SFTP paths are the disk path itself.
        const QString folder = c.sftp ? disk : QLatin1Char('/') + name;
        writeFile(disk + QStringLiteral("/kept.txt"), "kept", someTime(1));
        writeFile(disk + QStringLiteral("/lost.txt"), "lost", someTime(1));
        std::unique_ptr<transfer::DocumentStore> store;
        if (c.sftp)
            store = std::make_unique<StoreLosingAFileAfterReading<transfer::SftpStore>>(
                *c.server, disk + QStringLiteral("/lost.txt"));
        else
            store = std::make_unique<StoreLosingAFileAfterReading<transfer::FtpStore>>(
                *c.server, disk + QStringLiteral("/lost.txt"));
        auto listed = store->list(folder, true);
        ASSERT_TRUE(listed.ok()) << qPrintable(listed.error());
        // SFTP reads the times with the folder and looks nothing up afterwards: the file is listed as it was read.
        transfer::FileList files = *listed;
        // The FTP store looks up times after reading the folder and leaves out the file it no
        // longer finds.
        ASSERT_EQ(files.size(), c.sftp ? 2u : 1u);
        // Sorting by name puts kept.txt before lost.txt, so front() is the file that must have
        // stayed.
        std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        EXPECT_EQ(files.front().name, QStringLiteral("kept.txt"));
        EXPECT_EQ(files.front().modified, someTime(1));
    }
    if (ran == 0)
        GTEST_SKIP() << "no vsftpd or SFTP test server (scripts/start-test-servers)";
}

// A name starting with a blank is stored as it is, also by a server that skips the blanks before an argument
// (pure-ftpd): in the login folder and below it, in active mode (libcurl's commands after the upload) and passive
// mode (the store's own connection).
TEST(FtpNamesTest, ANameStartingWithABlankIsStoredAsItIs)
{
    QTemporaryDir dir;
    // A server of this test's own that drops the blanks before each command's argument.
    OwnFtpServer skipping(dir.filePath(QStringLiteral("root")), OwnFtpServer::Blanks::Skipped);
    ASSERT_TRUE(skipping.start());
    struct Case {
        const char* name;
        std::optional<transfer::RemoteServer> server;
        QString root;
        bool passive;
    };
    // vsftpd is tried only in active mode.
    const Case cases[] = {
        {"blank-skipping server, active", skipping.server(), dir.filePath(QStringLiteral("root")), false},
        {"blank-skipping server, passive", skipping.server(), dir.filePath(QStringLiteral("root")), true},
        {"vsftpd, active", vsftpdServer(), env("VARNEL_TEST_VSFTPD_ROOT"), false},
    };
    const QString local = dir.filePath(QStringLiteral("local.txt"));
    writeFile(local, "blank");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.server)
            continue;
        transfer::RemoteServer server = *c.server;
        server.passive = c.passive;
        transfer::FtpStore store(server);
        // A random mark keeps names apart between cases and between runs on shared servers.
        const QString mark = QString::number(QRandomGenerator::global()->generate());
        // One name sits in the login folder and one a folder below it.
        for (const QString& name :
             {QStringLiteral(" blank-%1.txt").arg(mark), QStringLiteral("vn-%1/ blank.txt").arg(mark)}) {
            SCOPED_TRACE(qPrintable(name));
            vn::Status uploaded = store.upload(local, QLatin1Char('/') + name, someTime(1));
            ASSERT_TRUE(uploaded.ok()) << qPrintable(uploaded.error());
            const QString onDisk = c.root + QLatin1Char('/') + name;
            EXPECT_EQ(readFile(onDisk), "blank");
            // The time is checked only where the store says it keeps times.
            if (store.keepsTimes()) {
                EXPECT_EQ(modifiedOf(onDisk), someTime(1));
            }
            QFile::remove(onDisk);
        }
        // The folder made for the second name is removed as well.
        QDir(c.root + QStringLiteral("/vn-%1").arg(mark)).removeRecursively();
    }
}
