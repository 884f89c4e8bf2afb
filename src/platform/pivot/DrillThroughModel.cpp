/*
 * Shows a given list of cube row indexes as a flat read-only table, reading each cell straight
 * from the cube on every call. The model keeps only a reference to the cube, so the cube must
 * outlive it and still hold the listed rows.
 */
#include "pivot/DrillThroughModel.h"

#include "pivot/PivotModel.h"

namespace pivot {

DrillThroughModel::DrillThroughModel(const Cube& cube, std::vector<size_t> rows, QString measureCaption,
                                     QObject* parent)
    : QAbstractTableModel(parent), m_cube(cube), m_rows(std::move(rows)), m_measureCaption(std::move(measureCaption))
{
}

int DrillThroughModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int DrillThroughModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_cube.fieldCount() + 1;
}

QVariant DrillThroughModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // Table rows map through m_rows to cube rows, so any subset in any order can be shown.
    const size_t row = m_rows[static_cast<size_t>(index.row())];
    // The column after the last dimension holds the measure, formatted like the pivot's sums and
    // aligned right.
    const bool measure = index.column() == m_cube.fieldCount();
    if (role == Qt::DisplayRole) {
        if (measure)
            return PivotModel::formatNumber(m_cube.measure(row));
        return m_cube.text(index.column(), m_cube.code(index.column(), row));
    }
    if (role == Qt::TextAlignmentRole && measure)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant DrillThroughModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Only horizontal display headers come from here; every other request goes to the base class.
    return section == m_cube.fieldCount() ? m_measureCaption : m_cube.field(section).caption;
}

} // namespace pivot
