// The kept layouts of grids, folder lists and controls, in the pairs of the settings and through a save into the next
// run.
#include "session/LayoutStore.h"

#include "LocalSettingsFixture.h"
#include "session/ShellListLayout.h"
#include "ui/ShellListView.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using sessiontest::TSettings;

class LayoutStoreTest : public sessiontest::LocalSettingsTest {};

// --- grid layouts --------------------------------------------------------------------------------------------------

session::TGridLayout objectGrid()
{
    // Two visible columns with widths, one hidden and one visible at width 0, so Keep can be
    // checked for which columns it stores.
    session::TGridLayout grid;
    grid.name = QStringLiteral("dbgdEhObject");
    grid.columns = {{QStringLiteral("CH_OBJECT_S_NAME"), 120, true},
                    {QStringLiteral("CH_OBJECT_F_NAME"), 300, true},
                    {QStringLiteral("HIDDEN_COL"), 80, false},
                    {QStringLiteral("ZERO_COL"), 0, true}};
    return grid;
}

TEST_F(LayoutStoreTest, GridColumnsKeepTheirWidthsUnderGridAndFieldName)
{
    const auto settings = run();
    session::TGridLayout grid = objectGrid();
    settings->Layouts().Keep(grid);

    // The key is the grid name, the field name and "Width" run together with no separator.
    EXPECT_EQ(settings->pair(QStringLiteral("Grids"), QStringLiteral("dbgdEhObjectCH_OBJECT_S_NAMEWidth")),
              QStringLiteral("120"));
    struct Case {
        QString field;
        int startWidth;
        int applied;
    };
    // Every column starts at startWidth. Kept widths 120 and 300 replace 50, the hidden and the
    // zero-width columns were not kept so 50 stays, and NEW_COL keeps its 64.
    const Case cases[] = {
        {QStringLiteral("CH_OBJECT_S_NAME"), 50, 120}, {QStringLiteral("CH_OBJECT_F_NAME"), 50, 300},
        {QStringLiteral("HIDDEN_COL"), 50, 50}, // a hidden column is not kept
        {QStringLiteral("ZERO_COL"), 50, 50},   // nor a collapsed one
        {QStringLiteral("NEW_COL"), 64, 64},    // nothing kept: the current width
    };
    session::TGridLayout fresh;
    fresh.name = grid.name;
    for (const Case& c : cases)
        fresh.columns.append({c.field, c.startWidth, true});
    settings->Layouts().Apply(fresh);
    // The cases are indexed in step with fresh.columns because the columns were appended in case
    // order.
    for (qsizetype i = 0; i < fresh.columns.size(); ++i)
        EXPECT_EQ(fresh.columns.at(i).width, cases[i].applied) << cases[i].field.toStdString();
}

// An earlier run saves 120 and 300. This run keeps column 0 hidden at 10 and column 1 at width 0.
// Neither replaces the kept width, so Apply gives back 120 and 300.
TEST_F(LayoutStoreTest, HiddenColumnsKeepTheWidthOfAnEarlierRun)
{
    {
        const auto settings = run();
        settings->Layouts().Keep(objectGrid());
        ASSERT_TRUE(settings->Save().ok());
    }
    const auto settings = run();
    session::TGridLayout grid = objectGrid();
    grid.columns[0].visible = false;
    grid.columns[0].width = 10;
    grid.columns[1].width = 0;
    settings->Layouts().Keep(grid);
    // Set to 1 so the checks prove that Apply wrote the widths.
    grid.columns[0].width = 1;
    grid.columns[1].width = 1;
    settings->Layouts().Apply(grid);
    EXPECT_EQ(grid.columns[0].width, 120);
    EXPECT_EQ(grid.columns[1].width, 300);
}

// The same grid kept under the name "ObjectsOfIssue" is a separate entry: the component's entry
// keeps 120 while the caller's keeps 77.
TEST_F(LayoutStoreTest, AGridNameGivenByTheCallerIsAnEntryOfItsOwn)
{
    const auto settings = run();
    session::TGridLayout grid = objectGrid();
    settings->Layouts().Keep(grid);
    grid.columns[0].width = 77;
    settings->Layouts().Keep(grid, QStringLiteral("ObjectsOfIssue"));

    session::TGridLayout byComponent = objectGrid();
    session::TGridLayout byCaller = objectGrid();
    byComponent.columns[0].width = byCaller.columns[0].width = 1;
    settings->Layouts().Apply(byComponent);
    settings->Layouts().Apply(byCaller, QStringLiteral("ObjectsOfIssue"));
    EXPECT_EQ(byComponent.columns[0].width, 120);
    EXPECT_EQ(byCaller.columns[0].width, 77);
}

