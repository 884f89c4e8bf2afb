/*
 * Shows a db::DataSet in a table view through a DataSetModel wrapped by a DbGridModel, with a
 * sorting header and a search panel above. The dataset's current row and the view's current row
 * follow each other. afterScroll moves the selection, and a new current index moves the dataset.
 * m_following keeps the two directions from echoing each other, and the m_modelChanging count
 * keeps them idle while the model changes. Search and sort go to the dataset's own filter and sort
 * through runAction. Column descriptions are kept without a model and applied once a dataset
 * arrives.
 */
#include "DbGrid.h"

#include "ActionBoundary.h"
#include "DbGridHeader.h"
#include "DbGridModel.h"
#include "DbGridView.h"
#include "GridSearchPanel.h"
#include "db/DataSet.h"
#include "db/DataSetModel.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {

// A plain click sorts by the column alone (a second click the other way); Ctrl+click adds the column to the sort
// or turns its direction when it is in the sort already.
std::vector<db::SortField> nextSort(std::vector<db::SortField> sort, const QString& field, bool addToSort)
{
    // Fields match without regard to case, so "name" finds a sort entry for "NAME".
    const auto same = [&field](const db::SortField& f) { return f.field.compare(field, Qt::CaseInsensitive) == 0; };
    const auto found = std::find_if(sort.begin(), sort.end(), same);
    if (addToSort) {
        if (found != sort.end())
            found->ascending = !found->ascending;
        else
            sort.push_back({field, true});
        return sort;
    }
    // Starting from sort [A asc], a plain click on A gives [A desc] and a click on B gives [B
    // asc], while Ctrl+click on B gives [A asc, B asc].
    const bool ascending = found == sort.end() || !found->ascending;
    return {{field, ascending}};
}

// A column fitted to its text grows no wider than this: a long name is better cut than pushing the rest away.
constexpr int kMaxFittedWidth = 400;

} // namespace

// setupUi comes first because connectSignals needs the widgets it makes.
DbGrid::DbGrid(QWidget* parent)
    : QWidget(parent)
{
    setupUi();
    connectSignals();
}

// Delegates first, so the widgets exist when the dataset is set.
DbGrid::DbGrid(db::DataSet* dataSet, QWidget* parent)
    : DbGrid(parent)
{
    setDataSet(dataSet);
}

DbGrid::~DbGrid() = default;

db::DataSet* DbGrid::dataSet() const
{
    return m_dataSet;
}

void DbGrid::setupUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The panel starts hidden and appears through startSearch or setSearchPanelVisible.
    m_searchPanel = new GridSearchPanel(this);
    m_searchPanel->hide();
    m_view = new DbGridView(this);
    m_view->setObjectName(QStringLiteral("gridView"));
    m_header = new DbGridHeader(m_view);
    m_header->setObjectName(QStringLiteral("gridHeader"));
    m_view->setHorizontalHeader(m_header);
    // The last section takes whatever width the other columns leave.
    m_header->setStretchLastSection(true);
    layout->addWidget(m_searchPanel);
    layout->addWidget(m_view, 1);
    // Focusing the grid puts the keyboard in the view.
    setFocusProxy(m_view);
}

void DbGrid::connectSignals()
{
    // The header's logical index becomes a field name before sorting; an index without a field
    // gives an empty name, which sortByField ignores.
    connect(m_header, &DbGridHeader::sortClicked, this,
            [this](int logicalIndex, bool add) { sortByField(fieldOfColumn(logicalIndex), add); });
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit doubleClicked(index.row());
    });
    // The row is -1 when the view has no current index.
    connect(m_view, &DbGridView::enterPressed, this, [this] { emit enterPressed(currentRow()); });
    connect(m_searchPanel, &GridSearchPanel::textChanged, this, &DbGrid::applySearch);
    connect(m_searchPanel, &GridSearchPanel::escapePressed, this, &DbGrid::endSearch);
    connect(m_searchPanel, &GridSearchPanel::leaveRequested, m_view, [this] { m_view->setFocus(); });
    // WidgetWithChildrenShortcut makes Ctrl+F act only while the focus is inside this grid, so
    // several grids in one window do not collide.
    auto* find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, &DbGrid::startSearch);
}

