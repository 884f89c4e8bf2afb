#include "OwnFtpServer.h"
#include "TransferTestSupport.h"
#include "transfer/FtpStore.h"
#include "transfer/SftpStore.h"
#include "transfer/UploadNames.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

using namespace transfertest;

namespace {

// Gives a folder on the disk a modification time (QFile sets times of files only).
void setFolderTime(const QString& path, const QDateTime& time)
{
    const timespec times[2] = {{static_cast<time_t>(time.toSecsSinceEpoch()), 0},
                               {static_cast<time_t>(time.toSecsSinceEpoch()), 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

// An SFTP store that replaces files as it does on a server without an atomic rename: the old file is set aside.
class SftpStoreSettingAside : public transfer::SftpStore {
public:
    using SftpStore::SftpStore;

protected:
    std::vector<ReplaceStep> replaceSteps(bool) const override { return SftpStore::replaceSteps(false); }
};

QString uniqueName(const char* stem)
{
    return QStringLiteral("%1-%2").arg(QLatin1String(stem)).arg(QRandomGenerator::global()->generate());
}

// The stores of every kind on the loopback servers that run, each in a folder of its own; FTP paths from the login
// folder, SFTP paths absolute.
struct StoreOnServer {
    std::string name;
    std::unique_ptr<transfer::DocumentStore> store;
    QString disk;   // the folder on this computer's disk
    QString remote; // the same folder as the store names it
    bool sftp = false;
};

std::vector<StoreOnServer> storesOnEveryServer()
{
    enum class Kind { Sftp, SftpSettingAside, Ftp, VsftpdPassive, VsftpdActive };
    const std::pair<const char*, Kind> kinds[] = {{"sftp", Kind::Sftp},
                                                  {"sftp setting aside", Kind::SftpSettingAside},
                                                  {"pyftpdlib", Kind::Ftp},
                                                  {"vsftpd passive", Kind::VsftpdPassive},
                                                  {"vsftpd active", Kind::VsftpdActive}};
    std::vector<StoreOnServer> stores;
    for (const auto& [name, kind] : kinds) {
        StoreOnServer s;
        s.name = name;
        const QString folder = uniqueName("vn-store");
        if (kind == Kind::Sftp || kind == Kind::SftpSettingAside) {
            if (!sftpServer())
                continue;
            s.sftp = true;
            s.disk = env("VARNEL_TEST_SFTP_ROOT") + QLatin1Char('/') + folder;
            s.remote = s.disk;
            if (kind == Kind::Sftp)
                s.store = std::make_unique<transfer::SftpStore>(*sftpServer());
            else
                s.store = std::make_unique<SftpStoreSettingAside>(*sftpServer());
        } else {
            std::optional<transfer::RemoteServer> server = kind == Kind::Ftp ? ftpServer() : vsftpdServer();
            if (!server)
                continue;
            server->passive = kind != Kind::VsftpdActive;
            s.disk =
                env(kind == Kind::Ftp ? "VARNEL_TEST_FTP_ROOT" : "VARNEL_TEST_VSFTPD_ROOT") + QLatin1Char('/') + folder;
            s.remote = QLatin1Char('/') + folder;
            s.store = std::make_unique<transfer::FtpStore>(*server);
        }
        stores.push_back(std::move(s));
    }
    return stores;
}

// Names up to the 255 bytes a server's file system keeps upload and are replaced, also where the old file is set
// aside first; nothing of the upload is left beside them.
TEST(LongNameTest, ANameOf255BytesUploadsAndIsReplaced)
{
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("local.txt"));
    // 125 Cyrillic letters and ".txt": 254 bytes; one Latin letter more makes 255.
    const QString names[] = {QString(125, QChar(0x0416)) + QStringLiteral(".txt"),
                             QString(125, QChar(0x0416)) + QStringLiteral("x.txt")};
    std::vector<StoreOnServer> stores = storesOnEveryServer();
    if (stores.empty())
        GTEST_SKIP() << "no test servers (scripts/start-test-servers)";
    for (StoreOnServer& s : stores) {
        SCOPED_TRACE(s.name);
        for (const QString& name : names) {
            SCOPED_TRACE(name.toUtf8().size());
            for (const QByteArray& content : {QByteArray("first"), QByteArray("second version")}) {
                writeFile(local, content, someTime(1));
                vn::Status uploaded = s.store->upload(local, s.remote + QLatin1Char('/') + name, someTime(1));
                ASSERT_TRUE(uploaded.ok()) << qPrintable(uploaded.error());
                EXPECT_EQ(readFile(s.disk + QLatin1Char('/') + name), content);
            }
        }
        auto listed = s.store->list(s.remote, true);
        ASSERT_TRUE(listed.ok()) << qPrintable(listed.error());
        EXPECT_EQ(listed->size(), 2u);
        QStringList expected{names[0], names[1]};
        expected.sort();
        EXPECT_EQ(filesBelow(s.disk), expected);
        QDir(s.disk).removeRecursively();
    }
}

// What an interrupted upload of a long name left is recognised by the next listing after an hour: the temporary
// file and a set-aside copy whose document is in place go; one whose document is missing is told and left, since
// its name does not say where it goes back.
TEST(LongNameTest, TheLeftoversOfALongNameAreCleanedUp)
{
    const QString name = QString(125, QChar(0x0416)) + QStringLiteral("x.txt");
    const QString other = QString(125, QChar(0x0416)) + QStringLiteral("y.txt");
    const QDateTime twoHoursAgo = QDateTime::currentDateTimeUtc().addSecs(-7200);
    const QString temporary = transfer::UploadName::temporaryFor(name);
    const QString aside = transfer::UploadName::setAsideFor(name, twoHoursAgo);
    const QString otherAside = transfer::UploadName::setAsideFor(other, twoHoursAgo);
    ASSERT_LE(aside.toUtf8().size(), 255);
    std::vector<StoreOnServer> stores = storesOnEveryServer();
    if (stores.empty())
        GTEST_SKIP() << "no test servers (scripts/start-test-servers)";
    for (StoreOnServer& s : stores) {
        SCOPED_TRACE(s.name);
        QStringList logged;
        s.store->setCallbacks({[&](transfer::LogDirection, const QString& line) { logged << line; }, {}, {}});
        writeFile(s.disk + QLatin1Char('/') + name, "in place", someTime(1));
        writeFile(s.disk + QLatin1Char('/') + temporary, "half", twoHoursAgo);
        writeFile(s.disk + QLatin1Char('/') + aside, "old", someTime(2));
        writeFile(s.disk + QLatin1Char('/') + otherAside, "old other", someTime(2));
        auto listed = s.store->list(s.remote, true);
        ASSERT_TRUE(listed.ok()) << qPrintable(listed.error());
        ASSERT_EQ(listed->size(), 1u);
        EXPECT_EQ(listed->front().name, name);
        QStringList left{name, otherAside};
        left.sort();
        EXPECT_EQ(filesBelow(s.disk), left);
        EXPECT_EQ(logged.filter(QStringLiteral("Не удалось вернуть файл")).size(), 1)
            << qPrintable(logged.join(QLatin1Char('\n')));
        QDir(s.disk).removeRecursively();
    }
}

// A server that turns a blank at either end of a name into "_" (pure-ftpd) would put " план.txt" on "_план.txt":
// such names are refused before anything is written, with the reason; other names upload as usual. A server that
// keeps such names stores them as they are.
TEST(EdgeBlankTest, ANameTheServerWouldChangeIsRefusedBeforeAnythingIsWritten)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("root"));
    OwnFtpServer replacing(root, OwnFtpServer::Blanks::Replaced);
    ASSERT_TRUE(replacing.start());
    const QString local = dir.filePath(QStringLiteral("local.txt"));
    writeFile(local, "mine", someTime(1));
    const QString refused[] = {QStringLiteral(" план.txt"), QStringLiteral("акт.txt "), QStringLiteral(" папка /x.txt"),
                               QStringLiteral("папка/ вложенная/x.txt")};
    for (const bool passive : {true, false}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        QDir(root).removeRecursively();
        writeFile(root + QStringLiteral("/_план.txt"), "another file", someTime(5));
        writeFile(root + QStringLiteral("/акт.txt_"), "another file", someTime(5));
        transfer::RemoteServer server = replacing.server();
        server.passive = passive;
        transfer::FtpStore store(server);
        for (const QString& name : refused) {
            SCOPED_TRACE(qPrintable(name));
            vn::Status uploaded = store.upload(local, name, someTime(1));
            ASSERT_FALSE(uploaded.ok());
            EXPECT_TRUE(uploaded.error().contains(name)) << qPrintable(uploaded.error());
            EXPECT_TRUE(uploaded.error().contains(QStringLiteral("пробел"))) << qPrintable(uploaded.error());
        }
        EXPECT_EQ(filesBelow(root), (QStringList{QStringLiteral("_план.txt"), QStringLiteral("акт.txt_")}));
        EXPECT_EQ(readFile(root + QStringLiteral("/_план.txt")), "another file");
        EXPECT_EQ(readFile(root + QStringLiteral("/акт.txt_")), "another file");
        EXPECT_EQ(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList()) << "nor a probe left";
        vn::Status plain = store.upload(local, QStringLiteral("папка/план.txt"), someTime(1));
        ASSERT_TRUE(plain.ok()) << qPrintable(plain.error());
        EXPECT_EQ(readFile(root + QStringLiteral("/папка/план.txt")), "mine");
    }
}

TEST(EdgeBlankTest, AServerThatKeepsTheNamesStoresThemAsTheyAre)
{
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("local.txt"));
    writeFile(local, "mine", someTime(1));
    std::vector<StoreOnServer> stores = storesOnEveryServer();
    if (stores.empty())
        GTEST_SKIP() << "no test servers (scripts/start-test-servers)";
    for (StoreOnServer& s : stores) {
        SCOPED_TRACE(s.name);
        for (const QString& name :
             {QStringLiteral(" план.txt"), QStringLiteral("акт.txt "), QStringLiteral(" папка /x.txt ")}) {
            SCOPED_TRACE(qPrintable(name));
            vn::Status uploaded = s.store->upload(local, s.remote + QLatin1Char('/') + name, someTime(1));
            ASSERT_TRUE(uploaded.ok()) << qPrintable(uploaded.error());
            EXPECT_EQ(readFile(s.disk + QLatin1Char('/') + name), "mine");
        }
        EXPECT_EQ(filesBelow(s.disk), (QStringList{QStringLiteral(" папка /x.txt "), QStringLiteral(" план.txt"),
                                                   QStringLiteral("акт.txt ")}));
        QDir(s.disk).removeRecursively();
    }
}

