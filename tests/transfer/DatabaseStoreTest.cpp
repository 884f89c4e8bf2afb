/*
 * Tests transfer::DatabaseStore against a fresh copy of the demo database, opened embedded as a
 * demo user. The tests cover uploads, listings, stat and downloads by stored path, the progress
 * and pump callbacks, the cancel flag, and the rights the server checks. Each test connects first
 * and then works with files in a temporary folder, keeping sources under local/ and downloaded
 * copies under back/.
 */
#include "transfer/DatabaseStore.h"

#include "TransferTestSupport.h"
#include "db/Attachment.h"
#include "db/Error.h"
#include "support/db/TestDatabase.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace transfertest;

namespace {

// Members are destroyed in reverse order, so the store goes before the attachment it uses, and the
// attachment goes before the database file is deleted.
class DatabaseStoreTest : public testing::Test {
protected:
    void connect(const QString& user)
    {
        // The store is made only after attach, on an attachment already signed in as the given
        // user.
        attachment.attach(database.params(user));
        store = std::make_unique<transfer::DatabaseStore>(attachment);
    }
    // Sources and downloaded copies live in separate subfolders, so a download never writes over
    // the file that was uploaded.
    QString local(const QString& name) const { return dir.filePath(QStringLiteral("local/") + name); }
    QString back(const QString& name) const { return dir.filePath(QStringLiteral("back/") + name); }

