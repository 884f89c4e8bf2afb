// The general data's use of the report engine against the demo database: copies and appends, the progress,
// missing templates and the old names, report field values as literal variables and fonts, the levels an object
// shows, each caller's own report state, and the shipped templates as a user gets them (PDF read back, RTF opened in
// LibreOffice, texts that fit).
#include "GDataFixture.h"
#include "gdata/GData.IssueReport.h"
#include "gdata/GData.TemplateFiles.h"
#include "report/PdfExporter.h"
#include "report/ReportObject.h"
#include "report/RtfExporter.h"
#include "report/Units.h"
#include "report/XlsxExporter.h"
#include "support/report/PageWords.h"

#include <QFontMetricsF>
#include <QProcess>

#include <poppler-qt6.h>

#include <stdexcept>

namespace {

using ReportTest = GDataFixture;

// A title band with one text object, Line, printing the album's short name and the issue number;
// for issue 2 it reads "КЖ1 Фундаменты 2".
const QString kIssueLine =
    QStringLiteral("<reportTitle height=\"10\"><text name=\"Line\" width=\"180\" height=\"8\">[Issued.CH_ALBUM_S_NAME] "
                   "[Issued.N_ISSUED_NUMBER]</text></reportTitle>");

TEST_F(ReportTest, CopiesMakeOneDocumentAndALaterTemplateAppendsWithProgress)
{
    dm->OpenDataSets(2);
    const QString first = writeTemplate(QStringLiteral("first.xml"), kIssueLine);
    const QString second = writeTemplate(QStringLiteral("second.xml"),
                                         QStringLiteral("<data dataset=\"Layout\" height=\"8\"><text width=\"100\" "
                                                        "height=\"8\">[Layout.CH_LAYOUT_F_NAME]</text></data>"),
                                         QStringLiteral("<dataset name=\"Issued\"/><dataset name=\"Layout\"/>"));
    std::vector<report::Progress::Stage> stages;
    // Every progress stage the report reports is recorded in order.
    dm->Report().SetProgressHandler([&stages](const report::Progress& p) { stages.push_back(p.stage); });

    // Three copies with clearing give three pages, and with progress off no stage is reported.
    ASSERT_TRUE(dm->PrepareReport(first, true, 3, false).ok());
    EXPECT_EQ(dm->Report().PageCount(), 3);
    EXPECT_TRUE(stages.empty());
    // Appending one copy of the second template adds its page after the three, and with progress
    // on the stages run from Started to Finished.
    ASSERT_TRUE(dm->PrepareReport(second, false, 1, true).ok());
    EXPECT_EQ(dm->Report().PageCount(), 4);
    // Page index 2 is the third copy of the first template; index 3 is the appended page.
    EXPECT_EQ(dm->Report().Document().pageTexts(2), QStringList{"КЖ1 Фундаменты 2"});
    EXPECT_TRUE(dm->Report().Document().pageTexts(3).contains(QStringLiteral("Каркас Кр1")));
    ASSERT_FALSE(stages.empty());
    EXPECT_EQ(stages.front(), report::Progress::Stage::Started);
    EXPECT_EQ(stages.back(), report::Progress::Stage::Finished);

    // No copies prepares nothing; clearing first leaves no page.
    ASSERT_TRUE(dm->PrepareReport(first, false, 0, false).ok());
    EXPECT_EQ(dm->Report().PageCount(), 4);
    ASSERT_TRUE(dm->PrepareReport(first, true, 0, false).ok());
    EXPECT_EQ(dm->Report().PageCount(), 0);
}

TEST_F(ReportTest, AMissingTemplateSaysSoAndKeepsThePagesPrepared)
{
    dm->OpenDataSets(2);
    ASSERT_TRUE(dm->PrepareReport(writeTemplate(QStringLiteral("a.xml"), kIssueLine), true, 1, false).ok());
    const QString missing = folder.filePath(QStringLiteral("Nothing.fr3"));
    // The missing file is reported by name, and the page prepared before stays.
    const vn::Status status = dm->PrepareReport(missing, true, 1, false);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(), QStringLiteral("Файл отчета \"%1\" не найден.").arg(missing));
    EXPECT_EQ(dm->Report().PageCount(), 1);
}

