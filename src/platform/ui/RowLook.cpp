/*
 * An item delegate that starts from Qt's default option for a cell, makes selected cells bold and
 * colours the text of marked rows with markColor. A selected cell of a marked row can also keep
 * the red text.
 */
#include "ui/RowLook.h"

namespace ui {

RowLook::RowLook(Marked marked, SelectedText selectedText, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_marked(std::move(marked))
    , m_selectedText(selectedText)
{
}

// This is the public route to the protected initStyleOption, giving the same option the delegate
// paints with.
QStyleOptionViewItem RowLook::cellOption(const QModelIndex& index, const QStyleOptionViewItem& base) const
{
    QStyleOptionViewItem option(base);
    initStyleOption(&option, index);
    return option;
}

QColor RowLook::markColor()
{
    return QColor(255, 0, 0);
}

void RowLook::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->font.setBold(option->state.testFlag(QStyle::State_Selected));
    // An empty predicate marks no row.
    const bool marked = m_marked && m_marked(index.row());
    // This replaces whatever Text colour the base step set, so unmarked cells use the palette's
    // WindowText colour.
    option->palette.setColor(QPalette::Text, marked ? markColor() : option->palette.color(QPalette::WindowText));
    if (marked && m_selectedText == SelectedText::Marked)
        option->palette.setColor(QPalette::HighlightedText, markColor());
}

} // namespace ui
