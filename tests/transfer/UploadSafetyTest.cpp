#include "OwnFtpServer.h"
#include "TransferTestSupport.h"
#include "transfer/FtpStore.h"
#include "transfer/SftpStore.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

using namespace transfertest;

namespace {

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

// A file upload onto a name that is a folder on the server is refused, and the folder stays with all in it.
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
        vn::Status uploaded = store->upload(local, remote + QStringLiteral("/x.txt"), someTime(1));
        EXPECT_FALSE(uploaded.ok());
        if (c.kind == Kind::Sftp || c.kind == Kind::SftpSettingAside) {
            EXPECT_TRUE(uploaded.error().contains(QStringLiteral("на сервере под этим именем папка")))
                << qPrintable(uploaded.error());
        }
        EXPECT_EQ(filesBelow(disk), QStringList{QStringLiteral("x.txt/inside.txt")});
        EXPECT_EQ(readFile(disk + QStringLiteral("/x.txt/inside.txt")), "in the folder");
        QDir(disk).removeRecursively();
    }
    if (ran == 0)
        GTEST_SKIP() << "no test servers (scripts/start-test-servers)";
}

// A server that refuses to rename over an existing file (ProFTPD's "AllowOverwrite off"): the replace fails and the
// file on the server keeps its content and its time, so that the next run still finds it older than the local one
// and copies it again. Passive mode sends the rename and the time together, active mode one after the other.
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
