// Pages: how many, what each holds, copies, appending and page numbers.
#include "ReportFixture.h"

#include "base/ManualClock.h"

namespace {

// 277 mm of content per A4 page: a 10 mm data band fits 27 times, 26 times below a 17 mm page header.
const QString listBody = QStringLiteral("<data dataset=\"Rows\" height=\"10\">"
                                        "<text left=\"0\" top=\"0\" width=\"50\" height=\"5\">[Rows.TEXT]</text>"
                                        "</data>");

} // namespace

TEST_F(ReportTest, DataBandFillsPagesAndBreaksWhereTheNextRowNoLongerFits)
{
    struct Case {
        int rows;
        QString header;
        int pages;
        int rowsOnFirstPage;
    };
    const QString header = QStringLiteral("<pageHeader height=\"17\"><text width=\"50\" height=\"5\">Шапка</text>"
                                          "</pageHeader>");
    // At 27 rows a page, 28 rows spill 1 row onto page two, and 55 rows need three pages (27 + 27
    // + 1). Under the 17 mm header only 26 rows fit, and the header's text is the first page's
    // extra entry, hence 26 + 1.
    const std::vector<Case> cases = {{1, {}, 1, 1},   {27, {}, 1, 27}, {28, {}, 2, 27},
                                     {54, {}, 2, 27}, {55, {}, 3, 27}, {27, header, 2, 26 + 1}};
    for (const Case& c : cases) {
        addRows(c.rows);
        load(page(c.header + listBody, QStringLiteral("Rows")));
        // Each page's list holds the texts printed on it in order, so its size counts rows plus
        // any band texts, and its last entry is the last row placed.
        const std::vector<QStringList> pages = prepareTexts();
        ASSERT_EQ(static_cast<int>(pages.size()), c.pages) << c.rows;
        EXPECT_EQ(pages.front().size(), c.rowsOnFirstPage) << c.rows;
        EXPECT_EQ(pages.back().last(), QStringLiteral("row %1").arg(c.rows));
    }
}

TEST_F(ReportTest, PageHeaderAndFooterPrintOnEveryPageAndTheFooterSitsAtTheBottom)
{
    addRows(40);
    load(page(QStringLiteral("<pageHeader height=\"10\"><text width=\"50\" height=\"5\">Шапка</text></pageHeader>"
                             "<pageFooter height=\"10\"><text top=\"2\" width=\"80\" height=\"5\">"
                             "Страница [Page] из [TotalPages]</text></pageFooter>") +
                  listBody,
              QStringLiteral("Rows")));
    const std::vector<QStringList> pages = prepareTexts();
    ASSERT_EQ(pages.size(), 2u);
    // 297 - 10 - 10 - 10 - 10 = 257 mm: 25 rows on a page.
    EXPECT_EQ(pages[0].size(), 25 + 2);
    // The header text opens the page and the footer text closes it.
    EXPECT_EQ(pages[0].first(), QStringLiteral("Шапка"));
    // TotalPages already prints 2 on the first page, so the total covers pages laid out after it.
    EXPECT_EQ(pages[0].last(), QStringLiteral("Страница 1 из 2"));
    EXPECT_EQ(pages[1].last(), QStringLiteral("Страница 2 из 2"));
    const report::PreparedPage& first = report.document().page(0);
    const auto footer = std::find_if(first.texts.begin(), first.texts.end(),
                                     [](const auto& text) { return text.text.startsWith(QStringLiteral("Страница")); });
    ASSERT_NE(footer, first.texts.end());
    // The footer band starts at 297 - 10 - 10 = 277 mm (page height, less the bottom margin, less
    // its own height). Its text sits 2 mm into the band: 279.
    EXPECT_FLOAT_EQ(footer->y, 297 - 10 - 10 + 2);
}

