// Exports read back: PDF through poppler, XLSX through its sheet XML with borders and merged cells, RTF opened in
// LibreOffice and compared with the PDF word by word.
#include "ReportFixture.h"
#include "report/PdfExporter.h"
#include "report/RtfExporter.h"
#include "report/XlsxExporter.h"
#include "rtf/RtfReader.h"
#include "rtf/TextEncoder.h"
#include "support/report/PageWords.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextTable>
#include <QXmlStreamReader>

#include <array>
#include <csignal>
#include <functional>
#include <map>
#include <poppler-qt6.h>
#include <sys/resource.h>

namespace {

const QString listTemplate = QStringLiteral(
    "<report><page size=\"A4\" orientation=\"landscape\"/><dataset name=\"Rows\"/>"
    "<pageHeader height=\"10\"><text width=\"60\" height=\"6\" style=\"bold\">Перечень листов</text></pageHeader>"
    "<pageFooter height=\"8\"><text width=\"60\" height=\"6\">Лист [Page] из [TotalPages]</text></pageFooter>"
    "<data dataset=\"Rows\" height=\"8\"><text width=\"20\" height=\"6\" align=\"right\">[N]</text>"
    "<text left=\"30\" width=\"80\" height=\"6\">[TEXT]</text></data></report>");

// An entry of a zip archive, as unzip prints it.
QString unzipEntry(const QString& archive, const QString& entry)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, entry});
    if (!unzip.waitForFinished(10000) || unzip.exitCode() != 0)
        return {};
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

// A drawing sheet: A3 landscape with the page frame, a table whose header repeats on each page, framed cells, a
// sideways text by the frame and a title block; 30 rows make two pages.
const QString sheetTemplate = QStringLiteral(
    "<report font=\"DejaVu Sans Condensed\" size=\"9\"><page size=\"A3\" orientation=\"landscape\" left=\"20\" "
    "top=\"5\" right=\"5\" bottom=\"5\"/><dataset name=\"Rows\"/>"
    "<pageHeader height=\"20\">"
    "<text left=\"5\" top=\"5\" width=\"200\" height=\"8\" size=\"14\" style=\"bold\">Ведомость рабочих "
    "чертежей</text></pageHeader>"
    "<data dataset=\"Rows\" height=\"8\"><header height=\"10\" repeat=\"true\">"
    "<text left=\"5\" width=\"20\" height=\"10\" size=\"8\" align=\"center\" valign=\"center\" frame=\"all\" "
    "frameWidth=\"0.5\">Лист</text>"
    "<text left=\"25\" width=\"150\" height=\"10\" size=\"8\" align=\"center\" valign=\"center\" frame=\"all\" "
    "frameWidth=\"0.5\">Наименование</text>"
    "<text left=\"175\" width=\"30\" height=\"10\" size=\"8\" align=\"center\" valign=\"center\" wrap=\"true\" "
    "frame=\"all\" frameWidth=\"0.5\">Примечание к листу</text></header>"
    "<text left=\"5\" width=\"20\" height=\"8\" align=\"right\" valign=\"center\" frame=\"all\">[N]</text>"
    "<text left=\"25\" width=\"150\" height=\"8\" valign=\"center\" frame=\"all\">[TEXT]</text>"
    "<text left=\"175\" width=\"30\" height=\"8\" frame=\"all\"></text></data>"
    "<pageFooter height=\"55\"><rect top=\"-232\" width=\"395\" height=\"287\" frameWidth=\"0.5\"/>"
    "<rect left=\"210\" width=\"185\" height=\"55\" frameWidth=\"0.5\"/>"
    "<line left=\"210\" top=\"15\" width=\"65\" height=\"0\" lineWidth=\"0.5\"/>"
    "<line left=\"230\" top=\"15\" width=\"0\" height=\"40\" lineWidth=\"0.5\"/>"
    "<text left=\"-12\" width=\"5\" height=\"25\" size=\"7\" align=\"center\" valign=\"center\" "
    "rotation=\"90\">Инв. № подл.</text>"
    "<text left=\"211\" top=\"20\" width=\"19\" height=\"5\" size=\"8\" valign=\"center\">Пров.</text>"
    "<text left=\"275\" width=\"120\" height=\"15\" size=\"14\" align=\"center\" valign=\"center\">КЖ1-2024</text>"
    "<text left=\"345\" top=\"30\" width=\"50\" height=\"10\" align=\"right\" valign=\"bottom\">Лист [Page]</text>"
    "</pageFooter></report>");

// A sheet as the workbook stores it (the first one, or sheet `number` of readSheet): cell texts with their borders and
// the merged ranges.
struct SheetCell {
    QString text;
    std::array<QString, 4> borders; // top, bottom, left, right: "", "thin", "medium", "thick"
};

struct Sheet {
    std::map<QString, SheetCell> cells; // by reference, "B3"
    QStringList merges;                 // "A1:C1"

    // The cell at a reference, an empty one where the sheet has none.
    SheetCell at(const QString& ref) const
    {
        const auto found = cells.find(ref);
        return found == cells.end() ? SheetCell{} : found->second;
    }

    QString find(const QString& text) const
    {
        for (const auto& [ref, cell] : cells) {
            if (cell.text == text)
                return ref;
        }
        return {};
    }
};

