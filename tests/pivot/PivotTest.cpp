/*
 * Tests the pivot code on a cube of six reports of hours. Cube holds the source rows, Slice builds
 * row and column trees over the chosen fields and sums hours for each pair of nodes, PivotModel
 * lays the visible part of the slice out as a grid, PivotView expands, collapses and asks for
 * drill-through, and writeXlsx exports the grid. The fixture puts group and person on the rows and
 * year and month on the columns, then builds the slice; the tests then expand or collapse it and
 * compare the sums with counts made by hand. ModelTesterLog collects Qt's model-tester complaints,
 * and TearDown fails any fixture test that logged one.
 */
#include "pivot/Cube.h"
#include "pivot/DrillThroughModel.h"
#include "pivot/PivotModel.h"
#include "pivot/PivotView.h"
#include "pivot/Slice.h"
#include "pivot/XlsxExport.h"
#include "support/ModelTesterLog.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>

#include <cmath>
#include <gtest/gtest.h>

namespace {

using pivot::Axis;

// One source report: four field values, in the order of the cube's fields, and the hours that are
// summed.
struct SourceRow {
    QVariant group;
    QString person;
    int year;
    int month;
    double hours;
};

// Six reports: one group without a name, two reports of the same person, month and year, lower-case surnames.
const std::vector<SourceRow> kRows = {
    {QStringLiteral("КО"), QStringLiteral("Иванов"), 2024, 1, 2.5},
    {QStringLiteral("КО"), QStringLiteral("Иванов"), 2024, 2, 1.0},
    {QStringLiteral("КО"), QStringLiteral("борисов"), 2024, 1, 3.0},
    {QStringLiteral("КО-1"), QStringLiteral("Сидоров"), 2025, 3, 4.0},
    {QStringLiteral("КО"), QStringLiteral("Иванов"), 2024, 1, 0.5},
    {QVariant(), QStringLiteral("Смирнов"), 2025, 3, 1.0},
};

class PivotTest : public ::testing::Test {
protected:
    // Each field has a code, a caption and an optional formatter; MONTH turns 1 into м1, which is
    // the caption the tests look up.
    PivotTest()
        : cube({{"GROUP", "Группа", {}},
                {"PERSON", "Пользователь", {}},
                {"YEAR", "Год", {}},
                {"MONTH", "Месяц", [](const QVariant& v) { return QStringLiteral("м%1").arg(v.toInt()); }}})
        , slice(cube)
    {
        for (const SourceRow& row : kRows) {
            const QVariant values[] = {row.group, row.person, row.year, row.month};
            // The values must follow the order of the cube's fields; the hours are the measure.
            cube.appendRow(values, row.hours);
        }
        // Fields are given by their index in the cube's list: 0 and 1 on the rows, 2 and 3 on the
        // columns.
        slice.setRowFields({0, 1});
        slice.setColumnFields({2, 3});
        slice.setMeasureCaption(QStringLiteral("Трудозатраты"));
        // The tests read the slice only after this build.
        slice.build();
    }
    // Every model a test makes runs under Qt's model tester; a broken rule of item models fails the test.
    void TearDown() override
    {
        const QStringList& complaints = vntest::ModelTesterLog::messages();
        EXPECT_TRUE(complaints.isEmpty()) << complaints.join('\n').toStdString();
    }

    // The node of the axis whose captions from the top are the path given.
    int find(Axis axis, const QStringList& path) const
    {
        // Node 0 is the root, the grand total of the axis, so an empty path returns it.
        int node = 0;
        for (const QString& caption : path) {
            int found = -1;
            for (int child : slice.children(axis, node)) {
                if (slice.caption(axis, child) == caption)
                    found = child;
            }
            // Returns -1 as soon as a level has no such caption, e.g. {"КО-1", "Иванов"}.
            if (found < 0)
                return -1;
            node = found;
        }
        return node;
    }

    std::vector<size_t> drill(const QStringList& rowPath, const QStringList& columnPath) const
    {
        return slice.drillThrough(find(Axis::Rows, rowPath), find(Axis::Columns, columnPath));
    }

