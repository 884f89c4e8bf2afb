/*
 * Tests ui::DbGrid, a view over a db::DataSet from UiDatabaseTest. It covers the model's text,
 * pictures and ticks per column kind, the current row kept in step both ways, a search panel that
 * filters on the shown text of visible text columns, title clicks that sort the dataset and paint
 * marks, layout kept in and applied from a settings store by GridLayoutSettings, and column widths
 * fitted on first show. The fixture fills the docs table, opens the dataset before building the
 * grid over it, and attaches a QAbstractItemModelTester that fails fatally on any breach of the
 * model contract.
 */
#include "ui/DbGrid.h"

#include "UiDatabase.h"
#include "base/MemorySettingsStore.h"
#include "ui/DbGridHeader.h"
#include "ui/DbGridModel.h"
#include "ui/DbGridView.h"
#include "ui/GridLayoutSettings.h"
#include "ui/GridSearchPanel.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Sort = std::vector<db::SortField>;

QIcon solidIcon(Qt::GlobalColor color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

class DbGridTest : public vntest::UiDatabaseTest {
protected:
    void SetUp() override
    {
        UiDatabaseTest::SetUp();
        insertDocs(sampleDocs());
        dataSet = docsDataSet();
        dataSet->open();
        // The grid is shown and exposed before any test runs, since header positions and widths
        // used by clickTitle come from the laid-out widget.
        grid = std::make_unique<ui::DbGrid>(dataSet.get());
        grid->setObjectName(QStringLiteral("dbgdEhDocs"));
        grid->setColumns(columns());
        grid->resize(600, 300);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        // Made last so it watches the model for the whole test. Fatal mode ends the test at the
        // first breach.
        tester = std::make_unique<QAbstractItemModelTester>(grid->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    void TearDown() override
    {
        // Freed in reverse order of creation, with the tester first since it holds the grid's
        // model.
        tester.reset();
        grid.reset();
        dataSet.reset();
        UiDatabaseTest::TearDown();
    }

    static std::vector<ui::GridColumn> columns()
    {
        // imagesByIndex with base 1 maps status 1 to the first icon and 2 to the second. Status 3
        // has no icon, so that cell shows nothing. The trailing numbers are described widths.
        return {
            ui::GridColumn::image("N_STATUS", "С",
                                  ui::GridColumn::imagesByIndex({solidIcon(Qt::red), solidIcon(Qt::green)}, 1), 20),
            ui::GridColumn::text("CH_NAME", "Наименование", 150),
            ui::GridColumn::check("B_FLAG", "Прил."),
            ui::GridColumn::text("D_DATE", "Дата"),
            ui::GridColumn::text("F_SUM", "Сумма"),
            ui::GridColumn::text("ID", "Код"),
        };
    }

    // The names of the rows the grid shows, top to bottom.
    QStringList shownNames() const
    {
        QStringList names;
        // Looked up by field, so the helper still works after setColumns or a change of visual
        // order.
        const int column = grid->columnOfField(u"CH_NAME");
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            names << grid->model()->index(row, column).data().toString();
        return names;
    }

    QString currentName() const { return dataSet->fieldValue(u"CH_NAME").toString(); }

    void clickTitle(const QString& field, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QHeaderView* header = grid->header();
        const int logical = grid->columnOfField(field);
        // Clicks the middle of the section so the click lands on the title at any width. A Ctrl
        // modifier adds to the sort instead of replacing it.
        const QPoint at(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, at);
    }

    QVariant titleData(const QString& field, int role) const
    {
        return grid->model()->headerData(grid->columnOfField(field), Qt::Horizontal, role);
    }

    std::unique_ptr<db::DataSet> dataSet;
    std::unique_ptr<ui::DbGrid> grid;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(DbGridTest, ShowsTheFieldsAsFormattedText)
{
    EXPECT_EQ(grid->columnCount(), 6);
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QString("Наименование"));
    EXPECT_GE(grid->columnWidth(u"CH_NAME"), 150); // or wider, for its texts
    EXPECT_GE(grid->columnWidth(u"N_STATUS"), 20);
    const QAbstractItemModel* model = grid->model();
    // Dates and decimals as a Russian user reads them; null as nothing.
    EXPECT_EQ(model->index(0, grid->columnOfField(u"D_DATE")).data().toString(), QString("15.03.2024"));
    EXPECT_EQ(model->index(0, grid->columnOfField(u"F_SUM")).data().toString(), QString("12,50"));
    EXPECT_EQ(model->index(2, grid->columnOfField(u"D_DATE")).data().toString(), QString());
    // Tested with & because the role may also carry a vertical alignment flag.
    const int alignment = model->index(0, grid->columnOfField(u"F_SUM")).data(Qt::TextAlignmentRole).toInt();
    EXPECT_TRUE(alignment & Qt::AlignRight);
}

TEST_F(DbGridTest, ImageAndCheckColumnsShowPicturesAndTicks)
{
    const QAbstractItemModel* model = grid->model();
    const int status = grid->columnOfField(u"N_STATUS");
    const int flag = grid->columnOfField(u"B_FLAG");
    const QIcon red = qvariant_cast<QIcon>(model->index(1, status).data(Qt::DecorationRole));   // status 1
    const QIcon green = qvariant_cast<QIcon>(model->index(0, status).data(Qt::DecorationRole)); // status 2
    const QIcon none = qvariant_cast<QIcon>(model->index(2, status).data(Qt::DecorationRole));  // status 3
    EXPECT_EQ(red.pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(green.pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::green));
    EXPECT_TRUE(none.isNull());
    // Image and check columns give no display text, so only the picture or tick is drawn.
    EXPECT_FALSE(model->index(0, status).data().isValid());

    EXPECT_EQ(model->index(0, flag).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model->index(1, flag).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_FALSE(model->index(0, flag).data().isValid());
    // Read only: the tick cannot be changed.
    EXPECT_FALSE(model->flags(model->index(0, flag)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(grid->model()->setData(model->index(1, flag), Qt::Checked, Qt::CheckStateRole));

    // A column ticked for 0 (as "Создавать ссылку" is) reads the same values the other way round.
    std::vector<ui::GridColumn> inverted = columns();
    // The trailing 0, 1 make 0 the ticked value, so row 0, ticked before, now shows unticked.
    inverted[2] = ui::GridColumn::check("B_FLAG", "Ссылка", 0, 1);
    grid->setColumns(inverted);
    EXPECT_EQ(model->index(0, flag).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(model->index(1, flag).data(Qt::CheckStateRole).toInt(), Qt::Checked);
}

TEST_F(DbGridTest, EditableCheckColumnWritesItsValues)
{
    grid->setReadOnly(false);
    const int flag = grid->columnOfField(u"B_FLAG");
    const QModelIndex second = grid->model()->index(1, flag);
    ASSERT_TRUE(grid->model()->flags(second) & Qt::ItemIsUserCheckable);
    // Ticking a cell first moves the dataset to that row and starts an edit. The store sees the
    // value only after post().
    ASSERT_TRUE(grid->model()->setData(second, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(dataSet->currentRow(), 1);
    EXPECT_EQ(dataSet->state(), db::DataSet::State::Edit);
    EXPECT_EQ(dataSet->fieldValue(u"B_FLAG").toInt64(), 1);
    dataSet->post();
    EXPECT_EQ(storedValue(2, "B_FLAG").toInt64(), 1);
}

TEST_F(DbGridTest, CurrentRowFollowsBothWays)
{
    dataSet->moveTo(3);
    EXPECT_EQ(grid->currentRow(), 3);
    // Moving the view moves the dataset, so the field read afterwards belongs to the row picked in
    // the grid.
    grid->view()->setCurrentIndex(grid->model()->index(1, 1));
    EXPECT_EQ(dataSet->currentRow(), 1);
    EXPECT_EQ(currentName(), QString("ПОЯСНИТЕЛЬНАЯ схема"));

    // While the dataset's controls are off the grid stays; switching them on brings it along.
    dataSet->disableControls();
    dataSet->moveTo(4);
    EXPECT_EQ(grid->currentRow(), 1);
    dataSet->enableControls();
    EXPECT_EQ(grid->currentRow(), 4);

    // Reopening starts on the first row again, in the grid too.
    dataSet->reopen();
    EXPECT_EQ(grid->currentRow(), 0);
}

TEST_F(DbGridTest, OutlivesItsDataSet)
{
    // Windows are freed after the data modules at shut-down: a grid left without its dataset shows nothing.
    dataSet.reset();
    EXPECT_EQ(grid->model()->rowCount(), 0);
    // Search, a title click, sort() and currentRow() must all cope with no dataset: no rows, an
    // empty sort and -1.
    grid->setSearchText(QStringLiteral("план"));
    clickTitle("CH_NAME");
    EXPECT_TRUE(grid->sort().empty());
    EXPECT_EQ(grid->currentRow(), -1);
}

TEST_F(DbGridTest, SearchPanelFiltersWhileTyping)
{
    struct Case {
        const char* typed;
        QStringList shown;
    };
    // Matching ignores case, including Ё against ё, and finds the typed text anywhere inside a
    // cell's shown text. So "этаж" finds "План этажа", and "12,5" finds the sum shown as "12,50".
    const std::vector<Case> cases = {
        {"пояснит", {"Пояснительная записка", "ПОЯСНИТЕЛЬНАЯ схема"}},
        {"ЧЕРТЁЖ", {"Чертёж фасада"}},
        {"ЁЛОЧ", {"ёлочный узел"}},
        {"этаж", {"План этажа"}},
        {"15.03", {"Пояснительная записка"}}, // the date as shown
        {"12,5", {"Пояснительная записка"}},  // the sum as shown
        {"нет такого", {}},
    };
    for (const Case& c : cases) {
        grid->setSearchText(QString::fromUtf8(c.typed));
        EXPECT_EQ(shownNames(), c.shown) << c.typed;
    }
    grid->setSearchText(QString());
    EXPECT_EQ(shownNames().size(), 6);
    // Clearing the search brings all six rows back without leaving the dataset filtered.
    EXPECT_FALSE(dataSet->isFiltered());
}

TEST_F(DbGridTest, SearchLooksOnlyAtVisibleTextColumns)
{
    grid->setColumnVisible(u"D_DATE", false);
    grid->setColumnVisible(u"F_SUM", false);
    // "3" is the key of "Чертёж фасада"; the status 3 of "Ведомость" is a picture and is not searched.
    grid->setSearchText(QStringLiteral("3"));
    EXPECT_EQ(shownNames(), QStringList{"Чертёж фасада"});
    grid->setColumnVisible(u"ID", false);
    // With ID hidden, no visible text column holds a 3, so nothing is shown although the search
    // text is unchanged.
    EXPECT_EQ(shownNames(), QStringList());
    // A column shown again takes part at once: the dates with a 3 in them.
    grid->setColumnVisible(u"D_DATE", true);
    EXPECT_EQ(shownNames(), (QStringList{"Пояснительная записка", "ПОЯСНИТЕЛЬНАЯ схема", "План этажа"}));
}

TEST_F(DbGridTest, SearchKeepsTheCurrentRowInStep)
{
    grid->view()->setCurrentIndex(grid->model()->index(1, 1));
    ASSERT_EQ(currentName(), QString("ПОЯСНИТЕЛЬНАЯ схема"));
    // The current record survives a filter that keeps it.
    grid->setSearchText(QStringLiteral("пояснит"));
    EXPECT_EQ(currentName(), QString("ПОЯСНИТЕЛЬНАЯ схема"));
    EXPECT_EQ(grid->currentRow(), dataSet->currentRow());
    // A filter that drops it moves both to the first row left.
    grid->setSearchText(QStringLiteral("фасад"));
    EXPECT_EQ(currentName(), QString("Чертёж фасада"));
    EXPECT_EQ(grid->currentRow(), 0);
    // Clearing the search keeps the current record. In the full list it sits at row 2.
    grid->setSearchText(QString());
    EXPECT_EQ(currentName(), QString("Чертёж фасада"));
    EXPECT_EQ(grid->currentRow(), 2);
}

TEST_F(DbGridTest, SearchPanelIsTypedInto)
{
    // The window must be active for the key clicks and focus checks below to hold.
    grid->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
    grid->view()->setFocus();
    EXPECT_FALSE(grid->isSearchPanelVisible());

    QTest::keyClick(grid->view(), 'f', Qt::ControlModifier);
    QLineEdit* edit = grid->searchPanel()->edit();
    ASSERT_TRUE(grid->isSearchPanelVisible());
    ASSERT_TRUE(edit->hasFocus());
    vntest::typeText(edit, QStringLiteral("узел"));
    EXPECT_EQ(shownNames(), QStringList{"ёлочный узел"});

    // Escape clears the search and closes the panel it opened.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(shownNames().size(), 6);
    EXPECT_FALSE(grid->isSearchPanelVisible());
    EXPECT_TRUE(grid->view()->hasFocus());
}

TEST_F(DbGridTest, TitleClicksSortWithMarks)
{
    struct Step {
        const char* field;
        Qt::KeyboardModifiers modifiers;
        Sort expected;
    };
    // A plain click on a new field sorts by it alone, ascending, and a plain click on the sorted
    // field reverses it. A Ctrl click adds a field or reverses one already there. After step 4 the
    // sort is N_STATUS descending, then CH_NAME descending, and a plain click on CH_NAME resets it
    // to CH_NAME ascending alone.
    const std::vector<Step> steps = {
        {"N_STATUS", Qt::NoModifier, {{"N_STATUS", true}}},
        {"N_STATUS", Qt::NoModifier, {{"N_STATUS", false}}},
        {"CH_NAME", Qt::ControlModifier, {{"N_STATUS", false}, {"CH_NAME", true}}},
        {"CH_NAME", Qt::ControlModifier, {{"N_STATUS", false}, {"CH_NAME", false}}},
        {"CH_NAME", Qt::NoModifier, {{"CH_NAME", true}}},
    };
    QSignalSpy marking(grid.get(), &ui::DbGrid::sortMarkingChanged);
    for (const Step& step : steps) {
        clickTitle(QString::fromUtf8(step.field), step.modifiers);
        EXPECT_EQ(dataSet->sort(), step.expected) << step.field;
    }
    // Every click, whether it adds, reverses or resets, sends exactly one sortMarkingChanged.
    EXPECT_EQ(marking.count(), static_cast<int>(steps.size()));

    // Appending N_STATUS gives CH_NAME position 1 and N_STATUS position 2, with a count of 2. An
    // unsorted column reports position 0 and no order.
    clickTitle("N_STATUS", Qt::ControlModifier);
    EXPECT_EQ(titleData("CH_NAME", ui::DbGridModel::SortPositionRole).toInt(), 1);
    EXPECT_EQ(titleData("CH_NAME", ui::DbGridModel::SortOrderRole).toInt(), Qt::AscendingOrder);
    EXPECT_EQ(titleData("N_STATUS", ui::DbGridModel::SortPositionRole).toInt(), 2);
    EXPECT_EQ(titleData("N_STATUS", ui::DbGridModel::SortCountRole).toInt(), 2);
    EXPECT_EQ(titleData("F_SUM", ui::DbGridModel::SortPositionRole).toInt(), 0);
    EXPECT_FALSE(titleData("F_SUM", ui::DbGridModel::SortOrderRole).isValid());
    // Russian order without regard to case: ё after е, capitals among the small letters.
    EXPECT_EQ(shownNames(), (QStringList{"Ведомость", "ёлочный узел", "План этажа", "Пояснительная записка",
                                         "ПОЯСНИТЕЛЬНАЯ схема", "Чертёж фасада"}));
}

TEST_F(DbGridTest, SortMarksArePainted)
{
    const QImage unsorted = grid->header()->grab().toImage();
    grid->setSort({{"CH_NAME", true}, {"N_STATUS", false}});
    const QImage sorted = grid->header()->grab().toImage();
    ASSERT_EQ(unsorted.size(), sorted.size());
    const int logical = grid->columnOfField(u"CH_NAME");
    // Samples a band 18 pixels wide ending 4 pixels left of the section's right edge. More than 10
    // changed pixels there counts as a painted mark.
    const int right = grid->header()->sectionViewportPosition(logical) + grid->header()->sectionSize(logical) - 4;
    int changed = 0;
    for (int x = right - 18; x < right; ++x) {
        for (int y = 0; y < sorted.height(); ++y)
            changed += unsorted.pixel(x, y) != sorted.pixel(x, y);
    }
    EXPECT_GT(changed, 10);
}

TEST_F(DbGridTest, SortSurvivesReopen)
{
    clickTitle("N_STATUS");
    clickTitle("CH_NAME", Qt::ControlModifier);
    const QStringList sorted = shownNames();
    dataSet->close();
    // The sort lives in the dataset, so a close and open keeps it. The rows come back ordered by
    // status, then by name within a status, and CH_NAME keeps position 2 in the marks.
    dataSet->open();
    EXPECT_EQ(shownNames(), sorted);
    EXPECT_EQ(titleData("CH_NAME", ui::DbGridModel::SortPositionRole).toInt(), 2);
    EXPECT_EQ(sorted, (QStringList{"План этажа", "ПОЯСНИТЕЛЬНАЯ схема", "ёлочный узел", "Пояснительная записка",
                                   "Ведомость", "Чертёж фасада"}));
}

TEST_F(DbGridTest, LayoutIsKeptAndApplied)
{
    grid->setColumnWidth(u"CH_NAME", 211);
    grid->setColumnWidth(u"D_DATE", 77);
    grid->setColumnVisible(u"F_SUM", false);
    grid->setVisualOrder({"CH_NAME", "ID"});
    grid->setSort({{"N_STATUS", true}, {"CH_NAME", false}});

    vn::MemorySettingsStore store;
    // Entries go in section "Grids". A width key is the grid name, the field and "Width", and the
    // others are the grid name with a suffix. Lists are joined with ';' and directions written
    // True or False. With F_SUM hidden, D_DATE is the last shown column, so its width is not kept.
    // The visual order puts CH_NAME and ID first and the rest in their earlier order.
    ui::GridLayoutSettings::keep(*grid, store);
    const QString section = QStringLiteral("Grids");
    EXPECT_EQ(store.text(section, "dbgdEhDocsCH_NAMEWidth"), QString("211"));
    EXPECT_EQ(store.text(section, "dbgdEhDocsB_FLAGWidth"), QString::number(grid->columnWidth(u"B_FLAG")));
    // The last one shown stretches: its width is what the others leave, no choice worth keeping.
    EXPECT_EQ(grid->lastShownField(), QString("D_DATE"));
    EXPECT_FALSE(store.contains(section, "dbgdEhDocsD_DATEWidth"));
    EXPECT_FALSE(store.contains(section, "dbgdEhDocsF_SUMWidth")); // hidden columns keep their earlier width
    EXPECT_EQ(store.text(section, "dbgdEhDocs.SortedFieldsName"), QString("N_STATUS;CH_NAME"));
    EXPECT_EQ(store.text(section, "dbgdEhDocs.SortedFieldsDir"), QString("True;False"));
    EXPECT_EQ(store.text(section, "dbgdEhDocs.ColumnOrder"), QString("CH_NAME;ID;N_STATUS;B_FLAG;D_DATE;F_SUM"));
    EXPECT_EQ(store.text(section, "dbgdEhDocs.HiddenColumns"), QString("F_SUM"));

    // Another window over a fresh dataset gets the same layout back.
    std::unique_ptr<db::DataSet> other = docsDataSet();
    ui::DbGrid again(other.get());
    again.setObjectName(QStringLiteral("dbgdEhDocs"));
    again.setColumns(columns());
    // The layout is applied before the dataset opens. With CH_NAME descending, "ПОЯСНИТЕЛЬНАЯ
    // схема" sorts before "План этажа" within status 1, so it is the first row the opened dataset
    // lands on.
    ui::GridLayoutSettings::apply(again, store);
    other->open();
    EXPECT_EQ(again.columnWidth(u"CH_NAME"), 211);
    EXPECT_EQ(again.columnWidth(u"B_FLAG"), grid->columnWidth(u"B_FLAG"));
    EXPECT_FALSE(again.isColumnVisible(u"F_SUM"));
    EXPECT_TRUE(again.isColumnVisible(u"ID"));
    EXPECT_EQ(again.visualOrder(), grid->visualOrder());
    EXPECT_EQ(other->sort(), (Sort{{"N_STATUS", true}, {"CH_NAME", false}}));
    EXPECT_EQ(other->fieldValue(u"CH_NAME").toString(), QString("ПОЯСНИТЕЛЬНАЯ схема"));
}

TEST_F(DbGridTest, LayoutNamesAndBadValues)
{
    vn::MemorySettingsStore store;
    const QString section = QStringLiteral("Grids");
    // A name given by the caller is an entry of its own, apart from the grid's object name.
    grid->setColumnWidth(u"CH_NAME", 180);
    // The name passed in replaces the object name in every key.
    ui::GridLayoutSettings::keep(*grid, store, QStringLiteral("ehgdListORG"));
    EXPECT_EQ(store.text(section, "ehgdListORGCH_NAMEWidth"), QString("180"));
    EXPECT_FALSE(store.contains(section, "dbgdEhDocsCH_NAMEWidth"));
    // An unsorted grid keeps empty sort texts, and applying them leaves the sort alone.
    EXPECT_EQ(store.text(section, "ehgdListORG.SortedFieldsName", "x"), QString());
    grid->setSort({{"ID", false}});
    ui::GridLayoutSettings::apply(*grid, store, QStringLiteral("ehgdListORG"));
    EXPECT_EQ(dataSet->sort(), (Sort{{"ID", false}}));

    // A width that is no number and a sort field the dataset lacks change nothing and raise nothing.
    store.setValue(section, "dbgdEhDocsCH_NAMEWidth", "wide");
    store.setValue(section, "dbgdEhDocs.SortedFieldsName", "NO_SUCH;N_STATUS");
    store.setValue(section, "dbgdEhDocs.SortedFieldsDir", "True;False");
    // Directions pair with names by position before the unknown field is dropped. N_STATUS
    // therefore takes "False" and sorts descending, putting the status 3 row "Ведомость" first.
    // The width "wide" leaves 180 in place.
    ui::GridLayoutSettings::apply(*grid, store);
    EXPECT_EQ(grid->columnWidth(u"CH_NAME"), 180);
    EXPECT_EQ(shownNames().first(), QString("Ведомость"));
    EXPECT_EQ(titleData("N_STATUS", ui::DbGridModel::SortOrderRole).toInt(), Qt::DescendingOrder);
}

TEST_F(DbGridTest, EmptyListShowsItsText)
{
    const auto viewportImage = [this] { return grid->view()->viewport()->grab().toImage(); };

    // With rows the text is not drawn.
    const QImage rowsPlain = viewportImage();
    grid->setEmptyText(QStringLiteral("Элементы отсутствуют"));
    // With rows present, setting the empty text changes no pixel.
    EXPECT_EQ(viewportImage(), rowsPlain);

    grid->setSearchText(QStringLiteral("нет такого"));
    ASSERT_EQ(grid->model()->rowCount(), 0);
    const QImage emptyWithText = viewportImage();
    grid->setEmptyText(QString());
    const QImage emptyPlain = viewportImage();
    // With no rows the text is drawn, so removing it changes the picture.
    EXPECT_NE(emptyWithText, emptyPlain);
    EXPECT_EQ(grid->emptyText(), QString());
}

// Columns described narrower than their titles or texts; a long name that must not take the whole grid.
class DbGridFitTest : public DbGridTest {
protected:
    void SetUp() override
    {
        DbGridTest::SetUp();
        // The extra row's name of 100 characters is what the name column must not grow to fit.
        insertDocs({{7, QString(100, QChar(u'Ш')), 1, 0, QDate(2020, 1, 1), "1.00", 10}});
        fitted = docsDataSet();
        fittedGrid = std::make_unique<ui::DbGrid>(fitted.get());
        // Each described width here is narrower than its title or texts, except N_STATUS at 90.
        fittedGrid->setColumns({ui::GridColumn::text("ID", "Код документа", 10),
                                ui::GridColumn::text("CH_NAME", "Наименование", 30),
                                ui::GridColumn::text("D_DATE", "Дата", 25), ui::GridColumn::text("N_STATUS", "С", 90),
                                ui::GridColumn::text("F_SUM", "Сумма", 10)});
        fittedGrid->resize(1200, 300);
    }

    void TearDown() override
    {
        fittedGrid.reset();
        fitted.reset();
        DbGridTest::TearDown();
    }

    void showFitted()
    {
        fittedGrid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fittedGrid.get()));
    }

    int width(const char* field) const { return fittedGrid->columnWidth(QString::fromLatin1(field)); }
    int titleWidth(const char* field) const
    {
        return fittedGrid->header()->sectionSizeHint(fittedGrid->columnOfField(QString::fromLatin1(field)));
    }
    int textWidth(const QString& text) const { return fittedGrid->view()->fontMetrics().horizontalAdvance(text); }

    std::unique_ptr<db::DataSet> fitted;
    std::unique_ptr<ui::DbGrid> fittedGrid;
};

TEST_F(DbGridFitTest, ColumnsFitTitlesAndTextsWhenFirstShown)
{
    // Opened before show, so the fit at first show already sees the rows.
    fitted->open();
    fittedGrid->setColumnWidth(u"D_DATE", 25); // a kept width
    showFitted();

    EXPECT_GE(width("ID"), titleWidth("ID"));
    EXPECT_GE(width("CH_NAME"), textWidth(QStringLiteral("Пояснительная записка")));
    EXPECT_LT(width("CH_NAME"), textWidth(QString(100, QChar(u'Ш')))); // bounded
    EXPECT_EQ(width("D_DATE"), 25);
    EXPECT_EQ(width("N_STATUS"), 90); // wider than its text: the description holds
}

TEST_F(DbGridFitTest, LastColumnTakesTheWidthLeft)
{
    fitted->open();
    showFitted();
    int used = 0;
    for (const char* field : {"ID", "CH_NAME", "D_DATE", "N_STATUS", "F_SUM"})
        used += width(field);
    EXPECT_GT(width("F_SUM"), titleWidth("F_SUM"));
    // The last shown column takes what the others leave, so together they fill the viewport
    // exactly.
    EXPECT_EQ(used, fittedGrid->view()->viewport()->width());

    // The last shown column is the one that stretches, also when the last one is hidden.
    fittedGrid->setColumnVisible(u"F_SUM", false);
    EXPECT_EQ(width("ID") + width("CH_NAME") + width("D_DATE") + width("N_STATUS"),
              fittedGrid->view()->viewport()->width());

    // Without room left it keeps its own width and the grid scrolls.
    fittedGrid->resize(200, 300);
    // Lets the resize reach the header's layout before the widths are read.
    QCoreApplication::processEvents();
    EXPECT_GE(width("N_STATUS"), 90);
}

TEST_F(DbGridFitTest, ListOpenedAfterShowFitsWhenItsRowsCome)
{
    showFitted();
    const int titleOnly = width("CH_NAME");
    EXPECT_GE(titleOnly, titleWidth("CH_NAME"));
    // Opening the dataset after the first show fits the columns again once the rows come, growing
    // CH_NAME beyond its title-only width.
    fitted->open();
    EXPECT_GE(width("CH_NAME"), textWidth(QStringLiteral("Пояснительная записка")));
    EXPECT_GT(width("CH_NAME"), titleOnly);

    // Once fitted, reopening keeps what the user made of the widths.
    fittedGrid->header()->resizeSection(fittedGrid->columnOfField(u"CH_NAME"), 60);
    // Once the columns are fitted, a close and open does not refit them, so the 60 set through the
    // header stays.
    fitted->close();
    fitted->open();
    EXPECT_EQ(width("CH_NAME"), 60);
}

TEST_F(DbGridTest, DoubleClickAndEnterReportTheRow)
{
    QSignalSpy doubleClicked(grid.get(), &ui::DbGrid::doubleClicked);
    QSignalSpy entered(grid.get(), &ui::DbGrid::enterPressed);

    const QRect cell = grid->view()->visualRect(grid->model()->index(2, 1));
    // What a double click sends: a click, then the double-click press and its release.
    QWidget* viewport = grid->view()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, cell.center());
    ASSERT_EQ(doubleClicked.count(), 1);
    // The signal carries the row clicked, and the click also moves the dataset there.
    EXPECT_EQ(doubleClicked.at(0).at(0).toInt(), 2);
    EXPECT_EQ(dataSet->currentRow(), 2);

    dataSet->moveTo(4);
    // Enter reports the dataset's current row, here 4, set by moveTo without touching the view.
    QTest::keyClick(grid->view(), Qt::Key_Return);
    ASSERT_EQ(entered.count(), 1);
    EXPECT_EQ(entered.at(0).at(0).toInt(), 4);
}

} // namespace
