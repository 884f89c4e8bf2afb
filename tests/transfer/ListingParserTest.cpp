/*
 * Checks parseListing, which turns a folder listing's raw bytes into entries. It reads either the
 * machine format (facts such as type=, size= and modify= before "; " and the name) or the long
 * format (ls-style lines and lines like "01-31-24  01:05PM <DIR> name"). A fixed today lets it
 * give a year to long-format dates that have none. The cases show that any line it cannot read
 * fails the whole listing rather than shortening it, while ".", "..", links and "total" lines are
 * skipped.
 */
#include "transfer/ListingParser.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using transfer::ListingFormat;
using transfer::parseListing;

namespace {

// Fixed so the year guesses repeat: with 15 March 2024 as today, "Jan 05 12:07" is expected in
// 2024 but "Dec 12 21:11" in 2023, since December 2024 would lie ahead.
const QDate today(2024, 3, 15);

struct EntryCase {
    const char* line;
    ListingFormat format;
    const char* name;
    bool isFolder;
    qint64 size;
    QDateTime modified;
    // Expected true for machine-format times, which carry seconds and are UTC, and false for
    // long-format ones, which stop at minutes and carry no zone.
    bool exactTime;
};

class ListingEntryTest : public testing::TestWithParam<EntryCase> {};

TEST_P(ListingEntryTest, ReadsTheEntry)
{
    const EntryCase& c = GetParam();
    // Each case is one line; the CRLF end is appended as a server would send it.
    auto entries = parseListing(QByteArray(c.line) + "\r\n", c.format, today);
    ASSERT_TRUE(entries.ok()) << qPrintable(entries.error());
    ASSERT_EQ(entries->size(), 1u);
    const transfer::ListingEntry& e = entries->front();
    EXPECT_EQ(e.name, QString::fromUtf8(c.name));
    EXPECT_EQ(e.isFolder, c.isFolder);
    EXPECT_EQ(e.size, c.size);
    EXPECT_EQ(e.modified, c.modified);
    EXPECT_EQ(e.exactTime, c.exactTime);
}

// Among the cases: fact names are read regardless of case, and ".250" becomes 250 ms. Only one
// blank after ";" separates the name, so ";  lead.txt" gives " lead.txt". A size of 5,000,000,000
// needs 64 bits, and a year in the time column gives midnight. A line without a group column still
// reads. 01:05PM is 13:05 and 12:30AM is 00:30, and "<DIR>" marks a folder of size 0.
INSTANTIATE_TEST_SUITE_P(
    Formats, ListingEntryTest,
    testing::Values(EntryCase{"type=file;size=1234;modify=20240131120005;perm=r; План этажа.pdf",
                              ListingFormat::Machine, "План этажа.pdf", false, 1234,
                              QDateTime(QDate(2024, 1, 31), QTime(12, 0, 5), QTimeZone::utc()), true},
                    EntryCase{"Type=dir;Modify=20240131120005.250; sub dir", ListingFormat::Machine, "sub dir", true, 0,
                              QDateTime(QDate(2024, 1, 31), QTime(12, 0, 5, 250), QTimeZone::utc()), true},
                    EntryCase{"type=file;size=5000000000;modify=20231201000000;  lead.txt", ListingFormat::Machine,
                              " lead.txt", false, 5000000000LL,
                              QDateTime(QDate(2023, 12, 1), QTime(0, 0), QTimeZone::utc()), true},
                    EntryCase{"-rw-r--r--   1 user     group        1234 Jan 05 12:07 two  spaces.txt",
                              ListingFormat::Long, "two  spaces.txt", false, 1234,
                              QDateTime(QDate(2024, 1, 5), QTime(12, 7)), false},
                    EntryCase{"drwxr-xr-x    2 root     root         4096 Dec 12 21:11 Чертежи", ListingFormat::Long,
                              "Чертежи", true, 4096, QDateTime(QDate(2023, 12, 12), QTime(21, 11)), false},
                    EntryCase{"-rw-r--r--    1 1000 3 Jan  2  2020 a.txt", ListingFormat::Long, "a.txt", false, 3,
                              QDateTime(QDate(2020, 1, 2), QTime(0, 0)), false},
                    EntryCase{"01-31-24  01:05PM       <DIR>          Папка", ListingFormat::Long, "Папка", true, 0,
                              QDateTime(QDate(2024, 1, 31), QTime(13, 5)), false},
                    EntryCase{"12-01-1999  12:30AM             987654 old file.doc", ListingFormat::Long,
                              "old file.doc", false, 987654, QDateTime(QDate(1999, 12, 1), QTime(0, 30)), false}));

TEST(ListingParserTest, KeepsTheLastLineWithoutLineFeedAndSkipsDotsLinksAndTotals)
{
    const QByteArray listing = "total 12\n"
                               "drwxr-xr-x 2 u g 4096 Mar 01 10:00 .\n"
                               "drwxr-xr-x 2 u g 4096 Mar 01 10:00 ..\n"
                               "lrwxrwxrwx 1 u g 7 Mar 01 10:00 link -> target\n"
                               "-rw-r--r-- 1 u g 10 Mar 01 10:00 first.txt\n"
                               "-rw-r--r-- 1 u g 20 Mar 01 10:00 last.txt";
    auto entries = parseListing(listing, ListingFormat::Long, today);
    ASSERT_TRUE(entries.ok()) << qPrintable(entries.error());
    // Of six lines only the two files remain: the total, ".", ".." and the link are dropped, and
    // last.txt is read though no line feed ends it.
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ(entries->at(0).name, QStringLiteral("first.txt"));
    EXPECT_EQ(entries->at(1).name, QStringLiteral("last.txt"));
    EXPECT_EQ(entries->at(1).size, 20);
}

TEST(ListingParserTest, SkipsMachineListingFolderSelfAndParent)
{
    auto entries = parseListing("type=cdir;modify=20240101000000; .\r\ntype=pdir; ..\r\ntype=file;size=1; x\r\n",
                                ListingFormat::Machine, today);
    ASSERT_TRUE(entries.ok());
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(entries->front().name, QStringLiteral("x"));
}

TEST(ListingParserTest, AGarbledOrCutOffLineIsAFailureNotAShorterListing)
{
    // A line cut off after "2", a server reply, and a 30 February: each must make the whole
    // listing fail.
    const QByteArray cases[] = {
        "-rw-r--r-- 1 u g 10 Mar 01 10:00 a.txt\n-rw-r--r-- 1 u g 2",
        "550 Permission denied\n",
        "-rw-r--r-- 1 u g 10 Feb 30 10:00 bad-date.txt\n",
    };
    for (const QByteArray& listing : cases)
        EXPECT_FALSE(parseListing(listing, ListingFormat::Long, today).ok()) << listing.constData();
    EXPECT_FALSE(parseListing("size=1; no-type\n", ListingFormat::Machine, today).ok());
    EXPECT_FALSE(parseListing("type=file;size=abc; x\n", ListingFormat::Machine, today).ok());
}

TEST(ListingParserTest, ANameWithALineFeedStaysOneEntryWithItsLineFeed)
{
    struct Case {
        const char* listing;
        ListingFormat format;
    };
    // In both formats the line "lines.txt" does not read as an entry, so it continues the name
    // before it. The line end between them becomes a single "\n" in the name, even where the
    // listing had "\r\n".
    const Case cases[] = {
        {"type=file;size=3;modify=20240301100000; two\r\nlines.txt\r\ntype=file;size=1;modify=20240301100000; ok.txt\r\n",
         ListingFormat::Machine},
        {"-rw-r--r-- 1 u g 3 Mar 01 10:00 two\nlines.txt\n-rw-r--r-- 1 u g 1 Mar 01 10:00 ok.txt\n",
         ListingFormat::Long},
    };
    for (const Case& c : cases) {
        auto entries = parseListing(c.listing, c.format, today);
        ASSERT_TRUE(entries.ok()) << qPrintable(entries.error());
        ASSERT_EQ(entries->size(), 2u) << c.listing;
        EXPECT_EQ(entries->at(0).name, QStringLiteral("two\nlines.txt"));
        EXPECT_EQ(entries->at(1).name, QStringLiteral("ok.txt"));
    }
    // A first line that does not read continues nothing.
    EXPECT_FALSE(parseListing("garbage\n-rw-r--r-- 1 u g 1 Mar 01 10:00 ok.txt\n", ListingFormat::Long, today).ok());
}

TEST(ListingParserTest, AnEmptyListingIsAnEmptyFolder)
{
    auto entries = parseListing(QByteArray(), ListingFormat::Long, today);
    ASSERT_TRUE(entries.ok());
    EXPECT_TRUE(entries->empty());
}

} // namespace