Sheet readSheet(const QString& archive, int number = 1)
{
    QStringList strings;
    QXmlStreamReader shared(unzipEntry(archive, QStringLiteral("xl/sharedStrings.xml")));
    while (!shared.atEnd()) {
        if (shared.readNext() == QXmlStreamReader::StartElement && shared.name() == QLatin1String("t"))
            strings << shared.readElementText();
    }

    static const QStringList sides{QStringLiteral("top"), QStringLiteral("bottom"), QStringLiteral("left"),
                                   QStringLiteral("right")};
    std::vector<std::array<QString, 4>> borders;
    std::vector<int> formatBorders;
    QXmlStreamReader styles(unzipEntry(archive, QStringLiteral("xl/styles.xml")));
    QString section;
    while (!styles.atEnd()) {
        if (styles.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = styles.name().toString();
        if (name == QLatin1String("borders") || name == QLatin1String("cellXfs") ||
            name == QLatin1String("cellStyleXfs"))
            section = name;
        else if (section == QLatin1String("borders") && name == QLatin1String("border"))
            borders.emplace_back();
        else if (section == QLatin1String("borders") && sides.contains(name))
            borders.back()[static_cast<size_t>(sides.indexOf(name))] =
                styles.attributes().value(QLatin1String("style")).toString();
        else if (section == QLatin1String("cellXfs") && name == QLatin1String("xf"))
            formatBorders.push_back(styles.attributes().value(QLatin1String("borderId")).toInt());
    }

    Sheet sheet;
    QXmlStreamReader cells(unzipEntry(archive, QStringLiteral("xl/worksheets/sheet%1.xml").arg(number)));
    QString ref;
    bool sharedText = false;
    while (!cells.atEnd()) {
        if (cells.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = cells.name();
        if (name == QLatin1String("c")) {
            ref = cells.attributes().value(QLatin1String("r")).toString();
            sharedText = cells.attributes().value(QLatin1String("t")) == QLatin1String("s");
            const auto format = static_cast<size_t>(cells.attributes().value(QLatin1String("s")).toInt());
            if (format < formatBorders.size() && static_cast<size_t>(formatBorders[format]) < borders.size())
                sheet.cells[ref].borders = borders[static_cast<size_t>(formatBorders[format])];
        } else if (name == QLatin1String("v") && sharedText) {
            sheet.cells[ref].text = strings.value(cells.readElementText().toInt());
        } else if (name == QLatin1String("mergeCell")) {
            sheet.merges << cells.attributes().value(QLatin1String("ref")).toString();
        }
    }
    return sheet;
}

// The reference of a cell beside another (columns A to Z): below("B3") is "B4", leftOf("B3") "A3".
QString below(const QString& ref)
{
    return ref.left(1) + QString::number(ref.mid(1).toInt() + 1);
}
QString leftOf(const QString& ref)
{
    return QChar(ref[0].unicode() - 1) + ref.mid(1);
}

// While it lives, files of this process cannot grow past `bytes`: a write beyond fails as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_old); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
};

} // namespace

class ExportTest : public ReportTest {
protected:
    void SetUp() override
    {
        addRows(30);
        load(listTemplate);
        ASSERT_TRUE(report.prepare().ok());
        // 210 - 20 - 10 - 8 = 172 mm: 21 rows a page.
        ASSERT_EQ(report.pageCount(), 2);
    }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // The first page of an RTF file as LibreOffice renders it, at 254 dpi (ten pixels a millimetre).
    QImage renderRtf(const char* rtfName)
    {
        QString error;
        const QString converted = testsupport::convertToPdf(path(rtfName), path("office"), &error);
        EXPECT_FALSE(converted.isEmpty()) << error.toStdString();
        if (converted.isEmpty())
            return {};
        QProcess render;
        render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-png"),
                                                  QStringLiteral("-singlefile"), converted, path("render")});
        EXPECT_TRUE(render.waitForFinished(60000) && render.exitCode() == 0)
            << render.readAllStandardError().toStdString();
        return QImage(path("render.png"));
    }

    QTemporaryDir dir;
};

TEST_F(ExportTest, PdfHoldsEveryPageWithItsTextInTheSheetsSize)
{
    ASSERT_TRUE(report::PdfExporter::write(report.document(), path("list.pdf"), QStringLiteral("Перечень")).ok());
    const std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(path("list.pdf"));
    ASSERT_TRUE(pdf);
    ASSERT_EQ(pdf->numPages(), 2);
    const std::unique_ptr<Poppler::Page> first = pdf->page(0);
    EXPECT_NEAR(first->pageSizeF().width(), 297 / 25.4 * 72, 1);
    EXPECT_NEAR(first->pageSizeF().height(), 210 / 25.4 * 72, 1);
    const QString text = first->text(QRectF());
    for (const char* expected : {"Перечень листов", "row 1", "row 21", "Лист 1 из 2"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("row 22")));
    EXPECT_TRUE(pdf->page(1)->text(QRectF()).contains(QStringLiteral("row 30")));
    EXPECT_TRUE(pdf->page(1)->text(QRectF()).contains(QStringLiteral("Лист 2 из 2")));
    EXPECT_EQ(pdf->info(QStringLiteral("Title")), QStringLiteral("Перечень"));
}

TEST_F(ExportTest, PdfOfAnUnwritablePathOrNoPagesFails)
{
    EXPECT_FALSE(report::PdfExporter::write(report.document(), path("missing/folder/list.pdf")).ok());
    report.clearPrepared();
    EXPECT_EQ(report::PdfExporter::write(report.document(), path("empty.pdf")).error(),
              QStringLiteral("Нет подготовленных страниц"));
}