    vntest::ModelTesterLog log;
    pivot::Cube cube;
    pivot::Slice slice;
};

TEST_F(PivotTest, SumsOverEveryPairOfNodes)
{
    struct Case {
        QStringList rows;
        QStringList columns;
        double sum;
    };
    // Worked sums: everything 2.5+1+3+4+0.5+1 = 12; КО 2.5+1+3+0.5 = 7; КО in 2024/м1 2.5+3+0.5 =
    // 6; the unnamed group has caption "" and 1.0 in 2025/м3; КО-1 has no report in 2024, so 0.
    const Case cases[] = {
        {{}, {}, 12.0},
        {{"КО"}, {}, 7.0},
        {{"КО", "Иванов"}, {"2024", "м1"}, 3.0},
        {{"КО", "Иванов"}, {"2024"}, 4.0},
        {{"КО"}, {"2024", "м1"}, 6.0},
        {{"КО-1"}, {"2025"}, 4.0},
        {{""}, {"2025", "м3"}, 1.0},
        {{}, {"2025"}, 5.0},
        {{"КО-1"}, {"2024"}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.rows.join('/') + " x " + c.columns.join('/')).toStdString());
        const int row = find(Axis::Rows, c.rows);
        const int column = find(Axis::Columns, c.columns);
        ASSERT_GE(row, 0);
        ASSERT_GE(column, 0);
        EXPECT_DOUBLE_EQ(slice.value(row, column), c.sum);
        // No report has zero hours, so a cell has rows exactly when its sum is not 0.
        EXPECT_EQ(slice.hasRows(row, column), c.sum != 0.0);
    }
}

TEST_F(PivotTest, ChildrenComeInOrderNullFirstTextsIgnoringCase)
{
    QStringList groups;
    for (int node : slice.children(Axis::Rows, 0))
        groups << slice.caption(Axis::Rows, node);
    // The null group comes first, with an empty caption; "борисов" before "Иванов" shows that case
    // is ignored when texts are compared.
    EXPECT_EQ(groups, QStringList({"", "КО", "КО-1"}));

    QStringList persons;
    for (int node : slice.children(Axis::Rows, find(Axis::Rows, {"КО"})))
        persons << slice.caption(Axis::Rows, node);
    EXPECT_EQ(persons, QStringList({"борисов", "Иванов"}));

    QStringList years;
    for (int node : slice.children(Axis::Columns, 0))
        years << slice.caption(Axis::Columns, node);
    EXPECT_EQ(years, QStringList({"2024", "2025"}));
}

TEST_F(PivotTest, ExpandingShowsChildrenRowsAndColumnsWithTotals)
{
    // Collapsed: the groups and the grand total; the years and the grand total.
    EXPECT_EQ(slice.visibleRows().size(), 4u);
    // Three groups plus the grand total make 4 rows, and node 0, the grand total, comes last.
    EXPECT_EQ(slice.visibleRows().back(), 0);
    ASSERT_EQ(slice.visibleColumns().size(), 3u);
    // Two years plus the grand total make 3 columns; the last one is flagged as a total.
    EXPECT_TRUE(slice.visibleColumns().back().total);

    const int ko = find(Axis::Rows, {"КО"});
    slice.setExpanded(Axis::Rows, ko, true);
    // КО's two persons are added under it: 4 + 2 = 6.
    EXPECT_EQ(slice.visibleRows().size(), 6u);
    EXPECT_EQ(slice.visibleDepth(Axis::Rows), 2);

    const int year2024 = find(Axis::Columns, {"2024"});
    slice.setExpanded(Axis::Columns, year2024, true);
    // м1, м2, 2024 total, 2025, grand total.
    ASSERT_EQ(slice.visibleColumns().size(), 5u);
    // An expanded node's subtotal follows its children: м1, м2, then the 2024 total.
    EXPECT_EQ(slice.visibleColumns()[2].node, year2024);
    EXPECT_TRUE(slice.visibleColumns()[2].total);
    const std::vector<double>& ivanov = slice.rowValues(find(Axis::Rows, {"КО", "Иванов"}));
    // Иванов: м1 is 2.5+0.5 = 3, м2 is 1, the 2024 total is 4, 2025 has nothing, and the grand
    // total is 4.
    EXPECT_DOUBLE_EQ(ivanov[0], 3.0);
    EXPECT_DOUBLE_EQ(ivanov[1], 1.0);
    EXPECT_DOUBLE_EQ(ivanov[2], 4.0);
    // rowValues gives NaN for an empty cell, while value gives 0 for it.
    EXPECT_TRUE(std::isnan(ivanov[3]));
    EXPECT_DOUBLE_EQ(ivanov[4], 4.0);

    // Collapsing a level hides its children; expanding the level again shows them as they were.
    slice.setLevelExpanded(Axis::Rows, 1, false);
    EXPECT_EQ(slice.visibleRows().size(), 4u);
    slice.setLevelExpanded(Axis::Rows, 2, true);
    // Expanding level 2 shows persons under every group: Иванов and борисов, Сидоров, Смирнов, so
    // 4 + 4.
    EXPECT_EQ(slice.visibleRows().size(), 4u + 4u);
    slice.setAllExpanded(Axis::Columns, false);
    EXPECT_EQ(slice.visibleColumns().size(), 3u);
}

