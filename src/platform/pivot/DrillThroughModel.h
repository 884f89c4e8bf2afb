#pragma once

#include "pivot/Cube.h"

#include <QAbstractTableModel>

#include <vector>

namespace pivot {

// Some source rows of a cube as a table: one column per dimension (its caption and shown values), the measure last.
class DrillThroughModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DrillThroughModel(const Cube& cube, std::vector<size_t> rows, QString measureCaption, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const Cube& m_cube;
    std::vector<size_t> m_rows;
    QString m_measureCaption;
};

} // namespace pivot