// A file upload onto a name that is a folder on the server is refused, and the folder stays with all in it and its
// time.
TEST(FolderInTheWayTest, AFileUploadNeverMovesAFolder)
{
    enum class Kind { Sftp, SftpSettingAside, Ftp, VsftpdPassive, VsftpdActive };
    struct Case {
        const char* name;
        Kind kind;
    };
    const Case cases[] = {{"sftp", Kind::Sftp},
                          {"sftp setting aside", Kind::SftpSettingAside},
                          {"pyftpdlib", Kind::Ftp},
                          {"vsftpd passive", Kind::VsftpdPassive},
                          {"vsftpd active", Kind::VsftpdActive}};
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("x.txt"));
    writeFile(local, "a file", someTime(1));
    int ran = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = uniqueName("vn-folder");
        std::unique_ptr<transfer::DocumentStore> store;
        QString disk;
        QString remote;
        if (c.kind == Kind::Sftp || c.kind == Kind::SftpSettingAside) {
            if (!sftpServer())
                continue;
            disk = env("VARNEL_TEST_SFTP_ROOT") + QLatin1Char('/') + folder;
            remote = disk;
            if (c.kind == Kind::Sftp)
                store = std::make_unique<transfer::SftpStore>(*sftpServer());
            else
                store = std::make_unique<SftpStoreSettingAside>(*sftpServer());
        } else {
            std::optional<transfer::RemoteServer> server = c.kind == Kind::Ftp ? ftpServer() : vsftpdServer();
            if (!server)
                continue;
            server->passive = c.kind != Kind::VsftpdActive;
            disk = env(c.kind == Kind::Ftp ? "VARNEL_TEST_FTP_ROOT" : "VARNEL_TEST_VSFTPD_ROOT") + QLatin1Char('/') +
                   folder;
            remote = QLatin1Char('/') + folder;
            store = std::make_unique<transfer::FtpStore>(*server);
        }
        ++ran;
        writeFile(disk + QStringLiteral("/x.txt/inside.txt"), "in the folder", someTime(3));
        setFolderTime(disk + QStringLiteral("/x.txt"), someTime(4));
        ASSERT_EQ(modifiedOf(disk + QStringLiteral("/x.txt")), someTime(4));
        vn::Status uploaded = store->upload(local, remote + QStringLiteral("/x.txt"), someTime(1));
        EXPECT_FALSE(uploaded.ok());
        if (c.kind == Kind::Sftp || c.kind == Kind::SftpSettingAside) {
            EXPECT_TRUE(uploaded.error().contains(QStringLiteral("на сервере под этим именем папка")))
                << qPrintable(uploaded.error());
        }
        EXPECT_EQ(filesBelow(disk), QStringList{QStringLiteral("x.txt/inside.txt")});
        EXPECT_EQ(readFile(disk + QStringLiteral("/x.txt/inside.txt")), "in the folder");
        // The upload's time never stays on the folder, not even where it went out with the refused rename.
        EXPECT_EQ(modifiedOf(disk + QStringLiteral("/x.txt")), someTime(4));
        QDir(disk).removeRecursively();
    }
    if (ran == 0)
        GTEST_SKIP() << "no test servers (scripts/start-test-servers)";
}

