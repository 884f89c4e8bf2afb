// The template file format: what it reads and how it refuses what it does not know.
#include "report/TemplateReader.h"

#include "report/ReportTemplate.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Converts the XML to UTF-8 and returns TemplateReader's result, which holds either the template
// or an error text.
vn::Result<std::shared_ptr<report::ReportTemplate>> read(const QString& xml)
{
    return report::TemplateReader::read(xml.toUtf8());
}

} // namespace

TEST(TemplateReaderTest, ReadsPageDatasetsBandsAndObjects)
{
    // A single template covers page setup, two datasets, a footer, nested data bands, a group, a
    // child band and a picture.
    const auto loaded = read(QStringLiteral(
        "<report font=\"Times New Roman\" size=\"12\">\n"
        "<page size=\"A4\" orientation=\"landscape\" left=\"20\" top=\"5\" right=\"5\" bottom=\"5\"/>\n"
        "<dataset name=\"Issued\"/><dataset name=\"Layout\"/>\n"
        "<pageFooter height=\"55\" printOnFirstPage=\"false\"><line left=\"0\" top=\"0\" width=\"185\" height=\"0\" "
        "lineWidth=\"0.5\"/><text name=\"Stamp\" rotation=\"90\" size=\"8\" style=\"bold,italic\" align=\"center\" "
        "valign=\"bottom\" frame=\"left,top\" fill=\"#eeeeee\">Инв. № подл.</text></pageFooter>\n"
        "<data dataset=\"Issued\" height=\"10\" keepTogether=\"true\"><group field=\"Layout.KIND\"><header "
        "height=\"5\"/></group><data dataset=\"Layout\" height=\"5\"><child height=\"3\"><rect width=\"4\" "
        "height=\"3\"/></child><picture field=\"Layout.IMAGE\" width=\"40\" height=\"30\"/></data></data>\n"
        "</report>"));
    ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
    report::ReportTemplate& t = **loaded;
    // Landscape swaps A4's sides, giving width 297 and height 210.
    EXPECT_DOUBLE_EQ(t.page.width, 297);
    EXPECT_DOUBLE_EQ(t.page.height, 210);
    EXPECT_DOUBLE_EQ(t.page.marginLeft, 20);
    EXPECT_EQ(t.datasets, (QStringList{"Issued", "Layout"}));
    ASSERT_TRUE(t.pageFooter);
    EXPECT_FALSE(t.pageFooter->printOnFirstPage);
    ASSERT_EQ(t.pageFooter->objects.size(), 2u);
    // The line's lineWidth is stored as frameWidth on the first footer object.
    EXPECT_DOUBLE_EQ(t.pageFooter->objects[0].frameWidth, 0.5);
    const report::ReportObject* stamp = t.findObject(QStringLiteral("Stamp"));
    ASSERT_NE(stamp, nullptr);
    EXPECT_EQ(stamp->rotation, 90);
    // The family comes from the report's font attribute, while the object's own size of 8
    // overrides the report's 12.
    EXPECT_EQ(stamp->font.family(), QStringLiteral("Times New Roman"));
    EXPECT_DOUBLE_EQ(stamp->font.pointSizeF(), 8);
    EXPECT_TRUE(stamp->font.bold() && stamp->font.italic());
    // align="center" and valign="bottom" combine into a single flag set.
    EXPECT_EQ(stamp->alignment, Qt::AlignHCenter | Qt::AlignBottom);
    EXPECT_EQ(stamp->frame, report::FrameLeft | report::FrameTop);
    EXPECT_EQ(stamp->fill, QColor(0xee, 0xee, 0xee));
    ASSERT_EQ(t.dataBands.size(), 1u);
    const report::Band& issued = *t.dataBands[0];
    EXPECT_TRUE(issued.keepTogether);
    ASSERT_EQ(issued.groups.size(), 1u);
    // The group field is kept as written, including its dataset prefix.
    EXPECT_EQ(issued.groups[0].field, QStringLiteral("Layout.KIND"));
    ASSERT_EQ(issued.details.size(), 1u);
    // The inner data element becomes a detail of the outer band, which is why dataBands holds only
    // one band.
    const report::Band& layout = *issued.details[0];
    ASSERT_TRUE(layout.child);
    EXPECT_EQ(layout.child->objects[0].frame, report::FrameAll) << "a bare rectangle is framed";
    // A picture's field is stored as its text in the bracketed form text expressions use.
    EXPECT_EQ(layout.objects[0].text, QStringLiteral("[Layout.IMAGE]"));
}

TEST(TemplateReaderTest, RefusesWhatItDoesNotKnowNamingTheLine)
{
    struct Case {
        const char* xml;
        const char* error;
    };
    const Case cases[] = {
        {"", "строка 1: "},
        {"<form/>", "ожидался элемент <report>"},
        {"<report><table/></report>", "неизвестный элемент <table>"},
        {"<report>\n<data height=\"5\"/></report>", "строка 2: у полосы данных нет атрибута dataset"},
        {"<report><data dataset=\"A\" height=\"x\"/></report>", "атрибут height=\"x\" не число"},
        {"<report><data dataset=\"A\"><text colour=\"red\"/></data></report>", "у элемента <text> нет атрибута colour"},
        {"<report><reportTitle><text rotation=\"45\"/></reportTitle></report>", "поворот бывает 0, 90, 180 или 270"},
        {"<report><reportTitle><text style=\"heavy\"/></reportTitle></report>", "неизвестный стиль шрифта \"heavy\""},
        {"<report><reportTitle><text frame=\"around\"/></reportTitle></report>", "неизвестная рамка \"around\""},
        {"<report><reportTitle><header/></reportTitle></report>", "элемент <header> здесь не допускается"},
        {"<report><page size=\"B5\"/></report>", "неизвестный формат листа \"B5\""},
        {"<report><reportTitle/><reportTitle/></report>", "элемент <reportTitle> повторяется"},
        {"<report><reportTitle keepTogether=\"maybe\"/></report>", "не true и не false"},
        {"<report><reportTitle>", "строка 1: "},
    };
    for (const Case& c : cases) {
        const auto loaded = read(QString::fromUtf8(c.xml));
        ASSERT_FALSE(loaded.ok()) << c.xml;
        // A contains check is used, so cases can leave out the line prefix and the parser's own
        // wording.
        EXPECT_TRUE(loaded.error().contains(QString::fromUtf8(c.error)))
            << c.xml << " -> " << loaded.error().toStdString();
    }
}

TEST(TemplateReaderTest, MissingFileIsNamed)
{
    // A fresh temporary directory makes sure the file does not exist, and the error quotes the
    // full path.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("GenData.fr3"));
    const auto loaded = report::TemplateReader::readFile(path);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error(), QStringLiteral("Файл отчета \"%1\" не найден.").arg(path));
}