// Each page is a worksheet of its own ("Стр. 1", "Стр. 2"), its texts in rows and columns at their edges.
TEST_F(ExportTest, XlsxPutsTextsInRowsAndColumnsAPageASheet)
{
    ASSERT_TRUE(report::XlsxExporter::write(report.document(), path("list.xlsx")).ok());
    const QString sheet = unzipEntry(path("list.xlsx"), QStringLiteral("xl/worksheets/sheet1.xml"));
    const QString strings = unzipEntry(path("list.xlsx"), QStringLiteral("xl/sharedStrings.xml"));
    ASSERT_FALSE(sheet.isEmpty());
    for (const char* expected : {"Перечень листов", "row 1", "row 30", "Лист 1 из 2", "Лист 2 из 2"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(expected))) << expected;
    // Page 1: header, 21 rows, footer: 23 rows; page 2 on the second sheet with its header.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<row r=\"23\"")));
    EXPECT_FALSE(sheet.contains(QStringLiteral("<row r=\"24\"")));
    EXPECT_FALSE(sheet.contains(QStringLiteral("rowBreaks")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"A2\"")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"B2\"")));
    EXPECT_FALSE(sheet.contains(QStringLiteral("<c r=\"C2\"")));
    const QString workbook = unzipEntry(path("list.xlsx"), QStringLiteral("xl/workbook.xml"));
    EXPECT_TRUE(workbook.contains(QStringLiteral("<sheet name=\"Стр. 1\"")));
    EXPECT_TRUE(workbook.contains(QStringLiteral("<sheet name=\"Стр. 2\"")));
    EXPECT_FALSE(unzipEntry(path("list.xlsx"), QStringLiteral("xl/worksheets/sheet2.xml")).isEmpty());
}

TEST_F(ExportTest, RtfOfNoPagesOrAnUnwritablePathFails)
{
    EXPECT_FALSE(report::RtfExporter::write(report.document(), path("missing/folder/list.rtf")).ok());
    report.clearPrepared();
    EXPECT_EQ(report::RtfExporter::write(report.document(), path("empty.rtf")).error(),
              QStringLiteral("Нет подготовленных страниц"));
}

// A disk that fills up while an export is written (the file size limit stands in for it: writes past it fail):
// each export says so in Russian and leaves the file it was to replace as it was, and no temporary file stays
// beside it; with room again, the same call writes the whole file.
TEST_F(ExportTest, AnExportThatCannotBeWrittenWholeLeavesTheOldFileAsItWas)
{
    using Writer = std::function<vn::Status(const QString&)>;
    const struct {
        const char* name;
        Writer write;
        QByteArray magic;
    } exports[] = {
        {"list.pdf", [&](const QString& to) { return report::PdfExporter::write(report.document(), to); }, "%PDF"},
        {"list.rtf", [&](const QString& to) { return report::RtfExporter::write(report.document(), to); }, "{\\rtf1"},
        {"list.xlsx", [&](const QString& to) { return report::XlsxExporter::write(report.document(), to); }, "PK"},
    };
    const QByteArray old = "the file of an earlier export";
    for (const auto& e : exports) {
        SCOPED_TRACE(e.name);
        const QString target = path(e.name);
        {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        vn::Status status;
        {
            const FileSizeLimit limit(1024);
            status = e.write(target);
        }
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error(), QStringLiteral("Не удалось записать файл \"%1\"").arg(target));
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), old);
        file.close();
        QStringList others = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        for (const auto& written : exports)
            others.removeAll(QLatin1String(written.name));
        EXPECT_EQ(others, QStringList());

        ASSERT_TRUE(e.write(target).ok());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().startsWith(e.magic));
        EXPECT_GT(file.size(), 1024);
    }
}

class SheetExportTest : public ExportTest {
protected:
    void SetUp() override
    {
        addRows(30);
        load(sheetTemplate);
        ASSERT_TRUE(report.prepare().ok());
        // 287 - 20 - 55 - 10 = 202 mm: 25 rows on the first page, 5 on the second.
        ASSERT_EQ(report.pageCount(), 2);
    }
};