// A server that refuses to rename over an existing file (ProFTPD's "AllowOverwrite off"): the replace fails and the
// file on the server keeps its content and its time, so that the next run still finds it older than the local one
// and copies it again: the time is sent only once the rename has been answered, in passive as in active mode.
TEST(RefusedReplaceTest, TheServerFileKeepsItsContentAndTime)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("root"));
    OwnFtpServer refusing(root, OwnFtpServer::Blanks::Kept, OwnFtpServer::Overwrite::Refused);
    ASSERT_TRUE(refusing.start());
    const QString local = dir.filePath(QStringLiteral("local.txt"));
    writeFile(local, "new!", someTime(1));
    for (const bool passive : {true, false}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        const QString name = passive ? QStringLiteral("passive.txt") : QStringLiteral("папка/active.txt");
        writeFile(root + QLatin1Char('/') + name, "old!", someTime(5));
        transfer::RemoteServer server = refusing.server();
        server.passive = passive;
        transfer::FtpStore store(server);
        ASSERT_TRUE(store.list(QString(), false).ok());
        vn::Status uploaded = store.upload(local, name, someTime(1));
        EXPECT_FALSE(uploaded.ok());
        EXPECT_EQ(readFile(root + QLatin1Char('/') + name), "old!");
        EXPECT_EQ(modifiedOf(root + QLatin1Char('/') + name), someTime(5));
        auto listed = store.list(QString(), true);
        ASSERT_TRUE(listed.ok()) << qPrintable(listed.error());
        const auto found = std::find_if(listed->begin(), listed->end(),
                                        [&](const transfer::FileEntry& file) { return file.name == name; });
        ASSERT_NE(found, listed->end());
        EXPECT_EQ(found->modified, someTime(5));
    }
    EXPECT_EQ(filesBelow(root), (QStringList{QStringLiteral("passive.txt"), QStringLiteral("папка/active.txt")}));
}

} // namespace
