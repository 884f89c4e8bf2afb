#include "OwnFtpServer.h"
#include "TransferTestSupport.h"
#include "transfer/FtpStore.h"
#include "transfer/SftpStore.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

using namespace transfertest;

namespace {

enum class Kind { FtpPassive, FtpActive, Sftp };

std::string kindName(const testing::TestParamInfo<Kind>& info)
{
    switch (info.param) {
    case Kind::FtpPassive:
        return "FtpPassive";
    case Kind::FtpActive:
        return "FtpActive";
    case Kind::Sftp:
        return "Sftp";
    }
    return "Unknown";
}

// One store on the loopback server of its kind, in a folder of its own.
class RemoteStoreTest : public testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        const QString folderName = QStringLiteral("vn-%1").arg(QRandomGenerator::global()->generate());
        if (GetParam() == Kind::Sftp) {
            std::optional<transfer::RemoteServer> server = sftpServer();
            if (!server)
                GTEST_SKIP() << "no SFTP test server (scripts/start-test-servers)";
            store = std::make_unique<transfer::SftpStore>(*server);
            remoteFolder = env("VARNEL_TEST_SFTP_ROOT") + QLatin1Char('/') + folderName;
            diskFolder = remoteFolder;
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
        store->setCallbacks({[this](transfer::LogDirection, const QString& line) { logLines << line; },
                             [this](qint64 done, qint64) { lastProgress = done; }, [this] { ++pumps; }});
    }

    QString local(const QString& name) const { return dir.filePath(QStringLiteral("local/") + name); }
    QString back(const QString& name) const { return dir.filePath(QStringLiteral("back/") + name); }
    QString remote(const QString& name) const { return store->join(remoteFolder, name); }

    // The store's stop flag, set once a transfer has moved a megabyte, and the time since.
    struct Stop {
        std::atomic_bool flag = false;
        QElapsedTimer since;
    };
    void stopAfterAMegabyte(Stop& stop)
    {
        store->setCancelFlag(&stop.flag);
        store->setCallbacks({{},
                             [&stop](qint64 done, qint64) {
                                 if (done > (1 << 20) && !stop.flag) {
                                     stop.flag = true;
                                     stop.since.start();
                                 }
                             },
                             {}});
    }

    QTemporaryDir dir;
    std::unique_ptr<OwnFtpServer> ownFtp;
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
        const QByteArray content = i == 3 ? QByteArray() : names[i].toUtf8().repeated(i + 1);
        writeFile(local(names[i]), content, someTime(i + 1));
        ASSERT_TRUE(store->upload(local(names[i]), remote(names[i]), someTime(i + 1)).ok()) << qPrintable(names[i]);
        EXPECT_EQ(readFile(diskFolder + QLatin1Char('/') + names[i]), content);
    }

    auto listed = store->list(remoteFolder, true);
    ASSERT_TRUE(listed.ok()) << qPrintable(listed.error());
    ASSERT_EQ(listed->size(), static_cast<size_t>(names.size()));
    for (const transfer::FileEntry& file : *listed) {
        const qsizetype i = names.indexOf(file.name);
        ASSERT_GE(i, 0) << qPrintable(file.name);
        EXPECT_EQ(file.size, QFileInfo(local(file.name)).size());
        EXPECT_EQ(file.modified, someTime(static_cast<int>(i) + 1)) << qPrintable(file.name);
        ASSERT_TRUE(store->download(remote(file.name), back(file.name), file.modified).ok());
        EXPECT_EQ(readFile(back(file.name)), readFile(local(file.name)));
        EXPECT_EQ(modifiedOf(back(file.name)), file.modified);
    }
    auto top = store->list(remoteFolder, false);
    ASSERT_TRUE(top.ok());
    EXPECT_EQ(top->size(), 2u);
}

TEST_P(RemoteStoreTest, ReplacesAnExistingFile)
{
    writeFile(local(QStringLiteral("a.txt")), "first version");
    ASSERT_TRUE(store->upload(local(QStringLiteral("a.txt")), remote(QStringLiteral("a.txt")), someTime(2)).ok());
    writeFile(local(QStringLiteral("a.txt")), "second");
    ASSERT_TRUE(store->upload(local(QStringLiteral("a.txt")), remote(QStringLiteral("a.txt")), someTime(1)).ok());
    EXPECT_EQ(readFile(diskFolder + QStringLiteral("/a.txt")), "second");
    EXPECT_EQ(filesBelow(diskFolder), QStringList{QStringLiteral("a.txt")});
}