TEST_F(ReportTest, AStoredOldNameFindsOurTemplateOfTheSameBaseName)
{
    // Only Title.xml is written into the folder.
    const QString ours = writeTemplate(QStringLiteral("Title.xml"), kIssueLine);
    // A stored .fr3 name, with the extension in either case, resolves to the .xml of the same base
    // name beside it. An .xml path resolves to itself, and Cover.fr3, with no Cover.xml written,
    // comes back unchanged.
    const struct {
        QString stored;
        QString found;
    } cases[] = {
        {folder.filePath(QStringLiteral("Title.fr3")), ours},
        {folder.filePath(QStringLiteral("Title.FR3")), ours},
        {ours, ours},
        {folder.filePath(QStringLiteral("Cover.fr3")), folder.filePath(QStringLiteral("Cover.fr3"))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gdata::ResolveTemplateFile(c.stored), c.found) << c.stored.toStdString();
    dm->OpenDataSets(2);
    // Preparing from the old name works because it resolves to Title.xml.
    EXPECT_TRUE(dm->PrepareReport(folder.filePath(QStringLiteral("Title.fr3")), true, 1, false).ok());
}

TEST_F(ReportTest, ReportFieldValuesPrintAsTypedAndStyleTheirObjects)
{
    // Field RF1 gets a value with quotes and a bracketed field reference, and a font of DejaVu
    // Serif at 14 pt with style 3.
    administer(QStringLiteral("update RREPORTFIELD_VALUE set CH_VALUE = :V, CH_FONTNAME = 'DejaVu Serif', "
                              "N_FONTSIZE = 14, N_FONTSTYLE = 3 where FK_ISSUED_ID = 2 and FK_TYPE_ID = 'RF1'"),
               {QStringLiteral("Петров 'ст.' [Issued.N_ISSUED_NUMBER]")});
    // NachOtd keeps null font columns: its object keeps the template's font.
    const QString path = writeTemplate(
        QStringLiteral("fields.xml"),
        QStringLiteral("<reportTitle height=\"30\"><text name=\"GIP\" width=\"180\" height=\"8\">[GIP]</text>"
                       "<text name=\"NachOtd\" top=\"10\" width=\"180\" height=\"8\" size=\"9\">[NachOtd]</text>"
                       "<text top=\"20\" width=\"180\" height=\"8\">[City]/[Customer]</text></reportTitle>"));
    dm->OpenDataSets(2);
    ASSERT_TRUE(dm->PrepareReport(path, true, 1, false).ok());
    const report::PreparedDocument& document = dm->Report().Document();
    ASSERT_EQ(document.page(0).texts.size(), 3U);
    const auto& gip = document.page(0).texts[0];
    // The value prints as stored: the bracketed reference is not expanded.
    EXPECT_EQ(gip.text, QStringLiteral("Петров 'ст.' [Issued.N_ISSUED_NUMBER]"));
    // Style 3 gives bold and italic but no underline.
    const QFont gipFont = document.style(gip.style).font;
    EXPECT_EQ(gipFont.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(gipFont.pointSize(), 14);
    EXPECT_TRUE(gipFont.bold());
    EXPECT_TRUE(gipFont.italic());
    EXPECT_FALSE(gipFont.underline());
    const auto& nachOtd = document.page(0).texts[1];
    // The value of NachOtd prints, while its object keeps the template's DejaVu Sans at 9 pt.
    EXPECT_EQ(nachOtd.text, QStringLiteral("Смирнов"));
    EXPECT_EQ(document.style(nachOtd.style).font.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(document.style(nachOtd.style).font.pointSize(), 9);
    // Fields without a template object still define their variables (Customer: null, printed empty).
    EXPECT_EQ(document.page(0).texts[2].text, QStringLiteral("Екатеринбург/"));

    // Clearing the font brings the template's font back at the next report.
    administer(QStringLiteral("update RREPORTFIELD_VALUE set CH_FONTNAME = null, N_FONTSIZE = null, N_FONTSTYLE = "
                              "null where FK_ISSUED_ID = 2 and FK_TYPE_ID = 'RF1'"));
    // With the font columns cleared, the same template prepares with its own DejaVu Sans and no
    // bold.
    ASSERT_TRUE(dm->PrepareReport(path, true, 1, false).ok());
    const QFont cleared = document.style(document.page(0).texts[0].style).font;
    EXPECT_EQ(cleared.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_FALSE(cleared.bold());
}

TEST_F(ReportTest, TheBranchAndBuildingLinesPrintOnlyWhereTheObjectShowsThem)
{
    const QString path = writeTemplate(
        QStringLiteral("levels.xml"),
        QStringLiteral("<reportTitle height=\"30\"><text name=\"Memo_branche\" width=\"180\" height=\"8\">B "
                       "[Issued.CH_BRANCHE_S_NAME]</text><text name=\"Memo_building\" top=\"10\" width=\"180\" "
                       "height=\"8\">H [Issued.CH_BUILDING_S_NAME]</text><text top=\"20\" width=\"180\" "
                       "height=\"8\">[Building_Album] [LayoutCount]</text></reportTitle>"));
    // The objects named Memo_branche and Memo_building print only for the levels an issue shows.
    // Issue 2 shows both, issue 6 only the branch, and issue 5 neither, while the unnamed third
    // object prints in every case.
    const struct {
        qint64 issue;
        QStringList texts;
    } cases[] = {
        {2, {"B Первая очередь", "H Корпус 1", "Жилой корпус 1.Фундаменты 6"}},
        {6, {"B Основная очередь", "Архитектурные решения 3"}},
        {5, {"Пояснительная записка 1"}},
    };
    for (const auto& c : cases) {
        dm->OpenDataSets(c.issue);
        ASSERT_TRUE(dm->PrepareReport(path, true, 1, false).ok());
        EXPECT_EQ(dm->Report().Document().pageTexts(0), c.texts) << c.issue;
    }
}

TEST_F(ReportTest, AnotherCallersPrintForAnotherIssueLeavesTheModulesDataAndPagesAlone)
{
    const QString path = writeTemplate(QStringLiteral("issue.xml"), kIssueLine);
    dm->OpenDataSets(2);
    ASSERT_TRUE(dm->PrepareReport(path, true, 1, false).ok());

    // The issue report has its own datasets and report, opened here for issue 6 with two copies;
    // page index 1 is the second copy.
    std::unique_ptr<gdata::TIssueReport> kit = dm->NewIssueReport();
    kit->Open(6);
    ASSERT_TRUE(kit->Report().PrepareReport(path, true, 2, true).ok());
    EXPECT_EQ(kit->Report().Document().pageTexts(1), QStringList{"АР1 1"});

    // The module's Issued stays on issue 2, and its single page is untouched.
    EXPECT_EQ(dm->DataSets().Issued.fieldValue(u"PK_ISSUED_ID").toInt64(), 2);
    EXPECT_EQ(dm->Report().PageCount(), 1);
    EXPECT_EQ(dm->Report().Document().pageTexts(0), QStringList{"КЖ1 Фундаменты 2"});
    // The program's registry still offers the module's datasets.
    report::DataSource* offered = registry.find(QStringLiteral("Issued"));
    ASSERT_NE(offered, nullptr);
    offered->first();
    EXPECT_EQ(offered->value(QStringLiteral("PK_ISSUED_ID")).toLongLong(), 2);
    // A later preparation by the module prints issue 2 again.
    ASSERT_TRUE(dm->PrepareReport(path, true, 1, false).ok());
    EXPECT_EQ(dm->Report().Document().pageTexts(0), QStringList{"КЖ1 Фундаменты 2"});
}

TEST_F(ReportTest, PreparingWithDataSetsOpensWhatTheTemplateNamesAndClosesItAfter)
{
    const QString path = writeTemplate(QStringLiteral("albums.xml"),
                                       QStringLiteral("<data dataset=\"BrancheAlbum\" height=\"8\"><text width=\"100\" "
                                                      "height=\"8\">[BrancheAlbum.CH_ALBUM_S_NAME]</text></data>"),
                                       QStringLiteral("<dataset name=\"Issued\"/><dataset name=\"BrancheAlbum\"/>"));
    dm->OpenDataSets(2);
    // BrancheAlbum starts closed; PrepareReportWithDataSets opens it because the template lists
    // it, and closes it again afterwards.
    ASSERT_FALSE(dm->DataSets().BrancheAlbum.isOpen());
    ASSERT_TRUE(dm->PrepareReportWithDataSets(path, true, 1, false).ok());
    // Issue 2 yields three album rows.
    EXPECT_EQ(dm->Report().Document().pageTexts(0), (QStringList{"КЖ1 Фундаменты", "КЖ1 Фундаменты", "КМ1 Каркас"}));
    EXPECT_FALSE(dm->DataSets().BrancheAlbum.isOpen());
}

// An error while preparing (here from the progress window) leaves nothing open that preparing opened.
TEST_F(ReportTest, PreparingWithDataSetsClosesWhatItOpenedAlsoWhenPreparingFails)
{
    const QString path = writeTemplate(QStringLiteral("albums.xml"),
                                       QStringLiteral("<data dataset=\"BrancheAlbum\" height=\"8\"><text width=\"100\" "
                                                      "height=\"8\">[BrancheAlbum.CH_ALBUM_S_NAME]</text></data>"),
                                       QStringLiteral("<dataset name=\"Issued\"/><dataset name=\"BrancheAlbum\"/>"));
    dm->OpenDataSets(2);
    ASSERT_FALSE(dm->DataSets().BrancheAlbum.isOpen());
    // The handler throws whenever it is called, and progress is asked for below, so preparing is
    // interrupted.
    dm->Report().SetProgressHandler([](report::Progress&) { throw std::runtime_error("прервано"); });
    // The exception leaves PrepareReportWithDataSets, yet BrancheAlbum is closed again.
    EXPECT_THROW(static_cast<void>(dm->PrepareReportWithDataSets(path, true, 1, true)), std::runtime_error);
    EXPECT_FALSE(dm->DataSets().BrancheAlbum.isOpen());
}

// Every shipped template loads and prepares for the demo issue it is registered for.
TEST_F(ReportTest, EveryShippedTemplatePreparesForTheDemoIssue)
{
    dm->OpenDataSets(2);
    // The general data of issue 2 carries its general instructions onto a second page.
    const struct {
        QString name;
        int pages;
    } templates[] = {{QStringLiteral("Cover.fr3"), 1},   {QStringLiteral("Title.fr3"), 1},
                     {QStringLiteral("GenData.fr3"), 2}, {QStringLiteral("GenData_A3.fr3"), 2},
                     {QStringLiteral("RefDocs.fr3"), 1}, {QStringLiteral("Changes.fr3"), 1}};
    // Each template prepares one copy; the two general-data sheets run to two pages, and no
    // template may leave warnings.
    for (const auto& [name, pages] : templates) {
        const vn::Status status = dm->PrepareReport(shipped(name), true, 1, false);
        ASSERT_TRUE(status.ok()) << name.toStdString() << ": " << status.error().toStdString();
        EXPECT_EQ(dm->Report().PageCount(), pages) << name.toStdString();
        EXPECT_TRUE(dm->Report().Report().warnings().isEmpty())
            << name.toStdString() << ": " << dm->Report().Report().warnings().join(u'\n').toStdString();
    }
}

// The general-data sheet of demo issue 2 as a user saves it: one A3 page holding the sheet list, the
// bills of materials, the documents and a filled title block.
TEST_F(ReportTest, TheGeneralDataSheetOfADemoIssueReadsBackFromItsPdf)
{
    dm->OpenDataSets(2);
    ASSERT_TRUE(dm->PrepareReport(shipped(QStringLiteral("GenData_A3.fr3")), true, 1, false).ok());
    const QString pdfPath = folder.filePath(QStringLiteral("gendata.pdf"));
    // The prepared document is written through the program's own PDF exporter and read back with
    // Poppler.
    ASSERT_TRUE(report::PdfExporter::write(dm->Report().Document(), pdfPath).ok());

    const std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(pdfPath);
    ASSERT_TRUE(pdf);
    ASSERT_EQ(pdf->numPages(), 2);
    const std::unique_ptr<Poppler::Page> page = pdf->page(0);
    // A page wider than it is tall is landscape.
    EXPECT_GT(page->pageSizeF().width(), page->pageSizeF().height());
    // An empty rectangle takes the text of the whole page; simplified turns every run of
    // whitespace into one space, so phrases broken over lines still match.
    const QString text = page->text(QRectF()).simplified();
    // The general instructions: numbered headers and the bodies, a table's cells included; the last fragment
    // goes on to the second page under the same title block.
    for (const QString& expected :
         {QStringLiteral("1 Общие указания"), QStringLiteral("Отметка 0,000 соответствует абсолютной отметке"),
          QStringLiteral("1.1 Материалы"), QStringLiteral("B30 W6 F150"), QStringLiteral("Защитный слой бетона")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    // The second page carries the rest of the general instructions and the title block again.
    const QString second = pdf->page(1)->text(QRectF()).simplified();
    // The fragment's load table with its heading, loads, standard and design values and closing text.
    for (const QString& expected :
         {QStringLiteral("2 Нагрузки"), QStringLiteral("Нагрузки на перекрытие"), QStringLiteral("Пол и перегородки"),
          QStringLiteral("Полезная нагрузка"), QStringLiteral("2,4"), QStringLiteral("без учета собственного веса")})
        EXPECT_TRUE(second.contains(expected)) << expected.toStdString() << "\n in: " << second.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("ПБ «Варнель»")));
    for (const QString& expected :
         {QStringLiteral("Ведомость листов рабочих чертежей основного комплекта"), QStringLiteral("Каркас Кр1"),
          QStringLiteral("Ростверки Рм1...Рм4. Армирование"), QStringLiteral("Спецификация каркаса Кр1"),
          QStringLiteral("Ведомость ссылочных и прилагаемых документов"), QStringLiteral("ГОСТ 34028-2016"),
          QStringLiteral("Не прилагается"), QStringLiteral("Изм. 2"), QStringLiteral("Петров"),
          QStringLiteral("Жилой корпус 1"), QStringLiteral("ПБ «Варнель»"), QStringLiteral("Общие данные")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n in: " << text.toStdString();
}

// The one-line texts of every shipped template fit their boxes on the demo issue: the names in the title blocks
// print whole (the checker, "Администратор", in a smaller size where the title block's would not fit).
TEST_F(ReportTest, OneLineTextsOfTheShippedTemplatesFitTheirBoxes)
{
    dm->OpenDataSets(2);
    for (const QString& name :
         {QStringLiteral("Cover.fr3"), QStringLiteral("Title.fr3"), QStringLiteral("GenData.fr3"),
          QStringLiteral("GenData_A3.fr3"), QStringLiteral("RefDocs.fr3"), QStringLiteral("Changes.fr3")}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(dm->PrepareReport(shipped(name), true, 1, false).ok());
        const report::PreparedDocument& document = dm->Report().Document();
        bool checker = false;
        for (const report::PreparedPage::Text& text : document.page(0).texts) {
            const report::TextStyle& style = document.style(text.style);
            // Wrapping texts may run over several lines and are not measured.
            if (style.flags & Qt::TextWordWrap)
                continue;
            // A text turned by 90 or 270 degrees runs along its box's height, so the height is the
            // room it has.
            const bool sideways = style.rotation == 90 || style.rotation == 270;
            // The box size, in millimetres, is converted to dots to match the metrics of
            // style.dotFont.
            const double room = report::units::toDots(sideways ? text.height : text.width);
            const double width = QFontMetricsF(style.dotFont).horizontalAdvance(text.text);
            // One dot of slack allows for rounding.
            EXPECT_LE(width, room + 1) << text.text.toStdString() << " in " << (sideways ? text.height : text.width)
                                       << " mm at " << style.font.pointSizeF() << " pt";
            // Records whether the checker's name is among the page's texts.
            checker = checker || text.text == QStringLiteral("Администратор");
        }
        // The checker is required on every template except the cover and the title sheet.
        if (name != QStringLiteral("Cover.fr3") && name != QStringLiteral("Title.fr3")) {
            EXPECT_TRUE(checker) << "the checker's name is in the title block";
        }
    }
}

// The general-data sheet saved as RTF and opened in LibreOffice (converted back to PDF there) is the A3 landscape
// page of the program's PDF with every word where the PDF has it.
TEST_F(ReportTest, TheGeneralDataSheetAsRtfLooksInLibreOfficeAsItsPdf)
{
    dm->OpenDataSets(2);
    ASSERT_TRUE(dm->PrepareReport(shipped(QStringLiteral("GenData_A3.fr3")), true, 1, false).ok());
    const QString pdfPath = folder.filePath(QStringLiteral("gendata.pdf"));
    const QString rtfPath = folder.filePath(QStringLiteral("gendata.rtf"));
    ASSERT_TRUE(report::PdfExporter::write(dm->Report().Document(), pdfPath).ok());
    ASSERT_TRUE(report::RtfExporter::write(dm->Report().Document(), rtfPath).ok());

    QString error;
    // The office converts the RTF to PDF using the folder named office; an empty result means
    // failure, with the reason in error.
    const QString converted = testsupport::convertToPdf(rtfPath, folder.filePath(QStringLiteral("office")), &error);
    ASSERT_FALSE(converted.isEmpty()) << error.toStdString();
    const std::vector<testsupport::PdfPage> expected = testsupport::pdfWords(pdfPath, &error);
    const std::vector<testsupport::PdfPage> actual = testsupport::pdfWords(converted, &error);
    ASSERT_EQ(expected.size(), 2u) << error.toStdString();
    ASSERT_EQ(actual.size(), 2u) << error.toStdString();
    // The first page must measure 420 by 297 in the units pdfWords reports, the A3 landscape size.
    EXPECT_NEAR(actual[0].width, 420, 1);
    EXPECT_NEAR(actual[0].height, 297, 1);
    // More than 100 words on the first page keep the comparison from passing on a nearly empty
    // page.
    EXPECT_GT(expected[0].words.size(), 100u);
    // misplacedWords compares the two word lists with a tolerance of 1.5; anything it returns
    // fails the test and is printed.
    const QStringList faults = testsupport::misplacedWords(expected, actual, 1.5);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The general-data sheet saved as XLSX: the workbook holds every text of the page, the general instructions and
// their tables included, keeps the A3 landscape paper, and LibreOffice Calc prints each page on one A3 page.
TEST_F(ReportTest, TheGeneralDataSheetAsXlsxKeepsItsTextsAndPrintsAsItsPages)
{
    dm->OpenDataSets(2);
    ASSERT_TRUE(dm->PrepareReport(shipped(QStringLiteral("GenData_A3.fr3")), true, 1, false).ok());
    const QString xlsxPath = folder.filePath(QStringLiteral("gendata.xlsx"));
    ASSERT_TRUE(report::XlsxExporter::write(dm->Report().Document(), xlsxPath).ok());

    QProcess unzip;
    // unzip -p prints the shared strings and both sheets to standard output one after another, so
    // one string holds them all.
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-p"), xlsxPath, QStringLiteral("xl/sharedStrings.xml"),
                 QStringLiteral("xl/worksheets/sheet1.xml"), QStringLiteral("xl/worksheets/sheet2.xml")});
    // Waits up to 30 seconds and requires a zero exit code.
    ASSERT_TRUE(unzip.waitForFinished(30000) && unzip.exitCode() == 0);
    const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
    // The texts must appear along with the page-setup attributes for paper size, landscape
    // orientation and fit to page.
    for (const QString& expected :
         {QStringLiteral("Общие указания"), QStringLiteral("Отметка 0,000 соответствует абсолютной отметке"),
          QStringLiteral("B30 W6 F150"), QStringLiteral("Защитный слой бетона"),
          QStringLiteral("Нагрузки на перекрытие"), QStringLiteral("Полезная нагрузка"),
          QStringLiteral("Ведомость ссылочных и прилагаемых документов"), QStringLiteral("Каркас Кр1"),
          QStringLiteral("paperSize=\"8\""), QStringLiteral("orientation=\"landscape\""),
          QStringLiteral("<pageSetUpPr fitToPage=\"1\"/>")})
        EXPECT_TRUE(xml.contains(expected)) << expected.toStdString();

    QString error;
    const QString converted = testsupport::convertWithOffice(xlsxPath, folder.filePath(QStringLiteral("office")),
                                                             QStringLiteral("pdf"), &error);
    // Calc's PDF of the workbook must have two pages, each 420 by 297.
    ASSERT_FALSE(converted.isEmpty()) << error.toStdString();
    const std::vector<testsupport::PdfPage> pages = testsupport::pdfWords(converted, &error);
    ASSERT_EQ(pages.size(), 2u) << error.toStdString();
    for (const testsupport::PdfPage& page : pages) {
        EXPECT_NEAR(page.width, 420, 1);
        EXPECT_NEAR(page.height, 297, 1);
    }
}

// The change register's header: the upper row holds only the title over the four sheet-number columns; every other
// column title spans both rows, so the upper row is divided as the columns below it are.
TEST_F(ReportTest, TheChangeRegistersUpperHeaderRowIsDividedAsItsColumns)
{
    dm->OpenDataSets(2);
    ASSERT_TRUE(dm->PrepareReport(shipped(QStringLiteral("Changes.fr3")), true, 1, false).ok());
    const report::PreparedPage& page = dm->Report().Document().page(0);
    // Returns the box of the first text that equals the title exactly; a missing title fails the
    // test and yields an empty box.
    const auto cell = [&page](const QString& text) -> QRectF {
        for (const report::PreparedPage::Text& item : page.texts) {
            if (item.text == text)
                return QRectF(item.x, item.y, item.width, item.height);
        }
        ADD_FAILURE() << "no \"" << text.toStdString() << "\"";
        return {};
    };
    // Изм. spans both header rows, so its top and bottom mark the whole header.
    const QRectF whole = cell(QStringLiteral("Изм."));
    // These titles span both rows as well.
    for (const QString& title : {QStringLiteral("Всего листов в док."), QStringLiteral("Номер док."),
                                 QStringLiteral("Разраб."), QStringLiteral("Подп."), QStringLiteral("Дата")}) {
        const QRectF column = cell(title);
        EXPECT_FLOAT_EQ(column.top(), whole.top()) << title.toStdString();
        EXPECT_FLOAT_EQ(column.bottom(), whole.bottom()) << title.toStdString();
    }
    // The title over the sheet-number columns fills only the upper row. It runs from the left of
    // the first of those columns to the right of the last, and its lower edge is where they begin.
    const QRectF numbers = cell(QStringLiteral("Номера листов (страниц)"));
    const QRectF first = cell(QStringLiteral("Измен."));
    const QRectF last = cell(QStringLiteral("Аннули- рован."));
    EXPECT_FLOAT_EQ(numbers.top(), whole.top());
    EXPECT_FLOAT_EQ(numbers.bottom(), first.top());
    EXPECT_FLOAT_EQ(numbers.left(), first.left());
    EXPECT_FLOAT_EQ(numbers.right(), last.right());
    // The last sheet-number column ends exactly where the next column starts.
    EXPECT_FLOAT_EQ(last.right(), cell(QStringLiteral("Всего листов в док.")).left());
    EXPECT_FLOAT_EQ(first.bottom(), whole.bottom());
}

} // namespace
