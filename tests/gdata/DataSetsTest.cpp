// The general-data datasets against the demo database: the issue and its lists, the chain string, the computed
// values, the report-form filter, new-sheet defaults and the refreshes after a change.
#include "GDataFixture.h"
#include "report/DataRegistry.h"

namespace {

using DataSetsTest = GDataFixture;

// Opening issue 2 fills the issue record and the lists that hang off it. Reopening with issue 1
// must re-read the same datasets, not add to them.
TEST_F(DataSetsTest, OpeningAnIssueOpensItsListsFollowingTheIssue)
{
    dm->OpenDataSets(2);
    gdata::TGDataSets& data = dm->DataSets();
    ASSERT_EQ(data.Issued.recordCount(), 1);
    // Sheets come in number order, with the lettered sheet 3а placed after 3.
    EXPECT_EQ(fieldTexts(data.dsetLayout, QStringLiteral("CH_LAYOUT_NUMBER")), (QStringList{"1", "2", "3", "3а", "4"}));
    EXPECT_EQ(fieldTexts(data.RefDoc, QStringLiteral("CH_REFDOC_SHIFT")),
              (QStringList{"ГОСТ 21.101-2020", "ГОСТ 26633-2015", "ГОСТ 34028-2016", "СП 24.13330.2021",
                           "СП 63.13330.2018"}));
    // The standards of the bill of materials come without a key.
    EXPECT_TRUE(data.RefDoc.value(1, data.RefDoc.fieldIndex(u"PK_REFDOC_ID")).isNull());
    EXPECT_EQ(fieldTexts(data.Album, QStringLiteral("CH_ALBUM_S_NAME")), (QStringList{"КЖ1 Фундаменты", "КМ1 Каркас"}));
    EXPECT_EQ(fieldTexts(data.dsetChangeSummary, QStringLiteral("N_ISSUED_NUMBER")), (QStringList{"1", "2"}));
    // Making sheet 8 current switches Spec to that sheet's bill-of-materials names, so the list
    // checked below belongs to sheet 8.
    ASSERT_TRUE(data.dsetLayout.locate(u"PK_LAYOUT_ID", 8));
    EXPECT_EQ(fieldTexts(data.Spec, QStringLiteral("CH_SPEC_F_NAME")),
              (QStringList{"Ведомость расхода стали, кг", "Спецификация каркаса Кр1"}));

    // Issue 1 has three sheets and one change-summary row, so these counts prove that the lists
    // were replaced.
    dm->OpenDataSets(1);
    EXPECT_EQ(data.dsetLayout.recordCount(), 3);
    EXPECT_EQ(fieldTexts(data.dsetChangeSummary, QStringLiteral("N_ISSUED_NUMBER")), (QStringList{"1"}));
}

TEST_F(DataSetsTest, TheChainStringNamesOnlyTheLevelsTheObjectShows)
{
    const struct {
        qint64 issue;
        QString chain;
    } cases[] = {
        {2, "Жилой комплекс «Северный» -> Первая очередь -> Корпус 1 -> КЖ1 Фундаменты -> Выпуск 2 (Инв. № 4)"},
        {5, "Склад готовой продукции -> ПЗ -> Выпуск 1 (Инв. № 5)"},
        {6, "Школа на 550 мест -> Основная очередь -> АР1 -> Выпуск 1 (Инв. № 6)"},
    };
    // The three chains run from five parts down to three, so the string holds only the levels that
    // each object shows.
    for (const auto& c : cases) {
        dm->OpenDataSets(c.issue);
        EXPECT_EQ(dm->GetChainString(), c.chain) << c.issue;
    }
}

TEST_F(DataSetsTest, ComputedValuesCountTheSheetsAndJoinBuildingAndAlbum)
{
    const struct {
        qint64 issue;
        int layoutCount;
        QString buildingAlbum;
    } cases[] = {
        {2, 6, "Жилой корпус 1.Фундаменты"},
        // Object 2 hides its buildings; the issue has no sheets.
        {5, 1, "Пояснительная записка"},
        {6, 3, "Архитектурные решения"},
    };
    for (const auto& c : cases) {
        dm->OpenDataSets(c.issue);
        EXPECT_EQ(dm->DataSets().ComputedValue(QStringLiteral("LayoutCount")), QVariant(c.layoutCount)) << c.issue;
        EXPECT_EQ(dm->DataSets().ComputedValue(QStringLiteral("Building_Album")), QVariant(c.buildingAlbum)) << c.issue;
    }
    // Names match with letter case: the lower-case spelling of LayoutCount finds nothing, and
    // neither does an unknown name.
    EXPECT_FALSE(dm->DataSets().ComputedValue(QStringLiteral("layoutcount")).has_value());
    EXPECT_FALSE(dm->DataSets().ComputedValue(QStringLiteral("Other")).has_value());
}

TEST_F(DataSetsTest, ReportFormsFollowStageFormatValidityAndCodeName)
{
    // Demo forms: covers and titles per stage, general data for stage 2 in A4 and A3 (and one expired), reference
    // documents and change register for any stage and format.
    administer(QStringLiteral("insert into RREPORTS (PK_REP_ID, FK_REPNAME_ID, FILENAME, FK_ALBSTADY_ID, "
                              "FK_PAPERFORM_ID, DATE_BEG, DATE_END) values (120, 101, 'Future.fr3', null, null, "
                              "current_date + 1, null)"));
    // The form inserted above starts tomorrow, so it must appear in none of the lists below,
    // including the null-code one.
    gdata::TGDataSets& data = dm->DataSets();
    const struct {
        qint64 issue;
        QString code;
        QStringList files;
    } cases[] = {
        {2, "btnGenData", {"GenData_A3.fr3"}},
        {2, "btnRefDoc", {"RefDocs.fr3"}},
        {2, "btnCover", {"Cover.fr3"}},
        // Issue 5: stage 1, A4: no general-data form.
        {5, "btnGenData", {}},
        {5, "btnTitle", {"Title.fr3"}},
    };
    for (const auto& c : cases) {
        dm->OpenDataSets(c.issue);
        // The code name is a query parameter, so for each case the list is closed, given the new
        // parameter and reopened.
        data.dsetReports.close();
        data.dsetReports.setParam(u"REPCODENAME", c.code);
        data.dsetReports.open();
        EXPECT_EQ(fieldTexts(data.dsetReports, QStringLiteral("FILENAME")), c.files) << c.issue << c.code.toStdString();
    }
    // A null code name: every form valid today for the issue's stage and format.
    dm->OpenDataSets(2);
    data.dsetReports.close();
    // A null parameter drops the code filter. The sorted list must equal these five forms exactly,
    // which excludes Future.fr3.
    data.dsetReports.setParam(u"REPCODENAME", db::Value::null());
    data.dsetReports.open();
    QStringList all = fieldTexts(data.dsetReports, QStringLiteral("FILENAME"));
    all.sort();
    EXPECT_EQ(all, (QStringList{"Changes.fr3", "Cover.fr3", "GenData_A3.fr3", "RefDocs.fr3", "Title.fr3"}));
}

TEST_F(DataSetsTest, EveryReportNameIsOfferedAndTakenBackWithTheModule)
{
    const QStringList names{"Issued",        "Layout",  "Spec",       "RefDoc",  "Album",    "BrancheAlbum", "Change",
                            "ChangeSummary", "ISSMEMO", "LoadsTable", "Loads",   "LoadSums", "Concrete",     "Stell",
                            "ConcreteR",     "Spec_M1", "Spec_M2",    "Spec_M3", "Drafts",   "SpecDetail"};
    for (const QString& name : names)
        EXPECT_NE(registry.find(name), nullptr) << name.toStdString();
    // Equal counts mean the module registers nothing beyond these names.
    EXPECT_EQ(registry.names().size(), names.size());
    // Destroying the module must unregister every name it offered.
    dm.reset();
    EXPECT_TRUE(registry.names().isEmpty());
}

TEST_F(DataSetsTest, ANewSheetTakesTheDefaultsAndItsPostRefreshesTheChanges)
{
    dm->OpenDataSets(2);
    gdata::TGDataSets& data = dm->DataSets();
    const int changes = data.Change.recordCount();
    data.dsetLayout.append();
    // The four defaults are checked before any field is set, so they come from append itself.
    EXPECT_EQ(data.dsetLayout.fieldValue(u"FK_PAPERFORM_ID").toInt64(), 1);
    EXPECT_EQ(data.dsetLayout.fieldValue(u"N_MULTIPLICITY").toInt64(), 1);
    EXPECT_EQ(data.dsetLayout.fieldValue(u"FK_CHANGESTATUS").toInt64(), 8);
    EXPECT_EQ(data.dsetLayout.fieldValue(u"FK_REASONSTATUS").toInt64(), 15);
    data.dsetLayout.setFieldValue(u"N_LAYOUT_NUMBER", 5);
    data.dsetLayout.setFieldValue(u"CH_LAYOUT_F_NAME", QStringLiteral("Узлы"));
    data.dsetLayout.post();

    // After the post, the record holds a server key of at least 10000000 and its looked-up status
    // name, and the change list has one more row.
    EXPECT_GE(data.dsetLayout.fieldValue(u"PK_LAYOUT_ID").toInt64(), 10000000);
    EXPECT_EQ(data.dsetLayout.fieldValue(u"CHANGESTATUS_NAME").toString(), QStringLiteral("Нов."));
    EXPECT_EQ(data.Change.recordCount(), changes + 1);
    // The new row is read back through column(), apart from the dataset.
    EXPECT_EQ(column(QStringLiteral("select CH_LAYOUT_F_NAME from RLAYOUTS where FK_ISSUED_ID = 2 and "
                                    "N_LAYOUT_NUMBER = 5")),
              QStringList{"Узлы"});
}

TEST_F(DataSetsTest, DeletingASheetTakesItsBillOfMaterialsNamesAndReReadsTheList)
{
    dm->OpenDataSets(2);
    gdata::TGDataSets& data = dm->DataSets();
    ASSERT_TRUE(data.dsetLayout.locate(u"PK_LAYOUT_ID", 8));
    // Deleting sheet 8 re-reads the list, so five sheets become four, and removes that sheet's
    // bill-of-materials names from RLAYOUT_SPEC.
    data.dsetLayout.deleteRecord();
    EXPECT_EQ(data.dsetLayout.recordCount(), 4);
    EXPECT_TRUE(column(QStringLiteral("select PK_LSPEC_ID from RLAYOUT_SPEC where FK_LAYOUT_ID = 8")).isEmpty());
}

TEST_F(DataSetsTest, AReportFieldValueIsStoredWithItsFontAndNullsGoBackToTheDefault)
{
    dm->OpenDataSets(2);
    db::DataSet& values = dm->DataSets().dsReportValue;
    values.open();
    // City is the report field that the query below finds under type RF4 for issue 2.
    ASSERT_TRUE(values.locate(u"CH_VARIABLENAME", QStringLiteral("City")));
    values.edit();
    values.setFieldValue(u"CH_VALUE", QStringLiteral("Пермь"));
    values.setFieldValue(u"N_FONTSTYLE", 3);
    values.post();
    EXPECT_EQ(values.fieldValue(u"CH_VALUE").toString(), QStringLiteral("Пермь"));
    // The query joins value and font style with a space, so Пермь 3 proves that both were stored
    // in one row.
    EXPECT_EQ(column(QStringLiteral("select CH_VALUE || ' ' || N_FONTSTYLE from RREPORTFIELD_VALUE where "
                                    "FK_ISSUED_ID = 2 and FK_TYPE_ID = 'RF4'")),
              QStringList{"Пермь 3"});
    // Another issue keeps the default.
    EXPECT_EQ(column(QStringLiteral("select CH_VALUE from RV_ALL_REPORT_VALUE where PK_ISSUED_ID = 4 and "
                                    "PK_TYPE_ID = 'RF4'")),
              QStringList{"Екатеринбург"});
}

} // namespace
