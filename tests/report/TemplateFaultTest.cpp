// Templates that cannot be laid out or read end in a clear error, never in a hang or a crash.
#include "ReportFixture.h"
#include "report/TemplateReader.h"

#include <QElapsedTimer>
#include <QRegularExpression>

namespace {

QString memoLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("Строка %1 пояснительной записки.").arg(i);
    return lines.join(QLatin1Char('\n'));
}

// Data bands nested `depth` deep, each a detail of the one around it.
QByteArray nestedData(int depth)
{
    QByteArray xml = "<report><dataset name=\"Rows\"/>";
    for (int i = 0; i < depth; ++i)
        xml += "<data dataset=\"Rows\" height=\"5\">";
    for (int i = 0; i < depth; ++i)
        xml += "</data>";
    return xml + "</report>";
}

} // namespace

class TemplateFaultTest : public ReportTest {
protected:
    TemplateFaultTest()
    {
        memos.addRow({QStringLiteral("Записка"), memoLines(300).toUtf8()});
        registry.add(QStringLiteral("Memo"), &memos);
    }

    report::MemoryDataSource memos{{QStringLiteral("TITLE"), QStringLiteral("BODY")}};
};

// A split band runs on over pages; where the page header or the repeated header of its data leaves no room for one
// of its lines, no later page would either: the run stops with an error naming the band instead of adding pages.
TEST_F(TemplateFaultTest, SplitBandThatNoPageCanHoldIsAnErrorNamingTheBand)
{
    struct Case {
        const char* name;
        QString body;
    };
    const QString memo =
        QStringLiteral("<text width=\"100\" height=\"8\">[TITLE]</text>"
                       "<richText top=\"10\" width=\"150\" height=\"10\" grow=\"true\" field=\"BODY\"/>");
    const Case cases[] = {
        {"page header", QStringLiteral("<pageHeader height=\"275\"><text width=\"50\" height=\"5\">Шапка</text>"
                                       "</pageHeader><data dataset=\"Memo\" height=\"20\" split=\"true\">%1</data>")
                            .arg(memo)},
        {"repeated header", QStringLiteral("<data dataset=\"Memo\" height=\"20\" split=\"true\">"
                                           "<header height=\"272\" repeat=\"true\"><text width=\"50\" height=\"5\">"
                                           "Графы</text></header>%1</data>")
                                .arg(memo)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(page(c.body, QStringLiteral("Memo")));
        QElapsedTimer timer;
        timer.start();
        const vn::Status prepared = report.prepare();
        ASSERT_FALSE(prepared.ok());
        EXPECT_EQ(prepared.error(), QStringLiteral("Полоса data \"Memo\" не помещается на пустой странице: заголовки "
                                                   "страницы не оставляют места для ее строки"));
        EXPECT_EQ(report.pageCount(), 0) << "a failed run leaves no pages behind";
        EXPECT_LT(timer.elapsed(), 20000) << "it gives up at once rather than paging on";
    }

    // The same band under a header that leaves room runs on over pages as it should.
    load(page(QStringLiteral("<data dataset=\"Memo\" height=\"20\" split=\"true\"><header height=\"200\" "
                             "repeat=\"true\"><text width=\"50\" height=\"5\">Графы</text></header>%1</data>")
                  .arg(memo),
              QStringLiteral("Memo")));
    const std::vector<QStringList> pages = prepareTexts();
    ASSERT_GT(pages.size(), 3u);
    for (const QStringList& texts : pages)
        EXPECT_EQ(texts.front(), QStringLiteral("Графы"));
    EXPECT_TRUE(pages.back().last().endsWith(QStringLiteral("Строка 300 пояснительной записки.")));
}

// Bands nest through recursion: a bound on the depth turns a template nested thousands deep into an error naming the
// bound and the line, while the deepest template allowed loads and prints.
TEST_F(TemplateFaultTest, NestingDeeperThanTheBoundIsRefusedWithItsLine)
{
    const int bound = report::TemplateReader::maxBandDepth;
    for (const int depth : {bound + 1, 20000}) {
        const auto loaded = report::TemplateReader::read(nestedData(depth));
        ASSERT_FALSE(loaded.ok()) << depth;
        EXPECT_EQ(loaded.error(), QStringLiteral("строка 1: полосы вложены глубже %1 уровней").arg(bound))
            << loaded.error().toStdString();
        EXPECT_FALSE(report.loadXml(nestedData(depth)).ok());
    }

    addRows(1);
    ASSERT_TRUE(report.loadXml(nestedData(bound)).ok());
    const vn::Status prepared = report.prepare();
    EXPECT_TRUE(prepared.ok()) << prepared.error().toStdString();
}

// Rich texts taller than Qt lays out in one piece (its layout stops advancing past about 177 m of text): 300 lines
// at size 200 in a 150 mm box, and four million characters in one paragraph. In a split band they run on over
// pages, every line once; in a band that does not split they are cut at the page with the warning of any band
// taller than a page. Each prepare ends (before the change, these never returned).
TEST_F(TemplateFaultTest, RichTextsTallerThanQtLaysOutAtOncePrepareInBoundedTime)
{
    QString huge;
    huge.reserve(4'000'000);
    for (int i = 1; huge.size() < 4'000'000; ++i)
        huge += QStringLiteral("Слово%1 ").arg(i);
    huge += QStringLiteral("Последнее");
    const struct {
        const char* name;
        QString body;
        int size;
    } texts[] = {
        {"300 lines at size 200", memoLines(300), 200},
        {"four million characters", huge, 10},
    };
    for (const auto& text : texts) {
        for (const bool split : {true, false}) {
            SCOPED_TRACE(std::string(text.name) + (split ? ", split" : ", not split"));
            memos.clear();
            memos.addRow({QStringLiteral("Записка"), text.body.toUtf8()});
            load(page(QStringLiteral("<data dataset=\"Memo\" height=\"20\" split=\"%1\"><text width=\"100\" "
                                     "height=\"8\">[TITLE]</text><richText top=\"10\" width=\"150\" height=\"10\" "
                                     "size=\"%2\" grow=\"true\" field=\"BODY\"/></data>")
                          .arg(split ? QStringLiteral("true") : QStringLiteral("false"))
                          .arg(text.size),
                      QStringLiteral("Memo")));
            const vn::Status prepared = report.prepare();
            ASSERT_TRUE(prepared.ok()) << prepared.error().toStdString();
            const report::PreparedDocument& document = report.document();
            ASSERT_FALSE(document.page(0).richTexts.empty());
            // Lines at size 200 hold a few letters each: texts are compared without their spaces and line ends.
            const auto squeezed = [](QString words) { return words.remove(QRegularExpression(QStringLiteral("\\s"))); };
            const QString first = squeezed(report::PreparedDocument::sliceText(document.page(0).richTexts.front()));
            EXPECT_TRUE(first.startsWith(squeezed(text.body.left(6)))) << first.left(40).toStdString();
            if (!split) {
                EXPECT_EQ(document.pageCount(), 1);
                EXPECT_EQ(report.warnings(),
                          QStringList{QStringLiteral("Полоса data \"Memo\" выше страницы и обрезана")});
                continue;
            }
            // More than the 640 pages of 277 mm that make up Qt's limit.
            EXPECT_GT(document.pageCount(), 700);
            EXPECT_TRUE(report.warnings().isEmpty()) << report.warnings().join(u'|').toStdString();
            // The slices follow each other without a gap or an overlap up to the text's end.
            QString all;
            for (int i = 0; i < document.pageCount(); ++i) {
                for (const report::PreparedPage::RichText& slice : document.page(i).richTexts)
                    all += squeezed(report::PreparedDocument::sliceText(slice));
            }
            EXPECT_EQ(all.size(), squeezed(text.body).size());
            EXPECT_TRUE(all.endsWith(squeezed(text.body.right(40)))) << all.right(40).toStdString();
            if (text.size == 200) {
                for (const int line : {1, 100, 299, 300})
                    EXPECT_EQ(all.count(QStringLiteral("Строка%1пояснительной").arg(line)), 1) << line;
            }
        }
    }
}

// A plain text grown taller than the page is cut there with the warning of any band taller than a page, however
// tall it grew (a few pages, or past the 1e7 dots it is measured in), also beside a rich text in a band that splits.
TEST_F(TemplateFaultTest, PlainTextTallerThanThePageIsCutWithAWarningAtAnyHeight)
{
    const QString alone = QStringLiteral("<data dataset=\"Memo\" height=\"10\"><text width=\"150\" height=\"10\" "
                                         "size=\"%1\" wrap=\"true\" grow=\"true\">[BODY]</text></data>");
    const QString besideRichText =
        QStringLiteral("<data dataset=\"Memo\" height=\"10\" split=\"true\"><text width=\"50\" height=\"10\" "
                       "size=\"%1\" wrap=\"true\" grow=\"true\">[BODY]</text><richText left=\"60\" width=\"100\" "
                       "height=\"10\" grow=\"true\" field=\"TITLE\"/></data>");
    const struct {
        QString body;
        int lines;
        int size;
    } cases[] = {
        {alone, 100, 10},          {alone, 3000, 200},          {alone, 60000, 10},
        {besideRichText, 100, 10}, {besideRichText, 3000, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.body.toStdString() << ": " << c.lines << " lines at size " << c.size);
        memos.clear();
        memos.addRow({QStringLiteral("Записка"), memoLines(c.lines)});
        load(page(c.body.arg(c.size), QStringLiteral("Memo")));
        const vn::Status prepared = report.prepare();
        ASSERT_TRUE(prepared.ok()) << prepared.error().toStdString();
        EXPECT_EQ(report.pageCount(), 1);
        EXPECT_EQ(report.warnings(), QStringList{QStringLiteral("Полоса data \"Memo\" выше страницы и обрезана")});
    }
}
