// Bands: groups, details, children, conditions, growing and keeping together.
#include "ReportFixture.h"
#include "report/ReportObject.h"
#include "report/Units.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QTextDocument>

namespace {

// Builds a text object 100 wide and 5 high; attributes go before the content, so callers can add a
// name, top, format or printIf. arg(attributes, content) fills %1 and %2 in one pass, so a % in
// the content is not substituted again.
QString text(const QString& content, const QString& attributes = {})
{
    return QStringLiteral("<text width=\"100\" height=\"5\" %1>%2</text>").arg(attributes, content);
}

} // namespace

// A group header prints each time KIND changes, and its footer prints before the next header.
// COUNT and SUM in a group footer cover only that group's rows (2 albums, 5 copies). The data
// footer's SUM covers every row: 5 + 5 = 10.
TEST_F(ReportTest, GroupsOpenAndCloseWhereTheFieldChangesWithTheirOwnSums)
{
    load(page(QStringLiteral("<data dataset=\"Album\" height=\"5\">%1"
                             "<group field=\"KIND\"><header height=\"5\">%2</header>"
                             "<footer height=\"5\">%3</footer></group>"
                             "<footer height=\"5\">%4</footer></data>")
                  .arg(text(QStringLiteral("[Album.NAME]")), text(QStringLiteral("Вид [Album.KIND]")),
                       text(QStringLiteral("альбомов [COUNT(Album)], экз. [SUM(Album.COPIES)]")),
                       text(QStringLiteral("всего [SUM(Album.COPIES)]")))));
    // prepareTexts yields, for each page, the texts in the order they were laid out.
    const std::vector<QStringList> pages = prepareTexts();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], (QStringList{"Вид КЖ", "Фундаменты", "Стены", "альбомов 2, экз. 5", "Вид КМ", "Кровля",
                                     "Лестницы", "альбомов 2, экз. 5", "всего 10"}));
}

// A band over its details is their heading: with 17 mm left under 26 rows, a title whose table does not fit there
// goes to the next page with its table, both for a table a page holds (the album "Фундаменты": a header and three
// sheets) and for one longer than a page (40 lines); a title whose table fits stays where it is.
TEST_F(ReportTest, AHeadingGoesToTheNextPageWithItsTable)
{
    // Forty rows, all tied to one album through ALBUM_ID → ID; more than the rest of a page can
    // hold under a title and header.
    report::MemoryDataSource lines({QStringLiteral("ALBUM_ID"), QStringLiteral("N")});
    for (int n = 1; n <= 40; ++n)
        lines.addRow({4, n});
    lines.setMaster(&albums, {{QStringLiteral("ALBUM_ID"), QStringLiteral("ID")}});
    registry.add(QStringLiteral("Line"), &lines);
    const struct {
        const char* name;
        QString detail;
        QString album;
        QStringList secondPage;
    } cases[] = {
        {"a table a page holds",
         QStringLiteral("Sheet"),
         QStringLiteral("Фундаменты"),
         {"Фундаменты", "Лист", "План", "Разрез", "Узлы"}},
        {"a table longer than a page",
         QStringLiteral("Line"),
         QStringLiteral("Лестницы"),
         {"Лестницы", "Лист", "1", "2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 26 rows of 10 mm leave 17 mm, less than the 20 mm the album title and its table header
        // need together.
        addRows(26);
        // printIf keeps a single album, so only that album's title and table are moved. The last
        // argument names the datasets the template uses.
        load(page(QStringLiteral("<data dataset=\"Rows\" height=\"10\">%1</data>"
                                 "<data dataset=\"Album\" height=\"10\" printIf=\"[Album.NAME] = '%2'\">%3"
                                 "<data dataset=\"%4\" height=\"10\"><header height=\"10\">%5</header>%6</data></data>")
                      .arg(text(QStringLiteral("[Rows.TEXT]")), c.album, text(QStringLiteral("[Album.NAME]")), c.detail,
                           text(QStringLiteral("Лист")),
                           text(c.detail == QStringLiteral("Sheet") ? QStringLiteral("[Sheet.TITLE]")
                                                                    : QStringLiteral("[Line.N]"))),
                  QStringLiteral("Rows,Album,Sheet,Line")));
        const std::vector<QStringList> pages = prepareTexts();
        ASSERT_GE(pages.size(), 2u);
        // Page one holds only the 26 rows, so the title has not been left behind alone at its
        // foot.
        EXPECT_EQ(pages[0].size(), 26) << pages[0].join(u'|').toStdString();
        // The second page opens with the title, then the table header, then the first rows.
        EXPECT_EQ(pages[1].mid(0, static_cast<int>(c.secondPage.size())), c.secondPage);
    }

    // With room for the whole table the title stays on the first page.
    addRows(20);
    load(page(QStringLiteral("<data dataset=\"Rows\" height=\"10\">%1</data>"
                             "<data dataset=\"Album\" height=\"10\" printIf=\"[Album.NAME] = 'Фундаменты'\">%2"
                             "<data dataset=\"Sheet\" height=\"10\"><header height=\"10\">%3</header>%4</data></data>")
                  .arg(text(QStringLiteral("[Rows.TEXT]")), text(QStringLiteral("[Album.NAME]")),
                       text(QStringLiteral("Лист")), text(QStringLiteral("[Sheet.TITLE]"))),
              QStringLiteral("Rows,Album,Sheet")));
    const std::vector<QStringList> pages = prepareTexts();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].mid(20), (QStringList{"Фундаменты", "Лист", "План", "Разрез", "Узлы"}));
}

