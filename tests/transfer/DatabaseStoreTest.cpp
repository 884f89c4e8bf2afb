#include "transfer/DatabaseStore.h"

#include "TransferTestSupport.h"
#include "db/Attachment.h"
#include "db/Error.h"
#include "support/db/TestDatabase.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace transfertest;

namespace {

struct AnswerCase {
    const char* answer;
    bool ok;
    int files;
};

class DirectoryAnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(DirectoryAnswerTest, ReadsOrRefusesTheAnswer)
{
    const AnswerCase& c = GetParam();
    auto files = transfer::DatabaseStore::parseDirectoryAnswer(QString::fromUtf8(c.answer), QStringLiteral("\\D\\1"));
    ASSERT_EQ(files.ok(), c.ok) << qPrintable(files.error());
    if (c.ok) {
        EXPECT_EQ(static_cast<int>(files->size()), c.files);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DirectoryAnswerTest,
    testing::Values(
        AnswerCase{"", true, 0},
        AnswerCase{"\\D\\1\\a.txt*3*01.02.2024 10:20:30\n\\D\\1\\b c\\д.pdf*5000000000*01.02.2024 10:20:30", true, 2},
        AnswerCase{"\\d\\1\\a.txt*3*01.02.2024 10:20:30\r\n", true, 1}, AnswerCase{"CODE: 3 path not found", false, 0},
        AnswerCase{"\\D\\1\\a.txt*3*01.02.2024 10:20:30\nCODE: 5", false, 0},
        AnswerCase{"\\D\\1\\a.txt*x*01.02.2024 10:20:30\n", false, 0},
        AnswerCase{"\\D\\1\\a.txt*3*31.02.2024 10:20:30\n", false, 0},
        AnswerCase{"\\Other\\a.txt*3*01.02.2024 10:20:30\n", false, 0}, AnswerCase{"\\D\\1\\a.txt*3\n", false, 0}));

TEST(DirectoryAnswerTest, NamesAreRelativeWithSlashesAndTimesLocal)
{
    auto files = transfer::DatabaseStore::parseDirectoryAnswer(
        QStringLiteral("\\D\\1\\b c\\д.pdf*5000000000*01.02.2024 10:20:30"), QStringLiteral("\\D\\1\\"));
    ASSERT_TRUE(files.ok());
    EXPECT_EQ(files->front().name, QStringLiteral("b c/д.pdf"));
    EXPECT_EQ(files->front().size, 5000000000LL);
    EXPECT_EQ(files->front().modified, QDateTime(QDate(2024, 2, 1), QTime(10, 20, 30)));
}

class DatabaseStoreTest : public testing::Test {
protected:
    void connect(const QString& user)
    {
        attachment.attach(database.params(user));
        store = std::make_unique<transfer::DatabaseStore>(attachment);
    }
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
    const QString folder = QStringLiteral("\\VARNEL\\1\\ISSUEDS\\O'Brien");
    const QStringList names = {QStringLiteral("План этажа.pdf"), QStringLiteral("a b/c  d.txt"),
                               QStringLiteral("Том 1/Раздел 2/лист.dwg")};
    for (int i = 0; i < names.size(); ++i) {
        writeFile(local(names[i]), names[i].toUtf8().repeated(100 * (i + 1)), someTime(i + 1));
        ASSERT_TRUE(store->upload(local(names[i]), store->join(folder, names[i]), someTime(i + 1)).ok());
    }
    auto listed = store->list(folder, true);
    ASSERT_TRUE(listed.ok()) << qPrintable(listed.error());
    ASSERT_EQ(listed->size(), 3u);
    for (const transfer::FileEntry& file : *listed) {
        const qsizetype i = names.indexOf(file.name);
        ASSERT_GE(i, 0) << qPrintable(file.name);
        EXPECT_EQ(file.modified, someTime(static_cast<int>(i) + 1));
        EXPECT_EQ(file.size, QFileInfo(local(file.name)).size());
        ASSERT_TRUE(store->download(store->join(folder, file.name), back(file.name), file.modified).ok());
        EXPECT_EQ(readFile(back(file.name)), readFile(local(file.name)));
        EXPECT_EQ(modifiedOf(back(file.name)), file.modified);
    }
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
    ASSERT_TRUE(store->upload(local(QStringLiteral("a.txt")), QStringLiteral("\\varnel\\1\\ДОК.TXT"), someTime(1)));
    auto listed = store->list(QStringLiteral("\\VARNEL\\1"), true);
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ(listed->front().size, 6);
}

TEST_F(DatabaseStoreTest, AnEmptyAnswerNeverReplacesAnExistingFile)
{
    connect(QStringLiteral("VNADMIN"));
    writeFile(local(QStringLiteral("empty.txt")), QByteArray());
    ASSERT_TRUE(store->upload(local(QStringLiteral("empty.txt")), QStringLiteral("\\VARNEL\\1\\e.txt"), {}));
    writeFile(back(QStringLiteral("e.txt")), "mine");
    EXPECT_FALSE(store->download(QStringLiteral("\\VARNEL\\1\\e.txt"), back(QStringLiteral("e.txt")), {}).ok());
    EXPECT_EQ(readFile(back(QStringLiteral("e.txt"))), "mine");
    // Where there is nothing to lose, the empty file is made.
    EXPECT_TRUE(store->download(QStringLiteral("\\VARNEL\\1\\e.txt"), back(QStringLiteral("new.txt")), {}).ok());
    EXPECT_TRUE(QFileInfo::exists(back(QStringLiteral("new.txt"))));
}

TEST_F(DatabaseStoreTest, AMissingFileFailsAloneWithoutTouchingTheTarget)
{
    connect(QStringLiteral("VNADMIN"));
    writeFile(back(QStringLiteral("x.txt")), "mine");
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
    EXPECT_THROW((void)store->upload(local(QStringLiteral("a.txt")), QStringLiteral("\\VARNEL\\2\\a.txt"), {}),
                 db::Error);
    EXPECT_THROW((void)store->list(QStringLiteral("\\Чужая папка"), true), db::Error);
    EXPECT_THROW((void)store->upload(local(QStringLiteral("a.txt")), QStringLiteral("\\VARNEL\\1\\..\\..\\a.txt"), {}),
                 db::Error);
    // The refused upload left the store as it was and the connection usable.
    auto listed = store->list(QStringLiteral("\\VARNEL\\2"), true);
    ASSERT_TRUE(listed.ok());
    EXPECT_TRUE(listed->empty());
}

} // namespace