TEST_P(RemoteStoreTest, TheNextListingFinishesOrUndoesWhatAnInterruptedRunLeft)
{
    const QString folder = diskFolder + QStringLiteral("/папка");
    const QDateTime twoHoursAgo = QDateTime::currentDateTime().addSecs(-7200);
    // Set aside, replacement never arrived: goes back.
    writeFile(folder + QStringLiteral("/.план.pdf.123456.old.part"), "old plan", someTime(3));
    // Set aside, replacement in place: the old copy goes.
    writeFile(folder + QStringLiteral("/b.txt"), "new b", someTime(1));
    writeFile(folder + QStringLiteral("/.b.txt.234567.old.part"), "old b", someTime(2));
    // Temporary uploads: an old one is a leftover, a fresh one may be another run's upload under way.
    writeFile(folder + QStringLiteral("/.c.txt.345678.part"), "half", twoHoursAgo);
    writeFile(folder + QStringLiteral("/.d.txt.456789.part"), "half");

    auto listed = store->list(remoteFolder, true);
    ASSERT_TRUE(listed.ok()) << qPrintable(listed.error());
    QStringList names;
    for (const transfer::FileEntry& file : *listed)
        names << file.name;
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("папка/b.txt"), QStringLiteral("папка/план.pdf")}));
    EXPECT_EQ(filesBelow(folder), (QStringList{QStringLiteral(".d.txt.456789.part"), QStringLiteral("b.txt"),
                                               QStringLiteral("план.pdf")}))
        << qPrintable(logLines.join(QLatin1Char('\n')));
    EXPECT_EQ(readFile(folder + QStringLiteral("/план.pdf")), "old plan");
    EXPECT_EQ(readFile(folder + QStringLiteral("/b.txt")), "new b");
}

TEST_P(RemoteStoreTest, OddNamesOnTheServerAreListedAsTheyAreAndStopNothing)
{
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
}

TEST_P(RemoteStoreTest, AMissingFolderIsEmptyButAFileInItsPlaceIsAFailure)
{
    auto missing = store->list(remoteFolder + QStringLiteral("/нет/такой"), true);
    ASSERT_TRUE(missing.ok()) << qPrintable(missing.error());
    EXPECT_TRUE(missing->empty());

    writeFile(local(QStringLiteral("x")), "x");
    ASSERT_TRUE(store->upload(local(QStringLiteral("x")), remote(QStringLiteral("x")), {}).ok());
    EXPECT_FALSE(store->list(remote(QStringLiteral("x")), true).ok());
}

TEST_P(RemoteStoreTest, AFailedDownloadLeavesTheLocalFileAsItWas)
{
    writeFile(back(QStringLiteral("doc.txt")), "mine");
    EXPECT_FALSE(store->download(remote(QStringLiteral("absent.txt")), back(QStringLiteral("doc.txt")), {}).ok());
    EXPECT_EQ(readFile(back(QStringLiteral("doc.txt"))), "mine");
    EXPECT_EQ(filesBelow(dir.filePath(QStringLiteral("back"))), QStringList{QStringLiteral("doc.txt")});
}

TEST_P(RemoteStoreTest, TheLogNeverShowsThePassword)
{
    writeFile(local(QStringLiteral("p.txt")), "p");
    ASSERT_TRUE(store->upload(local(QStringLiteral("p.txt")), remote(QStringLiteral("p.txt")), {}).ok());
    ASSERT_FALSE(logLines.isEmpty());
    if (!password.isEmpty()) {
        EXPECT_TRUE(logLines.contains(QStringLiteral("PASS **********")));
        for (const QString& line : logLines)
            EXPECT_FALSE(line.contains(password)) << qPrintable(line);
    }
}

TEST_P(RemoteStoreTest, CarriesAFileOfSeveralHundredMegabytes)
{
    if (GetParam() == Kind::FtpActive)
        GTEST_SKIP() << "the passive run covers it";
    constexpr qint64 size = 300LL << 20;
    {
        QFile big(local(QStringLiteral("big.bin")));
        QDir().mkpath(QFileInfo(big).absolutePath());
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write("head");
        ASSERT_TRUE(big.resize(size)); // sparse: made at once
        big.seek(size - 4);
        big.write("tail");
    }
    ASSERT_TRUE(store->upload(local(QStringLiteral("big.bin")), remote(QStringLiteral("big.bin")), someTime(1)).ok());
    EXPECT_EQ(QFileInfo(diskFolder + QStringLiteral("/big.bin")).size(), size);
    EXPECT_EQ(lastProgress, size);
    ASSERT_TRUE(store->download(remote(QStringLiteral("big.bin")), back(QStringLiteral("big.bin")), someTime(1)).ok());
    QFile copy(back(QStringLiteral("big.bin")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.size(), size);
    EXPECT_EQ(copy.read(4), "head");
    copy.seek(size - 4);
    EXPECT_EQ(copy.read(4), "tail");
    EXPECT_GT(pumps, 0);
}

TEST_P(RemoteStoreTest, AStopEndsTheTransferUnderWayWithinASecond)
{
    writeFile(local(QStringLiteral("big.bin")), QByteArray());
    QFile big(local(QStringLiteral("big.bin")));
    ASSERT_TRUE(big.resize(2LL << 30));
    Stop stop;
    stopAfterAMegabyte(stop);
    EXPECT_FALSE(store->upload(local(QStringLiteral("big.bin")), remote(QStringLiteral("big.bin")), {}).ok());
    ASSERT_TRUE(stop.flag);
    EXPECT_LT(stop.since.elapsed(), 1000);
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
    EXPECT_EQ(readFile(back(QStringLiteral("big.bin"))), "the local version");
    EXPECT_EQ(filesBelow(QFileInfo(back(QStringLiteral("big.bin"))).absolutePath()), QStringList{QStringLiteral("big.bin")});
    // The next run works on a new connection.
    stop.flag = false;
    writeFile(diskFolder + QStringLiteral("/small.txt"), "small");
    EXPECT_TRUE(store->download(remote(QStringLiteral("small.txt")), back(QStringLiteral("small.txt")), {}).ok());
    EXPECT_EQ(readFile(back(QStringLiteral("small.txt"))), "small");
}

INSTANTIATE_TEST_SUITE_P(Servers, RemoteStoreTest, testing::Values(Kind::FtpPassive, Kind::FtpActive, Kind::Sftp),
                         kindName);

} // namespace