TEST_F(PivotTest, DrillThroughGivesTheSourceRowsOfACell)
{
    // Drill-through gives indexes into kRows, ascending: rows 0 and 4 are Иванов's reports for
    // January 2024.
    EXPECT_EQ(drill({"КО", "Иванов"}, {"2024", "м1"}), (std::vector<size_t>{0, 4}));
    EXPECT_EQ(drill({"КО"}, {}), (std::vector<size_t>{0, 1, 2, 4}));
    EXPECT_EQ(drill({}, {"2025", "м3"}), (std::vector<size_t>{3, 5}));
    EXPECT_TRUE(drill({"КО-1"}, {"2024"}).empty());

    pivot::DrillThroughModel rows(cube, drill({"КО", "Иванов"}, {"2024", "м1"}), QStringLiteral("Часы"));
    vntest::ModelTesterLog::watch(rows);
    ASSERT_EQ(rows.rowCount(), 2);
    // The four fields plus the measure column.
    ASSERT_EQ(rows.columnCount(), 5);
    EXPECT_EQ(rows.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Часы"));
    // Column 3 is MONTH, shown through its formatter.
    EXPECT_EQ(rows.data(rows.index(0, 3)).toString(), QStringLiteral("м1"));
    // The hours appear as text with a decimal comma.
    EXPECT_EQ(rows.data(rows.index(0, 4)).toString(), QStringLiteral("2,5"));
}

TEST_F(PivotTest, ModelCellsMatchTheSlicesSumsAtEveryExpansion)
{
    pivot::PivotModel model(slice);
    vntest::ModelTesterLog::watch(model);
    // Checks both the fully collapsed and the fully expanded layout; the model is laid out again
    // after each change to the slice.
    for (bool expanded : {false, true}) {
        slice.setAllExpanded(Axis::Rows, expanded);
        slice.setAllExpanded(Axis::Columns, expanded);
        model.relayout();
        for (int r = model.headerRows(); r < model.rowCount(); ++r) {
            for (int c = model.headerColumns(); c < model.columnCount(); ++c) {
                // cell maps a grid position back to its row node and column node.
                const pivot::PivotModel::Cell cell = model.cell(r, c);
                const double sum = slice.value(cell.rowNode, cell.columnNode);
                const std::optional<double> shown = model.number(r, c);
                // A cell with no source rows shows no number at all rather than 0.
                EXPECT_EQ(shown.has_value(), slice.hasRows(cell.rowNode, cell.columnNode)) << r << "," << c;
                if (shown) {
                    EXPECT_DOUBLE_EQ(*shown, sum) << r << "," << c;
                }
            }
        }
    }
    // All expanded: 2 header columns (group, person), 3 header rows (captions, year, month).
    EXPECT_EQ(model.headerColumns(), 2);
    EXPECT_EQ(model.headerRows(), 3);
    EXPECT_EQ(model.text(0, 0), QStringLiteral("Трудозатраты"));
    EXPECT_EQ(model.text(0, 2), QStringLiteral("Год / Месяц"));
    EXPECT_EQ(model.text(2, 0), QStringLiteral("Группа"));
    EXPECT_EQ(model.text(2, 1), QStringLiteral("Пользователь"));
    // An expanded header carries ▾ before its caption, a collapsed one ▸.
    EXPECT_EQ(model.text(1, 2), QStringLiteral("▾ 2024"));
    EXPECT_EQ(model.text(2, 2), QStringLiteral("м1"));
    // The grand total row comes last, labelled Итого, and its last cell holds all 12 hours.
    EXPECT_EQ(model.text(model.rowCount() - 1, 0), QStringLiteral("Итого"));
    EXPECT_EQ(model.number(model.rowCount() - 1, model.columnCount() - 1), 12.0);
}

TEST_F(PivotTest, ViewTogglesNodesOnClickAndAsksForTheRowsOnDoubleClick)
{
    pivot::PivotModel model(slice);
    vntest::ModelTesterLog::watch(model);
    pivot::PivotView view;
    view.setModel(&model);
    QSignalSpy drilled(&view, &pivot::PivotView::drillThrough);

    // Row 2 is the first group ("", no name), row 3 "КО".
    const int koRow = model.headerRows() + 1;
    ASSERT_EQ(model.text(koRow, 0), QStringLiteral("▸ КО"));
    view.toggle(model.index(koRow, 0));
    EXPECT_EQ(model.text(koRow, 0), QStringLiteral("▾ КО"));
    EXPECT_EQ(model.text(koRow + 1, 1), QStringLiteral("борисов"));
    // A person's cell covers one header column, while the collapsed unnamed group spans both of
    // them.
    EXPECT_EQ(view.grid().columnSpan(koRow + 1, 1), 1);
    EXPECT_EQ(view.grid().columnSpan(koRow - 1, 0), 2);

    // A data cell in борисов's row emits drillThrough with the row node as its first argument.
    view.activate(model.index(koRow + 1, model.headerColumns()));
    ASSERT_EQ(drilled.count(), 1);
    EXPECT_EQ(drilled.at(0).at(0).toInt(), find(Axis::Rows, {"КО", "борисов"}));
    // A header or an empty sum asks for nothing.
    view.activate(model.index(koRow, 0));
    // The second data column is 2025, where борисов has nothing, so no signal is emitted.
    view.activate(model.index(koRow + 1, model.headerColumns() + 1));
    EXPECT_EQ(drilled.count(), 1);

    // Collapsing the level of the last header row's first cell collapses КО again.
    view.setLevelExpanded(model.index(model.headerRows() - 1, 0), false);
    EXPECT_EQ(model.text(koRow, 0), QStringLiteral("▸ КО"));
    view.collapseAllAction()->trigger();
    view.expandAllAction()->trigger();
    // Fully expanded: 3 groups, 4 persons and the grand total.
    EXPECT_EQ(model.rowCount(), model.headerRows() + 3 + 4 + 1);
}

// Runs the unzip command; an empty string on failure or after 10 seconds, which the assertions
// then reject.
QString unzipEntry(const QString& archive, const QString& entry)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, entry});
    if (!unzip.waitForFinished(10000) || unzip.exitCode() != 0)
        return {};
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