TEST_F(ReportTest, TitleOpensTheFirstPageAndSummaryFollowsTheLastRow)
{
    addRows(3);
    load(page(QStringLiteral("<reportTitle height=\"20\"><text width=\"50\" height=\"5\">Заголовок</text>"
                             "</reportTitle><reportSummary height=\"10\"><text width=\"50\" height=\"5\">Итог "
                             "[COUNT(Rows)] строк, [SUM(Rows.N)]</text></reportSummary>") +
                  listBody,
              QStringLiteral("Rows")));
    const std::vector<QStringList> pages = prepareTexts();
    ASSERT_EQ(pages.size(), 1u);
    // The summary prints on the same page right after the third row, with its aggregates taken
    // over all three rows.
    EXPECT_EQ(pages[0], (QStringList{QStringLiteral("Заголовок"), QStringLiteral("row 1"), QStringLiteral("row 2"),
                                     QStringLiteral("row 3"), QStringLiteral("Итог 3 строк, 6")}));
    const report::PreparedPage& sheet = report.document().page(0);
    // The first row starts below the 10 mm top margin and the 20 mm title, at y = 30.
    EXPECT_FLOAT_EQ(sheet.texts[1].y, 10 + 20);
}

TEST_F(ReportTest, CopiesAppendAndClearLastBuildOneDocument)
{
    addRows(30);
    load(page(QStringLiteral("<pageFooter height=\"10\"><text width=\"50\" height=\"5\">[Page]/[TotalPages]</text>"
                             "</pageFooter>") +
                  listBody,
              QStringLiteral("Rows")));
    // The first field is clearLast and the second copies: earlier pages are dropped and three
    // copies are built into one document.
    ASSERT_TRUE(report.prepare({true, 3}).ok());
    // 26 rows above the footer: two pages a copy, each copy numbered on its own.
    ASSERT_EQ(report.pageCount(), 6);
    // Index 3 is the second page of copy two and index 4 the first page of copy three, so
    // [Page]/[TotalPages] restarts with each copy.
    EXPECT_EQ(report.document().pageTexts(3).last(), QStringLiteral("2/2"));
    EXPECT_EQ(report.document().pageTexts(4).last(), QStringLiteral("1/2"));

    // A second Report on the same registry prepares into a document of its own, leaving this
    // report's six pages alone.
    report::Report other(registry);
    ASSERT_TRUE(other
                    .loadXml(page(QStringLiteral("<reportTitle height=\"10\"><text width=\"50\" height=\"5\">"
                                                 "Другой</text></reportTitle>"),
                                  {})
                                 .toUtf8())
                    .ok());
    ASSERT_TRUE(other.prepare({true, 1}).ok());
    EXPECT_EQ(other.pageCount(), 1);
    EXPECT_EQ(report.pageCount(), 6) << "reports keep their own pages";

    ASSERT_TRUE(report
                    .loadXml(page(QStringLiteral("<reportTitle height=\"10\"><text width=\"50\" height=\"5\">"
                                                 "Другой</text></reportTitle>"),
                                  {})
                                 .toUtf8())
                    .ok());
    // Reloading the layout keeps the prepared pages, and clearLast false appends the new single
    // page after the six, making seven.
    ASSERT_TRUE(report.prepare({false, 1}).ok());
    ASSERT_EQ(report.pageCount(), 7);
    EXPECT_EQ(report.document().pageTexts(6), QStringList{QStringLiteral("Другой")});

    // Zero copies leaves the document exactly as it was.
    ASSERT_TRUE(report.prepare({false, 0}).ok());
    EXPECT_EQ(report.pageCount(), 7) << "no copies adds nothing";
    // clearLast true with one copy drops all seven earlier pages.
    ASSERT_TRUE(report.prepare({true, 1}).ok());
    EXPECT_EQ(report.pageCount(), 1);
}

TEST_F(ReportTest, DatePrintsTheDayOfTheReportsClock)
{
    // The clock starts at 23:59 on a leap day. Two minutes later it is past midnight, and the
    // second prepare prints 1 March, so Date reads the clock at each prepare.
    vn::ManualClock clock(QDateTime(QDate(2016, 2, 29), QTime(23, 59)));
    report.setClock(clock);
    load(page(QStringLiteral("<reportTitle height=\"10\"><text width=\"50\" height=\"5\" format=\"dd.mm.yyyy\">"
                             "[Date]</text></reportTitle>"),
              {}));
    EXPECT_EQ(prepareTexts(), (std::vector<QStringList>{{QStringLiteral("29.02.2016")}}));
    clock.advance(std::chrono::minutes(2));
    EXPECT_EQ(prepareTexts(), (std::vector<QStringList>{{QStringLiteral("01.03.2016")}}));
}