// A table in a split band's rich text is not cut while a page holds it: a fragment whose body is a table goes to
// the next page with its title when the table does not fit under it; a text after the table runs on as before.
TEST_F(ReportTest, ATableInARichTextGoesToTheNextPageWithItsTitle)
{
    report::MemoryDataSource memos({QStringLiteral("TITLE"), QStringLiteral("BODY")});
    QString table = QStringLiteral("<table border=\"1\">");
    for (int row = 1; row <= 10; ++row)
        table += QStringLiteral("<tr><td>Марка %1</td><td>%1</td></tr>").arg(row);
    // One memo: a ten-row HTML table followed by a paragraph, stored as UTF-8 bytes in the BODY
    // field.
    memos.addRow({QStringLiteral("1.1 Материалы"), (table + QStringLiteral("</table><p>После таблицы</p>")).toUtf8()});
    registry.add(QStringLiteral("Memo"), &memos);
    // The decoder treats the field's bytes as UTF-8 HTML; returning true reports that decoding
    // succeeded.
    report.setRichTextDecoder([](const QByteArray& data, QTextDocument* into) {
        into->setHtml(QString::fromUtf8(data));
        return true;
    });
    // 25 rows of 10 mm leave 20 mm, room for the 10 mm title but not for the ten-row table under
    // it.
    addRows(25);
    load(page(QStringLiteral("<data dataset=\"Rows\" height=\"10\">%1</data>"
                             "<data dataset=\"Memo\" height=\"20\" split=\"true\">%2"
                             "<richText top=\"10\" width=\"150\" height=\"10\" grow=\"true\" field=\"BODY\"/></data>")
                  .arg(text(QStringLiteral("[Rows.TEXT]")), text(QStringLiteral("[TITLE]"))),
              QStringLiteral("Rows,Memo")));
    const std::vector<QStringList> pages = prepareTexts();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].size(), 25) << pages[0].join(u'|').toStdString();
    // The second page holds just the memo's title and one rich text. That text starts with the
    // table's first row and ends with the paragraph after the table, so the table was moved whole.
    ASSERT_EQ(pages[1].size(), 2);
    EXPECT_EQ(pages[1][0], QStringLiteral("1.1 Материалы"));
    EXPECT_TRUE(pages[1][1].trimmed().startsWith(QStringLiteral("Марка 1"))) << pages[1][1].toStdString();
    EXPECT_TRUE(pages[1][1].contains(QStringLiteral("Марка 10")));
    EXPECT_TRUE(pages[1][1].endsWith(QStringLiteral("После таблицы")));
}

TEST_F(ReportTest, DetailBandsFollowTheMasterChainToAnyDepth)
{
    // Album → Sheet → Part: each nested band repeats for every row of its master and shows only
    // that row's details.
    load(page(QStringLiteral("<data dataset=\"Album\" height=\"5\">%1"
                             "<data dataset=\"Sheet\" height=\"5\">%2<data dataset=\"Part\" height=\"5\">%3</data>"
                             "<footer height=\"5\">%4</footer></data></data>")
                  .arg(text(QStringLiteral("[NAME]")), text(QStringLiteral("- [Line]. [TITLE]")),
                       text(QStringLiteral("-- [Part.PART]")), text(QStringLiteral("листов [COUNT(Sheet)]")))));
    const std::vector<QStringList> pages = prepareTexts();
    ASSERT_EQ(pages.size(), 1u);
    // Кровля has no sheets, so no sheet footer prints for it rather than "листов 0". The COUNT in
    // each footer restarts for every album.
    EXPECT_EQ(pages[0], (QStringList{"Фундаменты", "- 1. План", "-- а", "-- б", "- 2. Разрез", "- 3. Узлы", "листов 3",
                                     "Стены", "- 1. Развертка", "- 2. Армирование", "-- в", "листов 2", "Кровля",
                                     "Лестницы", "- 1. Марш", "листов 1"}));
}