// The sort is saved as field names joined by ';' and directions as True/False; the next run
// restores each as a name with an optional ascending flag.
TEST_F(LayoutStoreTest, GridSortIsKeptAsNamesAndDirections)
{
    {
        const auto settings = run();
        session::TGridLayout grid = objectGrid();
        grid.sortFields = {{QStringLiteral("CH_OBJECT_S_NAME"), true}, {QStringLiteral("D_DATE"), false}};
        settings->Layouts().Keep(grid);
        ASSERT_TRUE(settings->Save().ok());
    }
    EXPECT_EQ(stored(QStringLiteral("Grids"), QStringLiteral("dbgdEhObject.SortedFieldsName")),
              QStringLiteral("CH_OBJECT_S_NAME;D_DATE"));
    EXPECT_EQ(stored(QStringLiteral("Grids"), QStringLiteral("dbgdEhObject.SortedFieldsDir")),
              QStringLiteral("True;False"));

    const auto settings = run();
    session::TGridLayout grid = objectGrid();
    settings->Layouts().Apply(grid);
    ASSERT_EQ(grid.sortFields.size(), 2);
    EXPECT_EQ(grid.sortFields[0].fieldName, QStringLiteral("CH_OBJECT_S_NAME"));
    EXPECT_EQ(grid.sortFields[0].ascending, std::optional<bool>(true));
    EXPECT_EQ(grid.sortFields[1].fieldName, QStringLiteral("D_DATE"));
    EXPECT_EQ(grid.sortFields[1].ascending, std::optional<bool>(false));
}

// Empty names keep the grid's own sort. Directions fewer than names leave the rest unset. A
// direction other than True, False or 1 is unset, as "maybe" shows, and "1" reads as true. In
// "A;;B" the empty name is dropped, yet B takes the direction at its own position:
// "True;True;False" gives B false.
TEST_F(LayoutStoreTest, KeptSortTextsApplyByTheseRules)
{
    struct Case {
        const char* names;
        const char* directions;
        QList<session::TGridSortField> expected; // empty: the grid's own sort stays
    };
    const QList<session::TGridSortField> own = {{QStringLiteral("OWN"), true}};
    const Case cases[] = {
        {"", "", {}},
        {"A", "", {{QStringLiteral("A"), std::nullopt}}},
        {"A;B", "False", {{QStringLiteral("A"), false}, {QStringLiteral("B"), std::nullopt}}},
        {"A;B", "maybe;1", {{QStringLiteral("A"), std::nullopt}, {QStringLiteral("B"), true}}},
        {"A;;B", "True;True;False", {{QStringLiteral("A"), true}, {QStringLiteral("B"), false}}},
    };
    const auto settings = run();
    for (const Case& c : cases) {
        settings->SetSettingValue(QStringLiteral("Grids"), QStringLiteral("g.SortedFieldsName"),
                                  QString::fromUtf8(c.names));
        settings->SetSettingValue(QStringLiteral("Grids"), QStringLiteral("g.SortedFieldsDir"),
                                  QString::fromUtf8(c.directions));
        session::TGridLayout grid;
        grid.sortFields = own;
        settings->Layouts().Apply(grid, QStringLiteral("g"));
        const QList<session::TGridSortField> expected = c.expected.isEmpty() ? own : c.expected;
        ASSERT_EQ(grid.sortFields.size(), expected.size()) << c.names << " / " << c.directions;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(grid.sortFields[i].fieldName, expected[i].fieldName) << c.names;
            EXPECT_EQ(grid.sortFields[i].ascending, expected[i].ascending) << c.names << " / " << c.directions;
        }
    }
}

// A grid without a data source keeps no sort: the names pair is absent in memory and nothing is
// saved to the file.
TEST_F(LayoutStoreTest, AGridWithoutDataKeepsNoSort)
{
    const auto settings = run();
    session::TGridLayout grid = objectGrid();
    grid.hasDataSource = false;
    grid.sortFields = {{QStringLiteral("X"), true}};
    settings->Layouts().Keep(grid);
    EXPECT_EQ(settings->pair(QStringLiteral("Grids"), QStringLiteral("dbgdEhObject.SortedFieldsName")),
              QStringLiteral("<none>"));
    ASSERT_TRUE(settings->Save().ok());
    EXPECT_EQ(stored(QStringLiteral("Grids"), QStringLiteral("dbgdEhObject.SortedFieldsName")), std::nullopt);
}