TEST_F(ReportTest, FailedPrepareKeepsThePagesAndSaysWhatIsMissing)
{
    addRows(3);
    load(page(listBody, QStringLiteral("Rows")));
    // This successful prepare leaves one page, which the failed prepares below must keep.
    ASSERT_TRUE(report.prepare().ok());
    load(page(listBody, QStringLiteral("Rows,Missing")));
    const vn::Status failed = report.prepare({false, 1});
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), QStringLiteral("Набор данных \"Missing\" не найден"));
    EXPECT_EQ(report.pageCount(), 1);

    struct Case {
        QString body;
        QString error;
    };
    // Each case lists only Rows, so both an unknown field and an unlisted dataset fail. Every
    // message names the band or object first, then what is wrong. Every failure keeps the one page
    // from the first prepare.
    const std::vector<Case> cases = {
        {QStringLiteral("<reportTitle><text name=\"T\">[Rows.NOPE]</text></reportTitle>"),
         QStringLiteral("Объект \"T\": в наборе данных \"Rows\" нет поля \"NOPE\"")},
        {QStringLiteral("<reportTitle><text name=\"T\">[Album.NAME]</text></reportTitle>"),
         QStringLiteral("Объект \"T\": набор данных \"Album\" не указан в списке наборов отчета")},
        // An object without a name is named by its band and its place there.
        {QStringLiteral("<data dataset=\"Rows\" height=\"8\"><text width=\"10\" height=\"5\">[N]</text>"
                        "<text left=\"15\" top=\"2.5\" width=\"20\" height=\"5\">[Rows.NOPE]</text></data>"),
         QStringLiteral("Объект 2 полосы data \"Rows\" (слева 15 мм, сверху 2.5 мм): в наборе данных \"Rows\" нет "
                        "поля \"NOPE\"")},
        {QStringLiteral("<reportTitle printIf=\"[Rows.N] = 'x\"/>"),
         QStringLiteral("Полоса reportTitle: Незакрытая кавычка в условии \"[Rows.N] = 'x\"")},
        // A print condition's references are checked as a text's are, on either side of a comparison.
        {QStringLiteral("<reportTitle printIf=\"[Rows.NOPE] = 1\"/>"),
         QStringLiteral("Полоса reportTitle: в наборе данных \"Rows\" нет поля \"NOPE\"")},
        {QStringLiteral("<data dataset=\"Rows\" height=\"8\" printIf=\"[Rows.N] = 1 or 2 &lt; [Rows.NOPE]\"/>"),
         QStringLiteral("Полоса data \"Rows\": в наборе данных \"Rows\" нет поля \"NOPE\"")},
        {QStringLiteral("<reportTitle><text name=\"T\" printIf=\"[Rows.NOPE]\">x</text></reportTitle>"),
         QStringLiteral("Объект \"T\": в наборе данных \"Rows\" нет поля \"NOPE\"")},
        {QStringLiteral("<reportTitle printIf=\"[Album.NAME] = 1\"/>"),
         QStringLiteral("Полоса reportTitle: набор данных \"Album\" не указан в списке наборов отчета")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        load(page(c.body, QStringLiteral("Rows")));
        EXPECT_EQ(report.prepare().error(), c.error);
        EXPECT_EQ(report.pageCount(), 1);
    }
}

TEST_F(ReportTest, ProgressReportsStartEachPageAndEnd)
{
    addRows(60);
    load(page(listBody, QStringLiteral("Rows")));
    std::vector<QString> seen;
    // The stage's integer value indexes names, so the Start, Page and End stages must be 0, 1 and
    // 2 in that order.
    report.setProgressHandler([&seen](const report::Progress& progress) {
        static const char* const names[] = {"start", "page", "end"};
        seen.push_back(
            QStringLiteral("%1 %2").arg(QLatin1String(names[static_cast<int>(progress.stage)])).arg(progress.page));
    });
    ASSERT_TRUE(report.prepare().ok());
    // 60 rows at 27 a page make three pages. Start reports page 0, each page reports its 1-based
    // number, and End repeats the last one.
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("start 0"), QStringLiteral("page 1"), QStringLiteral("page 2"),
                                          QStringLiteral("page 3"), QStringLiteral("end 3")}));
}