namespace {

// An SFTP store on a server without an atomic rename whose connection is lost right after the old file was set
// aside: the replacement is never renamed in, as when the program or the network dies between the two requests.
class SftpStoreCutAfterSetAside : public transfer::SftpStore {
public:
    using SftpStore::SftpStore;

protected:
    std::vector<ReplaceStep> replaceSteps(bool) const override
    {
        return {SftpStore::replaceSteps(false).front()};
    }
};

// An SFTP store that replaces files as it does on a server without an atomic rename.
class SftpStoreWithoutAtomicRename : public transfer::SftpStore {
public:
    using SftpStore::SftpStore;

protected:
    std::vector<ReplaceStep> replaceSteps(bool) const override { return SftpStore::replaceSteps(false); }
};

} // namespace

TEST(SftpReplaceTest, WithoutAnAtomicRenameTheOldFileIsSetAsideAndRemovedOnceTheNewOneIsIn)
{
    std::optional<transfer::RemoteServer> server = sftpServer();
    if (!server)
        GTEST_SKIP() << "no SFTP test server (scripts/start-test-servers)";
    QTemporaryDir dir;
    const QString folder = env("VARNEL_TEST_SFTP_ROOT") + QStringLiteral("/vn-aside-%1").arg(QRandomGenerator::global()->generate());
    const QString localFile = dir.filePath(QStringLiteral("doc.txt"));
    writeFile(folder + QStringLiteral("/doc.txt"), "colleague's version", someTime(5));
    writeFile(localFile, "my version", someTime(1));
    std::vector<QString> sent;
    SftpStoreWithoutAtomicRename store(*server);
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
    EXPECT_EQ(sent, (std::vector<QString>{QStringLiteral("put"), QStringLiteral("rename"), QStringLiteral("rename"),
                                          QStringLiteral("rm")}));
}

TEST(SftpReplaceTest, ADocumentSurvivesAConnectionLostBetweenSettingAsideAndRenamingIn)
{
    std::optional<transfer::RemoteServer> server = sftpServer();
    if (!server)
        GTEST_SKIP() << "no SFTP test server (scripts/start-test-servers)";
    QTemporaryDir dir;
    const QString folder = env("VARNEL_TEST_SFTP_ROOT") + QStringLiteral("/vn-cut-%1").arg(QRandomGenerator::global()->generate());
    const QString localFile = dir.filePath(QStringLiteral("doc.txt"));
    writeFile(folder + QStringLiteral("/doc.txt"), "colleague's version", someTime(5));
    writeFile(localFile, "my version", someTime(1));

    {
        SftpStoreCutAfterSetAside cut(*server);
        (void)cut.upload(localFile, folder + QStringLiteral("/doc.txt"), someTime(1));
    }
    // Only hidden files are left: the document itself is gone until the next run looks.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/doc.txt")));

    transfer::SftpStore next(*server);
    auto listed = next.list(folder, true);
    ASSERT_TRUE(listed.ok()) << qPrintable(listed.error());
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ(listed->front().name, QStringLiteral("doc.txt"));
    EXPECT_EQ(listed->front().modified, someTime(5));
    EXPECT_EQ(readFile(folder + QStringLiteral("/doc.txt")), "colleague's version");

    // The upload done again replaces it completely and leaves nothing hidden behind.
    ASSERT_TRUE(next.upload(localFile, folder + QStringLiteral("/doc.txt"), someTime(1)).ok());
    EXPECT_EQ(readFile(folder + QStringLiteral("/doc.txt")), "my version");
    QStringList left = filesBelow(folder);
    left.removeIf([](const QString& name) { return name.endsWith(QStringLiteral(".part")) && !name.contains(QStringLiteral(".old.")); });
    EXPECT_EQ(left, QStringList{QStringLiteral("doc.txt")});
}
