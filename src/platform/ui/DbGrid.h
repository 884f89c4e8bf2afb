#pragma once

#include "GridColumn.h"
#include "db/DataSetTypes.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <vector>

namespace db {
class DataSet;
class DataSetModel;
} // namespace db

namespace ui {

class DbGridHeader;
class DbGridModel;
class DbGridView;
class GridSearchPanel;

// A grid over a dataset: the dataset's rows as they are in memory (nothing copied), its current row kept in step
// with the grid's both ways, columns chosen by field name.
//
//   ui::DbGrid grid(&dm.dsetIssued);
//   grid.setObjectName("dbgdIssues");
//   grid.setColumns({GridColumn::image("FK_STATUS_ID", "С", GridColumn::imagesByIndex(statusIcons, 1), 20),
//                    GridColumn::text("CH_ALBUM_S_NAME", "Наименование"), ...});
//   grid.setSearchPanelVisible(true);
//   connect(&grid, &ui::DbGrid::doubleClicked, this, &ProjDoc::openIssueFolder);
//
// A click on a title sorts by that column (again: the other way), Ctrl+click adds the column to the sort; the sort
// is the dataset's local sort, so it stays when the dataset is opened again. The search panel (shown by the
// caller, or by Ctrl+F) hides the rows whose visible text columns do not contain the typed text, through the
// dataset's local filter: while a search is typed the grid owns that filter. Read only unless told otherwise.
class DbGrid : public QWidget {
    Q_OBJECT
public:
    explicit DbGrid(QWidget* parent = nullptr);
    explicit DbGrid(db::DataSet* dataSet, QWidget* parent = nullptr);
    ~DbGrid() override;

    void setDataSet(db::DataSet* dataSet);
    db::DataSet* dataSet() const;

    // --- Columns --------------------------------------------------------------------------------------------------
    // Replaces the columns; widths and visibility come from the descriptions. Without columns every field shows.
    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const;
    int columnCount() const;
    QString fieldOfColumn(int logicalIndex) const;
    // The logical column of a field, -1 when none shows it.
    int columnOfField(QStringView field) const;
    // -1 for a field without column.
    int columnWidth(QStringView field) const;
    // A width set here (a kept layout, the caller's own) is left alone when the columns fit their contents.
    void setColumnWidth(QStringView field, int width);
    bool isColumnVisible(QStringView field) const;
    void setColumnVisible(QStringView field, bool visible);
    // The field of the last column shown, which stretches to the grid's right edge; empty without columns.
    QString lastShownField() const;
    // Every column's field (hidden ones included) in the order the user sees them.
    QStringList visualOrder() const;
    // Puts the named columns first, in this order; names without column are skipped, the rest keep their order.
    void setVisualOrder(const QStringList& fields);
    void setTitleVisible(bool visible);
    // The columns share the grid's width instead of keeping their own.
    void setColumnsFitWidth(bool fit);
    // Widens each visible column without a width set through setColumnWidth to its title and, up to a limit, its
    // text; never narrower than its description. Done by itself when the grid is first shown and when its first
    // rows arrive; the last column always takes the width left over.
    void fitColumnsToContents();

    // --- Behaviour ------------------------------------------------------------------------------------------------
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    // Drawn over the grid while it has no rows ("Элементы отсутствуют" where a window asks for it).
    void setEmptyText(const QString& text);
    QString emptyText() const;

    // --- Search ---------------------------------------------------------------------------------------------------
    void setSearchPanelVisible(bool visible);
    bool isSearchPanelVisible() const;
    // Shows the panel (until Escape when it was hidden) and puts the keyboard there; what Ctrl+F does.
    void startSearch();
    void setSearchText(const QString& text);
    QString searchText() const;

    // --- Sort -----------------------------------------------------------------------------------------------------
    // What a click on the field's title does; addToSort is Ctrl held. Reports sortMarkingChanged.
    void sortByField(const QString& field, bool addToSort);
    std::vector<db::SortField> sort() const;
    // Sorts the dataset by these fields (fields it lacks are skipped), as a kept layout does; no signal.
    void setSort(std::vector<db::SortField> fields);

    // --- Parts ----------------------------------------------------------------------------------------------------
    // The grid's current row, -1 when none.
    int currentRow() const;
    DbGridView* view() const { return m_view; }
    DbGridHeader* header() const { return m_header; }
    DbGridModel* model() const { return m_model; }
    GridSearchPanel* searchPanel() const { return m_searchPanel; }

signals:
    void doubleClicked(int row);
    void enterPressed(int row);
    // The user changed the sort by clicking a title.
    void sortMarkingChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    void connectSignals();
    void connectModel();
    void applyColumnLook();
    void followDataSet();
    void onViewRowChanged(const QModelIndex& current);
    void beginModelChange() { ++m_modelChanging; }
    void endModelChange();
    void applySearch();
    void endSearch();
    std::vector<int> searchFields() const;
    int firstVisibleColumn() const;
    void fitOnFirstRows();

    QPointer<db::DataSet> m_dataSet;
    db::DataSetModel* m_source = nullptr;
    DbGridModel* m_model = nullptr;
    DbGridView* m_view = nullptr;
    DbGridHeader* m_header = nullptr;
    GridSearchPanel* m_searchPanel = nullptr;
    std::vector<GridColumn> m_columns;
    // Upper-case fields whose width was set through setColumnWidth.
    QSet<QString> m_setWidths;
    // Fitted once shown; fitted with rows once they came.
    bool m_fittedOnShow = false;
    bool m_fittedWithRows = false;
    bool m_searchPanelWanted = false;
    bool m_searchFiltering = false;
    bool m_readOnly = true;
    int m_modelChanging = 0;
    bool m_following = false;
};

} // namespace ui
