/*
 * Paints the error grid. RowLook gets overdue as its row test, and overdue reads N_OVERDEAD of
 * that row from the errors list.
 */
#include "workflow/ErrorsAndTasks.CellLook.h"

#include "db/DataSet.h"

namespace workflow {

TErrorCellLook::TErrorCellLook(const db::DataSet& errors, QObject* parent)
    : ui::RowLook([this](int row) { return overdue(row); }, SelectedText::Highlight, parent)
    , m_errors(errors)
{
}

bool TErrorCellLook::overdue(int row) const
{
    const int field = m_errors.fieldIndex(u"N_OVERDEAD");
    // A missing field, a closed list or a row outside the records read all count as not overdue.
    if (!m_errors.isOpen() || field < 0 || row < 0 || row >= m_errors.recordCount())
        return false;
    return m_errors.value(row, field).toInt64() == 1;
}

void TErrorCellLook::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // While the list is closed the row test is bypassed and the cell gets the plain delegate look.
    if (m_errors.isOpen())
        ui::RowLook::initStyleOption(option, index);
    else
        QStyledItemDelegate::initStyleOption(option, index);
}

} // namespace workflow