// --- folder lists and controls -------------------------------------------------------------------------------------

TEST_F(LayoutStoreTest, FolderListsKeepTheirViewAndColumnWidths)
{
    const auto settings = run();
    session::TListViewLayout list{QStringLiteral("lvIssueFolder"),
                                  session::vsReport,
                                  {{QStringLiteral("Имя"), 200}, {QStringLiteral("Размер"), 80}}};
    settings->Layouts().Keep(list);
    // KeepListViewColumn stores one column's width by its caption, so 250 replaces 200.
    // ListViewColumnWidth returns the kept width, or the given default for a caption never kept
    // ("Тип" gives 33).
    settings->Layouts().KeepListViewColumn(list, {QStringLiteral("Имя"), 250});
    EXPECT_EQ(settings->Layouts().ListViewColumnWidth(list, QStringLiteral("Имя"), 1), 250);
    EXPECT_EQ(settings->Layouts().ListViewColumnWidth(list, QStringLiteral("Тип"), 33), 33);

    struct Case {
        int keptStyle;
        int expectedNameWidth;
    };
    // The kept view style always applies. The kept name width 250 applies only when the kept style
    // is vsReport; in vsList the name keeps its current 10.
    for (const Case c : {Case{session::vsReport, 250}, Case{session::vsList, 10}}) {
        list.viewStyle = c.keptStyle;
        settings->Layouts().Keep(list);
        session::TListViewLayout shown{
            list.name, session::vsIcon, {{QStringLiteral("Имя"), 10}, {QStringLiteral("Размер"), 20}}};
        settings->Layouts().Apply(shown);
        EXPECT_EQ(shown.viewStyle, c.keptStyle);
        EXPECT_EQ(shown.columns[0].width, c.expectedNameWidth) << "widths apply in report style only";
        EXPECT_EQ(shown.columns[1].width, 20) << "a column never resized keeps its width";
    }
}

// For a ShellListView, Keep stores the view style as "3", and the column width goes under
// "lvDocs.<header caption>.Width". Apply restores 123 and leaves that column resizable by the
// user.
TEST_F(LayoutStoreTest, FolderListWidgetsKeepTheColumnTheUserResized)
{
    QTemporaryDir folder;
    const auto settings = run();
    ui::ShellListView list;
    list.setObjectName(QStringLiteral("lvDocs"));
    list.setRoot(folder.path());
    ASSERT_GE(list.header()->count(), 2);
    const QString caption = list.model()->headerData(1, Qt::Horizontal).toString();
    list.setColumnWidth(1, 123);
    settings->Layouts().Keep(list);
    settings->Layouts().KeepListViewColumn(list, 1);
    EXPECT_EQ(settings->pair(QStringLiteral("ListViews"), QStringLiteral("lvDocs.ViewStyle")), QStringLiteral("3"));
    EXPECT_EQ(
        settings->pair(QStringLiteral("ListViews"), QStringLiteral("lvDocs.") + caption + QStringLiteral(".Width")),
        QStringLiteral("123"));

    list.setColumnWidth(1, 50);
    settings->Layouts().Apply(list);
    EXPECT_EQ(list.columnWidth(1), 123);
    EXPECT_EQ(list.header()->sectionResizeMode(1), QHeaderView::Interactive);
}

// A kept layout sets the widths of size, type and date; the name still takes the width they leave, whatever width it
// had when the layout was kept, in the folder pane of either screen (about 640 pixels at 1366, 1100 at 1920).
TEST_F(LayoutStoreTest, AKeptFolderListLayoutLeavesTheFreeWidthToTheName)
{
    QTemporaryDir folder;
    const auto settings = run();
    // At both pane widths, a layout taken with LayoutOf has its name column cut to 100 and column
    // 1 set to 90. After Apply, column 1 is 90, the name column stretches, and its width equals
    // the viewport width less the visible other columns. For example, it stays above 200 even at
    // 640.
    for (const int paneWidth : {640, 1100}) {
        SCOPED_TRACE(paneWidth);
        ui::ShellListView list;
        list.setObjectName(QStringLiteral("lvDocs"));
        list.setRoot(folder.path());
        list.resize(paneWidth, 300);
        list.show();
        // As kept by an earlier run whose name column was cut to 100 pixels.
        session::TListViewLayout kept = session::LayoutOf(list);
        kept.columns[0].width = 100;
        kept.columns[1].width = 90;
        settings->Layouts().Keep(kept);
        for (const session::TListViewColumnLayout& column : kept.columns)
            settings->Layouts().KeepListViewColumn(kept, column);
        settings->Layouts().Apply(list);
        QApplication::processEvents();
        QHeaderView* header = list.header();
        EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Stretch);
        EXPECT_EQ(list.columnWidth(1), 90);
        int others = 0;
        for (int column = 1; column < header->count(); ++column)
            others += header->isSectionHidden(column) ? 0 : header->sectionSize(column);
        EXPECT_EQ(list.columnWidth(0), list.viewport()->width() - others) << "the name leaves room unused";
        EXPECT_GT(list.columnWidth(0), 200);
    }
}