TEST_F(ReportTest, ConditionsChildBandsAndFormats)
{
    // The band's printIf drops rows whose PRICE is below 2. The object's printIf hides "дорого"
    // unless PRICE is above 5 and the title is not Армирование. The child band prints under each
    // row that is printed. format="0.000" gives three decimals with a comma separator (2,250).
    load(page(QStringLiteral("<data dataset=\"Sheet\" height=\"5\" printIf=\"[Sheet.PRICE] &gt;= 2\">"
                             "%1%2<child height=\"5\">%3</child></data>")
                  .arg(text(QStringLiteral("[TITLE] [PRICE]"), QStringLiteral("format=\"0.000\"")),
                       QStringLiteral("<text left=\"120\" width=\"30\" height=\"5\" printIf=\"[PRICE] &gt; 5 "
                                      "and [TITLE] &lt;&gt; 'Армирование'\">дорого</text>"),
                       text(QStringLiteral("[MADE]"), QStringLiteral("format=\"mm.yy\"")))));
    // Detaching Sheet from its master lets the band run over every sheet at top level instead of
    // album by album.
    sheets.setMaster(nullptr, {});
    const std::vector<QStringList> pages = prepareTexts();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], (QStringList{"Разрез 2,250", "04.24", "Развертка 10,000", "дорого", "12.23",
                                     "Армирование 20,000", "Марш 3,000", "01.24"}));
}

TEST_F(ReportTest, GrowingTextMakesItsBandTallerAndStretchedCellsFollow)
{
    const QString longText = QStringLiteral("слово ").repeated(200);
    albums.clear();
    albums.addRow({1, longText, QStringLiteral("КЖ"), 1});
    albums.addRow({2, QStringLiteral("коротко"), QStringLiteral("КЖ"), 1});
    // The first row's name, 200 words wrapped in 60 mm, grows its band. The ID cell beside it
    // stretches to the band's new height. The second row's short name keeps the template's 6 mm.
    load(page(QStringLiteral("<data dataset=\"Album\" height=\"6\">"
                             "<text width=\"60\" height=\"6\" wrap=\"true\" grow=\"true\">[NAME]</text>"
                             "<text left=\"60\" width=\"20\" height=\"6\" stretch=\"true\" frame=\"all\">[ID]</text>"
                             "</data>"),
              QStringLiteral("Album")));
    prepareTexts();
    const report::PreparedPage& sheet = report.document().page(0);
    // Two texts per row, two rows: name and ID for each.
    ASSERT_EQ(sheet.texts.size(), 4u);
    const float grown = sheet.texts[0].height;
    EXPECT_GT(grown, 30);
    EXPECT_FLOAT_EQ(sheet.texts[1].height, grown) << "the stretched cell";
    // The first row starts at 10, so the second starts right under the grown height.
    EXPECT_FLOAT_EQ(sheet.texts[2].y, 10 + grown) << "the next row starts below the grown one";
    EXPECT_FLOAT_EQ(sheet.texts[3].height, 6);
}

TEST_F(ReportTest, KeepTogetherMovesARowWithItsDetailsAndNewPageStartsOne)
{
    // 27 rows of 10 mm fit; the album block of 30 mm starting at 260 mm would be split.
    addRows(26);
    // keepTogether moves an album row together with all its sheet rows to the next page rather
    // than splitting the block after 260 mm.
    load(page(QStringLiteral("<data dataset=\"Rows\" height=\"10\">%1</data>"
                             "<data dataset=\"Album\" height=\"10\" keepTogether=\"true\">%2"
                             "<data dataset=\"Sheet\" height=\"10\">%3</data></data>")
                  .arg(text(QStringLiteral("[Rows.TEXT]")), text(QStringLiteral("[Album.NAME]")),
                       text(QStringLiteral("[Sheet.TITLE]"))),
              QStringLiteral("Rows,Album,Sheet")));
    std::vector<QStringList> pages = prepareTexts();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].size(), 26);
    EXPECT_EQ(pages[1].mid(0, 4), (QStringList{"Фундаменты", "План", "Разрез", "Узлы"}));

    // newPage forces a page break before every album row except the first, so four albums give
    // four pages.
    load(page(QStringLiteral("<data dataset=\"Album\" height=\"10\" newPage=\"true\">%1</data>")
                  .arg(text(QStringLiteral("[Album.NAME]"))),
              QStringLiteral("Album")));
    pages = prepareTexts();
    ASSERT_EQ(pages.size(), 4u) << "a new page before each album but the first";
    EXPECT_EQ(pages[3], QStringList{"Лестницы"});
}

