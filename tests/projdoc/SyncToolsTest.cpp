/*
 * Tests for TFilesToCopy, which compares a work folder with a network-folder store, flags the
 * files to copy in one direction and then copies them. Each fixture test makes files of chosen
 * sizes and modification times in a temporary "work" and "share" folder. It calls PrepareFiles to
 * compare and flag, sometimes follows with CopyFiles, and checks the flags, the ProcessInfo
 * counters, the log lines and the event callbacks. ScriptedStore wraps NetworkFolderStore so a
 * test can force a listing failure, a fake listing, a refused upload or a hook that runs when a
 * listing starts. PrepareFiles comes before CopyFiles, and calling CopyFiles again without a new
 * PrepareFiles retries only what failed; a parameterized suite covers both directions when the
 * destination changes between compare and copy.
 */
#include "projdoc/ProjDoc.SyncTools.h"
#include "transfer/NetworkFolderStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using projdoc::TFilesToCopy;

// The network-folder store with failures on demand.
class ScriptedStore : public transfer::NetworkFolderStore {
public:
    // Checks run in a fixed order: the hook runs first, even when a failure is set; then a set
    // failure wins; then fake names replace the real listing; only then does the real folder get
    // listed.
    vn::Result<transfer::FileList> list(const QString& folder, bool recursive) override
    {
        if (onList)
            onList();
        if (!listFailure.isEmpty())
            return vn::Result<transfer::FileList>::fail(listFailure);
        // Fake entries all have size 1 and the current time, so they never match a real file by
        // size or date.
        if (!extraNames.isEmpty()) {
            transfer::FileList files;
            for (const QString& name : extraNames)
                files.push_back({name, 1, QDateTime::currentDateTime()});
            return files;
        }
        return NetworkFolderStore::list(folder, recursive);
    }
    // The refusal matches on the bare file name, so "bad.txt" is refused in any subfolder; other
    // uploads go to the real store.
    vn::Status upload(const QString& localFile, const QString& storeFile, const QDateTime& modified) override
    {
        if (failing.contains(QFileInfo(localFile).fileName()))
            return vn::Status::fail(QStringLiteral("refused"));
        return NetworkFolderStore::upload(localFile, storeFile, modified);
    }

    // Bare file names whose upload is refused with the message "refused".
    QStringList failing;
    QString listFailure;
    // When not empty, these names are returned instead of the real folder contents.
    QStringList extraNames;
    std::function<void()> onList;
};

class SyncToolsTest : public testing::Test {
protected:
    // With no name the path ends in a slash, so callers can append a relative path directly, as
    // the copy-start check below does.
    QString work(const QString& name = {}) const { return dir.filePath(QStringLiteral("work/") + name); }
    QString share(const QString& name = {}) const { return dir.filePath(QStringLiteral("share/") + name); }

    // A fixed time keeps every offset exact, whatever the current clock.
    static QDateTime base() { return QDateTime(QDate(2024, 5, 10), QTime(12, 0, 0)); }

