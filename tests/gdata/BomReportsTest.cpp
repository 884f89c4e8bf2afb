// The four bill-of-materials reports of an issue over the shipped templates.
#include "GDataFixture.h"
#include "gdata/GData.IssueReport.h"
#include "gdata/GData.BomReports.h"

namespace {

class BomReportsTest : public GDataFixture {
protected:
    // Every text of every page of the report.
    static QStringList texts(gdata::TIssueReport& print)
    {
        QStringList all;
        const report::PreparedDocument& document = print.Report().Document();
        for (int page = 0; page < print.Report().PageCount(); ++page)
            all << document.pageTexts(page);
        return all;
    }
};

// Demo issue 2: four cages Кр1 (six bars 1 of 1.86 kg, four bars 2 of 3.95 kg: 26.96 kg a cage) and the
// concrete Б1.
TEST_F(BomReportsTest, EachReportPrintsTheIssuesBillOfMaterials)
{
    struct Case {
        const char* file;
        const char* dataSet;
        QStringList expected;
    };
    const QList<Case> cases{
        {"BillOfMaterials.fr3", "Issued", {"Спецификация", "Кр1 (4 шт.)", "1", "2", "6", " Диаметр 10 А500С L=3000", "1,86"}},
        {"BillOfMaterials_M1.fr3", "Spec_M1", {"Спецификация по элементам", "Кр1 (4 шт.)", "Масса ед., кг:", "26,96", "3,95"}},
        {"BillOfMaterials_M2.fr3", "Spec_M2", {"Количество на исполнение", "24", "16"}},
        {"BillOfMaterials_M3.fr3", "Spec_M3", {"Ведомость расхода стали, кг", "Каркасы", "Итого по группе", "Всего", "11,16", "15,80", "26,96"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        vn::Result<std::unique_ptr<gdata::TIssueReport>> print = gdata::PrepareSpecReport(
            *dm, QString::fromLatin1(c.file), QString::fromLatin1(c.dataSet), 2,
            shipped(QString::fromLatin1(c.file)));
        ASSERT_TRUE(print.ok()) << print.error().toStdString();
        EXPECT_EQ((*print)->Report().PageCount(), 1);
        const QStringList all = texts(**print);
        for (const QString& text : c.expected)
            EXPECT_TRUE(all.contains(text)) << text.toStdString() << " in " << all.join(u'|').toStdString();
        EXPECT_TRUE(all.contains(QStringLiteral("1 из 1")));
    }
}

// An issue without a bill of materials prints its empty form; another issue's rows never show.
TEST_F(BomReportsTest, AnIssueWithoutElementsPrintsNoneOfAnothers)
{
    vn::Result<std::unique_ptr<gdata::TIssueReport>> print =
        gdata::PrepareSpecReport(*dm, QStringLiteral("BillOfMaterials_M3.fr3"), QStringLiteral("Spec_M3"), 4,
                                 shipped(QStringLiteral("BillOfMaterials_M3.fr3")));
    ASSERT_TRUE(print.ok()) << print.error().toStdString();
    EXPECT_FALSE(texts(**print).contains(QStringLiteral("Кр1")));
}

TEST_F(BomReportsTest, AMissingTemplateIsReportedByItsPath)
{
    const QString missing = folder.filePath(QStringLiteral("Spec_M9.fr3"));
    vn::Result<std::unique_ptr<gdata::TIssueReport>> print =
        gdata::PrepareSpecReport(*dm, QStringLiteral("Spec_M9.fr3"), QStringLiteral("Spec_M1"), 2, missing);
    ASSERT_FALSE(print.ok());
    EXPECT_EQ(print.error(), QStringLiteral("Файл отчета \"%1\" не найден.").arg(missing));
}

} // namespace
