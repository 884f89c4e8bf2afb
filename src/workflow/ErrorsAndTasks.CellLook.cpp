#include "workflow/ErrorsAndTasks.CellLook.h"

#include "db/DataSet.h"

namespace workflow {

TErrorCellLook::TErrorCellLook(const db::DataSet& errors, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_errors(errors)
{
}

QStyleOptionViewItem TErrorCellLook::cellOption(const QModelIndex& index, const QStyleOptionViewItem& base) const
{
    QStyleOptionViewItem option(base);
    initStyleOption(&option, index);
    return option;
}

bool TErrorCellLook::overdue(int row) const
{
    const int field = m_errors.fieldIndex(u"N_OVERDEAD");
    if (!m_errors.isOpen() || field < 0 || row < 0 || row >= m_errors.recordCount())
        return false;
    return m_errors.value(row, field).toInt64() == 1;
}

void TErrorCellLook::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!m_errors.isOpen())
        return;
    const bool selected = option->state.testFlag(QStyle::State_Selected);
    option->font.setBold(selected);
    const QColor text = overdue(index.row()) ? QColor(255, 0, 0) : option->palette.color(QPalette::WindowText);
    option->palette.setColor(QPalette::Text, text);
}

} // namespace workflow