    static void make(const QString& path, int size, const QDateTime& modified)
    {
        // Creates any missing parent folders, so nested paths such as "Папка/x" can be made in one
        // call.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'x'));
        f.flush(); // a later flush would stamp the file with the current time again
        ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    // Uploads from work to share, with the size and date criteria switchable per test.
    vn::Status prepareUpload(bool compareSize = true, bool compareDate = true)
    {
        return engine.PrepareFiles(projdoc::dUpload, store, work(), share(), true, compareSize, compareDate);
    }

    // Relative names in Files start with a backslash and use backslashes between parts. A missing
    // name records a test failure and reads as not flagged.
    bool flagged(const QString& name) const
    {
        for (const projdoc::TFileInfo& file : engine.Files())
            if (file.RelativeFileName == name)
                return file.MustBeCopied;
        ADD_FAILURE() << "no file " << name.toStdString();
        return false;
    }

    QTemporaryDir dir;
    ScriptedStore store;
    TFilesToCopy engine;
};

// One case per rule: a 1-second-newer source is not copied, but a 3-second-newer one is. An older
// source of the same size stays, a size difference or a missing destination copies, and a newer
// destination of another size is only logged.
TEST_F(SyncToolsTest, ComparesByNameSizeAndDate)
{
    struct Case {
        const char* name;
        int sourceSize;
        qint64 sourceOffsetSeconds; // source time minus destination time
        int destSize;               // -1: no destination file
        bool copied;
    };
    const Case cases[] = {
        {"one second newer.txt", 10, 1, 10, false},
        {"three seconds newer.txt", 10, 3, 10, true},
        {"a day older.txt", 10, -86400, 10, false},
        {"other size.txt", 10, 0, 11, true},
        {"absent.txt", 10, 0, -1, true},
        {"dest newer other size.txt", 10, -86400, 12, false},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        // Each source time is base plus the offset, and each destination is stamped with base
        // itself, so "three seconds newer" means source = 12:00:03 and destination = 12:00:00.
        make(work(QStringLiteral("Папка/") + name), c.sourceSize, base().addSecs(c.sourceOffsetSeconds));
        if (c.destSize >= 0) // the destination spells the name in capitals
            make(share(QStringLiteral("ПАПКА/") + name.toUpper()), c.destSize, base());
    }
    QStringList log;
    engine.setOnLogEvent([&](TFilesToCopy&, const QString& line) { log << line; });
    ASSERT_TRUE(prepareUpload());
    // All six work files are listed, flagged or not, including those with no destination.
    EXPECT_EQ(engine.Count(), static_cast<int>(std::size(cases)));
    for (const Case& c : cases)
        EXPECT_EQ(flagged(QStringLiteral("\\Папка\\") + QString::fromUtf8(c.name)), c.copied) << c.name;
    // Only the case with a newer destination of another size writes a log line; every other
    // decision stays silent.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.front().contains(QStringLiteral("dest newer other size.txt"))) << log.front().toStdString();
    EXPECT_TRUE(log.front().contains(QStringLiteral("более новый"))) << log.front().toStdString();
}

// Work files whose names differ only in case against a destination that keeps one file for them (one that does not
// tell case apart): every run tells that once, as what it is, and copies neither over the other. Where the
// destination has each of them under its own name, each is compared with its own.
TEST_F(SyncToolsTest, NamesDifferingOnlyInCaseAreToldOnceAsWhatTheyAre)
{
    make(work(QStringLiteral("Регистр.txt")), 5, base().addSecs(-86400));
    make(work(QStringLiteral("регистр.txt")), 6, base().addSecs(-3600));
    make(work(QStringLiteral("РЕГИСТР.txt")), 7, base());
    make(share(QStringLiteral("РЕГИСТР.txt")), 7, base());
    // Two runs show the case note is written on every PrepareFiles, not only on the first.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        QStringList log;
        engine.setOnLogEvent([&](TFilesToCopy&, const QString& line) { log << line; });
        ASSERT_TRUE(prepareUpload());
        // Nothing is flagged, although two of the work files differ in size from the single
        // destination file.
        EXPECT_EQ(engine.ProcessInfo().ToCopy.Count, 0);
        ASSERT_EQ(log.size(), 1) << qPrintable(log.join(QLatin1Char('\n')));
        EXPECT_FALSE(log.front().contains(QStringLiteral("более новый"))) << qPrintable(log.front());
        EXPECT_TRUE(log.front().contains(QStringLiteral("только регистром"))) << qPrintable(log.front());
        // The note names every variant, written with a forward slash.
        for (const QString& name :
             {QStringLiteral("/Регистр.txt"), QStringLiteral("/регистр.txt"), QStringLiteral("/РЕГИСТР.txt")})
            EXPECT_TRUE(log.front().contains(name)) << qPrintable(log.front());
    }

    // A destination that keeps each name: each is compared with its own file, whatever the order of the listing.
    make(share(QStringLiteral("Регистр.txt")), 5, base().addSecs(-86400));
    make(share(QStringLiteral("регистр.txt")), 6, base().addSecs(-3600));
    QStringList log;
    engine.setOnLogEvent([&](TFilesToCopy&, const QString& line) { log << line; });
    ASSERT_TRUE(prepareUpload());
    EXPECT_EQ(engine.ProcessInfo().ToCopy.Count, 0);
    // With a matching file for each name, nothing is flagged and nothing is logged.
    EXPECT_EQ(log, QStringList());
}

// With size off and date on, even a.txt, equal in size and time, is flagged, as is b.txt whose
// source is a day older.
TEST_F(SyncToolsTest, WithoutTheSizeCriterionEveryFileIsCopied)
{
    make(work(QStringLiteral("a.txt")), 5, base());
    make(share(QStringLiteral("a.txt")), 5, base());
    make(work(QStringLiteral("b.txt")), 5, base().addDays(-1));
    make(share(QStringLiteral("b.txt")), 7, base());
    ASSERT_TRUE(prepareUpload(false, true));
    EXPECT_TRUE(flagged(QStringLiteral("\\a.txt")));
    EXPECT_TRUE(flagged(QStringLiteral("\\b.txt")));
}

