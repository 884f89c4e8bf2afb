#pragma once

#include "pivot/PivotModel.h"

#include <QWidget>

class QAction;
class QTableView;
class QToolBar;

namespace pivot {

// The pivot grid with its tool bar: a click on the header of a node with children expands or collapses it, the
// context menu of a header expands or collapses its whole level, the tool bar expands or collapses everything and
// asks for the export. A double click on a sum asks for the rows behind it. The view opens no dialog itself: the
// owner answers drillThrough and exportRequested.
class PivotView : public QWidget {
    Q_OBJECT
public:
    explicit PivotView(QWidget* parent = nullptr);

    // The model shown (not owned); null shows nothing.
    void setModel(PivotModel* model);
    PivotModel* model() const { return m_model; }
    // Lays the grid out again after the model's slice was rebuilt.
    void refresh();

    QTableView& grid() const { return *m_grid; }
    QToolBar& toolBar() const { return *m_toolBar; }
    QAction* expandAllAction() const { return m_expandAll; }
    QAction* collapseAllAction() const { return m_collapseAll; }
    QAction* exportAction() const { return m_export; }

    // What a click, a double click or the level menu does, for the grid's signals and for tests.
    void toggle(const QModelIndex& index);
    void activate(const QModelIndex& index);
    void setLevelExpanded(const QModelIndex& index, bool expanded);

signals:
    void drillThrough(int rowNode, int columnNode);
    void exportRequested();

private:
    void setupUi();
    void connectSignals();
    void applySpans();
    void showContextMenu(const QPoint& position);
    void setAllExpanded(bool expanded);

    PivotModel* m_model = nullptr;
    QToolBar* m_toolBar = nullptr;
    QTableView* m_grid = nullptr;
    QAction* m_expandAll = nullptr;
    QAction* m_collapseAll = nullptr;
    QAction* m_export = nullptr;
};

} // namespace pivot