void DbGrid::setDataSet(db::DataSet* dataSet)
{
    // Setting the same dataset again changes nothing, and the old models are not rebuilt.
    if (dataSet == m_dataSet)
        return;
    // The old selection model, model and source are deleted only after the view holds the new
    // model, so the view never points at a deleted one. QAbstractItemView::setModel leaves the old
    // selection model alive, which is why it is deleted here.
    QItemSelectionModel* oldSelection = m_view->selectionModel();
    DbGridModel* oldModel = m_model;
    db::DataSetModel* oldSource = m_source;
    // This drops every connection from the old dataset to this grid; the model connections go with
    // the deleted models.
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    m_source = nullptr;
    m_model = nullptr;
    if (dataSet) {
        m_source = new db::DataSetModel(dataSet, this);
        m_model = new DbGridModel(m_source, this);
    }
    m_view->setModel(m_model);
    delete oldSelection;
    delete oldModel;
    delete oldSource;
    if (!dataSet)
        return;
    m_model->setReadOnly(m_readOnly);
    // The stored columns are applied again to the new source and model.
    setColumns(std::move(m_columns));
    connectModel();
    // The selection starts on the dataset's current row.
    followDataSet();
}

void DbGrid::connectModel()
{
    connect(m_dataSet, &db::DataSet::afterScroll, this, &DbGrid::followDataSet);
    connect(m_dataSet, &db::DataSet::opened, this, [this] {
        // The field positions the search captured may differ in the new select.
        if (m_searchFiltering)
            applySearch();
    });
    // Each "about to" signal raises m_modelChanging and the matching "done" signal lowers it.
    // While it is above zero, followDataSet and onViewRowChanged do nothing, so row changes the
    // view makes during a reset or insert do not move the dataset.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &DbGrid::beginModelChange);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DbGrid::endModelChange);
    // fitOnFirstRows is tied to resets and inserts, because either can bring a shown grid its
    // first rows.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DbGrid::fitOnFirstRows);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DbGrid::fitOnFirstRows);
    connect(m_model, &QAbstractItemModel::layoutAboutToBeChanged, this, &DbGrid::beginModelChange);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &DbGrid::endModelChange);
    connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this, &DbGrid::beginModelChange);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DbGrid::endModelChange);
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &DbGrid::beginModelChange);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DbGrid::endModelChange);
    // Newly inserted columns get their described width and visibility.
    connect(m_model, &QAbstractItemModel::columnsInserted, this, &DbGrid::applyColumnLook);
    // This is connected after setModel, because the view makes a new selection model for each
    // model.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { onViewRowChanged(current); });
}

// --- Columns ----------------------------------------------------------------------------------------------------

void DbGrid::setColumns(std::vector<GridColumn> columns)
{
    // The columns are stored even without a model, so a later setDataSet applies them.
    m_columns = std::move(columns);
    if (!m_model)
        return;
    QStringList fields;
    for (const GridColumn& column : m_columns)
        fields << column.field;
    // The source learns the fields to show, then each column's title as its caption.
    m_source->setColumns(fields);
    for (const GridColumn& column : m_columns)
        m_source->setCaption(column.field, column.title());
    m_model->setColumns(m_columns);
    applyColumnLook();
    // Search field positions depend on the columns, so an active search is rebuilt.
    if (m_searchFiltering)
        applySearch();
}

void DbGrid::applyColumnLook()
{
    // Descriptions apply by position and stop at the shorter of the two lists.
    for (int i = 0; i < static_cast<int>(m_columns.size()) && i < m_header->count(); ++i) {
        const GridColumn& column = m_columns[static_cast<size_t>(i)];
        // A width of 0 or less leaves the section at its current size.
        if (column.width > 0)
            m_header->resizeSection(i, column.width);
        m_header->setSectionHidden(i, !column.visible);
    }
}

const std::vector<GridColumn>& DbGrid::columns() const
{
    return m_columns;
}

int DbGrid::columnCount() const
{
    return m_model ? m_model->columnCount() : 0;
}

QString DbGrid::fieldOfColumn(int logicalIndex) const
{
    return m_model ? m_model->fieldOf(logicalIndex) : QString();
}

