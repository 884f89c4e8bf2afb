/*
 * Draws the level grid's cells. The constructor hands MassMissing to RowLook as its row test. That
 * test reads the grid's current dataset each time it is called. initStyleOption then replaces the
 * total-position text with a local three-decimal number.
 */
#include "bom/Bom.CellLook.h"

#include "db/DataSet.h"
#include "ui/DbGrid.h"

#include <QLocale>

namespace bom {

TSpecCellLook::TSpecCellLook(const ui::DbGrid& grid, QObject* parent)
    : ui::RowLook([this](int row) { return MassMissing(row); }, SelectedText::Highlight, parent)
    , m_grid(grid)
{
}

bool TSpecCellLook::MassMissing(int row) const
{
    const db::DataSet* level = m_grid.dataSet();
    // A missing or closed level, or a row index outside its records, is never marked.
    if (!level || !level->isOpen() || row < 0 || row >= level->recordCount())
        return false;
    const int total = level->fieldIndex(u"F_TOTAL_POSITION");
    const int profile = level->fieldIndex(u"B_HAS_PROFILE");
    // Both fields must exist. A row is marked only when its total is empty and the profile flag is
    // positive; for example, profile flag 1 with a null total is drawn red.
    return total >= 0 && profile >= 0 && !level->value(row, total).hasValue() &&
           level->value(row, profile).toInt64() > 0;
}

void TSpecCellLook::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    const db::DataSet* level = m_grid.dataSet();
    if (!level || !level->isOpen()) {
        // The qualified call styles a closed level as a plain delegate, skipping RowLook's row
        // styling.
        QStyledItemDelegate::initStyleOption(option, index);
        return;
    }
    ui::RowLook::initStyleOption(option, index);
    // The row check keeps the text lookup inside the records the dataset holds.
    if (m_grid.fieldOfColumn(index.column()) == QLatin1String("F_TOTAL_POSITION") &&
        index.row() < level->recordCount()) {
        const db::Value& total = level->value(index.row(), level->fieldIndex(u"F_TOTAL_POSITION"));
        option->text = total.hasValue() ? QLocale().toString(total.toDouble(), 'f', 3) : QString();
    }
}

} // namespace bom
