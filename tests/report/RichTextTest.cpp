// Rich texts from a field: decoded through the hook, grown to their length and run on over pages.
#include "ReportFixture.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Joins count numbered lines with '\n' and no trailing newline. For example, paragraphs(2) gives
// two lines numbered 1 and 2, and the numbers let tests check where a page break fell.
QString paragraphs(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("Абзац %1 общих указаний.").arg(i);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class RichTextTest : public ReportTest {
protected:
    RichTextTest()
    {
        // Every test here starts with one Memo row whose BODY holds the UTF-8 bytes of 200
        // paragraphs.
        memos.addRow({QStringLiteral("Вступление"), paragraphs(200).toUtf8()});
        registry.add(QStringLiteral("Memo"), &memos);
    }

    // The band is 20 mm high, with the title at its top and the growing rich text 10 mm down,
    // between a 10 mm page header and a 10 mm summary. The split argument decides whether the band
    // may run on over pages.
    void loadMemo(bool split)
    {
        load(page(QStringLiteral("<pageHeader height=\"10\"><text width=\"50\" height=\"5\">Шапка</text></pageHeader>"
                                 "<data dataset=\"Memo\" height=\"20\" split=\"%1\">"
                                 "<text width=\"100\" height=\"8\">[TITLE]</text>"
                                 "<richText top=\"10\" width=\"150\" height=\"10\" grow=\"true\" field=\"BODY\"/>"
                                 "</data><reportSummary height=\"10\"><text width=\"50\" height=\"5\">Конец</text>"
                                 "</reportSummary>")
                      .arg(split ? QStringLiteral("true") : QStringLiteral("false")),
                  QStringLiteral("Memo")));
    }

    report::MemoryDataSource memos{{QStringLiteral("TITLE"), QStringLiteral("BODY")}};
};

// Bodies stored as RTF print their text and formatting through the RTF layer without any hook of the caller's;
// a body stored as plain text prints as it stands.
TEST_F(RichTextTest, RtfAndPlainBodiesPrintThroughTheDefaultDecoder)
{
    // Removing the 200-paragraph row leaves only the two bodies added below, so exactly two slices
    // are expected.
    memos.clear();
    memos.addRow({QStringLiteral("RTF"),
                  QByteArray("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 {\\b \\'c6\\'e8\\'f0"
                             "\\'ed\\'fb\\'e9} \\'f2\\'e5\\'ea\\'f1\\'f2\\par}")});
    memos.addRow({QStringLiteral("Plain"), QStringLiteral("Просто {текст}").toUtf8()});
    loadMemo(false);
    prepareTexts();
    const report::PreparedDocument& document = report.document();
    QStringList bodies;
    for (int i = 0; i < document.pageCount(); ++i) {
        for (const report::PreparedPage::RichText& slice : document.page(i).richTexts) {
            bodies << slice.document->toPlainText().trimmed();
        }
    }
    ASSERT_EQ(bodies.size(), 2);
    EXPECT_EQ(bodies[0], QStringLiteral("Жирный текст"));
    EXPECT_EQ(bodies[1], QStringLiteral("Просто {текст}"));
    // The cursor is placed after the first character, because charFormat reports the format of the
    // character before the cursor.
    QTextCursor cursor(document.page(0).richTexts.front().document->begin());
    cursor.movePosition(QTextCursor::NextCharacter);
    EXPECT_TRUE(cursor.charFormat().font().bold()) << "the RTF's bold is kept";
}

TEST_F(RichTextTest, LongBodySplitsAcrossPagesAtLineBoundaries)
{
    loadMemo(true);
    // The counter shows the caller's hook replaces the default decoder and runs once, even though
    // the body spans several pages.
    int decoded = 0;
    report.setRichTextDecoder([&decoded](const QByteArray& data, QTextDocument* into) {
        ++decoded;
        into->setPlainText(QString::fromUtf8(data));
        return true;
    });
    prepareTexts();
    EXPECT_EQ(decoded, 1);
    const report::PreparedDocument& document = report.document();
    ASSERT_GT(document.pageCount(), 2);

    // Running total of slice heights: each slice's sourceTop must equal the heights printed before
    // it.
    float sourceTop = 0;
    for (int i = 0; i < document.pageCount(); ++i) {
        const report::PreparedPage& page = document.page(i);
        EXPECT_EQ(page.texts.front().text, QStringLiteral("Шапка")) << i;
        ASSERT_EQ(page.richTexts.size(), 1u) << i;
        const report::PreparedPage::RichText& slice = page.richTexts.front();
        EXPECT_FLOAT_EQ(slice.sourceTop, sourceTop) << "each slice goes on where the last ended";
        // The page is 297 mm tall with a 10 mm bottom margin, so slices must end by 287 mm, with
        // 0.01 of tolerance.
        EXPECT_LE(slice.y + slice.height, 297 - 10 + 0.01) << i;
        // On page one, y is 30: the 10 mm margin, plus the 10 mm header, plus the 10 mm offset of
        // the rich text. Later pages start at 20, after only the margin and the header.
        EXPECT_FLOAT_EQ(slice.y, i == 0 ? 10 + 10 + 10 : 20) << i;
        sourceTop += slice.height;
    }
    const auto& body = *document.page(0).richTexts.front().document;
    // Divides the document height by 1200/25.4, treating it as dots at 1200 per inch, so the
    // summed slice heights in mm must match the whole body.
    EXPECT_NEAR(sourceTop, body.size().height() / (1200 / 25.4), 0.01) << "the whole body is printed once";
    const QStringList first = document.pageTexts(0);
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first.mid(0, 2), (QStringList{QStringLiteral("Шапка"), QStringLiteral("Вступление")}));
    EXPECT_TRUE(first[2].startsWith(QStringLiteral("Абзац 1 общих указаний.\nАбзац 2 ")));
    const QStringList second = document.pageTexts(1);
    ASSERT_EQ(second.size(), 2);
    const qsizetype firstLines = first[2].count(QLatin1Char('\n')) + 1;
    EXPECT_TRUE(second[1].startsWith(QStringLiteral("Абзац %1 ").arg(firstLines + 1))) << "no line lost or doubled";
    EXPECT_EQ(document.pageTexts(document.pageCount() - 1).last(), QStringLiteral("Конец"));
}

TEST_F(RichTextTest, WithoutSplitATallBodyStartsOnAFreshPageAndIsCutThere)
{
    // The 200-line body is taller than a page and split is false, so the body is cut on its own
    // page and the summary follows on a second page.
    loadMemo(false);
    addRows(1);
    prepareTexts();
    EXPECT_EQ(report.pageCount(), 2) << "the body and the summary";
    EXPECT_TRUE(report.warnings().join(QString()).contains(QStringLiteral("выше страницы")))
        << report.warnings().join(QLatin1Char('|')).toStdString();
}

TEST_F(RichTextTest, UnreadableBodyIsLeftOutWithAWarning)
{
    loadMemo(true);
    // A decoder that refuses every body drops the rich text but keeps the band's title. The
    // warning names the object by its index in the band and its position.
    report.setRichTextDecoder([](const QByteArray&, QTextDocument*) { return false; });
    prepareTexts();
    EXPECT_EQ(report.pageCount(), 1);
    EXPECT_TRUE(report.document().page(0).richTexts.empty());
    EXPECT_EQ(report.warnings(),
              QStringList{QStringLiteral("Объект 2 полосы data \"Memo\" (слева 0 мм, сверху 10 мм): текст не прочитан")});
}