int DbGrid::columnOfField(QStringView field) const
{
    for (int i = 0; i < columnCount(); ++i) {
        if (fieldOfColumn(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int DbGrid::columnWidth(QStringView field) const
{
    const int column = columnOfField(field);
    return column < 0 ? -1 : m_header->sectionSize(column);
}

void DbGrid::setColumnWidth(QStringView field, int width)
{
    const int column = columnOfField(field);
    if (column < 0)
        return;
    // The field is stored upper-cased, and fitColumnsToContents upper-cases too, so "Name" and
    // "NAME" count as one.
    m_setWidths.insert(field.toString().toUpper());
    m_header->resizeSection(column, width);
}

bool DbGrid::isColumnVisible(QStringView field) const
{
    const int column = columnOfField(field);
    return column >= 0 && !m_header->isSectionHidden(column);
}

void DbGrid::setColumnVisible(QStringView field, bool visible)
{
    const int column = columnOfField(field);
    if (column < 0)
        return;
    m_header->setSectionHidden(column, !visible);
    // Hidden columns are not searched, so an active search is applied again.
    if (m_searchFiltering)
        applySearch();
}

QStringList DbGrid::visualOrder() const
{
    QStringList fields;
    // The visual position is turned into a logical column before reading its field.
    for (int visual = 0; visual < m_header->count(); ++visual)
        fields << fieldOfColumn(m_header->logicalIndex(visual));
    return fields;
}

QString DbGrid::lastShownField() const
{
    // This scans from the right, skipping hidden sections.
    for (int visual = m_header->count() - 1; visual >= 0; --visual) {
        const int logical = m_header->logicalIndex(visual);
        if (!m_header->isSectionHidden(logical))
            return fieldOfColumn(logical);
    }
    return {};
}

void DbGrid::setVisualOrder(const QStringList& fields)
{
    int place = 0;
    for (const QString& field : fields) {
        const int column = columnOfField(field);
        if (column < 0)
            continue;
        // With columns A, B, C and fields [C, A], C moves to place 0 (C, A, B), then A to place 1
        // (C, A, B).
        m_header->moveSection(m_header->visualIndex(column), place);
        ++place;
    }
}

void DbGrid::setTitleVisible(bool visible)
{
    m_header->setVisible(visible);
}

void DbGrid::setColumnsFitWidth(bool fit)
{
    m_header->setSectionResizeMode(fit ? QHeaderView::Stretch : QHeaderView::Interactive);
}

void DbGrid::fitColumnsToContents()
{
    if (!m_model)
        return;
    for (int column = 0; column < m_header->count() && column < static_cast<int>(m_columns.size()); ++column) {
        // Skips hidden columns, columns not in Interactive mode (as under setColumnsFitWidth), and
        // widths set through setColumnWidth.
        if (m_header->isSectionHidden(column) || m_header->sectionResizeMode(column) != QHeaderView::Interactive ||
            m_setWidths.contains(fieldOfColumn(column).toUpper()))
            continue;
        const int described = m_columns[static_cast<size_t>(column)].width;
        const int title = m_header->sectionSizeHint(column);
        const int text = std::min(m_view->contentWidth(column), kMaxFittedWidth);
        // With description 60, title hint 80 and text 500 (capped to 400), the column becomes 400
        // wide.
        m_header->resizeSection(column, std::max({described, title, text}));
    }
}

void DbGrid::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The fit on show runs once in the grid's life.
    if (m_fittedOnShow)
        return;
    m_fittedOnShow = true;
    // This records whether rows were already there, so fitOnFirstRows fits once more only when
    // they were not.
    m_fittedWithRows = m_model && m_model->rowCount() > 0;
    fitColumnsToContents();
}

// A list opened after the grid was shown fits its texts once, when its first rows come.
void DbGrid::fitOnFirstRows()
{
    // Fits only after the first show, only once, and only when rows exist.
    if (!m_fittedOnShow || m_fittedWithRows || !m_model || m_model->rowCount() == 0)
        return;
    m_fittedWithRows = true;
    fitColumnsToContents();
}

// --- Behaviour --------------------------------------------------------------------------------------------------

void DbGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (m_model)
        m_model->setReadOnly(readOnly);
    // Editable grids open an editor on double-click, on the edit key or on any typed key.
    m_view->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                           QAbstractItemView::AnyKeyPressed);
}

bool DbGrid::isReadOnly() const
{
    return m_readOnly;
}

void DbGrid::setEmptyText(const QString& text)
{
    m_view->setEmptyText(text);
}

QString DbGrid::emptyText() const
{
    return m_view->emptyText();
}

int DbGrid::currentRow() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// --- Current row --------------------------------------------------------------------------------------------------

int DbGrid::firstVisibleColumn() const
{
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        if (!m_header->isSectionHidden(logical))
            return logical;
    }
    // Gives 0 when every column is hidden.
    return 0;
}

void DbGrid::followDataSet()
{
    // While the model is changing, endModelChange calls this again once the count falls back to
    // zero.
    if (!m_dataSet || !m_model || m_modelChanging > 0)
        return;
    // m_following is true only inside this call, so the currentRowChanged that setCurrentIndex
    // sends does not move the dataset back.
    QScopedValueRollback<bool> guard(m_following, true);
    const int row = m_dataSet->currentRow();
    QItemSelectionModel* selection = m_view->selectionModel();
    // A dataset row outside the model's rows (none, or not yet inserted) clears the selection.
    if (row < 0 || row >= m_model->rowCount()) {
        selection->clear();
        return;
    }
    const QModelIndex current = m_view->currentIndex();
    // When the right row is already current and selected, nothing changes, and the view does not
    // scroll.
    if (current.isValid() && current.row() == row && selection->isRowSelected(row, {}))
        return;
    // This keeps the user's column when there is one, else the leftmost visible column.
    const int column = current.isValid() ? current.column() : firstVisibleColumn();
    const QModelIndex target = m_model->index(row, column);
    selection->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(target);
}