    vntest::TestDatabase database;
    db::Attachment attachment;
    std::unique_ptr<transfer::DatabaseStore> store;
    QTemporaryDir dir;
};

TEST_F(DatabaseStoreTest, RoundTripsATreeWithItsDates)
{
    connect(QStringLiteral("VNADMIN"));
    // The folder holds an apostrophe, and the names hold spaces, Cyrillic letters and subfolders,
    // so quoting and path joining are both tested.
    const QString folder = QStringLiteral("\\VARNEL\\1\\ISSUEDS\\O'Brien");
    const QStringList names = {QStringLiteral("План этажа.pdf"), QStringLiteral("a b/c  d.txt"),
                               QStringLiteral("Том 1/Раздел 2/лист.dwg")};
    for (int i = 0; i < names.size(); ++i) {
        // The contents are the name's bytes repeated 100, 200 and 300 times, so the sizes differ:
        // "a b/c  d.txt" is 12 bytes and gives 2400.
        writeFile(local(names[i]), names[i].toUtf8().repeated(100 * (i + 1)), someTime(i + 1));
        ASSERT_TRUE(store->upload(local(names[i]), store->join(folder, names[i]), someTime(i + 1)).ok());
    }
    auto listed = store->list(folder, true);
    ASSERT_TRUE(listed.ok()) << qPrintable(listed.error());
    ASSERT_EQ(listed->size(), 3u);
    for (const transfer::FileEntry& file : *listed) {
        // Each listed name must be found in names, that is, as a path relative to folder.
        const qsizetype i = names.indexOf(file.name);
        ASSERT_GE(i, 0) << qPrintable(file.name);
        EXPECT_EQ(file.modified, someTime(static_cast<int>(i) + 1));
        EXPECT_EQ(file.size, QFileInfo(local(file.name)).size());
        ASSERT_TRUE(store->download(store->join(folder, file.name), back(file.name), file.modified).ok());
        EXPECT_EQ(readFile(back(file.name)), readFile(local(file.name)));
        EXPECT_EQ(modifiedOf(back(file.name)), file.modified);
    }
    // Without recursion only "План этажа.pdf" counts, because the other two files lie in
    // subfolders.
    auto top = store->list(folder + QLatin1Char('\\'), false);
    ASSERT_TRUE(top.ok());
    EXPECT_EQ(top->size(), 1u);
}

TEST_F(DatabaseStoreTest, AnUploadReplacesTheFileOfTheSameNameWhateverItsCase)
{
    connect(QStringLiteral("VNADMIN"));
    writeFile(local(QStringLiteral("a.txt")), "first");
    ASSERT_TRUE(store->upload(local(QStringLiteral("a.txt")), QStringLiteral("\\VARNEL\\1\\Док.txt"), someTime(2)));
    writeFile(local(QStringLiteral("a.txt")), "second");
    // This upload differs in case and has an older time, yet it still replaces the first file, as
    // the single 6-byte ("second") entry shows.
    ASSERT_TRUE(store->upload(local(QStringLiteral("a.txt")), QStringLiteral("\\varnel\\1\\ДОК.TXT"), someTime(1)));
    auto listed = store->list(QStringLiteral("\\VARNEL\\1"), true);
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ(listed->front().size, 6);
}

// The server keeps one written form of a path (a leading separator): a folder named without it lists its files.
TEST_F(DatabaseStoreTest, AFolderNamedWithoutTheLeadingSeparatorListsItsFiles)
{
    connect(QStringLiteral("VNADMIN"));
    writeFile(local(QStringLiteral("a.txt")), "text");
    ASSERT_TRUE(store->upload(local(QStringLiteral("a.txt")), QStringLiteral("VARNEL\\1\\Общие\\a.txt"), someTime(1)));
    // Both the bare form and the form with leading and trailing separators must find the same
    // file.
    for (const QString& folder : {QStringLiteral("VARNEL\\1\\Общие"), QStringLiteral("\\VARNEL\\1\\Общие\\")}) {
        SCOPED_TRACE(folder.toStdString());
        auto listed = store->list(folder, false);
        ASSERT_TRUE(listed.ok()) << qPrintable(listed.error());
        ASSERT_EQ(listed->size(), 1u);
        EXPECT_EQ(listed->front().name, QStringLiteral("a.txt"));
    }
}

TEST_F(DatabaseStoreTest, AReallyEmptyFileIsDeliveredButALostContentIsRefused)
{
    connect(QStringLiteral("VNADMIN"));
    writeFile(local(QStringLiteral("empty.txt")), QByteArray());
    ASSERT_TRUE(store->upload(local(QStringLiteral("empty.txt")), QStringLiteral("\\VARNEL\\1\\e.txt"), {}));
    // The target holds text first, so the size check proves that the download truncated it to zero
    // bytes.
    writeFile(back(QStringLiteral("e.txt")), "older text");
    ASSERT_TRUE(store->download(QStringLiteral("\\VARNEL\\1\\e.txt"), back(QStringLiteral("e.txt")), {}).ok());
    EXPECT_TRUE(QFileInfo::exists(back(QStringLiteral("e.txt"))));
    EXPECT_EQ(QFileInfo(back(QStringLiteral("e.txt"))).size(), 0);

    // A row that says 4 bytes but holds no content: the local file stays.
    writeFile(local(QStringLiteral("four.txt")), "abcd");
    ASSERT_TRUE(store->upload(local(QStringLiteral("four.txt")), QStringLiteral("\\VARNEL\\1\\f.txt"), {}));
    // The change is committed on its own connection before the download.
    database.administer(QStringLiteral("update RFILESTORE set BL_FILE = null where CH_FILENAME = ?"),
                        {db::Value(QStringLiteral("\\VARNEL\\1\\f.txt"))});
    writeFile(back(QStringLiteral("f.txt")), "mine");
    vn::Status lost = store->download(QStringLiteral("\\VARNEL\\1\\f.txt"), back(QStringLiteral("f.txt")), {});
    ASSERT_FALSE(lost.ok());
    EXPECT_TRUE(lost.error().contains(QStringLiteral("нет содержимого"))) << qPrintable(lost.error());
    EXPECT_EQ(readFile(back(QStringLiteral("f.txt"))), "mine");
}

TEST_F(DatabaseStoreTest, StatTellsSizeAndTimeOrNothing)
{
    connect(QStringLiteral("IVANOV"));
    writeFile(local(QStringLiteral("a.txt")), "12345");
    ASSERT_TRUE(store->upload(local(QStringLiteral("a.txt")), QStringLiteral("\\VARNEL\\1\\a.txt"), someTime(3)));
    // The path differs in case from the uploaded one and is still found, while a missing path is a
    // success with no value, not an error.
    auto found = store->stat(QStringLiteral("\\varnel\\1\\A.TXT"));
    ASSERT_TRUE(found.ok());
    ASSERT_TRUE(found->has_value());
    EXPECT_EQ((*found)->size, 5);
    EXPECT_EQ((*found)->modified, someTime(3));
    auto missing = store->stat(QStringLiteral("\\VARNEL\\1\\b.txt"));
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(missing->has_value());
}

TEST_F(DatabaseStoreTest, ContentsTravelInPiecesAndAStopLeavesBothSidesAsTheyWere)
{
    connect(QStringLiteral("VNADMIN"));
    const QString stored = QStringLiteral("\\VARNEL\\1\\big.bin");
    // 300 KiB make five 64 KiB segments, which gives the four or more progress calls checked
    // below; 1 MiB takes sixteen.
    const QByteArray original(300 * 1024, 'o');
    const QByteArray changed(1024 * 1024, 'n');
    writeFile(local(QStringLiteral("big.bin")), original);
    std::atomic_bool stop = false;
    store->setCancelFlag(&stop);
    int pieces = 0;
    int stopAfter = 0; // 0: never
    // The second callback slot counts progress calls and raises the stop flag at the stopAfter-th
    // call.
    store->setCallbacks({{}, [&](qint64, qint64) {
                             ++pieces;
                             if (stopAfter > 0 && pieces >= stopAfter)
                                 stop = true;
                         },
                         {}});
    ASSERT_TRUE(store->upload(local(QStringLiteral("big.bin")), stored, someTime(2)).ok());
    EXPECT_GE(pieces, 4); // 64 KiB segments, each reported

    writeFile(local(QStringLiteral("big.bin")), changed);
    pieces = 0;
    // Stopping at the third piece of a 1 MiB upload must end it well before its sixteen segments.
    stopAfter = 3;
    vn::Status upload = store->upload(local(QStringLiteral("big.bin")), stored, someTime(1));
    EXPECT_FALSE(upload.ok());
    EXPECT_LT(pieces, 8);
    // The flag and the limit are reset so that the later calls run to the end.
    stop = false;
    stopAfter = 0;
    auto kept = store->stat(stored);
    ASSERT_TRUE(kept.ok() && kept->has_value());
    // The stored file still has its original 300 KiB, so the stopped upload replaced nothing.
    EXPECT_EQ((*kept)->size, original.size());

    writeFile(back(QStringLiteral("big.bin")), "mine");
    pieces = 0;
    stopAfter = 2;
    // A download stopped at the second piece leaves the local "mine" file as it was, and the full
    // run afterwards brings the original bytes.
    EXPECT_FALSE(store->download(stored, back(QStringLiteral("big.bin")), someTime(2)).ok());
    EXPECT_EQ(readFile(back(QStringLiteral("big.bin"))), "mine");
    stop = false;
    stopAfter = 0;
    ASSERT_TRUE(store->download(stored, back(QStringLiteral("big.bin")), someTime(2)).ok());
    EXPECT_EQ(readFile(back(QStringLiteral("big.bin"))), original);
}

TEST_F(DatabaseStoreTest, AListingIsRowsThatTheWindowAndTheStopFlagSeeOnTheWay)
{
    // Inserts 1500 rows with null content and size 0 in one committed block, before the user
    // connects.
    database.administer(QStringLiteral(
        "execute block as declare i integer = 0; begin while (i < 1500) do begin "
        "insert into RFILESTORE (CH_FILENAME, N_NAMEKEY, BL_FILE, N_SIZE, D_DATEMOD) "
        "values ('\\VARNEL\\1\\many\\f' || :i || '.txt', 0, null, 0, timestamp '2024-05-01 10:00:00'); "
        "i = i + 1; end end"));
    connect(QStringLiteral("IVANOV"));
    int pumps = 0;
    std::atomic_bool stop = false;
    bool stopAtPump = false;
    store->setCancelFlag(&stop);
    // The third callback slot counts pumps and, once stopAtPump is set, raises the stop flag from
    // inside the listing.
    store->setCallbacks({{}, {}, [&] {
                             ++pumps;
                             if (stopAtPump)
                                 stop = true;
                         }});
    auto all = store->list(QStringLiteral("\\VARNEL\\1"), true);
    ASSERT_TRUE(all.ok()) << qPrintable(all.error());
    EXPECT_EQ(all->size(), 1500u);
    // Fetching 1500 rows must call the pump at least five times along the way.
    EXPECT_GE(pumps, 5);
    EXPECT_EQ(all->front().modified, QDateTime(QDate(2024, 5, 1), QTime(10, 0)));

    stopAtPump = true;
    EXPECT_FALSE(store->list(QStringLiteral("\\VARNEL\\1"), true).ok());
    // The connection is usable after the stop.
    stop = false;
    stopAtPump = false;
    // This time the listing is not recursive, and the many folder itself holds all 1500 files.
    auto again = store->list(QStringLiteral("\\VARNEL\\1\\many"), false);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->size(), 1500u);
}