TEST_F(SyncToolsTest, CopiesFlaggedFilesCountsAndNeverDeletes)
{
    // Two new files in a subfolder, one unchanged file and one file that exists only at the
    // destination.
    make(work(QStringLiteral("Том 1/лист 1.pdf")), 100, base());
    make(work(QStringLiteral("Том 1/лист 2.pdf")), 200, base());
    make(work(QStringLiteral("same.txt")), 3, base());
    make(share(QStringLiteral("same.txt")), 3, base());
    make(share(QStringLiteral("only there.txt")), 4, base());
    int processed = 0, started = 0, copied = 0;
    engine.setOnProcessFileEvent([&](TFilesToCopy&) { ++processed; });
    engine.setOnCopyFileStartEvent([&](TFilesToCopy& e) {
        ++started;
        // For "\Том 1\лист 1.pdf", dropping the leading backslash and turning backslashes into
        // slashes gives "Том 1/лист 1.pdf", appended to the work path.
        EXPECT_EQ(e.CurrentSourceFile(), work() + e.CurrentFile().RelativeFileName.mid(1).replace('\\', '/'));
    });
    engine.setOnCopiedFileEvent([&](TFilesToCopy&) { ++copied; });
    ASSERT_TRUE(prepareUpload());
    // Only the three work files are processed; the file that exists only at the destination is not
    // counted.
    EXPECT_EQ(processed, 3);
    EXPECT_EQ(engine.ProcessInfo().ProcessedCount, 3);
    EXPECT_EQ(engine.ProcessInfo().ToCopy.Count, 2);
    // The volume is the sum of the flagged sizes: 100 + 200 = 300.
    EXPECT_EQ(engine.ProcessInfo().ToCopy.Volume, 300);

    engine.CopyFiles();
    EXPECT_EQ(started, 2);
    EXPECT_EQ(copied, 2);
    EXPECT_EQ(engine.ProcessInfo().Copied.Count, 2);
    EXPECT_EQ(engine.ProcessInfo().Copied.Volume, 300);
    EXPECT_EQ(engine.ProcessInfo().ErrorCount, 0);
    EXPECT_EQ(QFileInfo(share(QStringLiteral("Том 1/лист 2.pdf"))).size(), 200);
    // The copy keeps the source's modification time, which is why a second compare finds it equal.
    EXPECT_EQ(QFileInfo(share(QStringLiteral("Том 1/лист 2.pdf"))).lastModified(), base());
    // The file found only at the destination survives, and nothing is brought back into work.
    EXPECT_TRUE(QFileInfo::exists(share(QStringLiteral("only there.txt"))));
    EXPECT_FALSE(QFileInfo::exists(work(QStringLiteral("only there.txt"))));

    // A second compare finds nothing left to copy.
    ASSERT_TRUE(prepareUpload());
    EXPECT_EQ(engine.ProcessInfo().ToCopy.Count, 0);
}

TEST_F(SyncToolsTest, ASecondRunRetriesOnlyTheFailedFiles)
{
    make(work(QStringLiteral("good.txt")), 1, base());
    make(work(QStringLiteral("bad.txt")), 2, base());
    // Only bad.txt is refused; good.txt uploads normally.
    store.failing << QStringLiteral("bad.txt");
    int failures = 0;
    engine.setOnCopyFileFailureEvent([&](TFilesToCopy& e) {
        ++failures;
        EXPECT_EQ(e.LastError(), QStringLiteral("refused"));
    });
    ASSERT_TRUE(prepareUpload());
    engine.CopyFiles();
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(engine.ProcessInfo().ErrorCount, 1);
    EXPECT_EQ(engine.ProcessInfo().Copied.Count, 1);

    // With the refusal lifted, a second CopyFiles without a new PrepareFiles starts only the file
    // that failed.
    store.failing.clear();
    QStringList started;
    engine.setOnCopyFileStartEvent([&](TFilesToCopy& e) { started << e.CurrentFile().RelativeFileName; });
    engine.CopyFiles();
    EXPECT_EQ(started, QStringList{QStringLiteral("\\bad.txt")});
    // Copied.Count is not reset between CopyFiles calls: one file from the first pass plus one
    // from the retry makes 2, matching ToCopy.
    EXPECT_EQ(engine.ProcessInfo().Copied.Count, 2);
    EXPECT_EQ(engine.ProcessInfo().Copied.Count, engine.ProcessInfo().ToCopy.Count);
    EXPECT_TRUE(QFileInfo::exists(share(QStringLiteral("bad.txt"))));
}

