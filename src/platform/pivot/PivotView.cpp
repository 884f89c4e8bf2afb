/*
 * Hosts a pivot grid under a toolbar and turns clicks and menu choices into expand and collapse
 * changes on the model's slice. Each change takes the same path. The slice is changed directly or
 * through PivotModel::toggle, the model lays itself out again, and applySpans copies the model's
 * merged cells and header column widths onto the table view. A double click on a filled value cell
 * goes out as drillThrough with its row and column nodes, while the export action only emits
 * exportRequested. Without a model, clicks and expand actions return early.
 */
#include "pivot/PivotView.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace pivot {

PivotView::PivotView(QWidget* parent) : QWidget(parent)
{
    setupUi();
    connectSignals();
}

void PivotView::setupUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("PivotToolBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_expandAll = m_toolBar->addAction(QStringLiteral("Развернуть все"));
    m_expandAll->setObjectName(QStringLiteral("acExpandAll"));
    m_collapseAll = m_toolBar->addAction(QStringLiteral("Свернуть все"));
    m_collapseAll->setObjectName(QStringLiteral("acCollapseAll"));
    m_toolBar->addSeparator();
    m_export = m_toolBar->addAction(QStringLiteral("Экспорт в Excel"));
    m_export->setObjectName(QStringLiteral("acExportXlsx"));
    m_export->setToolTip(QStringLiteral("Сохранить видимую таблицу в файл XLSX"));
    layout->addWidget(m_toolBar);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("PivotGrid"));
    // Both built-in headers are hidden because the model draws its own header rows and columns as
    // cells.
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Cells cannot be edited; the grid only browses the pivot.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grid->horizontalHeader()->setDefaultSectionSize(100);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_grid, 1);
}

void PivotView::connectSignals()
{
    // A single click toggles header nodes, and a double click drills through value cells.
    connect(m_grid, &QTableView::clicked, this, &PivotView::toggle);
    connect(m_grid, &QTableView::doubleClicked, this, &PivotView::activate);
    connect(m_grid, &QWidget::customContextMenuRequested, this, &PivotView::showContextMenu);
    connect(m_expandAll, &QAction::triggered, this, [this] { setAllExpanded(true); });
    connect(m_collapseAll, &QAction::triggered, this, [this] { setAllExpanded(false); });
    connect(m_export, &QAction::triggered, this, &PivotView::exportRequested);
}

void PivotView::setModel(PivotModel* model)
{
    m_model = model;
    // The view gets the model before refresh, so the spans applied afterwards land on the new
    // table.
    m_grid->setModel(model);
    refresh();
}

void PivotView::refresh()
{
    // relayout resets the model, after which the view's spans are rebuilt from the model.
    if (m_model)
        m_model->relayout();
    applySpans();
}

void PivotView::applySpans()
{
    // Old spans are cleared first, since spans from an earlier layout would merge unrelated cells.
    m_grid->clearSpans();
    if (!m_model)
        return;
    for (const PivotModel::Span& span : m_model->spans())
        m_grid->setSpan(span.row, span.column, span.rows, span.columns);
    for (int c = 0; c < m_model->headerColumns(); ++c)
        m_grid->setColumnWidth(c, 160);
    m_export->setEnabled(true);
}

void PivotView::toggle(const QModelIndex& index)
{
    // Spans are reapplied only when a node changed. The model's toggle has already laid the table
    // out, so no refresh is needed.
    if (m_model && m_model->toggle(index))
        applySpans();
}

void PivotView::activate(const QModelIndex& index)
{
    if (!m_model || !index.isValid())
        return;
    const PivotModel::Cell cell = m_model->cell(index.row(), index.column());
    // number is empty for NaN cells, so empty value cells do not drill through.
    if (cell.kind == PivotModel::CellKind::Value && m_model->number(index.row(), index.column()))
        emit drillThrough(cell.rowNode, cell.columnNode);
}

void PivotView::setLevelExpanded(const QModelIndex& index, bool expanded)
{
    if (!m_model)
        return;
    const auto level = m_model->level(index);
    if (!level)
        return;
    // Every node at the clicked cell's axis and depth changes at once, then the table is laid out
    // again.
    m_model->slice().setLevelExpanded(level->first, level->second, expanded);
    refresh();
}

void PivotView::setAllExpanded(bool expanded)
{
    if (!m_model)
        return;
    m_model->slice().setAllExpanded(Axis::Rows, expanded);
    m_model->slice().setAllExpanded(Axis::Columns, expanded);
    refresh();
}

void PivotView::showContextMenu(const QPoint& position)
{
    const QModelIndex index = m_grid->indexAt(position);
    // The menu appears only over a cell that belongs to a level.
    if (!m_model || !m_model->level(index))
        return;
    QMenu menu(this);
    QAction* expand = menu.addAction(QStringLiteral("Развернуть уровень"));
    QAction* collapse = menu.addAction(QStringLiteral("Свернуть уровень"));
    // exec blocks until the menu closes; a dismissed menu returns null, which matches neither
    // action.
    QAction* chosen = menu.exec(m_grid->viewport()->mapToGlobal(position));
    if (chosen == expand)
        setLevelExpanded(index, true);
    else if (chosen == collapse)
        setLevelExpanded(index, false);
}

} // namespace pivot
