/*
 * Checks that listing a directory through FtpStore or SftpStore clears stale upload leftovers by
 * the server's own clock. It runs against two local FTP servers set to zones behind and ahead of
 * UTC, plus vsftpd and SFTP servers when they are available. Each case fills a fresh directory
 * with fresh and two-hour-old partial uploads and set-aside copies, lists it, and expects only the
 * recent leftovers to remain on disk.
 */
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

// What interrupted uploads left, fresh and two hours old, is judged on the server's clock: a server that gives times
// in its own zone (vsftpd with use_localtime=YES) neither has a colleague's upload under way removed (behind UTC) nor
// keeps an old leftover (ahead of UTC). The set-aside names carry the server's time, as the program writes them.
TEST(ServerClockTest, LeftoversAreJudgedOnTheServersClockWhateverZoneItGivesTimesIn)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        std::optional<transfer::RemoteServer> server;
        QString diskRoot;
        QString remoteRoot;
        int zoneSeconds; // ahead of UTC
    };
    OwnFtpServer behind(dir.filePath(QStringLiteral("behind")));
    // POSIX TZ strings count hours west of UTC, so "<-05>5" is UTC-5 and "<+10>-10" is UTC+10,
    // matching the zoneSeconds of their cases.
    behind.giveLocalTimesIn(QStringLiteral("<-05>5"));
    OwnFtpServer ahead(dir.filePath(QStringLiteral("ahead")));
    ahead.giveLocalTimesIn(QStringLiteral("<+10>-10"));
    ASSERT_TRUE(behind.start());
    ASSERT_TRUE(ahead.start());
    std::optional<transfer::RemoteServer> sftp = sftpServer();
    const Case cases[] = {
        {"FTP in UTC-5", behind.server(), dir.filePath(QStringLiteral("behind")), QString(), -5 * 3600},
        {"FTP in UTC+10", ahead.server(), dir.filePath(QStringLiteral("ahead")), QString(), 10 * 3600},
        {"vsftpd", vsftpdServer(), env("VARNEL_TEST_VSFTPD_ROOT"), QString(), 0},
        {"sftp", sftp, env("VARNEL_TEST_SFTP_ROOT"), env("VARNEL_TEST_SFTP_ROOT"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty optional means that server is not configured, so the case is skipped.
        if (!c.server)
            continue;
        // A random directory name keeps repeated runs from colliding in a shared server root.
        const QString name = QStringLiteral("vn-clock-%1").arg(QRandomGenerator::global()->generate());
        const QString disk = c.diskRoot + QLatin1Char('/') + name;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const auto onServerClock = [&c](const QDateTime& time) {
            // Set-aside names carry the server's local time: 12:00:00 UTC in the UTC-5 case is
            // written as ...070000.
            return time.addSecs(c.zoneSeconds).toString(QStringLiteral("yyyyMMddHHmmss"));
        };
        writeFile(disk + QStringLiteral("/~fresh.txt.0a1b2c3d.part"), "half");
        // The modification time two hours back makes this partial upload stale.
        writeFile(disk + QStringLiteral("/~old.txt.0a1b2c3d.part"), "half", now.addSecs(-7200));
        writeFile(disk + QStringLiteral("/doc.txt"), "new doc", someTime(1));
        writeFile(disk + QStringLiteral("/~doc.txt.%1.0a1b2c3d.old.part").arg(onServerClock(now)), "old doc");
        writeFile(disk + QStringLiteral("/plan.txt"), "new plan", someTime(1));
        writeFile(disk + QStringLiteral("/~plan.txt.%1.0a1b2c3d.old.part").arg(onServerClock(now.addSecs(-7200))),
                  "old plan");

        std::unique_ptr<transfer::CurlStore> store;
        // FTP paths are relative to the server root, so the remote path is just "/name"; SFTP
        // lists the full disk path.
        if (c.remoteRoot.isEmpty())
            store = std::make_unique<transfer::FtpStore>(*c.server);
        else
            store = std::make_unique<transfer::SftpStore>(*c.server);
        QStringList log;
        // Collected log lines are printed if the disk check fails.
        store->setCallbacks({[&log](transfer::LogDirection, const QString& line) { log << line; }, {}, {}});
        auto listed = store->list(c.remoteRoot + QLatin1Char('/') + name, true);
        ASSERT_TRUE(listed.ok()) << qPrintable(listed.error());
        // Two entries are expected even though six files were written.
        EXPECT_EQ(listed->size(), 2u);
        // The stale partial and the two-hour-old set-aside copy must be gone, while the fresh ones
        // stay.
        EXPECT_EQ(filesBelow(disk),
                  (QStringList{QStringLiteral("doc.txt"), QStringLiteral("plan.txt"),
                               QStringLiteral("~doc.txt.%1.0a1b2c3d.old.part").arg(onServerClock(now)),
                               QStringLiteral("~fresh.txt.0a1b2c3d.part")}))
            << qPrintable(log.join(QLatin1Char('\n')));
    }
}

} // namespace