TEST_F(SyncToolsTest, AStopDuringCopyingEndsBeforeTheNextFile)
{
    for (int i = 0; i < 3; ++i)
        make(work(QStringLiteral("f%1.txt").arg(i)), 1, base());
    // Stopping from the start event of the first file lets that file finish or fail, then ends
    // before the next one.
    engine.setOnCopyFileStartEvent([](TFilesToCopy& e) { e.setStoped(true); });
    ASSERT_TRUE(prepareUpload());
    engine.CopyFiles();
    // Exactly one file is tried, whether it was copied or failed.
    EXPECT_EQ(engine.ProcessInfo().Copied.Count + engine.ProcessInfo().ErrorCount, 1);
    EXPECT_EQ(QDir(share()).entryList(QDir::Files).size(), engine.ProcessInfo().Copied.Count);
}

TEST_F(SyncToolsTest, AStopDuringTheListingsLeavesNothingFlagged)
{
    make(work(QStringLiteral("a.txt")), 1, base());
    // The stop is requested while a listing is being taken, which is inside PrepareFiles itself.
    store.onList = [this] { engine.setStoped(true); };
    // A stop is not an error: PrepareFiles still reports success but leaves the list empty.
    ASSERT_TRUE(prepareUpload());
    EXPECT_EQ(engine.Count(), 0);
}

TEST_F(SyncToolsTest, AFailedListingStopsThePreparationInsteadOfCountingTheStoreEmpty)
{
    make(work(QStringLiteral("a.txt")), 1, base());
    store.listFailure = QStringLiteral("Сервер не выдал список файлов");
    // A failed listing must not look like an empty store, which would flag everything; its message
    // comes back as the status error.
    vn::Status prepared = prepareUpload();
    ASSERT_FALSE(prepared.ok());
    EXPECT_EQ(prepared.error(), store.listFailure);
    EXPECT_EQ(engine.Count(), 0);
}

TEST_F(SyncToolsTest, NamesWithALineFeedOrABackslashAreSkippedAndLoggedWhileTheRestGoes)
{
    make(work(QStringLiteral("good.txt")), 1, base());
    make(work(QStringLiteral("two\nlines.txt")), 1, base());
    make(work(QStringLiteral("back\\slash.txt")), 1, base());
    QStringList log;
    engine.setOnLogEvent([&](TFilesToCopy&, const QString& line) { log << line; });
    // The two bad names are skipped during preparation, so they are never tried and never counted
    // as errors.
    ASSERT_TRUE(prepareUpload());
    engine.CopyFiles();
    EXPECT_EQ(QDir(share()).entryList(QDir::Files), QStringList{QStringLiteral("good.txt")});
    EXPECT_EQ(engine.ProcessInfo().ErrorCount, 0);
    // One log line per skipped name.
    EXPECT_EQ(log.filter(QStringLiteral("недопустимым именем")).size(), 2) << qPrintable(log.join('|'));
    // Each name as it is, on one line: the line feed written as an escape, the backslash kept.
    EXPECT_TRUE(log.contains(QStringLiteral("Пропущен файл с недопустимым именем: two\\nlines.txt")))
        << qPrintable(log.join('|'));
    EXPECT_TRUE(log.contains(QStringLiteral("Пропущен файл с недопустимым именем: back\\slash.txt")))
        << qPrintable(log.join('|'));
}

TEST_F(SyncToolsTest, DownloadsIntoTheWorkFolderAndSkipsNamesThatWouldLeaveIt)
{
    make(share(QStringLiteral("sub dir/Лист.pdf")), 9, base());
    // The share path with a trailing slash is accepted as well as one without.
    ASSERT_TRUE(engine.PrepareFiles(projdoc::dDownload, store, work(), share() + QLatin1Char('/'), true, true, true));
    engine.CopyFiles();
    // The download keeps the store's modification time on the work copy.
    EXPECT_EQ(QFileInfo(work(QStringLiteral("sub dir/Лист.pdf"))).lastModified(), base());

    // The fake listing replaces the real one, so "sub dir/Лист.pdf" is not in this comparison.
    store.extraNames = {QStringLiteral("../../escape.txt"), QStringLiteral("ok.txt")};
    QStringList log;
    engine.setOnLogEvent([&](TFilesToCopy&, const QString& line) { log << line; });
    ASSERT_TRUE(engine.PrepareFiles(projdoc::dDownload, store, work(), share(), true, true, true));
    // "../../escape.txt" would land outside the work folder, so it is dropped and logged, while
    // ok.txt is kept.
    ASSERT_EQ(engine.Count(), 1);
    EXPECT_EQ(engine.Files().front().RelativeFileName, QStringLiteral("\\ok.txt"));
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.front().contains(QStringLiteral("escape.txt")));
}

