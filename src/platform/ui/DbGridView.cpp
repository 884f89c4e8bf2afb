/*
 * A table view for a grid: whole rows are selected one at a time, the view neither edits nor
 * sorts, and rows share one fixed height with the row header hidden. While the model has no rows
 * an optional text is drawn over the viewport. Enter pressed outside editing is reported as
 * enterPressed instead of reaching the table.
 */
#include "DbGridView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

namespace ui {

DbGridView::DbGridView(QWidget* parent)
    : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setWordWrap(false);
    setAlternatingRowColors(false);
    // Rows of equal height: the view never measures rows one by one, which matters with many thousands of rows.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Example: a font 14 pixels high gives rows of 20.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
}

void DbGridView::setEmptyText(const QString& text)
{
    m_emptyText = text;
    // Repaint at once so a changed text shows over an already empty list.
    viewport()->update();
}

void DbGridView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    // Drawn after the table so the text lies on top; nothing is drawn with an empty text, without
    // a model, or while there are rows.
    if (m_emptyText.isEmpty() || !model() || model()->rowCount() > 0)
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(viewport()->rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
}

void DbGridView::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the keypad carries KeypadModifier, which is masked off so it counts as plain Enter;
    // with Shift, Ctrl or similar, or while a cell is being edited, the key goes to the table.
    if (enter && state() != QAbstractItemView::EditingState &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        emit enterPressed();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace ui