TEST_F(DatabaseStoreTest, AMissingFileFailsAloneWithoutTouchingTheTarget)
{
    connect(QStringLiteral("VNADMIN"));
    writeFile(back(QStringLiteral("x.txt")), "mine");
    // The stored file does not exist, so the download fails with a status rather than an
    // exception, and the target keeps "mine".
    vn::Status got = store->download(QStringLiteral("\\VARNEL\\1\\нет.txt"), back(QStringLiteral("x.txt")), {});
    ASSERT_FALSE(got.ok());
    EXPECT_TRUE(got.error().contains(QStringLiteral("Файл не найден"))) << qPrintable(got.error());
    EXPECT_EQ(readFile(back(QStringLiteral("x.txt"))), "mine");
}

TEST_F(DatabaseStoreTest, TheServerChecksTheUsersLetterOnTheObject)
{
    connect(QStringLiteral("IVANOV")); // C on object 1, R on object 2
    writeFile(local(QStringLiteral("a.txt")), "a");
    EXPECT_TRUE(store->upload(local(QStringLiteral("a.txt")), QStringLiteral("\\VARNEL\\1\\a.txt"), {}).ok());
    EXPECT_TRUE(store->list(QStringLiteral("\\VARNEL\\2"), true).ok());
    // Refusals by the server arrive as db::Error exceptions, unlike the failed Status results in
    // the other tests.
    EXPECT_THROW((void)store->upload(local(QStringLiteral("a.txt")), QStringLiteral("\\VARNEL\\2\\a.txt"), {}),
                 db::Error);
    EXPECT_THROW((void)store->list(QStringLiteral("\\Чужая папка"), true), db::Error);
    // A path that climbs out of object 1 with .. is refused, just like a foreign folder.
    EXPECT_THROW((void)store->upload(local(QStringLiteral("a.txt")), QStringLiteral("\\VARNEL\\1\\..\\..\\a.txt"), {}),
                 db::Error);
    // The refused upload left the store as it was and the connection usable.
    auto listed = store->list(QStringLiteral("\\VARNEL\\2"), true);
    ASSERT_TRUE(listed.ok());
    // Object 2 is still empty, so no part of the refused upload was stored.
    EXPECT_TRUE(listed->empty());
}

} // namespace