TEST_F(ReportTest, RepeatedHeaderPrintsAgainOnEachPageOfItsData)
{
    // 60 rows need three pages. The 7 mm header repeats at the top of each page of its data, and
    // page two resumes at row 28 right after it.
    addRows(60);
    load(page(QStringLiteral("<data dataset=\"Rows\" height=\"10\"><header height=\"7\" repeat=\"true\">%1</header>"
                             "%2</data>")
                  .arg(text(QStringLiteral("Номер")), text(QStringLiteral("[TEXT]"))),
              QStringLiteral("Rows")));
    const std::vector<QStringList> pages = prepareTexts();
    ASSERT_EQ(pages.size(), 3u);
    for (const QStringList& texts : pages)
        EXPECT_EQ(texts.first(), QStringLiteral("Номер"));
    EXPECT_EQ(pages[1][1], QStringLiteral("row 28"));
}

TEST_F(ReportTest, VariablesPrintAsTypedAndTheHostSuppliesComputedValues)
{
    load(page(QStringLiteral("<reportTitle height=\"20\">%1%2%3</reportTitle>")
                  .arg(text(QStringLiteral("[Author]"), QStringLiteral("name=\"Memo_author\"")),
                       text(QStringLiteral("[LayoutCount] / [Building_Album]"), QStringLiteral("top=\"5\"")),
                       text(QStringLiteral("[Unknown]"), QStringLiteral("top=\"10\""))),
              {}));
    // A typed value prints verbatim: its quotes, brackets and [Page] are not evaluated again as
    // expressions.
    const QString typed = QStringLiteral("'О'Брайен' [Album.NAME] [Page] \"цитата\"");
    report.setVariable(QStringLiteral("Author"), typed);
    // The provider answers names the report does not know itself; nullopt leaves a name unknown.
    report.setValueProvider([](const QString& name) -> std::optional<QVariant> {
        if (name == QLatin1String("LayoutCount"))
            return 4;
        if (name == QLatin1String("Building_Album"))
            return QStringLiteral("Корпус 1.Фундаменты");
        return std::nullopt;
    });
    const std::vector<QStringList> pages = prepareTexts();
    ASSERT_EQ(pages.size(), 1u);
    // [Unknown] prints nothing, so the page holds two texts instead of three; the unknown name is
    // reported in warnings instead.
    EXPECT_EQ(pages[0], (QStringList{typed, QStringLiteral("4 / Корпус 1.Фундаменты")}));
    EXPECT_EQ(report.warnings(), QStringList{QStringLiteral("Неизвестное имя [Unknown]")});
}