// Bounds kept with an empty second argument are applied one by one. Left, top and width come from
// the kept pairs, and the height stays 4 because its pair "x" does not parse. No window state is
// stored for a nullopt state.
TEST_F(LayoutStoreTest, ControlBoundsApplyInOrderAndFallBackOneByOne)
{
    const auto settings = run();
    settings->Layouts().Keep(session::TControlBounds{QStringLiteral("pnlLeft"), QRect(5, 6, 70, 80), std::nullopt},
                             QString());
    settings->SetSettingValue(QStringLiteral("Controls"), QStringLiteral("pnlLeft.Height"), QStringLiteral("x"));
    session::TControlBounds panel{QStringLiteral("pnlLeft"), QRect(1, 2, 3, 4), std::nullopt};
    settings->Layouts().Apply(panel, QString());
    EXPECT_EQ(panel.geometry, QRect(5, 6, 70, 4)) << "a bad value keeps the current one";
    EXPECT_EQ(settings->pair(QStringLiteral("Controls"), QStringLiteral("pnlLeft.WindowState")),
              QStringLiteral("<none>"));
    EXPECT_FALSE(panel.windowState.has_value());
}

// Keep stores a window's bounds and state "0". After the state pair is set to "2", Apply restores
// the bounds and the window comes out maximized.
TEST_F(LayoutStoreTest, WindowsKeepBoundsAndState)
{
    const auto settings = run();
    QWidget window;
    window.setObjectName(QStringLiteral("frmSettings"));
    window.setGeometry(40, 50, 300, 200);
    settings->Layouts().Keep(window);
    EXPECT_EQ(settings->pair(QStringLiteral("Controls"), QStringLiteral("frmSettings.WindowState")),
              QStringLiteral("0"));
    settings->SetSettingValue(QStringLiteral("Controls"), QStringLiteral("frmSettings.WindowState"),
                              QStringLiteral("2"));

    QWidget again;
    again.setObjectName(QStringLiteral("frmSettings"));
    again.setGeometry(0, 0, 10, 10);
    settings->Layouts().Apply(again);
    EXPECT_EQ(again.geometry(), QRect(40, 50, 300, 200));
    EXPECT_TRUE(again.windowState() & Qt::WindowMaximized);

    // Kept sizes alone leave a window to be centred over its parent when it is first shown.
    QWidget parent;
    parent.setGeometry(100, 80, 600, 500);
    parent.show();
    QDialog dialog(&parent);
    dialog.setObjectName(QStringLiteral("frmEdit"));
    settings->SetSettingValue(QStringLiteral("Controls"), QStringLiteral("frmEdit.Width"), QStringLiteral("320"));
    settings->SetSettingValue(QStringLiteral("Controls"), QStringLiteral("frmEdit.Height"), QStringLiteral("240"));
    settings->Layouts().Apply(dialog);
    dialog.show();
    EXPECT_EQ(dialog.size(), QSize(320, 240));
    EXPECT_LE((dialog.frameGeometry().center() - parent.frameGeometry().center()).manhattanLength(), 2);

    // A child kept under the name "pnlChild" stores its left from its geometry but no window
    // state.
    QWidget child(&again);
    child.setGeometry(1, 1, 5, 5);
    settings->Layouts().Keep(child, QStringLiteral("pnlChild"));
    EXPECT_EQ(settings->pair(QStringLiteral("Controls"), QStringLiteral("pnlChild.Left")), QStringLiteral("1"));
    EXPECT_EQ(settings->pair(QStringLiteral("Controls"), QStringLiteral("pnlChild.WindowState")),
              QStringLiteral("<none>"))
        << "only windows have a state";
}

} // namespace
