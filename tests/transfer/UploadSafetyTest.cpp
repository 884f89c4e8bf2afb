#include "OwnFtpServer.h"
#include "TransferTestSupport.h"
#include "transfer/FtpStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace transfertest;

namespace {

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