TEST_F(ReportTest, CodeFindsObjectsByNameToHideThemOrChangeTheirFont)
{
    load(page(QStringLiteral("<reportTitle height=\"20\">%1%2</reportTitle>")
                  .arg(text(QStringLiteral("Филиал"), QStringLiteral("name=\"Memo_branche\"")),
                       text(QStringLiteral("Здание"), QStringLiteral("name=\"Memo_building\" top=\"5\""))),
              {}));
    // findObject returns nullptr for a name that no object carries.
    ASSERT_EQ(report.findObject(QStringLiteral("Nothing")), nullptr);
    report::ReportObject* building = report.findObject(QStringLiteral("Memo_building"));
    report::ReportObject* branche = report.findObject(QStringLiteral("Memo_branche"));
    ASSERT_NE(building, nullptr);
    ASSERT_NE(branche, nullptr);
    // Changes to visible and font after load take effect at the next prepare: the hidden object
    // prints nothing, and the other gets the new font.
    building->visible = false;
    branche->font.setFamily(QStringLiteral("DejaVu Serif"));
    branche->font.setPointSize(14);
    branche->font.setBold(true);

    const std::vector<QStringList> pages = prepareTexts();
    ASSERT_EQ(pages[0], QStringList{QStringLiteral("Филиал")});
    // Texts hold an index into the document's style table, so the font is read from the style, not
    // from the text.
    const report::TextStyle& style = report.document().style(report.document().page(0).texts[0].style);
    EXPECT_EQ(style.font.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(style.font.pointSize(), 14);
    EXPECT_TRUE(style.font.bold());
}

TEST_F(ReportTest, PicturesComeFromBlobFieldsAndEmptyOnesPrintNothing)
{
    const QByteArray png = redStampPng();
    report::MemoryDataSource images({QStringLiteral("IMAGE")});
    // Three rows: a real PNG, a null value and bytes that are not an image; only the first gives a
    // picture.
    images.addRow({png});
    images.addRow({QVariant()});
    images.addRow({QByteArray("not a picture")});
    registry.add(QStringLiteral("Images"), &images);
    load(page(QStringLiteral("<data dataset=\"Images\" height=\"30\"><picture left=\"5\" width=\"40\" height=\"30\" "
                             "field=\"Images.IMAGE\" frame=\"all\"/></data>"),
              QStringLiteral("Images")));
    prepareTexts();
    const report::PreparedPage& sheet = report.document().page(0);
    ASSERT_EQ(sheet.pictures.size(), 1u);
    // The image is fitted into its 40 x 30 box at 40 x 20 rather than stretched to fill the box.
    EXPECT_EQ(sheet.pictures[0].image.size(), QSize(40, 20));
    // The page's 10 plus the object's left of 5.
    EXPECT_FLOAT_EQ(sheet.pictures[0].x, 10 + 5);
    // Four frame lines for each of the three rows, including the rows whose picture was empty or
    // unreadable.
    EXPECT_EQ(sheet.lines.size(), 3u * 4) << "frames are drawn for every row";
}

// A one-line text with shrink set that is wider than its object takes a smaller font that fits it; one that fits,
// one without shrink and a wrapped one keep the template's size. No font goes below 4 pt.
TEST_F(ReportTest, ShrinkingTextsTakeTheSizeThatFitsTheirObject)
{
    load(page(QStringLiteral(
        "<reportTitle height=\"40\">"
        "<text width=\"19\" height=\"5\" size=\"8\" shrink=\"true\">Администратор</text>"
        "<text top=\"5\" width=\"19\" height=\"5\" size=\"8\" shrink=\"true\">Петров</text>"
        "<text top=\"10\" width=\"19\" height=\"5\" size=\"8\">Администратор</text>"
        "<text top=\"15\" width=\"19\" height=\"10\" size=\"8\" wrap=\"true\" shrink=\"true\">Администратор "
        "отдела</text>"
        "<text top=\"25\" width=\"3\" height=\"5\" size=\"8\" shrink=\"true\">Администратор</text>"
        "<text left=\"30\" width=\"5\" height=\"19\" size=\"8\" rotation=\"90\" shrink=\"true\">Администратор</text>"
        "</reportTitle>")));
    prepareTexts();
    const report::PreparedDocument& document = report.document();
    const std::vector<report::PreparedPage::Text>& texts = document.page(0).texts;
    ASSERT_EQ(texts.size(), 6u);
    // size reads the point size from the text's style. advance measures the text with the style's
    // dotFont and converts the width to millimetres.
    const auto size = [&](size_t i) { return document.style(texts[i].style).font.pointSizeF(); };
    const auto advance = [&](size_t i) {
        return report::units::toMm(
            QFontMetricsF(document.style(texts[i].style).dotFont).horizontalAdvance(texts[i].text));
    };
    // The shrunk font lies between 6 and 8 pt and makes "Администратор" fit its 19 mm.
    EXPECT_LT(size(0), 8);
    EXPECT_GE(size(0), 6) << "no smaller than it needs";
    EXPECT_LE(advance(0), 19);
    EXPECT_EQ(size(1), 8);
    EXPECT_EQ(size(2), 8);
    EXPECT_GT(advance(2), 19) << "without shrink the name is wider than its cell";
    EXPECT_EQ(size(3), 8);
    // Even 4 pt cannot fit the word into 3 mm, so the size stops at that floor.
    EXPECT_EQ(size(4), 4);
    // Turned 90°, the text runs along the 19 mm height, so it shrinks to the same size as the
    // first one.
    EXPECT_EQ(size(5), size(0)) << "a sideways text fits the object's height";
}