TEST(SyncToolsNamesTest, TranslatesAndChecksServerNames)
{
    // A leading backslash is added and slashes become backslashes; a name that already starts with
    // a slash does not get a second one.
    EXPECT_EQ(TFilesToCopy::toServerName(QStringLiteral("a b/c.pdf")), QStringLiteral("\\a b\\c.pdf"));
    EXPECT_EQ(TFilesToCopy::toServerName(QStringLiteral("/x")), QStringLiteral("\\x"));
    // ".." is rejected only as a whole part, so a part like "..b" passes.
    EXPECT_TRUE(TFilesToCopy::isSafeRelativeName(QStringLiteral("\\a\\..b\\c.pdf")));
    // Rejected, in order: a ".." part, a lone "..", an empty part, a "." part, a line feed, and a
    // name without the leading backslash.
    for (const char* bad : {"\\a\\..\\c", "\\..", "\\a\\\\c", "\\a\\.\\c", "\\a\nb", "a\\b"})
        EXPECT_FALSE(TFilesToCopy::isSafeRelativeName(QString::fromUtf8(bad))) << bad;
}

} // namespace

namespace {

// A colleague's save between the comparison and the copy, in either direction: the file changed or made at the
// destination since is left alone and logged, the others are copied.
class SyncChangeBetweenCompareAndCopyTest : public testing::TestWithParam<projdoc::TTransferDirection> {};

TEST_P(SyncChangeBetweenCompareAndCopyTest, AFileChangedOrMadeAtTheDestinationSinceIsNeverOverwritten)
{
    const bool upload = GetParam() == projdoc::dUpload;
    QTemporaryDir dir;
    const QString work = dir.filePath(QStringLiteral("work"));
    const QString share = dir.filePath(QStringLiteral("share"));
    // Source and destination swap with the direction, so one body covers both upload and download.
    const QString source = upload ? work : share;
    const QString dest = upload ? share : work;
    const QDateTime day(QDate(2024, 5, 10), QTime(12, 0, 0));
    auto make = [](const QString& path, const QByteArray& content, const QDateTime& modified) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.flush();
        ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    };
    auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    make(source + QStringLiteral("/changed.txt"), "mine, newer", day);
    // The destination is two days older than the source, so it gets flagged.
    make(dest + QStringLiteral("/changed.txt"), "old", day.addDays(-2));
    make(source + QStringLiteral("/made.txt"), "mine", day);
    make(source + QStringLiteral("/plain.txt"), "plain", day);
    make(dest + QStringLiteral("/plain.txt"), "old plain", day.addDays(-2));

    transfer::NetworkFolderStore store;
    TFilesToCopy engine;
    QStringList log;
    engine.setOnLogEvent([&](TFilesToCopy&, const QString& line) { log << line; });
    ASSERT_TRUE(engine.PrepareFiles(GetParam(), store, work, share, true, true, true));
    // changed.txt, made.txt and plain.txt are all flagged at compare time.
    ASSERT_EQ(engine.ProcessInfo().ToCopy.Count, 3);

    // The new destination time, one day back, is still older than the source. It is left alone
    // because it differs from what the compare saw, not because it is newer.
    make(dest + QStringLiteral("/changed.txt"), "colleague's", day.addDays(-1));
    // made.txt had no destination at compare time and exists now.
    make(dest + QStringLiteral("/made.txt"), "colleague's new", day.addDays(-1));
    engine.CopyFiles();

    EXPECT_EQ(read(dest + QStringLiteral("/changed.txt")), "colleague's");
    EXPECT_EQ(read(dest + QStringLiteral("/made.txt")), "colleague's new");
    EXPECT_EQ(read(dest + QStringLiteral("/plain.txt")), "plain");
    // Only plain.txt is copied, and the two files left alone are not counted as errors.
    EXPECT_EQ(engine.ProcessInfo().Copied.Count, 1);
    EXPECT_EQ(engine.ProcessInfo().ErrorCount, 0);
    // One log line for each of the two files left alone.
    EXPECT_EQ(log.filter(QStringLiteral("изменен после сравнения")).size(), 2) << qPrintable(log.join('\n'));
    // A retry does not take them up again.
    engine.CopyFiles();
    EXPECT_EQ(read(dest + QStringLiteral("/changed.txt")), "colleague's");
}

INSTANTIATE_TEST_SUITE_P(Directions, SyncChangeBetweenCompareAndCopyTest,
                         testing::Values(projdoc::dUpload, projdoc::dDownload));

} // namespace
