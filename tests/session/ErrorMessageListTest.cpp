/*
 * Checks how the error message list loads and looks up its lines. The encoding is chosen by a byte
 * order mark, else the file is read as Windows-1251. A missing file, a FIFO, a folder or a very
 * large file fails to load. Each line is split at its first equals sign, and the first line for a
 * key wins. A list comes either from load, which returns a result with ok() and error(), or
 * straight from a list of lines, and value() finds a key regardless of case.
 */
#include "session/ErrorMessageList.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// One key is a plain SQL code; the other is a code and a number joined by a comma.
const QString kText = QStringLiteral("-803=Такая запись уже есть\n-530,335544466=Есть связанные записи\n");

QByteArray encoded(const char* encoding, const QString& text)
{
    // Gives the bytes of the text in a named encoding, for the UTF-16 and Windows-1251 cases.
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

struct EncodingCase {
    const char* what;
    QByteArray bytes;
};

TEST(ErrorMessageListTest, FileIsReadByItsByteOrderMarkElseAsWindows1251)
{
    const QByteArray utf8 = kText.toUtf8();
    const std::vector<EncodingCase> cases = {
        {"UTF-8 with BOM", QByteArray("\xEF\xBB\xBF") + utf8},
        {"UTF-16LE with BOM", QByteArray("\xFF\xFE") + encoded("UTF-16LE", kText)},
        {"UTF-16BE with BOM", QByteArray("\xFE\xFF") + encoded("UTF-16BE", kText)},
        {"no BOM: Windows-1251, CRLF lines",
         encoded("Windows-1251", QString(kText).replace(QStringLiteral("\n"), QStringLiteral("\r\n")))},
    };
    // The same file name is rewritten with Truncate in each case, so no bytes of an earlier case
    // remain.
    QTemporaryDir dir;
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.what);
        QFile file(dir.filePath(QStringLiteral("err_rus.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();

        auto loaded = session::ErrorMessageList::load(file.fileName());
        ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
        // Exactly two lines: the trailing newline adds no empty line. In the CRLF case the exact
        // value matches below show that no carriage return is left at the end of a value.
        EXPECT_EQ(loaded->lines().size(), 2);
        // The BOM is not part of the first key.
        EXPECT_EQ(loaded->value(QStringLiteral("-803")), QStringLiteral("Такая запись уже есть"));
        EXPECT_EQ(loaded->value(QStringLiteral("-530,335544466")), QStringLiteral("Есть связанные записи"));
    }
}

TEST(ErrorMessageListTest, MissingFileFails)
{
    QTemporaryDir dir;
    auto loaded = session::ErrorMessageList::load(dir.filePath(QStringLiteral("err_rus.txt")));
    EXPECT_FALSE(loaded.ok());
}

// Something other than a small regular file in the list's place is refused before it is read: a FIFO would block the
// start for ever, a huge file would take the memory.
TEST(ErrorMessageListTest, OnlyARegularFileOfSaneSizeIsRead)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(session::ErrorMessageList::load(fifo).ok());
    EXPECT_FALSE(session::ErrorMessageList::load(dir.path()).ok()) << "a folder";

    QFile huge(dir.filePath(QStringLiteral("huge.txt")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // 64 MiB is refused with an error that mentions "too large".
    ASSERT_TRUE(huge.resize(64 * 1024 * 1024)); // sparse: no real disk use
    huge.close();
    const auto loaded = session::ErrorMessageList::load(huge.fileName());
    ASSERT_FALSE(loaded.ok());
    EXPECT_TRUE(loaded.error().contains(QStringLiteral("too large")));
}

// A line without '=' is skipped. "-104=Ошибка: a=b" splits only at the first '='. The second
// "-104" line is ignored. "-204=" gives an empty value, the same as an unknown key. "ibx" finds
// "IBX".
TEST(ErrorMessageListTest, FirstEqualsSignSeparatesAndFirstLineWins)
{
    const session::ErrorMessageList list(QStringList{
        QStringLiteral(";; комментарий без ключа"),
        QStringLiteral("-104=Ошибка: a=b"),
        QStringLiteral("-104=второй текст"),
        QStringLiteral("-204="),
        QStringLiteral("IBX=латиница"),
    });
    EXPECT_EQ(list.value(QStringLiteral("-104")), QStringLiteral("Ошибка: a=b"));
    EXPECT_EQ(list.value(QStringLiteral("-204")), QString());
    EXPECT_EQ(list.value(QStringLiteral("ibx")), QStringLiteral("латиница"));
    EXPECT_EQ(list.value(QStringLiteral("-1")), QString());
}

} // namespace