void DbGrid::onViewRowChanged(const QModelIndex& current)
{
    // Ignores changes this grid made itself, changes during a model change, and a cleared index.
    if (m_following || m_modelChanging > 0 || !m_dataSet || !current.isValid())
        return;
    if (m_dataSet->currentRow() == current.row())
        return;
    const int row = current.row();
    runAction(this, [this, row] { m_dataSet->moveTo(row); });
    // Leaving an edited row posts it; when that fails the dataset stays where it was, and so does the grid.
    if (m_dataSet && m_dataSet->currentRow() != row)
        followDataSet();
}

void DbGrid::endModelChange()
{
    // The count never goes below zero, even for a "done" signal without its "about to".
    if (m_modelChanging > 0)
        --m_modelChanging;
    followDataSet();
}

// --- Search -------------------------------------------------------------------------------------------------------

void DbGrid::setSearchPanelVisible(bool visible)
{
    // Remembers the caller's wish, so endSearch hides only a panel that Ctrl+F opened.
    m_searchPanelWanted = visible;
    m_searchPanel->setVisible(visible);
}

bool DbGrid::isSearchPanelVisible() const
{
    // isVisibleTo(this) reports the panel's own state even while the grid itself is hidden.
    return m_searchPanel->isVisibleTo(this);
}

void DbGrid::startSearch()
{
    m_searchPanel->show();
    m_searchPanel->edit()->setFocus();
    // Selecting the old text lets the next typing replace it.
    m_searchPanel->edit()->selectAll();
}

void DbGrid::endSearch()
{
    m_searchPanel->setText(QString());
    if (!m_searchPanelWanted)
        m_searchPanel->hide();
    m_view->setFocus();
}

void DbGrid::setSearchText(const QString& text)
{
    m_searchPanel->setText(text);
}

QString DbGrid::searchText() const
{
    return m_searchPanel->text();
}

std::vector<int> DbGrid::searchFields() const
{
    std::vector<int> fields;
    for (int column = 0; column < columnCount(); ++column) {
        // Only visible text columns are searched, mapped to the dataset's field positions; a
        // column with no field (-1) is skipped.
        if (m_header->isSectionHidden(column) || m_model->column(column).kind != GridColumn::Kind::Text)
            continue;
        const int field = m_source->fieldOfColumn(column);
        if (field >= 0)
            fields.push_back(field);
    }
    return fields;
}

void DbGrid::applySearch()
{
    if (!m_dataSet || !m_model)
        return;
    const QString needle = m_searchPanel->text();
    // An empty needle drops the filter only when this grid set one, so a filter set elsewhere
    // stays when no search is running.
    if (needle.isEmpty()) {
        if (m_searchFiltering) {
            m_searchFiltering = false;
            runAction(this, [this] { m_dataSet->clearFilter(); });
        }
        return;
    }
    m_searchFiltering = true;
    // The filter holds its own copies of the field positions, the needle and the cell formatter,
    // so it never reads the grid. The positions are taken now, which is why the search is applied
    // again on open and on column changes.
    db::RowFilter filter = [fields = searchFields(), needle, text = m_model->cellText()](const db::RecordValues& row) {
        for (int field : fields) {
            if (text.contains(row[static_cast<size_t>(field)], needle))
                return true;
        }
        return false;
    };
    // The filter is moved out through a reference capture, so the lambda must run within this
    // call.
    runAction(this, [this, &filter] { m_dataSet->setFilter(std::move(filter)); });
}

// --- Sort ---------------------------------------------------------------------------------------------------------

void DbGrid::sortByField(const QString& field, bool addToSort)
{
    if (!m_dataSet || field.isEmpty())
        return;
    // The next sort is built from the dataset's current sort, not from anything the grid stores.
    std::vector<db::SortField> fields = nextSort(m_dataSet->sort(), field, addToSort);
    // sortMarkingChanged is emitted only when runAction returns true.
    if (runAction(this, [this, &fields] { m_dataSet->setSort(std::move(fields)); }))
        emit sortMarkingChanged();
}

std::vector<db::SortField> DbGrid::sort() const
{
    // Without a dataset the sort is empty.
    return m_dataSet ? m_dataSet->sort() : std::vector<db::SortField>();
}

void DbGrid::setSort(std::vector<db::SortField> fields)
{
    // Unlike sortByField, this emits no signal.
    if (m_dataSet)
        runAction(this, [this, &fields] { m_dataSet->setSort(std::move(fields)); });
}

} // namespace ui
