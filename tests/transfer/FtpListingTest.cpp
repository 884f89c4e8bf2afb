#include "TransferTestSupport.h"
#include "transfer/FtpStore.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace transfertest;

namespace {

// On a server without MLSD (vsftpd) the listing gives sizes and minute-precise times: each file's time is asked for
// with one MDTM and nothing else (libcurl would send MDTM, SIZE and REST for each), also for names MDTM could take for
// something else, and a file is listed with its size and its time to the second.
TEST(FtpListingTest, WithoutMlsdEachFileCostsOneTimeQueryAndNothingElse)
{
    std::optional<transfer::RemoteServer> server = vsftpdServer();
    if (!server)
        GTEST_SKIP() << "no vsftpd test server (scripts/start-test-servers as root)";
    const QString name = QStringLiteral("vn-cost-%1").arg(QRandomGenerator::global()->generate());
    const QString disk = env("VARNEL_TEST_VSFTPD_ROOT") + QLatin1Char('/') + name;
    const QStringList files{QStringLiteral("a.txt"), QStringLiteral("b/c.txt"), QStringLiteral("b/ d.txt"),
                            QStringLiteral("b/e/20240510120000 f.txt"), QStringLiteral("g/h.txt")};
    for (int i = 0; i < files.size(); ++i)
        writeFile(disk + QLatin1Char('/') + files[i], QByteArray(i + 1, 'x'), someTime(i).addSecs(17 + i));
    for (bool passive : {true, false}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        server->passive = passive;
        transfer::FtpStore store(*server);
        QStringList sent;
        store.setCallbacks({[&](transfer::LogDirection direction, const QString& line) {
                                if (direction == transfer::LogDirection::Sent)
                                    sent << line.section(QLatin1Char(' '), 0, 0).toUpper();
                            },
                            {},
                            {}});
        auto listed = store.list(QLatin1Char('/') + name, true);
        ASSERT_TRUE(listed.ok()) << qPrintable(listed.error());
        ASSERT_EQ(listed->size(), static_cast<size_t>(files.size()));
        for (const transfer::FileEntry& file : *listed) {
            SCOPED_TRACE(qPrintable(file.name));
            const int i = static_cast<int>(files.indexOf(file.name));
            ASSERT_GE(i, 0);
            EXPECT_EQ(file.size, i + 1);
            EXPECT_EQ(file.modified, someTime(i).addSecs(17 + i));
        }
        EXPECT_EQ(sent.count(QStringLiteral("MDTM")), files.size()) << qPrintable(sent.join(QLatin1Char(' ')));
        EXPECT_EQ(sent.count(QStringLiteral("SIZE")), 0) << qPrintable(sent.join(QLatin1Char(' ')));
        EXPECT_EQ(sent.count(QStringLiteral("REST")), 0) << qPrintable(sent.join(QLatin1Char(' ')));
    }
}

} // namespace
