// Exports read back: PDF through poppler, XLSX through its sheet XML, RTF through the writer hook.
#include "ReportFixture.h"
#include "report/PdfExporter.h"
#include "report/RtfExporter.h"
#include "report/XlsxExporter.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <poppler-qt6.h>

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

TEST_F(ExportTest, XlsxPutsTextsInRowsAndColumnsWithPageBreaks)
{
    ASSERT_TRUE(report::XlsxExporter::write(report.document(), path("list.xlsx")).ok());
    const QString sheet = unzipEntry(path("list.xlsx"), QStringLiteral("xl/worksheets/sheet1.xml"));
    const QString strings = unzipEntry(path("list.xlsx"), QStringLiteral("xl/sharedStrings.xml"));
    ASSERT_FALSE(sheet.isEmpty());
    for (const char* expected : {"Перечень листов", "row 1", "row 30", "Лист 1 из 2", "Лист 2 из 2"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(expected))) << expected;
    // Page 1: header, 21 rows, footer; page 2 starts on row 24 (1-based) with its header.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<rowBreaks count=\"1\" manualBreakCount=\"1\"><brk id=\"23\"")))
        << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"A2\"")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"B2\"")));
    EXPECT_FALSE(sheet.contains(QStringLiteral("<c r=\"C2\"")));
}

TEST_F(ExportTest, RtfGoesThroughTheWriterWithALineOfTextPerParagraph)
{
    QStringList paragraphs;
    const report::RichTextWriter writer = [&paragraphs](const QTextDocument& document) {
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            paragraphs << block.text();
        return QByteArray("{\\rtf1 written}");
    };
    ASSERT_TRUE(report::RtfExporter::write(report.document(), path("list.rtf"), writer).ok());
    QFile written(path("list.rtf"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("{\\rtf1 written}"));
    ASSERT_EQ(paragraphs.size(), 2 * 2 + 30);
    EXPECT_EQ(paragraphs.mid(0, 3),
              (QStringList{QStringLiteral("Перечень листов"), QStringLiteral("1\trow 1"), QStringLiteral("2\trow 2")}));
    EXPECT_EQ(paragraphs[22], QStringLiteral("Лист 1 из 2"));
    EXPECT_EQ(paragraphs[23], QStringLiteral("Перечень листов"));

    EXPECT_EQ(report::RtfExporter::write(report.document(), path("none.rtf"), {}).error(),
              QStringLiteral("Запись в RTF не подключена"));
}
