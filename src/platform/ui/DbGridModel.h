#pragma once

#include "CellText.h"
#include "GridColumn.h"

#include <QIdentityProxyModel>

#include <vector>

namespace db {
class DataSet;
class DataSetModel;
} // namespace db

namespace ui {

// What a DbGrid shows of its DataSetModel: texts as CellText makes them, pictures of image columns, ticks of check
// columns, alignment, title captions and hints, and the sort marks. Rows and columns are the source's one to one.
class DbGridModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    enum Role {
        // Header: 1-based place of the column in the dataset's sort, 0 when not sorted on.
        SortPositionRole = Qt::UserRole + 1,
        // Header: Qt::SortOrder when sorted on, else invalid.
        SortOrderRole,
        // Header: how many fields the dataset is sorted by.
        SortCountRole,
    };

    explicit DbGridModel(db::DataSetModel* source, QObject* parent = nullptr);

    db::DataSetModel* dataSetModel() const { return m_source; }
    db::DataSet* dataSet() const;

    // One description per source column, in the same order (the grid sets both together).
    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return m_columns; }
    // The description of a column; a plain text column of the source's field when none was given.
    GridColumn column(int section) const;
    QString fieldOf(int section) const;

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    const CellText& cellText() const { return m_text; }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    const GridColumn* described(int section) const;
    QVariant alignment(const GridColumn* column, const db::Value& value) const;
    QVariant sortMark(int section, int role) const;

    db::DataSetModel* m_source;
    std::vector<GridColumn> m_columns;
    CellText m_text;
    bool m_readOnly = true;
};

} // namespace ui
