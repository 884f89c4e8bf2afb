// Rich text other programs wrote, in constructs the program's own writer never uses: the text a word processor
// shows is read, and a body saved again keeps it.
#include "DocumentDump.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QFile>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// Each fixture is read, must give no warning and must show its expected lines. It is then written
// with writeRtf and read again, and the copy must show the same lines, so text the reader recovers
// also survives the program's own writer.
TEST(ForeignDocumentsTest, TheTextOfEveryConstructIsRead)
{
    // The nested-table fixture lists one line per cell paragraph in reading order, because
    // shownLines treats table paragraphs like any others.
    const struct {
        const char* file;
        QStringList lines;
    } cases[] = {
        {"starred-style.rtf", {QStringLiteral("Before styled words after.")}},
        {"nested-table-props.rtf",
         {QStringLiteral("Подписи:"), QStringLiteral("Утверждаю"), QStringLiteral("Согласовано"),
          QStringLiteral("Иванов"), QStringLiteral("Петров"), QStringLiteral("Конец")}},
        {"koi8-r.rtf", {QStringLiteral("Привет, мир!")}},
        {"mac-cyrillic.rtf", {QStringLiteral("Latin Привет, мир!")}},
        {"mac-japanese.rtf", {QStringLiteral("Latin こんにちは 日本")}},
        {"koi8-u.rtf", {QStringLiteral("Ґанок, їжак, Єва і Іван")}},
        {"iso-8859-5.rtf", {QStringLiteral("Привет, мир! Ёлка № 5")}},
        {"utf-8.rtf", {QStringLiteral("Привіт, 世界 — €")}},
        {"mac-ukrainian.rtf", {QStringLiteral("Ґанок і ґудзик, Їжак, ціна 5 ¤")}},
        {"mac-cyrillic-signs.rtf", {QStringLiteral("Latin Цена 5¢, ∂x, 7 ¤")}},
        {"mac-central-european.rtf", {QStringLiteral("Latin Żółć, Łódź, Příliš žluťoučký")}},
        {"mac-greek.rtf", {QStringLiteral("Latin Καλημέρα κόσμε, Ψυχή")}},
        {"mac-japanese-symbols.rtf", {QStringLiteral("Latin © 2024 日本™\u00A0あ… C:\\dir")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Fixture names are appended to the "foreign" folder of the directory the VN_RTF_FIXTURES
        // literal names.
        QFile file(QStringLiteral(VN_RTF_FIXTURES "/foreign/") + QString::fromLatin1(c.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QTextDocument read;
        const auto result = rtf::readRtf(file.readAll(), &read);
        // A failed read stops only this case, printing the reader's error text under the file name
        // the trace adds.
        ASSERT_TRUE(result.ok()) << result.error().toStdString();
        // Any warning fails the case, even when the text is right.
        EXPECT_EQ(result->warning, QString());
        EXPECT_EQ(rtftest::shownLines(read), c.lines);

        QTextDocument saved;
        ASSERT_TRUE(rtf::readRtf(rtf::writeRtf(read), &saved).ok());
        EXPECT_EQ(rtftest::shownLines(saved), c.lines);
    }
}

// The names in the nested table stay in its cells.
TEST(ForeignDocumentsTest, TextInANestedRowDefinitionStaysInItsTable)
{
    QFile file(QStringLiteral(VN_RTF_FIXTURES "/foreign/nested-table-props.rtf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QTextDocument read;
    ASSERT_TRUE(rtf::readRtf(file.readAll(), &read).ok());
    // There is only one top-level table. The nested 1x2 table sits in braces inside the second
    // cell, and the final "¶" is the empty paragraph after it in that cell.
    EXPECT_EQ(rtftest::tablesOf(read).toStdString(), "1x2: Утверждаю | Согласовано¶{1x2: Иванов | Петров}¶");
}

} // namespace