TEST_F(PivotTest, ExportWritesTheVisibleTableWithMergedHeadersAndNumbers)
{
    // Expanding 2024 gives the columns a second header level, so the export has merged headers.
    slice.setExpanded(Axis::Columns, find(Axis::Columns, {"2024"}), true);
    pivot::PivotModel model(slice);
    vntest::ModelTesterLog::watch(model);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("свод.xlsx"));
    ASSERT_TRUE(pivot::writeXlsx(model, path, QStringLiteral("Сводные результаты")).ok());
    const QString sheet = unzipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    const QString strings = unzipEntry(path, QStringLiteral("xl/sharedStrings.xml"));
    ASSERT_FALSE(sheet.isEmpty());
    EXPECT_TRUE(strings.contains(QStringLiteral("Трудозатраты")));
    // The labels without the grid's expand arrows: the sheet cannot expand anything.
    EXPECT_TRUE(strings.contains(QStringLiteral(">2024<")));
    EXPECT_FALSE(strings.contains(QStringLiteral("▾"))) << strings.toStdString();
    EXPECT_FALSE(strings.contains(QStringLiteral("▸"))) << strings.toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("<mergeCell ")));
    // Every span of the model becomes exactly one mergeCell.
    EXPECT_EQ(sheet.count(QStringLiteral("<mergeCell ")), static_cast<int>(model.spans().size()));
    // The grand total is a number in the last cell.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>12</v>")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>2.5</v>")) || sheet.contains(QStringLiteral("<v>3</v>")));

    // A path inside folders that do not exist makes writeXlsx fail.
    EXPECT_FALSE(pivot::writeXlsx(model, dir.filePath(QStringLiteral("нет/такой/папки.xlsx")), {}).ok());
}

// With no source row, only the grand total row and column remain, and its cell shows no number.
TEST(PivotEmptyTest, AnEmptyCubeShowsOnlyTheGrandTotal)
{
    pivot::Cube cube({{"A", "А", {}}, {"B", "Б", {}}});
    pivot::Slice slice(cube);
    slice.setRowFields({0});
    slice.setColumnFields({1});
    slice.build();
    vntest::ModelTesterLog log;
    pivot::PivotModel model(slice);
    vntest::ModelTesterLog::watch(model);
    EXPECT_EQ(slice.visibleRows(), std::vector<int>{0});
    EXPECT_EQ(model.rowCount(), model.headerRows() + 1);
    EXPECT_EQ(model.columnCount(), model.headerColumns() + 1);
    EXPECT_FALSE(model.number(model.headerRows(), model.headerColumns()).has_value());
    EXPECT_TRUE(slice.drillThrough(0, 0).empty());
    // The log is checked here by hand, since this test has no fixture TearDown.
    EXPECT_TRUE(log.messages().isEmpty()) << log.messages().join('\n').toStdString();
}

} // namespace