// The RTF keeps the sheet: LibreOffice opens it as two A3 landscape pages with every word where the program's PDF
// has it (sideways texts, centred, right-aligned and bottom-aligned ones included), and the frame, the table rules
// and the title block lines as lines of their widths.
TEST_F(SheetExportTest, RtfOpensInLibreOfficeAsThePdfShowsIt)
{
    ASSERT_TRUE(report::PdfExporter::write(report.document(), path("sheet.pdf")).ok());
    ASSERT_TRUE(report::RtfExporter::write(report.document(), path("sheet.rtf")).ok());
    QString error;
    const QString converted = testsupport::convertToPdf(path("sheet.rtf"), path("office"), &error);
    ASSERT_FALSE(converted.isEmpty()) << error.toStdString();
    const std::vector<testsupport::PdfPage> expected = testsupport::pdfWords(path("sheet.pdf"), &error);
    const std::vector<testsupport::PdfPage> actual = testsupport::pdfWords(converted, &error);
    ASSERT_EQ(expected.size(), 2u) << error.toStdString();
    ASSERT_EQ(actual.size(), 2u) << error.toStdString();
    for (const testsupport::PdfPage& page : actual) {
        EXPECT_NEAR(page.width, 420, 1);
        EXPECT_NEAR(page.height, 297, 1);
    }
    EXPECT_GT(expected[0].words.size(), 60u);
    const QStringList faults = testsupport::misplacedWords(expected, actual, 1.5);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();

    QFile file(path("sheet.rtf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    size_t lines = 0;
    for (int i = 0; i < report.pageCount(); ++i)
        lines += report.document().page(i).lines.size();
    EXPECT_EQ(static_cast<size_t>(rtf.count("{\\sn shapeType}{\\sv 20}")), lines);
    // 0.5 mm frames: 1.42 pt, 18000 EMU; the page margins of the template.
    EXPECT_TRUE(rtf.contains("{\\sn lineWidth}{\\sv 18000}"));
    EXPECT_EQ(rtf.count("\\lndscpsxn"), 2);
    EXPECT_TRUE(rtf.contains("\\marglsxn1134\\margrsxn283\\margtsxn283\\margbsxn283"));
    EXPECT_TRUE(rtf.contains("DejaVu Sans Condensed;"));
}

// Lines and frames become borders of the cells they lie on, in the weight of the line; a text wider than its
// column is merged over the columns it covers.
TEST_F(SheetExportTest, XlsxKeepsFramesAsBordersAndMergesWideTexts)
{
    ASSERT_TRUE(report::XlsxExporter::write(report.document(), path("sheet.xlsx")).ok());
    const Sheet sheet = readSheet(path("sheet.xlsx"));

    const QString name = sheet.find(QStringLiteral("Наименование"));
    ASSERT_FALSE(name.isEmpty());
    EXPECT_EQ(sheet.cells.at(name).borders, (std::array<QString, 4>{"medium", "medium", "medium", "medium"}));
    const QString row = sheet.find(QStringLiteral("row 1"));
    ASSERT_FALSE(row.isEmpty());
    EXPECT_EQ(row, below(name)) << "the first row under its column title";
    EXPECT_EQ(sheet.cells.at(row).borders, (std::array<QString, 4>{"medium", "thin", "thin", "thin"}))
        << "the heavier rule of the header wins on the edge they share";
    const QString number = sheet.find(QStringLiteral("2"));
    ASSERT_FALSE(number.isEmpty());
    EXPECT_EQ(sheet.cells.at(number).borders, (std::array<QString, 4>{"thin", "thin", "thin", "thin"}));
    ASSERT_TRUE(sheet.cells.count(leftOf(number)));
    EXPECT_EQ(sheet.cells.at(leftOf(number)).borders[2], QStringLiteral("medium"))
        << "the page frame is the left border of the column between it and the table";

    const QString title = sheet.find(QStringLiteral("Ведомость рабочих чертежей"));
    const QString code = sheet.find(QStringLiteral("КЖ1-2024"));
    ASSERT_FALSE(title.isEmpty());
    ASSERT_FALSE(code.isEmpty());
    bool titleMerged = false;
    bool codeMerged = false;
    for (const QString& range : sheet.merges) {
        titleMerged = titleMerged || range.startsWith(title + QLatin1Char(':'));
        codeMerged = codeMerged || range.startsWith(code + QLatin1Char(':'));
    }
    EXPECT_TRUE(titleMerged) << sheet.merges.join(u' ').toStdString();
    EXPECT_TRUE(codeMerged) << "the sheet code spans the title block's columns and rows";
}

// A rich text keeps its fonts and its lines in the RTF: LibreOffice shows each slice of a text that runs on over
// pages on its page with every word where the PDF has it.
TEST_F(ExportTest, RichTextsInRtfRunOnOverPagesAsInThePdf)
{
    QByteArray body = "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 DejaVu Sans;}}\\f0\\fs20 {\\b\\fs28 " +
                      rtf::TextEncoder::encode(u"Общие указания") + "}\\par ";
    for (int i = 1; i <= 70; ++i)
        body +=
            rtf::TextEncoder::encode(QStringLiteral("Пункт %1: бетон класса B25, арматура A500С.").arg(i)) + "\\par ";
    report::MemoryDataSource memos({QStringLiteral("BODY")});
    memos.addRow({body + '}'});
    registry.add(QStringLiteral("Memo"), &memos);
    load(QStringLiteral("<report font=\"DejaVu Sans\" size=\"10\"><page size=\"A4\"/><dataset name=\"Memo\"/>"
                        "<data dataset=\"Memo\" height=\"10\" split=\"true\"><text width=\"100\" height=\"8\" "
                        "style=\"bold\">Записка</text><richText top=\"10\" width=\"150\" height=\"10\" grow=\"true\" "
                        "field=\"BODY\"/></data></report>"));
    ASSERT_TRUE(report.prepare().ok());
    ASSERT_EQ(report.pageCount(), 2);

    ASSERT_TRUE(report::PdfExporter::write(report.document(), path("memo.pdf")).ok());
    ASSERT_TRUE(report::RtfExporter::write(report.document(), path("memo.rtf")).ok());
    QString error;
    const QString converted = testsupport::convertToPdf(path("memo.rtf"), path("office"), &error);
    ASSERT_FALSE(converted.isEmpty()) << error.toStdString();
    const std::vector<testsupport::PdfPage> expected = testsupport::pdfWords(path("memo.pdf"), &error);
    const std::vector<testsupport::PdfPage> actual = testsupport::pdfWords(converted, &error);
    ASSERT_EQ(expected.size(), 2u) << error.toStdString();
    EXPECT_GT(expected[1].words.size(), 20u);
    const QStringList faults = testsupport::misplacedWords(expected, actual, 1.5);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();

    QFile file(path("memo.rtf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    EXPECT_TRUE(rtf.contains("\\fs28\\b " + rtf::TextEncoder::encode(u"Общие указания")))
        << "the heading keeps its size and weight";
}

// Pictures and fills come out of the RTF where the page has them: LibreOffice's rendering of the RTF has the red
// picture (kept in its proportions) and the green fill at their places and nothing around them.
TEST_F(ExportTest, RtfPicturesAndFillsAreWhereThePageHasThem)
{
    const QByteArray png = redStampPng();
    report::MemoryDataSource images({QStringLiteral("IMAGE")});
    images.addRow({png});
    registry.add(QStringLiteral("Images"), &images);
    // The picture's box is 40 x 30 mm: the 2:1 image takes 40 x 20 mm in its middle.
    load(QStringLiteral("<report><page size=\"A4\" left=\"10\" top=\"10\" right=\"10\" bottom=\"10\"/>"
                        "<dataset name=\"Images\"/><data dataset=\"Images\" height=\"80\">"
                        "<picture left=\"10\" top=\"10\" width=\"40\" height=\"30\" field=\"Images.IMAGE\"/>"
                        "<text left=\"100\" top=\"10\" width=\"50\" height=\"20\" fill=\"#00ff00\"></text>"
                        "</data></report>"));
    ASSERT_TRUE(report.prepare().ok());
    ASSERT_TRUE(report::RtfExporter::write(report.document(), path("picture.rtf")).ok());
    // 254 dpi: ten pixels a millimetre.
    const QImage page = renderRtf("picture.rtf");
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(page.width(), 2100, 5);
    const auto at = [&page](double x, double y) {
        return page.pixelColor(qRound(x * 10), qRound(y * 10)).rgb() & 0xFFFFFF;
    };
    struct Probe {
        double x, y;
        QRgb color;
        const char* what;
    };
    const Probe probes[] = {
        {40, 35, 0xFF0000, "the middle of the picture"},
        {22, 27, 0xFF0000, "near the picture's top left corner"},
        {58, 43, 0xFF0000, "near the picture's bottom right corner"},
        {40, 22, 0xFFFFFF, "the box above the kept proportions"},
        {40, 48, 0xFFFFFF, "the box below the kept proportions"},
        {135, 30, 0x00FF00, "the fill"},
        {135, 42, 0xFFFFFF, "below the fill"},
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(at(probe.x, probe.y), probe.color) << probe.what;
}

// Fills, pictures and texts stack in the RTF as the preview draws them: in LibreOffice's rendering a filled text beside
// a picture shows its black letters on its green fill, a text over the picture lies on the red picture, and the
// picture lies on the blue fill under it.
TEST_F(ExportTest, RtfShapesStackAsThePreviewDrawsThem)
{
    report::MemoryDataSource images({QStringLiteral("IMAGE")});
    images.addRow({redStampPng()});
    registry.add(QStringLiteral("Images"), &images);
    load(QStringLiteral("<report><page size=\"A4\" left=\"10\" top=\"10\" right=\"10\" bottom=\"10\"/>"
                        "<dataset name=\"Images\"/><data dataset=\"Images\" height=\"80\">"
                        "<rect width=\"80\" height=\"40\" fill=\"#0000ff\"/>"
                        "<picture left=\"10\" top=\"10\" width=\"40\" height=\"20\" field=\"Images.IMAGE\"/>"
                        "<text left=\"100\" top=\"10\" width=\"60\" height=\"20\" size=\"40\" style=\"bold\" "
                        "fill=\"#00ff00\">███</text>"
                        "<text left=\"15\" top=\"12\" width=\"30\" height=\"16\" size=\"30\">██</text>"
                        "</data></report>"));
    ASSERT_TRUE(report.prepare().ok());
    ASSERT_TRUE(report::RtfExporter::write(report.document(), path("stacked.rtf")).ok());
    const QImage page = renderRtf("stacked.rtf");
    ASSERT_FALSE(page.isNull());
    // 254 dpi: ten pixels a millimetre; the sheet's millimetres are the template's plus the 10 mm margin.
    const auto count = [&page](QRectF mm, QRgb color) {
        int found = 0;
        for (int y = qRound(mm.top() * 10); y < qRound(mm.bottom() * 10); y += 2) {
            for (int x = qRound(mm.left() * 10); x < qRound(mm.right() * 10); x += 2)
                found += (page.pixelColor(x, y).rgb() & 0xFFFFFF) == color;
        }
        return found;
    };
    const QRectF filledText(110, 20, 60, 20);
    const QRectF picture(20, 20, 40, 20);
    EXPECT_GT(count(filledText, 0x000000), 1000) << "the letters over the fill";
    EXPECT_GT(count(filledText, 0x00FF00), 1000) << "the fill around them";
    EXPECT_GT(count(picture, 0x000000), 500) << "the letters over the picture";
    EXPECT_GT(count(picture, 0xFF0000), 500) << "the picture around them";
    EXPECT_EQ(count(picture, 0x0000FF), 0) << "the fill under the picture";
    EXPECT_GT(count(QRectF(62, 20, 25, 20), 0x0000FF), 1000) << "the fill beside the picture";
}

namespace {

// A rich text of a heading, a bordered table of two columns (20 and 30 mm: 1134 and 1701 twips) with a header row
// and `rows` rows "Марка N" | "N", and a closing line.
QByteArray tableBody(int rows)
{
    const QByteArray borders = "\\clbrdrt\\brdrs\\brdrw15\\clbrdrl\\brdrs\\brdrw15\\clbrdrb\\brdrs\\brdrw15"
                               "\\clbrdrr\\brdrs\\brdrw15";
    const QByteArray row = "\\trowd\\trgaph60\\trleft0" + borders + "\\cellx1134" + borders + "\\cellx2835\n";
    QByteArray body = "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 DejaVu Sans;}}\\f0\\fs20 " +
                      rtf::TextEncoder::encode(u"Таблица нагрузок") + "\\par\n" + row + "\\pard\\intbl " +
                      rtf::TextEncoder::encode(u"Марка") + "\\cell " + rtf::TextEncoder::encode(u"Кол-во") +
                      "\\cell\\row\n";
    for (int i = 1; i <= rows; ++i)
        body += row + "\\pard\\intbl " + rtf::TextEncoder::encode(QStringLiteral("Марка %1").arg(i)) + "\\cell " +
                QByteArray::number(i) + "\\cell\\row\n";
    return body + "\\pard " + rtf::TextEncoder::encode(u"Конец указаний") + "\\par}";
}

// The texts of the shapes of an RTF file, each read back as a document of its own with the file's font and colour
// tables; a list per page.
std::vector<std::vector<std::shared_ptr<QTextDocument>>> shapeTexts(const QByteArray& rtf)
{
    const QByteArray tables = rtf.left(rtf.indexOf("\\paperw"));
    std::vector<std::vector<std::shared_ptr<QTextDocument>>> pages;
    qsizetype at = 0;
    for (;;) {
        const qsizetype shape = rtf.indexOf("{\\shptxt ", at);
        const qsizetype section = rtf.indexOf("\\sectd", at);
        if (section >= 0 && (shape < 0 || section < shape)) {
            pages.emplace_back();
            at = section + 1;
            continue;
        }
        if (shape < 0)
            break;
        int depth = 0;
        qsizetype end = shape;
        for (; end < rtf.size(); ++end) {
            const char c = rtf[end];
            if (c == '\\')
                ++end; // an escaped brace or backslash
            else if (c == '{')
                ++depth;
            else if (c == '}' && --depth == 0)
                break;
        }
        auto document = std::make_shared<QTextDocument>();
        const QByteArray text = rtf.mid(shape + 9, end - shape - 9);
        EXPECT_TRUE(rtf::readRtf(tables + text + '}', document.get()).ok());
        if (!pages.empty())
            pages.back().push_back(document);
        at = end;
    }
    return pages;
}

QString cellText(const QTextTable& table, int row, int column)
{
    const QTextTableCell cell = table.cellAt(row, column);
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

// The rows of the tables of a page's shapes, cells joined by " | ".
QStringList tableRows(const std::vector<std::shared_ptr<QTextDocument>>& shapes)
{
    QStringList rows;
    for (const auto& document : shapes) {
        for (QTextFrame* frame : document->rootFrame()->childFrames()) {
            const auto* table = qobject_cast<QTextTable*>(frame);
            for (int row = 0; table && row < table->rows(); ++row) {
                QStringList cells;
                for (int column = 0; column < table->columns(); ++column)
                    cells << cellText(*table, row, column);
                rows << cells.join(QStringLiteral(" | "));
            }
        }
    }
    return rows;
}

const QString memoTemplate =
    QStringLiteral("<report font=\"DejaVu Sans\" size=\"10\"><page size=\"A4\"/><dataset name=\"Memo\"/>"
                   "<data dataset=\"Memo\" height=\"10\" split=\"true\"><richText width=\"150\" height=\"10\" "
                   "grow=\"true\" field=\"BODY\"/></data></report>");

} // namespace

// A table in a rich text is a table in the RTF: rows and cells with their text, its column widths and borders; the
// RTF layer reads it back from the box's text, and LibreOffice shows it as a table.
TEST_F(ExportTest, TableInRichTextIsATableInRtf)
{
    report::MemoryDataSource memos({QStringLiteral("BODY")});
    memos.addRow({tableBody(2)});
    registry.add(QStringLiteral("Memo"), &memos);
    load(memoTemplate);
    ASSERT_TRUE(report.prepare().ok());
    ASSERT_EQ(report.pageCount(), 1);
    ASSERT_TRUE(report::RtfExporter::write(report.document(), path("table.rtf")).ok());
    QFile file(path("table.rtf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    EXPECT_EQ(rtf.count("\\row"), 3);
    EXPECT_TRUE(rtf.contains("\\cellx1134")) << "the column widths of the table";
    EXPECT_TRUE(rtf.contains("\\cellx2835"));
    EXPECT_TRUE(rtf.contains("\\clbrdrt\\brdrs\\brdrw15")) << "the borders of the table";

    const auto pages = shapeTexts(rtf);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 1u);
    const QTextDocument& shape = *pages[0][0];
    EXPECT_EQ(tableRows(pages[0]), (QStringList{QStringLiteral("Марка | Кол-во"), QStringLiteral("Марка 1 | 1"),
                                                QStringLiteral("Марка 2 | 2")}));
    const QString text = shape.toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Таблица нагрузок"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Конец указаний"))) << text.toStdString();

    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/install-deps installs "
                        "libreoffice-writer-nogui";
    QString error;
    const QString html =
        testsupport::convertWithOffice(path("table.rtf"), path("office"), QStringLiteral("html"), &error);
    ASSERT_FALSE(html.isEmpty()) << error.toStdString();
    QFile page(html);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString markup = QString::fromUtf8(page.readAll());
    EXPECT_EQ(markup.count(QStringLiteral("<table")), 1);
    QStringList cells;
    static const QRegularExpression cell(QStringLiteral("<td[^>]*>(.*?)</td>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    for (const QRegularExpressionMatch& match : cell.globalMatch(markup))
        cells << match.captured(1).remove(tag).simplified();
    EXPECT_EQ(cells, (QStringList{QStringLiteral("Марка"), QStringLiteral("Кол-во"), QStringLiteral("Марка 1"),
                                  QStringLiteral("1"), QStringLiteral("Марка 2"), QStringLiteral("2")}));
}

// The borders of a table in a rich text are cell borders in the XLSX: under and right of each cell's text, along the
// table's top and left side; the paragraphs around stay without; a table without borders has none, and a table split
// over pages has its borders on each page's sheet.
TEST_F(ExportTest, XlsxKeepsTheBordersOfTablesInRichTexts)
{
    report::MemoryDataSource memos({QStringLiteral("BODY")});
    registry.add(QStringLiteral("Memo"), &memos);
    const auto exported = [&](const QByteArray& body, int sheet) {
        memos.clear();
        memos.addRow({body});
        load(memoTemplate);
        EXPECT_TRUE(report.prepare().ok());
        EXPECT_TRUE(report::XlsxExporter::write(report.document(), path("table.xlsx")).ok());
        return readSheet(path("table.xlsx"), sheet);
    };
    enum { Top, Bottom, Left, Right };
    const QString thin = QStringLiteral("thin");

    const Sheet bordered = exported(tableBody(2), 1);
    for (const QString& text : {QStringLiteral("Марка"), QStringLiteral("Кол-во"), QStringLiteral("Марка 1"),
                                QStringLiteral("1"), QStringLiteral("Марка 2"), QStringLiteral("2")}) {
        SCOPED_TRACE(text.toStdString());
        const QString ref = bordered.find(text);
        ASSERT_FALSE(ref.isEmpty());
        const SheetCell cell = bordered.at(ref);
        EXPECT_EQ(cell.borders[Bottom], thin);
        EXPECT_EQ(cell.borders[Right], thin);
    }
    for (const QString& text : {QStringLiteral("Марка"), QStringLiteral("Кол-во")}) {
        const QString above = QString(bordered.find(text)[0]) + QString::number(bordered.find(text).mid(1).toInt() - 1);
        EXPECT_EQ(bordered.at(above).borders[Top], thin) << text.toStdString();
    }
    for (const QString& text : {QStringLiteral("Марка"), QStringLiteral("Марка 1"), QStringLiteral("Марка 2")})
        EXPECT_EQ(bordered.at(leftOf(bordered.find(text))).borders[Left], thin) << text.toStdString();
    const SheetCell heading = bordered.at(bordered.find(QStringLiteral("Таблица нагрузок")));
    EXPECT_EQ(heading.borders[Left], QString());
    EXPECT_EQ(heading.borders[Right], QString());

    QByteArray plain = tableBody(2);
    plain.replace(
        "\\clbrdrt\\brdrs\\brdrw15\\clbrdrl\\brdrs\\brdrw15\\clbrdrb\\brdrs\\brdrw15\\clbrdrr\\brdrs\\brdrw15", "");
    ASSERT_FALSE(plain.contains("brdr"));
    for (const auto& [ref, cell] : exported(plain, 1).cells)
        EXPECT_EQ(cell.borders, (std::array<QString, 4>{})) << ref.toStdString();

    const Sheet second = exported(tableBody(60), 2);
    const QString last = second.find(QStringLiteral("Марка 60"));
    ASSERT_FALSE(last.isEmpty());
    EXPECT_EQ(second.at(last).borders[Bottom], thin);
    EXPECT_EQ(second.at(last).borders[Right], thin);
    EXPECT_EQ(second.at(leftOf(last)).borders[Left], thin);
}

// A table the report splits over pages is split the same way in the RTF: each page's box holds the rows printed on
// that page, every row once and in order, and LibreOffice shows them on that page.
TEST_F(ExportTest, TableSplitOverPagesKeepsEachPagesRows)
{
    report::MemoryDataSource memos({QStringLiteral("BODY")});
    memos.addRow({tableBody(60)});
    registry.add(QStringLiteral("Memo"), &memos);
    load(memoTemplate);
    ASSERT_TRUE(report.prepare().ok());
    ASSERT_EQ(report.pageCount(), 2);
    ASSERT_TRUE(report::RtfExporter::write(report.document(), path("split.rtf")).ok());
    QFile file(path("split.rtf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto pages = shapeTexts(file.readAll());
    ASSERT_EQ(pages.size(), 2u);

    static const QRegularExpression mark(QStringLiteral("^Марка \\d+$"));
    QStringList all;
    std::vector<int> counts;
    for (int i = 0; i < 2; ++i) {
        QStringList printed = report.document().pageTexts(i).join(u'\n').split(u'\n').filter(mark);
        QStringList exported;
        for (const QString& row : tableRows(pages[i])) {
            const QString first = row.section(QStringLiteral(" | "), 0, 0);
            if (mark.match(first).hasMatch())
                exported << first;
        }
        EXPECT_EQ(exported, printed) << "page " << i + 1;
        EXPECT_FALSE(exported.isEmpty()) << "page " << i + 1;
        counts.push_back(static_cast<int>(exported.size()));
        all += exported;
    }
    QStringList expected;
    for (int i = 1; i <= 60; ++i)
        expected << QStringLiteral("Марка %1").arg(i);
    EXPECT_EQ(all, expected);

    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/install-deps installs "
                        "libreoffice-writer-nogui";
    QString error;
    const QString converted = testsupport::convertToPdf(path("split.rtf"), path("office"), &error);
    ASSERT_FALSE(converted.isEmpty()) << error.toStdString();
    const std::vector<testsupport::PdfPage> shown = testsupport::pdfWords(converted, &error);
    ASSERT_EQ(shown.size(), 2u) << error.toStdString();
    for (int i = 0; i < 2; ++i) {
        const auto marks = std::count_if(shown[i].words.begin(), shown[i].words.end(),
                                         [](const auto& word) { return word.text == QStringLiteral("Марка"); });
        EXPECT_EQ(marks, counts[i] + (i == 0 ? 1 : 0)) << "page " << i + 1 << ", the header row on the first";
    }
}

// A framed text keeps a small margin off its rules: the right-aligned total and the left-aligned name of a framed
// row stand clear of the frame in the PDF and in LibreOffice's reading of the RTF alike.
TEST_F(ExportTest, FramedTextsKeepOffTheirRulesInPdfAndRtf)
{
    load(page(QStringLiteral("<reportTitle height=\"20\"><text left=\"10\" width=\"60\" height=\"8\" frame=\"all\" "
                             "valign=\"center\">Итого</text><text left=\"70\" width=\"40\" height=\"8\" frame=\"all\" "
                             "align=\"right\" valign=\"center\">12345,678</text></reportTitle>"),
              QString()));
    ASSERT_TRUE(report.prepare().ok());
    ASSERT_TRUE(report::PdfExporter::write(report.document(), path("framed.pdf")).ok());
    ASSERT_TRUE(report::RtfExporter::write(report.document(), path("framed.rtf")).ok());
    QString error;
    const QString converted = testsupport::convertToPdf(path("framed.rtf"), path("office"), &error);
    ASSERT_FALSE(converted.isEmpty()) << error.toStdString();
    for (const QString& pdf : {path("framed.pdf"), converted}) {
        SCOPED_TRACE(pdf.toStdString());
        const std::vector<testsupport::PdfPage> pages = testsupport::pdfWords(pdf, &error);
        ASSERT_EQ(pages.size(), 1u) << error.toStdString();
        std::map<QString, testsupport::PdfWord> words;
        for (const testsupport::PdfWord& word : pages[0].words)
            words.emplace(word.text, word);
        ASSERT_TRUE(words.count(QStringLiteral("Итого")) && words.count(QStringLiteral("12345,678")));
        // The page margin is 10 mm: the rules stand at 20, 80 and 120 mm.
        EXPECT_GT(words.at(QStringLiteral("Итого")).left - 20, 0.4);
        EXPECT_GT(120 - words.at(QStringLiteral("12345,678")).right, 0.4);
        EXPECT_LT(120 - words.at(QStringLiteral("12345,678")).right, 1.2);
    }
}

// The workbook keeps the page: A3 landscape paper, the margins at the sheet's own edges, and each page's worksheet
// fitted to one sheet of paper, so LibreOffice Calc prints the two pages as two A3 landscape pages with their texts.
TEST_F(SheetExportTest, XlsxKeepsThePageSetupAndPrintsEachPageOnOneSheetOfItsSize)
{
    ASSERT_TRUE(report::XlsxExporter::write(report.document(), path("sheet.xlsx")).ok());
    const QString sheet = unzipEntry(path("sheet.xlsx"), QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<pageSetUpPr fitToPage=\"1\"/>"))) << sheet.left(400).toStdString();
    const QRegularExpressionMatch setup = QRegularExpression(QStringLiteral("<pageSetup [^>]*>")).match(sheet);
    ASSERT_TRUE(setup.hasMatch());
    for (const char* attribute : {"paperSize=\"8\"", "orientation=\"landscape\""})
        EXPECT_TRUE(setup.captured().contains(QLatin1String(attribute))) << setup.captured().toStdString();
    // The sideways text by the frame is the leftmost thing on the page, 8 mm from its edge; the frame ends 5 mm
    // from the right and the bottom edges.
    const QRegularExpressionMatch margins =
        QRegularExpression(
            QStringLiteral(
                "<pageMargins left=\"([\\d.]+)\" right=\"([\\d.]+)\" top=\"([\\d.]+)\" bottom=\"([\\d.]+)\""))
            .match(sheet);
    ASSERT_TRUE(margins.hasMatch()) << sheet.toStdString();
    EXPECT_NEAR(margins.captured(1).toDouble() * 25.4, 8, 0.6);
    EXPECT_NEAR(margins.captured(2).toDouble() * 25.4, 5, 0.6);
    EXPECT_NEAR(margins.captured(4).toDouble() * 25.4, 5, 0.6);

    QString error;
    const QString converted =
        testsupport::convertWithOffice(path("sheet.xlsx"), path("office"), QStringLiteral("pdf"), &error);
    ASSERT_FALSE(converted.isEmpty()) << error.toStdString();
    const std::vector<testsupport::PdfPage> pages = testsupport::pdfWords(converted, &error);
    ASSERT_EQ(pages.size(), 2u) << error.toStdString();
    for (size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_NEAR(pages[p].width, 420, 1);
        EXPECT_NEAR(pages[p].height, 297, 1);
        QStringList words;
        for (const testsupport::PdfWord& word : pages[p].words)
            words << word.text;
        EXPECT_TRUE(words.contains(QStringLiteral("КЖ1-2024")));
        EXPECT_TRUE(words.contains(p == 0 ? QStringLiteral("1") : QStringLiteral("30")));
    }
}

// Rich texts come into the workbook as their paragraphs and the cells of their tables, fills as the background of
// the cells they cover, pictures as pictures.
TEST_F(ExportTest, XlsxCarriesRichTextsFillsAndPictures)
{
    const QByteArray png = redStampPng();
    report::MemoryDataSource notes({QStringLiteral("IMAGE"), QStringLiteral("BODY")});
    notes.addRow({png, QStringLiteral("<p>Отметка 0,000 соответствует абсолютной отметке 152,40.</p>"
                                      "<table border=\"1\"><tr><td>Марка бетона</td><td>B25 W6 F150</td></tr>"
                                      "<tr><td>Защитный слой</td><td>30 мм</td></tr></table>")
                           .toUtf8()});
    registry.add(QStringLiteral("Notes"), &notes);
    report.setRichTextDecoder([](const QByteArray& data, QTextDocument* into) {
        into->setHtml(QString::fromUtf8(data));
        return true;
    });
    load(QStringLiteral("<report><page size=\"A4\" left=\"10\" top=\"10\" right=\"10\" bottom=\"10\"/>"
                        "<dataset name=\"Notes\"/><data dataset=\"Notes\" height=\"120\">"
                        "<picture left=\"10\" top=\"10\" width=\"40\" height=\"30\" field=\"Notes.IMAGE\"/>"
                        "<text left=\"100\" top=\"10\" width=\"50\" height=\"20\" fill=\"#00ff00\"></text>"
                        "<richText left=\"0\" top=\"50\" width=\"150\" height=\"10\" grow=\"true\" field=\"BODY\"/>"
                        "</data></report>"));
    ASSERT_TRUE(report.prepare().ok());
    ASSERT_TRUE(report::XlsxExporter::write(report.document(), path("notes.xlsx")).ok());
    const Sheet sheet = readSheet(path("notes.xlsx"));
    for (const QString& text :
         {QStringLiteral("Отметка 0,000 соответствует абсолютной отметке 152,40."), QStringLiteral("Марка бетона"),
          QStringLiteral("B25 W6 F150"), QStringLiteral("Защитный слой"), QStringLiteral("30 мм")})
        EXPECT_FALSE(sheet.find(text).isEmpty()) << text.toStdString();
    const QString mark = sheet.find(QStringLiteral("Марка бетона"));
    const QString layer = sheet.find(QStringLiteral("Защитный слой"));
    EXPECT_EQ(mark.left(1), layer.left(1)) << "a table column is a sheet column";
    EXPECT_LT(mark.mid(1).toInt(), layer.mid(1).toInt()) << "and its rows follow each other";
    EXPECT_TRUE(unzipEntry(path("notes.xlsx"), QStringLiteral("xl/styles.xml"))
                    .contains(QStringLiteral("<fgColor rgb=\"FF00FF00\"/>")));
    EXPECT_FALSE(unzipEntry(path("notes.xlsx"), QStringLiteral("xl/media/image1.png")).isEmpty());
    EXPECT_TRUE(unzipEntry(path("notes.xlsx"), QStringLiteral("xl/drawings/drawing1.xml")).contains(u"<xdr:pic>"));
}
